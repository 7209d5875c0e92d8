#pragma once
#include "core/forms/PartyEdit.h"
#include "documents/EntryAmounts.h"
#include "documents/forms/B_xs_frm.h"
#include "documents/forms/EntryFooter.h"
#include "purchasing/PurchaseDraft.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>

// What the purchase and the supplier-return forms share on screen.
namespace PurchaseFormParts {

// The header fields both drafts have, as the form's edits show them (remark and the
// difference box are each form's own). Only a chosen record counts: a typed name without a
// pick is no party. An amount that does not read shows as 0, a discount as 1 (the save refuses them first).
template <class Header>
void readHeader(Header& h, const TB_xs_frm& f, const EntryFooter::Edits& e)
{
    h.branchCode = f.branchLabel->toolTip();
    h.number = f.bianhao->text().trimmed();
    h.paperNumber = f.zbianhao->text().trimmed();
    h.date = f.dateEdit->date();
    h.warehouseName = f.ck->text();
    const auto supplier = TB_xs_frm::chosen(f.ghshang);
    h.supplierCode = supplier.code;
    h.supplierName = supplier.name;
    const auto salesperson = TB_xs_frm::chosen(f.ywy);
    h.salespersonCode = salesperson.code;
    h.salespersonName = salesperson.name;
    const auto account = TB_xs_frm::chosen(f.gscc);
    h.accountCode = account.code;
    h.accountName = account.name;
    h.discount = EntryAmounts::discount(e.zk->text()).value_or(1.0);
    h.due = EntryAmounts::shown(e.yfjine->text());
    h.paid = EntryAmounts::shown(e.sfjine->text());
    h.otherCharges = EntryAmounts::shown(e.qita->text());
}
}
