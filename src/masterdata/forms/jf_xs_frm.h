#pragma once
#include "core/PartyTarget.h"

#include <QDialog>

#include <memory>

namespace Ui { class jf_xs_frm; }
class PartyEdit;
class QButtonGroup;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// The points document ("积分单据"): adds points to or takes them from one customer. The
// customer and salesperson pickers write into it (kh, ywybh); "确定" books the jfmx row and the
// customer's points in one transaction.
class Tjf_xs_frm : public QDialog, public PartyTarget {
    Q_OBJECT
public:
    explicit Tjf_xs_frm(QWidget* parent = nullptr);
    ~Tjf_xs_frm() override;

    void setParty(PartyKind kind, const QString& edit, const QString& code, const QString& name,
                  const PartyExtra& extra) override;
    QString partyCode(const QString& edit) const override;

    QLineEdit* cardEdit;         // RzEdit1: card search, Enter looks up
    QLabel* cardLabel;           // "按" + card caption + "查找客户"
    PartyEdit* customerEdit;     // kh
    QLabel* pointsLabel;         // RzLabel2 "剩余积分：…"
    PartyEdit* salespersonEdit;  // ywybh
    QDateEdit* dateEdit;         // RzDateTimeEdit1
    QLineEdit* pointsEdit;       // jf
    QButtonGroup* directionGroup;// RzRadioGroup1: 0 增加, 1 减少
    QLineEdit* reasonEdit;       // shiyou
    QLineEdit* remarkEdit;       // bz
    QPushButton* okButton;       // RzBitBtn1 "确定"
    QPushButton* cancelButton;   // RzBitBtn2 "取消"

    void searchCard();
    void confirm();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::jf_xs_frm> ui;
};
