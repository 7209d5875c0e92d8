#include "DraftEntry_frm.h"
#include "SaleFormParts.h"

#include "core/FieldCaptions.h"
#include "core/SlotGuard.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "core/forms/DataGrid.h"
#include "core/forms/PartyEdit.h"
#include "core/forms/RowsModel.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

TDraftEntry_frm::TDraftEntry_frm(QWidget* parent) : TB_xs_frm(parent)
{
    // The scan field's Enter is the scan, not a move to the next field.
    scanEdit->installEventFilter(this);
}

void TDraftEntry_frm::setFooterEdits(QLineEdit* zkEdit, QLineEdit* due, QLineEdit* paid, QLineEdit* other,
                                     QLabel* arrears, QCheckBox* box)
{
    zk = zkEdit;
    yfjine = due;
    sfjine = paid;
    qita = other;
    arrearsLabel = arrears;
    discountBox = box;
    auto guardedSlot = [this](auto fn) { return [this, fn] { guarded([&] { fn(); }); }; };
    connect(zk, &QLineEdit::editingFinished, this, guardedSlot([this] { recomputeTotals(); }));
    connect(yfjine, &QLineEdit::editingFinished, this, guardedSlot([this] { recomputeArrears(); }));
    connect(sfjine, &QLineEdit::editingFinished, this, guardedSlot([this] { recomputeArrears(); }));
    connect(discountBox, &QCheckBox::clicked, this, guardedSlot([this] { recomputeArrears(); }));
}

void TDraftEntry_frm::FormCreate()
{
    TB_xs_frm::FormCreate();
    setCaptionOf(QStringLiteral("tiaoxingma"), FieldCaptions::serialWord() + QStringLiteral("："));
    if (!dm().CurrentSalespersonCode.isEmpty()) {
        QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT bianhao, mingcheng FROM yewuyuan WHERE bianhao = ?"),
                                 {dm().CurrentSalespersonCode});
        if (q.next())
            ywy->setParty(q.value(0).toString(), q.value(1).toString());
    }
}

SaleDraft& TDraftEntry_frm::saleDraft()
{
    syncHeader();
    return editedDraft();
}

void TDraftEntry_frm::syncHeader()
{
    SaleFormParts::readHeader(editedDraft().header, *this, {zk, yfjine, sfjine, qita, discountBox});
}

void TDraftEntry_frm::showLines()
{
    const QList<QVariantMap> rows = SaleFormParts::lineRows(editedDraft());
    m_showingLines = true;
    lineRows()->setRows(rows);
    m_showingLines = false;
    if (!rows.isEmpty())
        grid->selectRow(lineRows()->rowCount() - 1);
}

void TDraftEntry_frm::recomputeTotals()
{
    syncHeader();
    editedDraft().recomputeDue();
    yfjine->setText(QString::number(editedDraft().header.due.toDouble()));
    recomputeArrears();
}

void TDraftEntry_frm::recomputeArrears()
{
    syncHeader();
    arrearsLabel->setText(editedDraft().arrears().toString());
}

void TDraftEntry_frm::linesChanged()
{
    if (!m_showingLines)
        recomputeTotals();
}

void TDraftEntry_frm::warehouseChanged()
{
    // Another warehouse drops every line and every serial mark.
    editedDraft().setWarehouse(QString(), QString());
    editedDraft().setWarehouse(ck->code(), ck->text());
    showLines();
    recomputeTotals();
}

void TDraftEntry_frm::appendLine(const QVariantMap& line)
{
    syncHeader();
    editedDraft().appendLine(line);
    showLines();
    recomputeTotals();
}

void TDraftEntry_frm::removeLine(int row)
{
    if (!editedDraft().removeLine(row))
        return;
    showLines();
    recomputeTotals();
}

void TDraftEntry_frm::scan()
{
    syncHeader();
    if (editedDraft().scanWithPrompt(scanEdit->text()))
        scanEdit->clear();
    showLines();
    recomputeTotals();
}

int TDraftEntry_frm::currentDraftLine() const
{
    const int shown = currentLine();
    return shown < 0 || shown >= lineRows()->rowCount() ? -1 : lineRows()->sourceRow(shown);
}

void TDraftEntry_frm::draftLinesEdited()
{
    // Keep the cursor on the edited line.
    const int line = currentDraftLine();
    showLines();
    if (line >= 0 && line < lineRows()->rowCount())
        grid->selectRow(line);
    recomputeTotals();
}

bool TDraftEntry_frm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == scanEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            guarded([&] { scan(); });
            return true;
        }
    }
    return TB_xs_frm::eventFilter(watched, event);
}
