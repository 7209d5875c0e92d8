/*
 * Runs the entry of a return around one draft, m_draft, which the base reaches through
 * editedDraft. syncHeader copies the edits into the draft, scans and line dialogs add or change
 * its lines, and grid and totals are then refreshed from it. Saving uses the post function given
 * to setTraits; printout works from the stored number, and startNextDraft puts an empty draft in
 * place of the old one.
 */
#include "gsth_xs_frm.h"
#include "ui_gsth_xs_frm.h"
#include "gsthxg_frm.h"
#include "PurchaseFormParts.h"

#include "documents/DocumentMoney.h"
#include "core/AppError.h"
#include "core/FieldCaptions.h"
#include "core/FormRegistry.h"
#include "core/Numbers.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "framework/DataGrid.h"
#include "framework/ModalRunner.h"
#include "framework/PartyEdit.h"
#include "framework/PrintMode.h"
#include "core/RowsModel.h"
#include "masterdata/ProductCallers.h"
#include "purchasing/PurchaseDraft.h"
#include "purchasing/SupplierReturnPosting.h"
#include "purchasing/SupplierReturnQueries.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QMenu>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QStatusBar>

Tgsth_xs_frm::Tgsth_xs_frm(QWidget* parent) : TDraftEditor<SupplierReturnDraft>(parent), ui(new Ui::gsth_xs_frm)
{
    setObjectName(QStringLiteral("gsth_xs_frm"));
    setWindowTitle(QStringLiteral("退货单"));
    setBannerTitle(QStringLiteral("-----公司退货单-----"));
    setCaptionOf(QStringLiteral("ghshang"), QStringLiteral("供货商："));
    resize(960, 580);

    auto* footer = new QWidget(this);
    ui->setupUi(footer);
    setFooterContent(footer);
    // The list is positional, so its order must stay as the base expects it: the label arrives
    // there as arrearsLabel and the check box as discountBox.
    setFooterEdits({ui->zk, ui->yfjine, ui->sfjine, ui->qita, ui->RzLabel14, ui->RzCheckBox1});
    setTraits({.kind = Documents::KindId::SupplierReturn, .post = [](const SupplierReturnDraft& d) { return SupplierReturnPosting::post(d); }});

    statusPane1 = new QLabel(this);
    statusPane1->setObjectName(QStringLiteral("RzStatusPane1"));
    statusPane1->setMinimumWidth(240);
    statusBar->addWidget(statusPane1, 1);
    statusNotePane = statusPane1;

    bz->setMaxLength(SupplierReturnDraft::RemarkLength);   // gsth.beizhu holds 50 characters

    lines->setColumns(lineColumns());
    // The supplier is chosen in the supplier list, from the edit and its button.
    setPartyList(QStringLiteral("ghs_jiben_frm"), true);

    // The scan edit's Enter is the scan, not a move to the next field.
    statusPane1->installEventFilter(this);

    // Wraps a handler so that it runs inside guarded. The handler is captured by value because the
    // connection is used long after this constructor has returned.
    auto guardedSlot = [this](auto fn) { return [this, fn] { guarded([&] { fn(); }); }; };
    hideWhilePickerOpen();
    addModifyEntries(this, "N6", "N4", "N7");

    setLineButtons(ui->RzBitBtn3, ui->RzBitBtn4);
    connect(ui->RzLabel18, &QPushButton::clicked, this,
            guardedSlot([this] { PrintMode::openOptions(kind().printModeKey, QStringLiteral("公司退货打印选项")); }));
}

GridColumns Tgsth_xs_frm::lineColumns()
{
    using F = GridColumn::Format;
    GridColumns columns = EntryFooter::productColumns();
    // The index relies on the order of EntryFooter::productColumns. A column put in before the
    // colour there would move this width to the wrong column.
    columns[3].width = 70;   // the colour
    return columns + GridColumns{
        GridColumn("danjia", "单价", 80, F::Money),
        GridColumn("zhekou", "折扣", 60, F::Number),
        GridColumn("shuliang", "数量", 60, F::Number).sum(),
        GridColumn("xjjine", "小计金额", 90, F::Money).sum(),
        GridColumn("ch1", FieldCaptions::serialWord(), 160),
    };
}

Tgsth_xs_frm::~Tgsth_xs_frm() { delete ui; }

void Tgsth_xs_frm::FormCreate()
{
    // Runs first, so that the caption and the salesperson preset are applied on top of the base's
    // set-up.
    TB_xs_frm::FormCreate();
    setCaptionOf(QStringLiteral("tiaoxingma"), FieldCaptions::serialWord() + QStringLiteral("："));
    presetCurrentSalesperson();
}

// Copies in one direction only, from the edits to the draft. Code that reads m_draft.header after
// the user has typed needs this call first.
void Tgsth_xs_frm::syncHeader()
{
    auto& h = m_draft.header;
    PurchaseFormParts::readHeader(h, *this, footerEdits());
    h.remark = bz->text();
    h.differenceIsDiscount = discountBox->isChecked();
}

void Tgsth_xs_frm::scan()
{
    // The draft must scan with the header as the edits show it now, not as it was at the last
    // copy.
    syncHeader();
    const SupplierReturnDraft::ScanResult r = m_draft.scan(scanEdit->text());
    // Cleared whatever the outcome, so that the next scan starts in an empty edit even after a
    // refusal.
    scanEdit->clear();
    if (!r.refusal.isEmpty()) {
        Prompt::show(r.refusal);
        return;
    }
    // A scan that is neither refused nor added ends without a message, and grid and totals stay as
    // they are.
    if (r.added) {
        showLines();
        recomputeTotals();
    }
}

void Tgsth_xs_frm::modifyLine(Editor editor) { modifyCurrentLine<Tgsthxg_frm>(editor); }

void Tgsth_xs_frm::listSerialsOfLine()
{
    const int line = currentDraftLine();
    // Covers a missing current line as well as an index past the end: with two lines only 0 and 1
    // go on.
    if (line < 0 || line >= m_draft.lines.size())
        return;
    // One message with a serial per line instead of one message per unit.
    const QStringList serials = m_draft.untakenSerialsOf(m_draft.lines.at(line).productCode);
    if (!serials.isEmpty())
        Prompt::show(serials.join(QLatin1Char('\n')));
}

bool Tgsth_xs_frm::eventFilter(QObject* watched, QEvent* event)
{
    // A QLabel has no clicked signal, so the release of a mouse button over the pane stands in for
    // it. Returning true ends the handling of that event; everything else goes on to the base.
    if (watched == statusPane1 && event->type() == QEvent::MouseButtonRelease) {
        guarded([&] { listSerialsOfLine(); });
        return true;
    }
    return TB_xs_frm::eventFilter(watched, event);
}

ReportPayload Tgsth_xs_frm::printout(const QString& number) { return SupplierReturnQueries::returnNote(number); }

void Tgsth_xs_frm::startNextDraft()
{
    // The assignment drops header and lines together but touches no widget, which is why the date
    // edit is set separately.
    m_draft = SupplierReturnDraft();
    dateEdit->setDate(QDate::currentDate());
}
