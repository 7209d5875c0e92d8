#pragma once
#include "OrderLists.h"

// The customer reservations' list "客户预定列表"; starts with complete orders hidden.
class Tkhyd_ck_frm : public TOrderList {
    Q_OBJECT
public:
    explicit Tkhyd_ck_frm(QWidget* parent = nullptr);

protected:
    void FormCreate() override;
    TOrderForm* newOrderForm() const override;
    void convertInto(const QString& number) override;
};
