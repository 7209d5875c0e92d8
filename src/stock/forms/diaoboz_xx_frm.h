#pragma once
#include "framework/B_xx_frm.h"

// "调拨单查看": one stored transfer, header and lines, read-only. Its one opener is the transfer
// list (the number of its current row, through DocumentNumberSource). Prints the transfer
// note and opens it in the designer.
class Tdiaoboz_xx_frm : public TB_xx_frm {
    Q_OBJECT
public:
    explicit Tdiaoboz_xx_frm(QWidget* parent = nullptr);

    // The printout is the stored transfer, the same as after the save.
    QList<ReportDataset> reportDatasets() const override;
    ReportVariables reportVariables() const override;

private:
    void open(const QString& number);
};
