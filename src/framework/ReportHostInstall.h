#pragma once

// Installs the report module (report) as the forms' print interface ReportHost, and
// the modal runner as the way the module shows its preview and designer. Called once at
// start-up, after the data module; tests call it to print for real.
void installReportHost();
