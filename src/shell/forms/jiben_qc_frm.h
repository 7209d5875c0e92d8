#pragma once
#include "core/DataClearing.h"

#include <QDialog>

namespace Ui {
class jiben_qc_frm;
}
class QCheckBox;

// Options of clearing the business data: stock rows and party balances.
class Tjiben_qc_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tjiben_qc_frm(QWidget* parent = nullptr);
    ~Tjiben_qc_frm() override;

    DataClearing::Options options() const;
    // The seven boxes in the order of the options.
    QList<QCheckBox*> boxes() const;

private:
    Ui::jiben_qc_frm* ui;
};
