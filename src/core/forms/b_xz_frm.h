#pragma once
#include <QDialog>
#include <QString>

class QFrame;
class QGridLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
namespace Ui { class b_xz_frm; }

// Frame of the line-entry dialogs a document form opens to enter one line: unit price,
// discount factor, quantity and the computed total. Leaving the price, discount or quantity
// field recomputes the total; Enter in the four fields moves to the next one.
//
// A derived dialog sets the header title (RzLabel19), may add fields under the four with
// setExtraContent() or fieldLayout(), and overrides RzBitBtn1Click() ("确定").
class Tb_xz_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tb_xz_frm(QWidget* parent = nullptr);
    ~Tb_xz_frm() override;

    QFrame* RzPanel1;
    QLabel* Image1;        // header picture, stretched
    QLabel* RzLabel19;     // header title over the picture
    QLineEdit* RzEdit1;    // unit price "单价："
    QLineEdit* RzEdit3;    // discount factor "折扣：" (1 = none)
    QLineEdit* RzEdit2;    // quantity "数量："
    QLineEdit* RzEdit4;    // total "总价：", read-only
    QPushButton* RzBitBtn1;   // "确定": bound by the derived dialog
    QPushButton* RzBitBtn2;   // "取消": closes

    QGridLayout* fieldLayout() const;      // the grid of the four labelled fields
    void setExtraContent(QWidget* content);   // placed between the fields and the buttons

    // Recomputes the total from the three fields into RzEdit4 (core/LineTotal). A quantity or
    // discount that is no number is reported and the total keeps its value; returns false then.
    bool recalcTotal();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    virtual void FormShow();   // loads the header picture
    // Keys of every field reach here first; true swallows the key. Nothing in the base.
    virtual bool FormKeyDown(QWidget* target, QKeyEvent* event);
    // Leaving price, discount, quantity: recompute the total.
    virtual void RzEdit1Exit();
    virtual void RzEdit3Exit();
    virtual void RzEdit2Exit();
    virtual void RzBitBtn1Click() {}
    virtual void RzBitBtn2Click();

private:
    Ui::b_xz_frm* ui;
};
