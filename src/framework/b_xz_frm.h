#pragma once
#include "core/Money.h"

#include <QDialog>
#include <QString>

#include <optional>

class QFrame;
class QBoxLayout;
class QGridLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
namespace Ui { class b_xz_frm; }

// Frame of the line-entry dialogs a document form opens to enter one line: unit price,
// discount factor, quantity and the computed total. Leaving the price, discount or quantity
// field recomputes the total; Enter in the four fields moves to the next one. The three take
// typed numbers only (DecimalValidator, no sign).
//
// A derived dialog sets the header title (titleLabel), may add fields under the four with
// setExtraContent() or fieldLayout(), and overrides confirm() ("确定").
class Tb_xz_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tb_xz_frm(QWidget* parent = nullptr);
    ~Tb_xz_frm() override;

    // Components (object names in comments).
    QFrame* headerPanel;        // RzPanel1
    QLabel* banner;             // Image1, header picture, stretched
    QLabel* titleLabel;         // RzLabel19, header title in its own cell beside the picture
    QLineEdit* priceEdit;       // RzEdit1 "单价："
    QLineEdit* discountEdit;    // RzEdit3 "折扣：" (factor, 1 = none)
    QLineEdit* quantityEdit;    // RzEdit2 "数量："
    QLineEdit* totalEdit;       // RzEdit4 "总价：", read-only
    QPushButton* okButton;      // RzBitBtn1 "确定"
    QPushButton* cancelButton;  // RzBitBtn2 "取消": closes

    QGridLayout* fieldLayout() const;      // the grid of the four labelled fields
    void setExtraContent(QWidget* content);   // placed between the fields and the buttons

    // Recomputes the total from the three fields (core/LineTotal). A quantity or discount that
    // is no number is reported and the total keeps its value; returns false then.
    bool recalcTotal();
    // The line's total from price, discount and quantity (once recalcTotal accepted them).
    Money lineTotal() const;
    // The three fields read by the typed-number rule (core/TypedNumber: a blank price is 0, a
    // blank quantity or discount is no number) and their total, which the total field shows.
    struct Figures {
        Money price;
        double discount = 1;
        double quantity = 0;
        Money total;
    };
    // For "确定": a text that is no number is reported and gives nothing (the dialog stays open).
    std::optional<Figures> typedFigures();
    // A count of chosen serials becomes the quantity, and the total follows (unless the price or
    // discount is no number: that is named on leaving its field and on "确定").
    void takeQuantity(int count);
    // The total follows the three fields as they stand, quietly (a field that is no number is
    // named on leaving it and on "确定"); for a dialog that filled them itself.
    void followTotal();

protected:
    // A row with "历史价格" (RzRapidFireButton1) on the right, added to the layout.
    QPushButton* addHistoryButton(QBoxLayout* layout);

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    virtual void FormShow();   // loads the header picture
    // Keys of every field reach here first; true swallows the key. Nothing in the base.
    virtual bool FormKeyDown(QWidget* target, QKeyEvent* event);
    // Leaving price, discount or quantity: recompute the total.
    virtual void priceLeft();
    virtual void discountLeft();
    virtual void quantityLeft();
    virtual void confirm() {}   // "确定"
    virtual void cancel();      // "取消": closes

private:
    Ui::b_xz_frm* ui;
};
