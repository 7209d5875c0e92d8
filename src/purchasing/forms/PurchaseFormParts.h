#pragma once
#include "framework/PartyEdit.h"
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
    const TB_xs_frm::TypedHeader t = f.typedHeader();
    h.branchCode = t.branchCode;
    h.number = t.number;
    h.paperNumber = t.paperNumber;
    h.date = t.date;
    h.warehouseName = t.warehouseName;
    h.supplierCode = t.party.code;
    h.supplierName = t.party.name;
    h.salespersonCode = t.salesperson.code;
    h.salespersonName = t.salesperson.name;
    h.accountCode = t.account.code;
    h.accountName = t.account.name;
    const EntryFooter::Edits::Amounts a = e.typed();
    h.discount = a.discount;
    h.due = a.due;
    h.paid = a.paid;
    h.otherCharges = a.otherCharges;
}
}
