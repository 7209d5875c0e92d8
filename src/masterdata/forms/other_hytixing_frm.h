#pragma once
#include <QDialog>

#include <memory>

namespace Ui { class other_hytixing_frm; }
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

// A new member reminder ("其它事件提醒"): once on a date, weekly on chosen days or monthly on a
// day of the month.
class Tother_hytixing_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tother_hytixing_frm(QWidget* parent = nullptr);
    ~Tother_hytixing_frm() override;

    QLineEdit* cardSearchEdit;   // RzEdit4
    QPushButton* findButton;     // RzBitBtn3 "查询"
    QLineEdit* nameEdit;         // hymc
    QLineEdit* cardEdit;         // hycard
    QLineEdit* titleEdit;        // content
    QComboBox* kindCombo;        // RzComboBox1 "提醒方式："
    QGroupBox* kindBox;          // RzGroupBox1, captioned with the kind
    QStackedWidget* kindPages;   // RzPageControl1
    QDateEdit* dateEdit;         // page 0
    QList<QCheckBox*> dayChecks; // page 1, in the dialog's day order
    QComboBox* dayOfMonthCombo;  // page 2 "1" ... "31"
    QPlainTextEdit* textMemo;    // context
    QPushButton* okButton;       // RzBitBtn1 "确定"
    QPushButton* cancelButton;   // RzBitBtn2 "取消"

    void findCard();
    void confirm();

private:
    void kindChosen(int index);

    std::unique_ptr<Ui::other_hytixing_frm> ui;
};
