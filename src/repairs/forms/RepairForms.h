#pragma once

class FormCatalog;

// The repair windows, their parts and collection dialogs, the outside good's dialog and caption
// dialog, the repair query and its views.
void registerRepairForms(FormCatalog& catalog);
