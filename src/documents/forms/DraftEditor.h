#pragma once
#include "B_xs_frm.h"
#include "EntryFooter.h"

#include "core/Numbers.h"
#include "core/NumberText.h"
#include "framework/DataGrid.h"
#include "framework/PartyEdit.h"
#include "core/RowsModel.h"
#include "documents/DocumentKinds.h"
#include "documents/DocumentMoney.h"
#include "documents/DraftHolder.h"

#include <QLabel>
#include <QLineEdit>

#include <concepts>
#include <functional>
#include <optional>

// A draft with money: due from the lines and the discount, arrears from due and paid.
template <class Draft>
concept MoneyDraft = requires(Draft& d) {
    d.recomputeDue();
    { d.arrears() } -> std::convertible_to<Money>;
    d.header.due;
    d.header.paid;
    d.header.otherCharges;
};

// A draft bound to a warehouse: another warehouse drops its lines. An order has none.
template <class Draft>
concept WarehouseDraft = requires(Draft& d, const QString& code) { d.setWarehouse(code, code); };

// What a document form tells its base: the kind of document it edits (number prefix, print
// template and print-mode key, how its money moves: Documents::of(kind)) and its posting.
template <class Draft>
struct EntryTraits {
    Documents::KindId kind;
    // The write: a posting service's post, or the save of a document that is saved rather than
    // posted (an order). Returns the stored number; throws AppError with the reason.
    std::function<QString(const Draft&)> post;
};

// A document-entry form that edits a draft value: the header edits are read into the draft
// (syncHeader), the grid mirrors the draft's lines, line dialogs edit the draft in place
// (DraftHolder) and call draftLinesEdited. A draft with money (MoneyDraft) may have a money
// footer (setFooterEdits) that follows every change; a document without money has none.
// "确定" is the base's: the draft's refusal, the footer amounts' refusal, beforePost, the post by
// the traits, the posted mark (no second post), the account note, "添加成功", the print by the
// print mode and the reset for the next document. Nothing reaches the database before "确定".
//
// Draft offers setWarehouse(code, name) (WarehouseDraft, optional), appendLine(QVariantMap), removeLine(int) -> bool,
// saveRefusal(), documentLines(), header and lines[i].productCode; a MoneyDraft also
// recomputeDue(), arrears(), header.due / paid / otherCharges.
template <class Draft>
class TDraftEditor : public TB_xs_frm, public EntryFooter::Edits, public DraftHolder<Draft> {
public:
    void recomputeTotals()   // due from the lines and zk, then the arrears
    {
        syncHeader();
        if constexpr (MoneyDraft<Draft>) {
            if (!yfjine)
                return;
            editedDraft().recomputeDue();
            // All significant digits: the due is read back from this edit.
            yfjine->setText(QString::number(editedDraft().header.due.toDouble(), 'g', 15));
            recomputeArrears();
        }
    }
    void recomputeArrears()
    {
        syncHeader();
        if constexpr (MoneyDraft<Draft>) {
            if (!arrearsLabel)
                return;
            const auto arrears = editedDraft().arrears();
            arrearsLabel->setText(NumberText::plainMoney(arrears));
        }
    }

