#pragma once

// Every answer GUI-free code of a lower layer asks of a higher one through an installed hook is
// installed here, by one call that the program, the bench tools and the test environment make
// before anything else runs. Nothing installs itself as a library loads: an archive build would
// drop it.
//   - master data's "is this code in use?" (masterdata/RecordInUse) answered by the documents;
//   - the data clearing's document tables (core/DataClearing), from the document kinds.
// What a form needs of a form above it is declared on that form's registration line instead
// (core/FormDeclarations), and the report engine's dialog runner and the forms' print host are
// installed by installReportHost() at the start: this file links no forms.
void installLayerHooks();
