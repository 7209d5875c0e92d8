#pragma once

// Every answer a lower layer asks of a higher one through an installed hook is installed here,
// by one call that the program, the bench tools and the test environment make before anything
// else runs. Nothing installs itself as a library loads: an archive build would drop it.
//   - master data's "is this code in use?" (masterdata/RecordInUse) answered by the documents.
// The forms' report host is installed with the forms at start-up (installReportHost).
void installLayerHooks();
