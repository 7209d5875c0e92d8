/*
 * Fills the catalog with the finance forms, each under the name by which it is later opened. A
 * form class that serves two names is registered with a lambda passing the argument that tells
 * them apart; the others are registered by type. Forms with salesperson or account edits also
 * declare which edit a picker fills.
 */
#include "FinanceForms.h"
#include "JournalForms.h"
#include "OtherMoneyForms.h"
#include "PartyPaymentForm.h"
#include "RepaymentForm.h"

#include "framework/FormCatalog.h"
#include "core/PartyPick.h"

void registerFinanceForms(FormCatalog& catalog)
{
    using MoneyLedger::Party;
    using OtherMoney::Kind;
    catalog.add(QStringLiteral("khwldk_frm"), [] { return new TPartyPayment_frm(TPartyPayment_frm::customer()); })
        .declare(PartyPick{.picker = PartyPicker::Salesperson, .place = 6, .edit = "ywy"})
        .declare(PartyPick{.picker = PartyPicker::Account, .place = 6, .edit = "gscc"});
    catalog.add(QStringLiteral("ghswldk_frm"), [] { return new TPartyPayment_frm(TPartyPayment_frm::supplier()); })
        .declare(PartyPick{.picker = PartyPicker::Salesperson, .place = 7, .edit = "ywy"})
        .declare(PartyPick{.picker = PartyPicker::Account, .place = 7, .edit = "gscc"});
    catalog.add<Tdjhk_frm>(QStringLiteral("djhk_frm"))
        .declare(PartyPick{.picker = PartyPicker::Salesperson, .place = 18, .edit = "ywy"})
        .declare(PartyPick{.picker = PartyPicker::Account, .place = 12, .edit = "gscc"});
    // The party also selects the object name inside TPartyLedger_frm, which equals the name used
    // here: khhkmx_frm for Customer, ghshkmx_frm for Supplier. Change both together.
    catalog.add(QStringLiteral("khhkmx_frm"), [] { return new TPartyLedger_frm(Party::Customer); });
    catalog.add(QStringLiteral("ghshkmx_frm"), [] { return new TPartyLedger_frm(Party::Supplier); });
    // The edit name must stay "ywy": Tgsccmx_frm::setParty() ignores other names and partyCode()
    // answers them with an empty code.
    catalog.add<Tgsccmx_frm>(QStringLiteral("gsccmx_frm"))
        .declare(PartyPick{.picker = PartyPicker::Salesperson, .place = 9, .edit = "ywy"});
    catalog.add<Ttj_cwtj_frm>(QStringLiteral("tj_cwtj_frm"));
    catalog.add(QStringLiteral("gsqtzc_frm"), [] { return new TOtherMoney_frm(Kind::Expense); })
        .declare(PartyPick{.picker = PartyPicker::Salesperson, .place = 16, .edit = "ywybh"})
        .declare(PartyPick{.picker = PartyPicker::Account, .place = 11, .edit = "gscc"});
    catalog.add(QStringLiteral("gsqtsr_frm"), [] { return new TOtherMoney_frm(Kind::Income); })
        .declare(PartyPick{.picker = PartyPicker::Salesperson, .place = 15, .edit = "ywybh"})
        .declare(PartyPick{.picker = PartyPicker::Account, .place = 10, .edit = "gscc"});
    catalog.add(QStringLiteral("gsqtzclb_frm"), [] { return new TOtherMoneyList_frm(Kind::Expense); });
    catalog.add(QStringLiteral("gsqtsrlb_frm"), [] { return new TOtherMoneyList_frm(Kind::Income); });
}
