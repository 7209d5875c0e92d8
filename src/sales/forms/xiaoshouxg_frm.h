#pragma once
#include <QDialog>
#include <QList>
#include <QString>

#include "SerialPicker.h"

class QFrame;
class QLineEdit;
class QPushButton;
class SaleDraftHolder;
class DocumentEntry;
struct SaleLine;
namespace Ui { class xiaoshouxg_frm; }

// Changes the price, the quantity with its serials, or the discount of the sales form's
// current line in place. The opener picks the editor with setEditor and recomputes its totals
// afterwards (draftLinesEdited).
class Txiaoshouxg_frm : public QDialog {
    Q_OBJECT
public:
    enum class Editor { Price, Quantity, Discount };

    explicit Txiaoshouxg_frm(QWidget* parent = nullptr);
    ~Txiaoshouxg_frm() override;

    QLineEdit* danjia;
    QLineEdit* shuliang;
    QLineEdit* zhekou;
    QFrame* serialPanel;   // RzPanel4, only for the quantity
    SerialPicker* serials;
    QPushButton* okButton;
    QPushButton* cancelButton;

    void setEditor(Editor editor);
    void confirm();   // "确定"

protected:
    // The same dialog on the current line of another form editing a draft (by object name).
    Txiaoshouxg_frm(const QString& formName, QWidget* parent);
    void setBanner(const QString& text);
    // The serial units offered for the line: in stock in the line's warehouse, less the draft's marks.
    virtual QList<SerialPicker::Unit> candidateUnits(const SaleLine& line);
    // Whether the line may hold the quantity: asks when the warehouse's stock falls short.
    virtual bool quantityAllowed(int row, double quantity);
    SaleDraftHolder* holder() const { return m_holder; }

private:
    Ui::xiaoshouxg_frm* ui;
    SaleDraftHolder* m_holder = nullptr;
    DocumentEntry* m_entry = nullptr;
    int m_row = -1;
    Editor m_editor = Editor::Price;
    QList<SerialPicker::Unit> m_openingSerials;   // the line's serials when the dialog opened
};
