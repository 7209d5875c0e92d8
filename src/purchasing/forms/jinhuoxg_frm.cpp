/*
 * Edits the purchase form's current draft line in place. The constructor remembers the line's row
 * and its serials at opening, and shows its figures; confirmation validates the serials and the
 * total before it changes the draft, then tells the form. The dialog holds a row number and no
 * copy of the line, so the row is tested again on confirmation.
 */
#include "jinhuoxg_frm.h"

#include "SerialMemoEdit.h"
#include "core/AppError.h"
#include "core/FieldCaptions.h"
#include "core/FormRegistry.h"
#include "core/LineTotal.h"
#include "core/Prompt.h"
#include "purchasing/SerialMemo.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tjinhuoxg_frm::Tjinhuoxg_frm(QWidget* parent) : Tb_xg_frm(QStringLiteral("-----进货修改-----"), parent)
{
    setObjectName(QStringLiteral("jinhuoxg_frm"));
    setWindowTitle(QStringLiteral("进货修改"));
    auto* serialContent = new QWidget;
    auto* serialLayout = new QVBoxLayout(serialContent);
    serialLayout->setContentsMargins(0, 0, 0, 0);
    serialLabel = new QLabel(FieldCaptions::serialWord());
    memo = new SerialMemoEdit;
    memo->checkedBy = okButton;
    serialLayout->addWidget(serialLabel);
    serialLayout->addWidget(memo);
    setSerialContent(serialContent);
    // A count of 0 is written too, so clearing the serials sets the quantity to 0.
    connect(memo, &SerialMemoEdit::checked, this, [this](int n) { shuliang->setText(QString::number(n)); });

    m_form = draftHolderOf<PurchaseDraft>(FormRegistry::find(QStringLiteral("jinhuo_xs_frm")));
    if (!m_form)
        return;
    const PurchaseDraft& draft = m_form->draft();
    m_row = m_form->currentDraftLine();
    if (m_row < 0 || m_row >= draft.lines.size()) {
        // With -1 the dialog shows no line, and confirm() closes it as rejected.
        m_row = -1;
        return;
    }
    const PurchaseLine& line = draft.lines.at(m_row);
    showLine(line.price, line.quantity, line.discount);
    // Kept as the baseline for confirm(), where the refusal test must tell serials this line
    // already had from newly typed ones.
    LineSerialsAtOpen = SerialMemo::split(line.serials);
    memo->setPlainText(LineSerialsAtOpen.join(QLatin1Char('\n')));
}

void Tjinhuoxg_frm::confirm()
{
    if (!m_form || m_row < 0 || m_row >= m_form->draft().lines.size()) {
        reject();
        return;
    }
    PurchaseDraft& draft = m_form->draft();
    // Every edit is checked before the serial set changes.
    std::optional<QStringList> serials;
    // The serials stay unset when the price or discount is edited, and the line's serial set is
    // then not touched. A set but empty list still replaces the old serials.
    if (editor() == Editor::Quantity) {
        serials = memo->check();
        if (!serials)
            return;
        const QString refusal = draft.newSerialRefusal(*serials, LineSerialsAtOpen, QStringLiteral("串号已经存在，不能够保存"));
        if (!refusal.isEmpty()) {
            Prompt::show(refusal);
            return;
        }
    }
    // The last test that can stop the edit; it has to come before replaceLineSerials(), or a bad
    // figure would leave new serials beside old figures.
    const std::optional<Money> total = checkedTotal();
    if (!total)
        return;
    if (serials)
        draft.replaceLineSerials(m_row, *serials);
    writeLine(draft.lines[m_row], *total);
    m_form->draftLinesEdited();
    accept();
}
