#pragma once

// Puts the administration forms (login users, backup, feedback, agent text, other functions)
// and the flows of the main window (data clearings, exit backup) into the form catalog.
void registerAdminForms();
