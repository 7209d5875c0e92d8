#pragma once
#include "framework/B_xx_frm.h"

// The return view "客户退货单查看": one saved customer return, header and lines, all read-only.
// It takes no argument: the number comes from the open forms of ReturnViewOpeners (the last
// open one in the order). Prints the return note and opens it in the designer; no export.
class Tkhth_xx_frm : public TB_xx_frm {
    Q_OBJECT
public:
    explicit Tkhth_xx_frm(QWidget* parent = nullptr);

    ReportVariables reportVariables() const override { return documentVariables(); }

private:
    void open(const QString& number);
};
