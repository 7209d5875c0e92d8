#pragma once

class FormCatalog;

// Puts the core's own forms into the catalogue: the shop, connection, upgrade and print
// settings dialogs, the administration forms (login users, backup, feedback, agent text, other
// functions), the other navigation shells with their pages and the flows of the main window
// (data clearings, exit backup).
void registerShellForms(FormCatalog& catalog);
