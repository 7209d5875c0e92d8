#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

// "结账": the till's checkout. Shows the amount due, takes the cash tendered and shows the
// change; the till reads the four texts after OK. F5 opens the cash drawer; "确定 [Enter]"
// opens it first when the drawer settings say so (a drawer error keeps the dialog open).
class Txs_postj_frm : public QDialog {
    Q_OBJECT
public:
    explicit Txs_postj_frm(QWidget* parent = nullptr);

    QLineEdit* due;        // RzEdit3 "应付："
    QLineEdit* paid;       // edtRealPay "实付："
    QLineEdit* tendered;   // RzEdit1 "付款："
    QLineEdit* change;     // RzEdit2 "找零：", read-only
    QPushButton* okButton;       // "确定 [Enter]"
    QPushButton* cancelButton;   // "放弃[Esc]"

    // 应付, 实付 and 付款 all take the amount; 找零 "0".
    void setAmount(const QString& amount);
    void tenderedLeft();   // 找零 := 付款 - 实付
    void confirm();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
