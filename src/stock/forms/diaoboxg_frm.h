#pragma once
#include <QDialog>
#include <QList>
#include <QString>

class QLineEdit;
class QPushButton;
class SerialPicker;
class TransferDraft;
template <class Draft> class DraftHolder;

// "调拨单修改": the transfer's line dialog. EditMode 0 adds a line for the product picker's
// current product; 1 changes quantity and units of the transfer's current line. Candidates are
// the product's units in stock in the source that are on no line; the line's own units start
// chosen in modify mode. A shortage is asked, never refused; a quantity that is no number or
// not above 0 is refused and the dialog stays open.
class Tdiaoboxg_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tdiaoboxg_frm(QWidget* parent = nullptr);

    QLineEdit* quantityEdit;    // shuliang, "1" at first
    SerialPicker* serials;      // RzEdit5, RzCheckList1, RzCheckBox1 "全选", "<<", RzListBox1
    QPushButton* okButton;      // "确定"
    QPushButton* cancelButton;  // "取消"

    int editMode() const { return m_mode; }
    // 0: add for the picker's current product (the constructor's); 1: modify the current line.
    void setEditMode(int mode);

    void confirm();

private:
    void load();

    DraftHolder<TransferDraft>* m_form = nullptr;   // the transfer form
    int m_mode = 0;
    int m_line = -1;         // modify mode: the line
    QString m_product;
};
