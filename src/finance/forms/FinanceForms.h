#pragma once
class FormCatalog;

// The finance forms: payments on account, the repayment of one sale, the party ledgers, the
// account journal, other income and expense with their lists, and the finance query.
void registerFinanceForms(FormCatalog& catalog);
