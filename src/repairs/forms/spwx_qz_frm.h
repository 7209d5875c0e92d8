#pragma once
#include "core/PartyTarget.h"
#include "repairs/RepairKinds.h"

#include <QDialog>

class PartyEdit;
class QDateEdit;
class QLineEdit;

// The collection of a repaired repair ("维修取走" / "专业维修取走"), on the window's current row of
// its repaired list: discount, payable, paid, the account (required; the default preselected)
// and the date; "确定" collects through the repair service, "取消" books nothing. The account
// picker writes into gscc.
class TRepairCollectDialog : public QDialog, public PartyTarget {
    Q_OBJECT
public:
    TRepairCollectDialog(Repairs::RepairKind kind, QWidget* parent = nullptr);

    QLineEdit *nameEdit, *serialEdit, *partsFeeEdit, *labourFeeEdit, *totalEdit;   // RzEdit1 .. RzEdit5
    QLineEdit* discountEdit;   // zhekou
    QLineEdit* dueEdit;        // yfjine
    QLineEdit* paidEdit;       // sfjine
    QLineEdit* arrearsEdit;    // qkjine (read-only)
    PartyEdit* accountEdit;    // gscc
    QDateEdit* dateEdit;       // DateTimePicker1

    QString repairNumber() const { return m_number; }
    void discountLeft();
    void paidLeft();
    void confirm();

    void setParty(PartyKind kind, const QString& edit, const QString& code, const QString& name,
                  const PartyExtra& extra) override;
    QString partyCode(const QString& edit) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Repairs::RepairKind m_kind;
    QString m_number;
};

class Tspwx_qz_frm : public TRepairCollectDialog {
    Q_OBJECT
public:
    explicit Tspwx_qz_frm(QWidget* parent = nullptr);
};
class Twlspwx_qz_frm : public TRepairCollectDialog {
    Q_OBJECT
public:
    explicit Twlspwx_qz_frm(QWidget* parent = nullptr);
};
