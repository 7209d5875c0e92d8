#pragma once

// Adds the party lists and the branch choice to the main window's form catalog.
void registerMasterdataForms();
