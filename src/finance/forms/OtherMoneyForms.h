#pragma once
#include "core/PartyTarget.h"
#include "finance/OtherMoney.h"

#include <QDialog>

#include <memory>

namespace Ui {
class gsqtzc_frm;
class gsqtzclb_frm;
}

class DataGrid;
class GridList;
class PartyEdit;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// An entry of other expense ("公司支出", gsqtzc_frm) or other income ("公司收入", gsqtsr_frm): the
// twins differ by their descriptor. "确定" books through OtherMoney; the form stays for the next.
class TOtherMoney_frm : public QDialog, public PartyTarget {
    Q_OBJECT
public:
    TOtherMoney_frm(OtherMoney::Kind kind, QWidget* parent = nullptr);
    ~TOtherMoney_frm() override;

    void setParty(PartyKind kind, const QString& edit, const QString& code, const QString& name,
                  const PartyExtra& extra) override;
    QString partyCode(const QString& edit) const override;

    QWidget* banner;             // data/image/top.jpg with the title
    QComboBox* itemCombo;        // zcxm / srxm
    QLineEdit* companyEdit;      // gsmc
    QLineEdit* amountEdit;       // jine
    QLabel* capitalLabel;        // 金额大写
    PartyEdit* salespersonEdit;  // ywybh
    PartyEdit* accountEdit;      // gscc
    QDateEdit* dateEdit;
    QPlainTextEdit* remarkEdit;  // bz

    void confirm();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::gsqtzc_frm> ui;
    OtherMoney::Kind m_kind;
};

// The list of other expense (gsqtzclb_frm) or income (gsqtsrlb_frm) over a date range: "查询",
// the date shortcuts, "查看" (voucher), "删除" with its reversal, "打印列表", "打印设计".
class TOtherMoneyList_frm : public QDialog {
    Q_OBJECT
public:
    TOtherMoneyList_frm(OtherMoney::Kind kind, QWidget* parent = nullptr);
    ~TOtherMoneyList_frm() override;

    QWidget* banner;
    QDateEdit* fromEdit;
    QDateEdit* toEdit;
    DataGrid* grid;   // DBGridEh1
    GridList* list;

    void query();
    void shortcut(OtherMoney::Shortcut which);
    void view();
    void remove();
    void printList(bool design);

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::gsqtzclb_frm> ui;
    OtherMoney::Kind m_kind;
};
