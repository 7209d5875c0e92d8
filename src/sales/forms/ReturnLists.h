#pragma once

class FormCatalog;

// The customer-return list and the return view.
void registerReturnLists(FormCatalog& catalog);
