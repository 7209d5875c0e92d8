#pragma once

class FormCatalog;

// The order forms, their line dialogs and lists.
void registerOrderForms(FormCatalog& catalog);
