#pragma once
#include "B_xs_frm.h"
#include "EntryFooter.h"

#include "core/forms/DataGrid.h"
#include "core/forms/PartyEdit.h"
#include "core/forms/RowsModel.h"

#include <QLabel>
#include <QLineEdit>

#include <optional>

// A document-entry form that edits a draft value (sale, customer return, purchase, supplier
// return): the header edits are read into the draft (syncHeader), the grid mirrors the draft's
// lines, line dialogs edit the draft in place and call draftLinesEdited, and the money footer
// (setFooterEdits) follows every change. Nothing reaches the database before "确定".
//
// Draft offers setWarehouse(code, name), appendLine(QVariantMap), removeLine(int) -> bool,
// recomputeDue(), arrears(), documentLines(), header.due and lines[i].productCode.
// The footer controls zk, yfjine, sfjine, qita, arrearsLabel and discountBox are the Edits'
// (object names as in the descendant's .ui).
template <class Draft>
class TDraftEditor : public TB_xs_frm, public EntryFooter::Edits {
public:
    void recomputeTotals()   // due from the lines and zk, then the arrears
    {
        syncHeader();
        editedDraft().recomputeDue();
        yfjine->setText(QString::number(editedDraft().header.due.toDouble()));
        recomputeArrears();
    }
    void recomputeArrears()
    {
        syncHeader();
        const auto arrears = editedDraft().arrears();
        arrearsLabel->setText(zeroArrearsText && arrears.isZero() ? *zeroArrearsText : arrears.toString());
    }

    // The line under the grid's cursor as an index of the draft's lines; -1 for none.
    int currentDraftLine() const
    {
        const int shown = currentLine();
        return shown < 0 || shown >= lineRows()->rowCount() ? -1 : lineRows()->sourceRow(shown);
    }
    // After a line dialog changed the draft: grid and totals follow, the cursor stays on the line.
    void draftLinesEdited()
    {
        const int line = currentDraftLine();
        showLines();
        if (line >= 0 && line < lineRows()->rowCount())
            grid->selectRow(line);
        recomputeTotals();
    }

    // DocumentEntry / ProductPickerCaller: lines go through the draft (the form's delete and the
    // picker's take-back remove a line with exactly its serials).
    void appendLine(const QVariantMap& line) override
    {
        syncHeader();
        editedDraft().appendLine(line);
        showLines();
        recomputeTotals();
    }
    void removeLine(int row) override
    {
        if (!editedDraft().removeLine(row))
            return;
        showLines();
        recomputeTotals();
    }

protected:
    using TB_xs_frm::TB_xs_frm;

    void setFooterEdits(const EntryFooter::Edits& edits)
    {
        static_cast<EntryFooter::Edits&>(*this) = edits;
        connectTo(this, [this] { recomputeTotals(); }, [this] { recomputeArrears(); });
    }
    const EntryFooter::Edits& footerEdits() const { return *this; }

    virtual Draft& editedDraft() = 0;
    virtual const Draft& editedDraft() const = 0;
    // The draft's header as the edits show it.
    virtual void syncHeader() = 0;
    // The grid's rows of the draft: its lines with the product fields.
    virtual QList<QVariantMap> draftRows() const
    {
        const Draft& d = editedDraft();
        QStringList codes;
        for (const auto& line : d.lines)
            codes << line.productCode;
        return EntryFooter::withProductFields(d.documentLines(), codes);
    }

    void showLines()
    {
        const QList<QVariantMap> rows = draftRows();
        m_showingLines = true;
        lineRows()->setRows(rows);
        m_showingLines = false;
        if (!rows.isEmpty())
            grid->selectRow(lineRows()->rowCount() - 1);
    }

    void warehouseChanged() override
    {
        // Another warehouse drops every line and what its lines took.
        editedDraft().setWarehouse(QString(), QString());
        editedDraft().setWarehouse(ck->code(), ck->text());
        showLines();
        recomputeTotals();
    }
    void linesChanged() override
    {
        if (!m_showingLines)
            recomputeTotals();
    }

    // The arrears label's text for no arrears; unset: the amount as money.
    std::optional<QString> zeroArrearsText;

private:
    bool m_showingLines = false;
};
