#pragma once
#include "gsth_xs_frm.h"

#include <QDialog>
#include <QList>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class SerialPicker;

// "公司退货单修改": changes the price, the quantity with its units, or the discount of the
// return form's current line in place. The form picks the editor with setEditor; on "确定" the
// line and the draft's units change together, on "取消" nothing changes.
class Tgsthxg_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tgsthxg_frm(QWidget* parent = nullptr);

    QLineEdit* danjia;
    QLineEdit* shuliang;
    QLineEdit* zhekou;
    QFrame* serialPanel;   // only for the quantity
    SerialPicker* serials;
    QPushButton* okButton;       // RzBitBtn1
    QPushButton* cancelButton;   // RzBitBtn2

    void setEditor(Tgsth_xs_frm::Editor editor);
    void confirm();   // "确定"

private:
    Tgsth_xs_frm* m_form = nullptr;
    int m_row = -1;
    Tgsth_xs_frm::Editor m_editor = Tgsth_xs_frm::Editor::Price;
    QLabel* m_priceLabel;
    QLabel* m_quantityLabel;
    QLabel* m_discountLabel;
};