    // DraftHolder: the draft with the header as the edits show it; the line under the grid's
    // cursor as an index of the draft's lines (-1 for none).
    Draft& draft() override
    {
        syncHeader();
        return editedDraft();
    }
    int currentDraftLine() const override
    {
        const int shown = currentLine();
        return shown < 0 || shown >= lineRows()->rowCount() ? -1 : lineRows()->sourceRow(shown);
    }
    // After a line dialog changed the draft: grid and totals follow, the cursor stays on the line.
    void draftLinesEdited() override
    {
        const int line = currentDraftLine();
        showLines();
        if (line >= 0 && line < lineRows()->rowCount())
            grid->selectRow(line);
        recomputeTotals();
    }
    // After a line dialog added a line: grid and totals follow, the cursor on the new line.
    void draftLineAdded() override
    {
        showLines();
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

    // The kind names the header table, so the own-number and remark edits take no more than
    // their columns hold.
    void setTraits(EntryTraits<Draft> traits)
    {
        m_traits = std::move(traits);
        EntryFooter::limitHeaderEdits(zbianhao, bz, kind().headerTable);
    }
    const Documents::Kind& kind() const { return Documents::of(m_traits.kind); }
    void setFooterEdits(const EntryFooter::Edits& edits)
    {
        static_assert(MoneyDraft<Draft>, "a money footer needs a draft with money");
        static_cast<EntryFooter::Edits&>(*this) = edits;
        connectTo(this, [this] { recomputeTotals(); }, [this] { recomputeArrears(); });
    }
    const EntryFooter::Edits& footerEdits() const { return *this; }
    bool hasFooter() const { return yfjine != nullptr; }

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

    // --- the save's hooks ---
    // Before the post, after the refusals (the payment prompt); false stops quietly.
    virtual bool beforePost() { return true; }
    // The draft was stored under number (before the note, the message and the print).
    virtual void draftPosted(const QString& number) { Q_UNUSED(number); }
    // What the print after the save shows.
    virtual ReportPayload printout(const QString& number) = 0;
    // Whether the form closes after a save (a document converted from an order).
    virtual bool closesAfterSave() const { return false; }
    // The next document's draft (replacing the posted one) and what the form clears besides the
    // number, the remark and the footer amounts.
    virtual void startNextDraft() = 0;
    // Whether the next document keeps the remark typed for this one (a lend does).
    virtual bool keepsRemarkForNext() const { return false; }
    // What follows the commit in place of "添加成功", the print by the print mode and the reset,
    // for a form with its own sequence (the till's receipt; an order's print before its own
    // message). It runs after the posted mark and the account note, cannot undo the document,
    // reports what fails and starts the next document itself (closesAfterSave still closes).
    // Empty: the standard sequence.
    virtual std::function<void(const QString& number)> commitFollowUp() { return {}; }

    void confirm() override
    {
        if (m_posted)
            return;   // written already; the reset follows
        syncHeader();
        const bool closes = closesAfterSave();
        EntryFooter::Save save;
        save.refusal = [this] { return editedDraft().saveRefusal(); };
        save.amounts = hasFooter() ? &footerEdits() : nullptr;
        save.beforePost = [this] {
            if (!beforePost())
                return false;
            syncHeader();
            return true;
        };
        save.post = [this] { return m_traits.post(editedDraft()); };
        save.markPosted = [this](const QString& number) {
            m_posted = true;
            draftPosted(number);
        };
        save.statusPane = statusNotePane;
        save.statusNote = [this] { return accountNote(); };
        save.printKey = kind().printModeKey;
        save.templateName = kind().printTemplate;
        save.printout = [this](const QString& number) { return printout(number); };
        save.reset = [this] { resetForNext(); };
        save.followUp = commitFollowUp();
        if (!save.run(this).isEmpty() && closes)
            accept();   // the order is delivered; back to the order list
    }

    // The next document: a fresh draft in the same warehouse, a fresh number, no remark (unless
    // the form keeps it), the footer cleared. Warehouse, party, salesperson, account and the difference box stay.
    void resetForNext()
    {
        startNextDraft();
        if constexpr (WarehouseDraft<Draft>)
            editedDraft().setWarehouse(ck->code(), ck->text());
        m_posted = false;
        bianhao->setText(NextBillNo(kind().prefix));
        if (!keepsRemarkForNext())
            bz->clear();
        if (hasFooter())
            clearAmounts(resetArrearsText);
        showLines();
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

    // Every show draws a number; a form closed unsaved leaves a gap.
    void FormShow() override
    {
        TB_xs_frm::FormShow();
        bianhao->setText(NextBillNo(kind().prefix));
    }

    void warehouseChanged() override
    {
        // Another warehouse drops every line and what its lines took.
        if constexpr (WarehouseDraft<Draft>) {
            editedDraft().setWarehouse(QString(), QString());
            editedDraft().setWarehouse(ck->code(), ck->text());
            showLines();
            recomputeTotals();
        }
    }
    void linesChanged() override
    {
        if (!m_showingLines)
            recomputeTotals();
    }

    // The status pane the account note goes to after a save.
    QLabel* statusNotePane = nullptr;
    // The arrears label after the reset.
    QString resetArrearsText = QStringLiteral("0");

private:
    QString accountNote() const
    {
        if constexpr (MoneyDraft<Draft>) {
            const DocumentMoney::Kind* money = kind().money;
            if (!money)
                return {};
            const auto& h = editedDraft().header;
            return DocumentMoney::accountNote(money->party, money->sign, gscc->text(), h.paid, h.otherCharges);
        } else {
            return {};
        }
    }

    EntryTraits<Draft> m_traits;
    bool m_posted = false;   // the draft on the form has been written; no second post
    bool m_showingLines = false;
};
