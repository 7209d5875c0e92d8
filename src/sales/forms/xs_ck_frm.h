#pragma once
#include "core/PartyTarget.h"
#include "core/forms/B_ck_frm.h"
#include "sales/SaleViewOpeners.h"

class PartyEdit;
class QComboBox;
class QToolButton;
namespace Ui { class xs_ck_frm; }

// The sales list "销售列表": saved sales over a period, optionally of one customer and one
// warehouse; prints the list, opens a sale in the view and deletes a sale (its exact reversal).
class Txs_ck_frm : public TB_ck_frm, public PartyTarget, public SaleNumberSource {
    Q_OBJECT
public:
    explicit Txs_ck_frm(QWidget* parent = nullptr);
    ~Txs_ck_frm() override;

    PartyEdit* ghshang;            // ghshang "客户：" (name, code kept)
    QToolButton* pickCustomer;     // SpeedButton1
    QToolButton* clearCustomer;    // SpeedButton2 "清除"
    QComboBox* warehouse;          // RzComboBox1 "仓库："
    QAction* showFilterAction;     // N4 "显示过滤"
    QAction* clearFilterAction;    // N7 "取消过滤"
    QAction* repaymentAction;      // N6 "按单据还款" (off until the repayment dialog exists)

    // PartyTarget: the customer picker writes ghshang.
    void setParty(PartyKind kind, const QString& edit, const QString& code, const QString& name,
                  const PartyExtra& extra) override;
    QString partyCode(const QString& edit) const override;

    // SaleNumberSource: the current row's number.
    QString currentSaleNumber() const override;

protected:
    void FormCreate() override;
    void query() override;
    void showAll() override;
    void viewDocument() override;
    void deleteDocument() override;

private:
    Ui::xs_ck_frm* ui;
};
