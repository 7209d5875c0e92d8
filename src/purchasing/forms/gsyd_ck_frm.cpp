#include "gsyd_ck_frm.h"

#include "gs_yuding_frm.h"

#include <QAction>

Tgsyd_ck_frm::Tgsyd_ck_frm(QWidget* parent) : TOrderList(OrderKind::Purchase, parent)
{
    // The purchase form has no order hand-over yet: the entry stays off.
    convertAction->setEnabled(false);
}

TOrderForm* Tgsyd_ck_frm::newOrderForm() const { return new Tgs_yuding_frm; }

void Tgsyd_ck_frm::convertInto(const QString& number) { Q_UNUSED(number); }
