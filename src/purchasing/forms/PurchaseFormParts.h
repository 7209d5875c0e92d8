#pragma once
#include "core/forms/PartyEdit.h"
#include "masterdata/forms/B_xs_frm.h"
#include "masterdata/forms/EntryFooter.h"
#include "purchasing/PurchaseDraft.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>

// What the purchase and the supplier-return forms share on screen.
namespace PurchaseFormParts {

// The header fields both drafts have, as the form's edits show them (remark and the
// difference box are each form's own). Only a chosen record counts: a typed name without a
// pick books nothing. An amount beyond the money range reads as 0 (amountRefusal refuses it).
template <class Header>
void readHeader(Header& h, const TB_xs_frm& f, const EntryFooter::Edits& e)
{
    h.branchCode = f.branchLabel->toolTip();
    h.number = f.bianhao->text().trimmed();
    h.paperNumber = f.zbianhao->text().trimmed();
    h.date = f.dateEdit->date();
    h.warehouseName = f.ck->text();
    h.supplierCode = f.ghshang->hasParty() ? f.ghshang->code() : QString();
    h.supplierName = f.ghshang->text();
    h.salespersonCode = f.ywy->hasParty() ? f.ywy->code() : QString();
    h.salespersonName = f.ywy->text();
    h.accountCode = f.gscc->hasParty() ? f.gscc->code() : QString();
    h.accountName = f.gscc->text();
    h.discount = PurchaseDraft::discountOf(e.zk->text());
    h.due = PurchaseRules::amountOf(e.yfjine->text()).value_or(Money());
    h.paid = PurchaseRules::amountOf(e.sfjine->text()).value_or(Money());
    h.otherCharges = PurchaseRules::amountOf(e.qita->text()).value_or(Money());
}

// The footer's amounts beyond the money range, as the refusal "金额超出范围：...".
inline QString amountRefusal(const EntryFooter::Edits& e)
{
    for (const QLineEdit* edit : {e.yfjine, e.sfjine, e.qita})
        if (!PurchaseRules::amountOf(edit->text()))
            return QStringLiteral("金额超出范围：") + edit->text().trimmed();
    return {};
}
}
