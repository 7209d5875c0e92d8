/*
 * Edits one line of a stock transfer, either adding the product picker's current product or
 * changing the line selected in the transfer form. The constructor finds the form's draft holder
 * and loads once; setEditMode switches the mode and loads again, which replaces what was entered
 * before. On confirm the quantity is checked, the draft may raise a question, and the chosen units
 * go into the draft, after which the form is told to refresh. The draft is shared with the form,
 * so nothing is written to it before those steps are passed.
 */
#include "diaoboxg_frm.h"

#include "stock/PlainQuantity.h"
#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "core/TypedNumber.h"
#include "framework/DecimalValidator.h"
#include "documents/DraftHolder.h"
#include "masterdata/forms/sp_jiben_frm1.h"
#include "documents/forms/SerialPicker.h"
#include "stock/TransferDraft.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tdiaoboxg_frm::Tdiaoboxg_frm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("diaoboxg_frm"));
    setWindowTitle(QStringLiteral("调拨单修改"));
    resize(520, 420);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("-----调拨单修改-----"), this);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14pt;"));
    layout->addWidget(title);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("数量："), this));
    quantityEdit = new QLineEdit(QStringLiteral("1"), this);
    quantityEdit->setObjectName(QStringLiteral("shuliang"));
    quantityEdit->setValidator(new DecimalValidator(quantityEdit, 4, TypedNumber::MaxQuantityDigits));
    row->addWidget(quantityEdit);
    row->addStretch();
    layout->addLayout(row);
    const SerialLineParts parts = addSerialLineParts(this, layout, quantityEdit);
    serials = parts.serials;
    okButton = parts.okButton;
    cancelButton = parts.cancelButton;
    connect(okButton, &QPushButton::clicked, this, [this] { guarded([&] { confirm(); }); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // Without a holder, load stops with an empty product and confirm returns at once, so the
    // dialog opens but changes nothing.
    m_form = draftHolderOf<TransferDraft>(FormRegistry::find(QStringLiteral("diaoboz_frm")));
    load();
}

void Tdiaoboxg_frm::setEditMode(int mode)
{
    m_mode = mode;
    load();
}

void Tdiaoboxg_frm::load()
{
    m_product.clear();
    m_line = -1;
    if (!m_form)
        return;
    TransferDraft& draft = m_form->draft();
    QList<SerialPicker::Unit> chosen;
    if (m_mode == 1) {
        m_line = m_form->currentDraftLine();
        // No line is selected or the index is out of date; m_product stays empty, which makes
        // confirm do nothing.
        if (m_line < 0 || m_line >= draft.lines.size())
            return;
        const TransferLine& line = draft.lines.at(m_line);
        m_product = line.productCode;
        // Units and serials are parallel lists; value gives an empty serial where the second list
        // is shorter, while at would fail.
        for (qsizetype i = 0; i < line.units.size(); ++i)
            chosen.append({line.units.at(i), line.serials.value(i)});
    } else {
        m_product = Tsp_jiben_frm1::currentProduct().value(QStringLiteral("bianhao")).toString();
        quantityEdit->setText(QStringLiteral("1"));
    }
    QList<SerialPicker::Unit> units;
    for (const StockLedger::SerialUnit& u : draft.candidates(m_product))
        units.append({u.rowId, u.serial});
    serials->setCandidates(units);
    serials->setChosen(chosen);
    if (m_mode == 1)   // setChosen reported the count: the line keeps its quantity
        quantityEdit->setText(QString::number(draft.lines.at(m_line).quantity));
}

void Tdiaoboxg_frm::confirm()
{
    if (m_product.isEmpty() || !m_form)
        return;
    QString refusal;
    const std::optional<double> quantity = PlainQuantity::aboveZero(quantityEdit->text(), &refusal);
    if (!quantity) {
        Prompt::show(refusal);
        return;
    }
    TransferDraft& draft = m_form->draft();
    const auto question = m_mode == 1 ? draft.modifyQuestion(m_line, *quantity) : draft.addQuestion(m_product, *quantity);
    // Declining keeps the dialog open with the draft untouched, so the quantity can still be
    // changed.
    if (question && !Prompt::confirm(question->text, question->caption))
        return;
    // The chosen units as the draft knows them: free candidates, or the line's own.
    QList<StockLedger::SerialUnit> free = draft.candidates(m_product);
    // The line's own units are added because the picker may return them as chosen although the
    // draft does not offer them as free.
    if (m_mode == 1) {
        const TransferLine& line = draft.lines.at(m_line);
        for (qsizetype i = 0; i < line.units.size(); ++i) {
            StockLedger::SerialUnit own;
            own.rowId = line.units.at(i);
            own.serial = line.serials.value(i);
            free << own;
        }
    }
    QList<StockLedger::SerialUnit> units;
    // Matched by row id, in the order chosen. With units 5, 7 and 9 known and 9 and 7 chosen, the
    // result is 9, 7; a choice that is not known is left out.
    for (const SerialPicker::Unit& c : serials->chosen())
        for (const StockLedger::SerialUnit& u : free)
            if (u.rowId == c.rowId)
                units << u;
    // The draft is changed first and the form notified second, so that the form sees the new
    // state.
    if (m_mode == 1) {
        draft.modifyLine(m_line, *quantity, units);
        m_form->draftLinesEdited();
    } else {
        draft.addLine(m_product, *quantity, units);
        m_form->draftLineAdded();
    }
    accept();
}
