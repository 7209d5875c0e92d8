#pragma once
#include "framework/B_xx_frm.h"

// The purchase view "进货单查看": one stored purchase, header, lines with their serials and the
// paying account, read-only; prints it with the purchase note's template. It takes no argument:
// the number comes from the open forms of PurchaseViewOpeners (the last open one in the order).
class Txiangxijh_frm : public TB_xx_frm {
    Q_OBJECT
public:
    explicit Txiangxijh_frm(QWidget* parent = nullptr);

    ReportVariables reportVariables() const override { return documentVariables(); }

private:
    void open(const QString& number);
};
