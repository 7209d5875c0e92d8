#pragma once
#include "core/PartyTarget.h"
#include "finance/MoneyLedger.h"

#include <QDialog>

#include <memory>

namespace Ui { class khwldk_frm; }

class DataGrid;
class GridList;
class PartyEdit;
class QButtonGroup;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// Payments on account with a customer ("客户往来打款", khwldk_frm) or a supplier ("供货商往来打款",
// ghswldk_frm): one form told apart by its party descriptor. The grid lists the parties with their
// balances; the payment page books through PartyMoney; "抵冲" nets the current party.
class TPartyPayment_frm : public QDialog, public PartyTarget {
    Q_OBJECT
    Q_PROPERTY(QString PartyCode READ partyCodeHandedOver WRITE setPartyCode)
public:
    struct Descriptor {
        MoneyLedger::Party party;
        QString objectName;    // khwldk_frm / ghswldk_frm
        QString caption;
        QString nameTitle;     // 客户姓名 / 供应商姓名
        QString ledgerForm;    // khhkmx_frm / ghshkmx_frm
        QString directionHint;
    };
    static const Descriptor& customer();
    static const Descriptor& supplier();

    explicit TPartyPayment_frm(const Descriptor& descriptor, QWidget* parent = nullptr);
    ~TPartyPayment_frm() override;

    // A party code handed over by the opener before the form shows; cleared on show.
    QString PartyCode;
    QString partyCodeHandedOver() const { return PartyCode; }
    // Hands a party over and moves to it at once (the openers run the form modally).
    void setPartyCode(const QString& code);

    void setParty(PartyKind kind, const QString& edit, const QString& code, const QString& name,
                  const PartyExtra& extra) override;
    QString partyCode(const QString& edit) const override;

    QWidget* banner;         // data/image/top.jpg with the caption
    QLineEdit* searchEdit;
    DataGrid* grid;          // DBGridEh1
    GridList* list;
    QLabel* currentLabel;        // the current party's name
    QTabWidget* pages;           // 查看应收应付, 打款 (shown first)
    QLineEdit* payableEdit;      // 应付： yucunje
    QLineEdit* owedEdit;         // 欠款： qiankuanje
    QLineEdit* arrearsEdit;      // the payment page's 欠款金额： qiankuanje
    QDateEdit* dateEdit;
    QButtonGroup* directionGroup;   // 0 减欠款, 1 减应付
    QLineEdit* amountEdit;
    PartyEdit* salespersonEdit;   // ywy
    PartyEdit* accountEdit;       // gscc
    QLineEdit* remarkEdit;
    QPushButton* payButton;       // 确认打款
    QPushButton* netButton;       // 抵冲

    // The current party's code; empty when the list is empty.
    QString currentCode() const;
    void confirmPayment();
    void net();
    void openLedger();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::khwldk_frm> ui;
    void showCurrent();
    void goToHandedParty();
    const Descriptor& m_d;
    bool m_noneChosen = false;   // a handed-over code found no party: none is current until a row is chosen
};
