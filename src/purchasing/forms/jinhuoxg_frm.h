#pragma once
#include "jinhuo_xs_frm.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class SerialMemoEdit;

// "进货修改": changes the price, the quantity with its serials, or the discount of the purchase
// form's current line. Every edit is validated before the serial set is touched.
class Tjinhuoxg_frm : public QDialog {
    Q_OBJECT
public:
    using Editor = Tjinhuo_xs_frm::Editor;
    explicit Tjinhuoxg_frm(QWidget* parent = nullptr);

    QLineEdit* danjia;    // "进价："
    QLineEdit* shuliang;  // "数量："
    QLineEdit* zhekou;    // "折扣："
    QLabel* serialLabel;
    SerialMemoEdit* memo; // RzMemo1, only for the quantity
    QPushButton* okButton;
    QPushButton* cancelButton;

    QStringList LineSerialsAtOpen;   // the line's serials when the dialog opened

    void setEditor(Editor editor);
    void confirm();   // "确定"

private:
    Tjinhuo_xs_frm* m_form = nullptr;
    int m_row = -1;
    Editor m_editor = Editor::Price;
    QLabel* m_priceLabel;
    QLabel* m_quantityLabel;
    QLabel* m_discountLabel;
};
