#include "khyd_ck_frm.h"

#include "kh_yuding_frm.h"
#include "core/Prompt.h"
#include "core/Rights.h"
#include "framework/FormCatalog.h"
#include "framework/ModalRunner.h"
#include "framework/PartyEdit.h"
#include "sales/forms/xs_xs_frm.h"

#include <QAction>

Tkhyd_ck_frm::Tkhyd_ck_frm(QWidget* parent) : TOrderList(OrderKind::Reservation, parent) {}

void Tkhyd_ck_frm::FormCreate()
{
    TOrderList::FormCreate();
    toggleFilter();   // starts with complete reservations hidden
}

TOrderForm* Tkhyd_ck_frm::newOrderForm() const { return new Tkh_yuding_frm; }

void Tkhyd_ck_frm::convertInto(const QString& number)
{
    if (!CheckRight(QStringLiteral("xs_xs_frm"), QStringLiteral("没有权限")))
        return;
    if (list->currentValue(QStringLiteral("sfdh")).toString() == QStringLiteral("是")) {
        Prompt::show(QStringLiteral("这张单据已经到货,不能再次转销售"));
        return;
    }
    // Closed without a choice, the picker leaves the warehouse of the last conversion (or none).
    FormCatalog::open(QStringLiteral("ck_jiben_frm"));
    const OrderBook::Party customer = OrderBook::firstLineParty(OrderKind::Reservation, number);
    auto* sale = new Txs_xs_frm;
    sale->ensureCreated();   // its defaults first, so that they do not replace the order's
    sale->prefillFromOrder(ck->code(), ck->text(), customer.code, customer.name, OrderBook::saleLines(number),
                           OrderBook::prepaymentText(OrderKind::Reservation, number), number);
    ModalRunner::run(sale);
}
