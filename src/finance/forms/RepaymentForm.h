#pragma once
#include "core/PartyTarget.h"

#include <QDialog>

#include <memory>

namespace Ui { class djhk_frm; }

class PartyEdit;
class QDateEdit;
class QLabel;
class QLineEdit;

// The repayment of one sale ("客户还款", djhk_frm), opened from the sales list, which declares
// itself its opener (ViewOpener) and hands over the sale through DocumentNumberSource. "确认打款" books through PartyMoney::repaySale and closes.
class Tdjhk_frm : public QDialog, public PartyTarget {
    Q_OBJECT
public:
    explicit Tdjhk_frm(QWidget* parent = nullptr);
    ~Tdjhk_frm() override;

    void setParty(PartyKind kind, const QString& edit, const QString& code, const QString& name,
                  const PartyExtra& extra) override;
    QString partyCode(const QString& edit) const override;

    QString saleNumber;
    QLabel* saleLabel;
    QLineEdit* arrearsEdit;       // 欠款金额 (read-only)
    QDateEdit* dateEdit;
    QLineEdit* amountEdit;        // 本次还款
    PartyEdit* salespersonEdit;   // ywy
    PartyEdit* accountEdit;       // gscc

    void confirm();

private:
    std::unique_ptr<Ui::djhk_frm> ui;
};
