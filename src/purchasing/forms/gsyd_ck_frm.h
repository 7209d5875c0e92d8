/*
 * Ties the shared order list to purchase orders, creating their entry form and converting an order
 * into a purchase.
 */
#pragma once
#include "OrderLists.h"

// The purchase orders' list "公司预定列表".
class Tgsyd_ck_frm : public TOrderList {
    Q_OBJECT
public:
    explicit Tgsyd_ck_frm(QWidget* parent = nullptr);

protected:
    TOrderForm* newOrderForm() const override;
    void convertInto(const QString& number) override;
};
