#pragma once

class FormCatalog;

// The sales desk's forms in the catalogue.
void registerSalesForms(FormCatalog& catalog);
