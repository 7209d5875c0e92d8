#include "gsyd_ck_frm.h"

#include "gs_yuding_frm.h"
#include "jinhuo_xs_frm.h"
#include "core/Rights.h"
#include "framework/FormCatalog.h"
#include "framework/ModalRunner.h"
#include "framework/PartyEdit.h"

Tgsyd_ck_frm::Tgsyd_ck_frm(QWidget* parent) : TOrderList(OrderKind::Purchase, parent) {}

TOrderForm* Tgsyd_ck_frm::newOrderForm() const { return new Tgs_yuding_frm; }

void Tgsyd_ck_frm::convertInto(const QString& number)
{
    if (!CheckRight(QStringLiteral("jinhuo_xs_frm"), QStringLiteral("没有权限")))
        return;
    // Closed without a choice, the picker leaves the warehouse of the last conversion (or none).
    FormCatalog::open(QStringLiteral("ck_jiben_frm"));
    // The order counts as received from here on, whether or not the purchase is saved.
    OrderBook::markComplete(OrderKind::Purchase, number);
    const OrderBook::Party supplier = OrderBook::firstLineParty(OrderKind::Purchase, number);
    auto* purchase = new Tjinhuo_xs_frm;
    purchase->ensureCreated();   // its defaults first, so that they do not replace the order's
    purchase->prefillFromOrder(ck->code(), ck->text(), supplier.code, supplier.name,
                               OrderBook::purchaseLines(number, ck->code()),
                               OrderBook::prepaymentText(OrderKind::Purchase, number), number);
    ModalRunner::run(purchase);
    list->reload();
}
