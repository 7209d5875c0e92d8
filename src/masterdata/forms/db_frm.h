#pragma once
#include "masterdata/BranchChoice.h"

#include <QDialog>

namespace Ui { class db_frm; }

// The one-time choice of which branch this installation is.
class Tdb_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tdb_frm(QWidget* parent = nullptr);
    ~Tdb_frm() override;

private:
    Ui::db_frm* ui;
    void confirm();   // "确定"
    BranchChoice::State m_state;
};
