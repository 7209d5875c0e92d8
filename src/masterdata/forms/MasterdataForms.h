#pragma once

class FormCatalog;

// Puts the party lists and the branch choice into the main window's form catalogue.
void registerMasterdataForms(FormCatalog& catalog);
