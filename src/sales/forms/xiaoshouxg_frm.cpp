/*
 * Edits one line of a draft owned by another form. The constructor finds that form by object name,
 * keeps its draft holder and current row, and copies the line's values and serials into the
 * editors. Changes stay in the dialog until confirm() checks them, updates the draft's serial
 * marks and the line, and tells the holder. Derived dialogs supply another form name and override
 * which units are offered and whether a quantity is allowed.
 */
#include "xiaoshouxg_frm.h"

#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "documents/DocumentEntry.h"
#include "sales/SaleDraftHolder.h"
#include "sales/SaleLineEntry.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

Txiaoshouxg_frm::Txiaoshouxg_frm(QWidget* parent) : Txiaoshouxg_frm(QStringLiteral("xs_xs_frm"), parent) {}

Txiaoshouxg_frm::Txiaoshouxg_frm(const QString& formName, QWidget* parent)
    : Tb_xg_frm(QStringLiteral("-----销售单修改-----"), parent)
{
    setObjectName(QStringLiteral("xiaoshouxg_frm"));
    setWindowTitle(QStringLiteral("销售单修改"));
    resize(460, 420);
    banner->setMinimumHeight(48);
    serialPanel = new QFrame;
    serialPanel->setObjectName(QStringLiteral("RzPanel4"));
    auto* serialLayout = new QVBoxLayout(serialPanel);
    serialLayout->setObjectName(QStringLiteral("serialLayout"));
    serials = new SerialPicker;
    serialLayout->addWidget(serials);
    setSerialContent(serialPanel);
    enterMovesOnExcept(serials->entry);
    // The quantity follows the picker: with three units chosen the field shows "3", replacing what
    // was typed.
    connect(serials, &SerialPicker::chosenCountChanged, this, [this](int n) { shuliang->setText(QString::number(n)); });

    QObject* form = FormRegistry::find(formName);
    m_holder = saleDraftHolderOf(form);
    m_entry = documentEntryOf(form);
    // Without a holder, or without a valid current line, m_row stays or becomes -1; confirm() then
    // just rejects.
    if (!m_holder)
        return;
    const SaleDraft& draft = m_holder->saleDraft();
    m_row = m_holder->currentDraftLine();
    if (m_row < 0 || m_row >= draft.lines.size()) {
        m_row = -1;
        return;
    }
    const SaleLine& line = draft.lines.at(m_row);
    showLine(line.price, line.quantity, line.discount);
    // The units behind the line's serials are the draft's marks of those serials.
    for (const QString& s : splitSerials(line.serials)) {
        // A serial with no matching mark keeps row id 0, meaning text without a known stock unit.
        // Matching ignores case, so "ab1" finds the mark "AB1".
        qint64 rowId = 0;
        for (auto it = draft.takenUnits().cbegin(); it != draft.takenUnits().cend(); ++it)
            if (it.value().compare(s, Qt::CaseInsensitive) == 0)
                rowId = it.key();
        m_openingSerials.append({rowId, s});
    }
}

void Txiaoshouxg_frm::setBanner(const QString& text) { banner->setText(text); }

QList<SerialPicker::Unit> Txiaoshouxg_frm::candidateUnits(const SaleLine& line)
{
    // Only units of the line's own warehouse: a unit of another warehouse would leave the
    // serial marks and the stock rows of both warehouses out of step.
    QList<SerialPicker::Unit> units;
    for (const auto& u : SaleLineEntry::candidates(m_holder->saleDraft(), line.productCode, line.warehouseCode))
        units.append({u.rowId, u.serial});
    return units;
}

// Sums the product's quantity on the other lines, since they draw on the same stock. With lines of
// 2 and 3, changing the first to 4 passes others = 3 and quantity = 4. No caption means no
// question is asked.
bool Txiaoshouxg_frm::quantityAllowed(int row, double quantity)
{
    const SaleDraft& draft = m_holder->saleDraft();
    const SaleLine& line = draft.lines.at(row);
    double others = 0;
    for (int i = 0; i < draft.lines.size(); ++i)
        if (i != row && draft.lines.at(i).productCode.compare(line.productCode, Qt::CaseInsensitive) == 0)
            others += draft.lines.at(i).quantity;
    const QString warehouse = m_entry ? m_entry->warehouseCode() : line.warehouseCode;
    const std::optional<QString> caption = SaleLineEntry::changedLineStockCaption(line.productCode, warehouse, others, quantity);
    return !caption || Prompt::confirm(SaleDraft::shortStockQuestion(), *caption);
}

// Candidates are loaded only for the quantity editor, and the line's own serials are then set as
// chosen; being marked in the draft, they are not among the sales candidates.
void Txiaoshouxg_frm::editorShown(Editor editor)
{
    if (editor == Editor::Quantity && m_holder && m_row >= 0) {
        serials->setCandidates(candidateUnits(m_holder->saleDraft().lines.at(m_row)));
        serials->setChosen(m_openingSerials);
    }
}

void Txiaoshouxg_frm::confirm()
{
    if (!m_holder || m_row < 0 || m_row >= m_holder->saleDraft().lines.size()) {
        reject();
        return;
    }
    SaleDraft& draft = m_holder->saleDraft();
    // An invalid input or a declined stock question returns with the dialog still open and the
    // draft untouched; all changes come after both checks.
    const std::optional<Money> total = checkedTotal();
    if (!total)
        return;
    if (!quantityAllowed(m_row, quantityValue()))
        return;
    SaleLine& line = draft.lines[m_row];

    if (editor() == Editor::Quantity) {
        // The old marks are released before the new ones are set. With A and B before and B and C
        // now, B is freed and marked again; in the reverse order it would end up free although the
        // line still holds it.
        for (const SerialPicker::Unit& u : std::as_const(m_openingSerials))
            draft.markFree(u.rowId);
        QStringList texts;
        for (const SerialPicker::Unit& u : serials->chosen()) {
            // A serial without a stock row is kept in the line's text only, as there is no unit to
            // mark.
            if (u.rowId > 0)
                draft.markTaken(u.rowId, u.serial);
            texts << u.serial;
        }
        line.serials = texts.join(QLatin1Char('\r'));
    }
    writeLine(line, *total);
    // The due amount is recomputed from the changed line before the holder is told, so its form
    // refreshes from a consistent draft.
    draft.recomputeDue();
    m_holder->draftLinesEdited();
    accept();
}
