#pragma once
#include "framework/b_xg_frm.h"

#include <QList>
#include <QString>

#include "documents/forms/SerialPicker.h"

class QFrame;
class SaleDraftHolder;
class DocumentEntry;
struct SaleLine;

// "销售单修改": changes the price, the quantity with its serials, or the discount of the sales
// form's current line in place. The opener picks the editor with setEditor and recomputes its
// totals afterwards (draftLinesEdited).
class Txiaoshouxg_frm : public Tb_xg_frm {
    Q_OBJECT
public:
    explicit Txiaoshouxg_frm(QWidget* parent = nullptr);

    QFrame* serialPanel;   // RzPanel4, only for the quantity
    SerialPicker* serials;

    void confirm() override;   // "确定"

protected:
    // The same dialog on the current line of another form editing a draft (by object name).
    Txiaoshouxg_frm(const QString& formName, QWidget* parent);
    void setBanner(const QString& text);
    // The serial units offered for the line: in stock in the line's warehouse, less the draft's marks.
    virtual QList<SerialPicker::Unit> candidateUnits(const SaleLine& line);
    // Whether the line may hold the quantity: asks when the warehouse's stock falls short.
    virtual bool quantityAllowed(int row, double quantity);
    void editorShown(Editor editor) override;
    SaleDraftHolder* holder() const { return m_holder; }

private:
    SaleDraftHolder* m_holder = nullptr;
    DocumentEntry* m_entry = nullptr;
    int m_row = -1;
    QList<SerialPicker::Unit> m_openingSerials;   // the line's serials when the dialog opened
};
