#pragma once
#include "core/PartyTarget.h"
#include "repairs/RepairKinds.h"

#include "core/Money.h"

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui { class RepairCollectDialog; }

class PartyEdit;
class QDateEdit;
class QLineEdit;

// The collection of a repaired repair ("维修取走" / "专业维修取走", RepairCollectDialog.ui), on the
// window's current row of its repaired list: discount, payable, paid, the account (needed when
// money is paid; the default preselected) and the date; "确定" collects through the repair
// service, "取消" books nothing. The account picker writes into gscc.
class TRepairCollectDialog : public QDialog, public PartyTarget {
    Q_OBJECT
public:
    TRepairCollectDialog(Repairs::RepairKind kind, QWidget* parent = nullptr);
    ~TRepairCollectDialog() override;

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
    // An amount edit as the kind reads it (MoneyInput); nothing when it is no amount.
    std::optional<Money> amountOf(const QLineEdit* edit) const;

    Repairs::RepairKind m_kind;
    std::unique_ptr<Ui::RepairCollectDialog> ui;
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
