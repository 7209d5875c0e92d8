#pragma once

// Installs the report module (platform/report) as the forms' print interface ReportHost.
// Called once at start-up, after the data module; tests call it to print for real.
void installReportHost();
