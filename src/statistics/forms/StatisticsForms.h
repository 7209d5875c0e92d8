#pragma once

class FormCatalog;

// The statistics forms: the day/month reports, the summaries, the details (sales and purchases)
// and the business report.
void registerStatisticsForms(FormCatalog& catalog);
