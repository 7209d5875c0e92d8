#include "FinanceForms.h"
#include "JournalForms.h"
#include "OtherMoneyForms.h"
#include "PartyPaymentForm.h"
#include "RepaymentForm.h"

#include "core/forms/FormCatalog.h"

void registerFinanceForms(FormCatalog& catalog)
{
    using MoneyLedger::Party;
    using OtherMoney::Kind;
    catalog.add(QStringLiteral("khwldk_frm"), [] { return new TPartyPayment_frm(TPartyPayment_frm::customer()); });
    catalog.add(QStringLiteral("ghswldk_frm"), [] { return new TPartyPayment_frm(TPartyPayment_frm::supplier()); });
    catalog.add<Tdjhk_frm>(QStringLiteral("djhk_frm"));
    catalog.add(QStringLiteral("khhkmx_frm"), [] { return new TPartyLedger_frm(Party::Customer); });
    catalog.add(QStringLiteral("ghshkmx_frm"), [] { return new TPartyLedger_frm(Party::Supplier); });
    catalog.add<Tgsccmx_frm>(QStringLiteral("gsccmx_frm"));
    catalog.add<Ttj_cwtj_frm>(QStringLiteral("tj_cwtj_frm"));
    catalog.add(QStringLiteral("gsqtzc_frm"), [] { return new TOtherMoney_frm(Kind::Expense); });
    catalog.add(QStringLiteral("gsqtsr_frm"), [] { return new TOtherMoney_frm(Kind::Income); });
    catalog.add(QStringLiteral("gsqtzclb_frm"), [] { return new TOtherMoneyList_frm(Kind::Expense); });
    catalog.add(QStringLiteral("gsqtsrlb_frm"), [] { return new TOtherMoneyList_frm(Kind::Income); });
}
