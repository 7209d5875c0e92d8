#pragma once
#include "core/Money.h"

#include <QDialog>
#include <QLineEdit>

#include <optional>

class QFormLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// Frame of the modify dialogs a document form opens on its current line: the opener picks one
// editor (price, quantity or discount) and only that field shows; the quantity brings the
// line's serials below (setSerialContent). The three edits take typed numbers only
// (DecimalValidator, 4 decimals, no sign). On "确定" the derived dialog checks the numbers
// (checkedTotal) before it touches the line or its serials.
class Tb_xg_frm : public QDialog {
    Q_OBJECT
public:
    enum class Editor { Price, Quantity, Discount };

    QLabel* banner;             // Image1, the title line
    QLineEdit* danjia;          // after RzLabel1 "进价："
    QLineEdit* shuliang;        // after RzLabel2 "数量："
    QLineEdit* zhekou;          // after RzLabel3 "折扣："
    QPushButton* okButton;      // RzBitBtn1 "确定"
    QPushButton* cancelButton;  // RzBitBtn2 "取消": closes, nothing changes

    // Shows the one editor (and the serial content with the quantity). A dialog given a size
    // shrinks to the one field for price and discount.
    void setEditor(Editor editor);
    virtual void confirm() = 0;   // "确定"

protected:
    Tb_xg_frm(const QString& title, QWidget* parent);

    void setSerialContent(QWidget* content);
    // Enter moves to the next field, except in the given entry (it takes serials itself).
    void enterMovesOnExcept(QWidget* entry);
    // The line's price, quantity and discount into the three edits.
    void showLine(const Money& price, double quantity, double discount);
    // The line total of the three edits; a text that is no number is reported and gives none.
    std::optional<Money> checkedTotal() const;
    // Price, quantity, discount (core/TypedNumber, once checkedTotal took them) and total into
    // a line with those members.
    template <class Line>
    void writeLine(Line& line, const Money& total) const
    {
        line.price = priceValue();
        line.quantity = quantityValue();
        line.discount = discountValue();
        line.subtotal = total;
    }
    Money priceValue() const;
    double quantityValue() const;
    double discountValue() const;
    Editor editor() const { return m_editor; }
    // After setEditor showed the fields: a derived dialog fills the quantity's serials here.
    virtual void editorShown(Editor) {}

private:
    Editor m_editor = Editor::Price;
    QLabel* m_labels[3];
    QWidget* m_serialContent = nullptr;
    QVBoxLayout* m_layout;
};
