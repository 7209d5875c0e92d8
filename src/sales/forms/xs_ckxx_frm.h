#pragma once
#include "framework/B_xx_frm.h"

// The sale view "销售单查看": one saved sale, header and lines. It changes nothing but the
// remark, which "打印" stores before printing. It takes no argument: the number comes from the
// open forms of SaleViewOpeners (the last open one in the order).
class Txs_ckxx_frm : public TB_xx_frm {
    Q_OBJECT
public:
    explicit Txs_ckxx_frm(QWidget* parent = nullptr);

    ReportVariables reportVariables() const override { return documentVariables(); }

protected:
    void print() override;

private:
    void open(const QString& number);
};
