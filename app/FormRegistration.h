#pragma once

// Fills the main window's form catalogue with every subsystem's forms and flows. The program
// calls it once at start-up, before anything looks a form up; tests that open forms through
// the catalogue call the same function, so that they see what the program sees.
void registerAllForms();
