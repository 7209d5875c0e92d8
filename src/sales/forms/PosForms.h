#pragma once

class FormCatalog;

// The POS till ("欠款销售单" on the main window).
void registerPosForms(FormCatalog& catalog);
