#pragma once

class FormCatalog;

// The customer return form and its line dialogs.
void registerReturnForms(FormCatalog& catalog);
