#pragma once
#include "framework/B_xx_frm.h"

// "公司退货单查看": one stored return to a supplier, header and lines, read-only. It takes no
// argument: the number comes from the open forms of SupplierReturnViewOpeners (the last open
// one in the order). Prints the return note and opens it in the designer.
class Tgsth_xx_frm : public TB_xx_frm {
    Q_OBJECT
public:
    explicit Tgsth_xx_frm(QWidget* parent = nullptr);

    // The printout is the stored return note, the same as after the save.
    QList<ReportDataset> reportDatasets() const override;
    ReportVariables reportVariables() const override;

private:
    void open(const QString& number);
};
