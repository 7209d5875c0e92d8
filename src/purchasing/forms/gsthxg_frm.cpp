/*
 * Edits the return form's current line in place. The constructor fixes the row and shows its
 * figures, editorShown fills the unit lists when the quantity is edited, and confirm checks the
 * input before it changes units, figures and amount due in the form's draft. A row of -1 means
 * there is no line to edit.
 */
#include "gsthxg_frm.h"

#include "core/AppError.h"
#include "core/FormRegistry.h"
#include "core/LineTotal.h"
#include "core/Prompt.h"
#include "framework/EnterAsTab.h"
#include "documents/forms/SerialPicker.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tgsthxg_frm::Tgsthxg_frm(QWidget* parent) : Tb_xg_frm(QStringLiteral("-----公司退货修改-----"), parent)
{
    setObjectName(QStringLiteral("gsthxg_frm"));
    setWindowTitle(QStringLiteral("公司退货单修改"));
    resize(460, 420);
    serialPanel = new QFrame;
    serialPanel->setObjectName(QStringLiteral("RzPanel4"));
    auto* serialLayout = new QVBoxLayout(serialPanel);
    serials = new SerialPicker;
    serialLayout->addWidget(serials);
    setSerialContent(serialPanel);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in an edit would
    // then press one of them instead of moving to the next field.
    okButton->setAutoDefault(false);
    cancelButton->setAutoDefault(false);
    // The picker's entry edit is left out because Enter has its own use there.
    enterMovesOnExcept(serials->entry);
    // The quantity follows the units: when the count changes to 3, the edit reads "3".
    connect(serials, &SerialPicker::chosenCountChanged, this, [this](int n) { shuliang->setText(QString::number(n)); });

    m_form = draftHolderOf<SupplierReturnDraft>(FormRegistry::find(QStringLiteral("gsth_xs_frm")));
    if (!m_form)
        return;
    const SupplierReturnDraft& draft = m_form->draft();
    m_row = m_form->currentDraftLine();
    // Without a valid current line the edits stay unfilled; -1 then makes editorShown skip its
    // work and confirm reject.
    if (m_row < 0 || m_row >= draft.lines.size()) {
        m_row = -1;
        return;
    }
    const SupplierReturnLine& line = draft.lines.at(m_row);
    showLine(line.price, line.quantity, line.discount);
}

void Tgsthxg_frm::editorShown(Editor editor)
{
    // Only the quantity editor deals with units, so the price and discount editors leave the
    // picker unfilled.
    if (editor == Editor::Quantity && m_form && m_row >= 0) {
        // The line's units chosen, the product's free units of the return's warehouse offered.
        const SupplierReturnDraft& draft = m_form->draft();
        const SupplierReturnLine& line = draft.lines.at(m_row);
        QList<SerialPicker::Unit> free, own;
        for (const StockLedger::SerialUnit& u : draft.candidates(line.productCode))
            free.append({u.rowId, u.serial});
        // Units and serials are parallel lists paired by index. The loop stops at the shorter one:
        // three row ids with two serials give two pairs.
        for (int i = 0; i < line.units.size() && i < line.serials.size(); ++i)
            own.append({line.units.at(i), line.serials.at(i)});
        serials->setCandidates(free);
        // The line's own units are missing from the candidates because the return has already
        // taken them, so they are handed over separately.
        serials->setChosen(own);
    }
}

void Tgsthxg_frm::confirm()
{
    // Checked again because the draft belongs to the form. With no line to write to, the dialog
    // closes as if cancelled.
    if (!m_form || m_row < 0 || m_row >= m_form->draft().lines.size()) {
        reject();
        return;
    }
    // Every edit must read as a number; otherwise line and units stay as they were.
    const QString priceText = danjia->text().trimmed();
    // An empty price passes this test and is left to checkedTotal.
    if (!priceText.isEmpty() && !Money::parse(priceText)) {
        Prompt::show(QStringLiteral("“%1”不是有效的数值").arg(priceText));
        return;
    }
    const std::optional<Money> total = checkedTotal();
    if (!total)
        return;
    SupplierReturnDraft& draft = m_form->draft();
    if (editor() == Editor::Quantity) {
        // The line's units go back, the chosen ones are taken (candidates or the line's own).
        QList<StockLedger::SerialUnit> units;
        const SupplierReturnLine& line = draft.lines.at(m_row);
        // The candidates leave out what the return has taken, so the line's own units are added
        // below. With own rows 4 and 5 and row 6 free, a choice of 4 and 6 finds both; without the
        // addition row 4 would be lost.
        QList<StockLedger::SerialUnit> offered = draft.candidates(line.productCode);
        for (int i = 0; i < line.units.size() && i < line.serials.size(); ++i) {
            StockLedger::SerialUnit u;
            u.rowId = line.units.at(i);
            u.serial = line.serials.at(i);
            offered << u;
        }
        for (const SerialPicker::Unit& chosen : serials->chosen())
            for (const StockLedger::SerialUnit& u : std::as_const(offered))
                if (u.rowId == chosen.rowId) {
                    units << u;
                    // One match per chosen unit is enough, so a row offered twice would still be
                    // taken once.
                    break;
                }
        // Comes before writeLine, so that a refusal also leaves price, quantity and discount
        // untouched. The dialog stays open for another choice.
        if (!draft.replaceLineUnits(m_row, units)) {
            Prompt::show(QStringLiteral("所选串号已经在此单据中"));
            return;
        }
    }
    writeLine(draft.lines[m_row], *total);
    // The amount due follows from the lines, so it is worked out after writeLine and before the
    // form is told to refresh.
    draft.recomputeDue();
    m_form->draftLinesEdited();
    accept();
}
