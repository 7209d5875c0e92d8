/*
 * Edits one transfer on top of the TransferDraft in m_draft, which is what gets posted, not the
 * widgets. Typed entries reach the draft through syncHeader(), the source warehouse through
 * warehouseChanged() and goods through scan() or the dialogs; the grid and totals are then
 * refreshed from the draft. The base editor drives posting with the function given to setTraits(),
 * and startNextDraft() empties the draft for the next transfer.
 */
#include "diaoboz_frm.h"

#include "diaoboxg_frm.h"

#include "core/FieldCaptions.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "framework/DataGrid.h"
#include "framework/ModalRunner.h"
#include "framework/PartyEdit.h"
#include "framework/PrintMode.h"
#include "core/RowsModel.h"
#include "masterdata/forms/sp_jiben_frm1.h"
#include "stock/TransferPosting.h"
#include "stock/TransferQueries.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

Tdiaoboz_frm::Tdiaoboz_frm(QWidget* parent) : TDraftEditor<TransferDraft>(parent)
{
    setObjectName(QStringLiteral("diaoboz_frm"));
    setWindowTitle(QStringLiteral("调拨单"));
    setBannerTitle(QStringLiteral("-----仓库调拨单-----"));
    setCaptionOf(QStringLiteral("ck"), QStringLiteral("调出仓库："));
    showSecondWarehouse(QStringLiteral("调入仓库："));
    setCaptionOf(QStringLiteral("zbianhao"), QStringLiteral("自定义编号："));
    resize(900, 560);
    // The base editor posts through this function, so the form has no posting code of its own.
    setTraits({.kind = Documents::KindId::Transfer, .post = [](const TransferDraft& d) { return TransferPosting::post(d); }});

    // No party and no account on a transfer.
    for (const char* name : {"ghshang", "RzLabel6", "gscc", "RzLabel11"})
        if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(name)))
            w->hide();

    bz->setMaxLength(TransferDraft::RemarkLength);   // diaoboz.beizhu holds 50 characters
    lines->setColumns(lineColumns());

    auto* footer = new QWidget(this);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 2, 0, 2);
    addButton = new QPushButton(QStringLiteral("增加商品"), footer);
    addButton->setObjectName(QStringLiteral("RzBitBtn3"));
    deleteButton = new QPushButton(QStringLiteral("删除商品"), footer);
    deleteButton->setObjectName(QStringLiteral("RzBitBtn4"));
    printOptions = new QPushButton(QStringLiteral("打印选项"), footer);
    printOptions->setObjectName(QStringLiteral("RzLabel18"));
    printOptions->setFlat(true);
    row->addWidget(addButton);
    row->addWidget(deleteButton);
    row->addStretch();
    row->addWidget(printOptions);
    setFooterContent(footer);
    setLineButtons(addButton, deleteButton);
    connect(printOptions, &QPushButton::clicked, this, [this] {
        guarded([&] { PrintMode::openOptions(kind().printModeKey, QStringLiteral("调拨单打印选项")); });
    });

    addAction->setText(QStringLiteral("增加商品"));
    deleteAction->setText(QStringLiteral("删除商品"));
    modifyAction = lines->addPopupAction(QStringLiteral("N4"), QStringLiteral("修改数量"), [this] { modifyQuantity(); });
    lines->addPopupAction(QStringLiteral("N6"), QStringLiteral("隐藏选中列"), [this] { grid->hideSelectedColumn(); });
    lines->addPopupAction(QStringLiteral("N7"), QStringLiteral("显示全部"), [this] { grid->showAllColumns(); });
    // Captures nothing and looks the picker up at the click, so no pointer to a closed picker is
    // kept; with none open the entry does nothing.
    pickerLayoutAction = lines->addPopupAction(QStringLiteral("N5"), QStringLiteral("保存布局"), [] {
        if (Tsp_jiben_frm1* picker = Tsp_jiben_frm1::openPicker())
            picker->lowerGrid->saveLayoutToStore();
    });
    // Hidden at first; the menuAboutToShow handler below decides anew at each opening of the menu
    // whether a picker is there to save for.
    pickerLayoutAction->setVisible(false);
    hideWhilePickerOpen();
    connect(grid, &DataGrid::menuAboutToShow, this, [this] {
        guarded([&] { pickerLayoutAction->setVisible(Tsp_jiben_frm1::openPicker() != nullptr); });
    });
}

// Static because the transfer view builds its grid from the same columns without having an editor.
GridColumns Tdiaoboz_frm::lineColumns()
{
    using FieldCaptions::caption;
    using F = GridColumn::Format;
    GridColumns columns{
        GridColumn("spmingcheng", caption("sp", "mingcheng", "商品名称"), 160),
        GridColumn("shuliang", "调拨数量", 80, F::Number).sum(),
        GridColumn("spguige", caption("sp", "guige", "商品规格"), 90),
        GridColumn("spxinghao", caption("sp", "xinghao", "商品型号"), 90),
        GridColumn("spyanse", caption("sp", "yanse", "商品颜色"), 70),
    };
    // Index 1 is shuliang by its place in the list above; a column inserted before it would shift
    // the alignment to the wrong one.
    columns[1].align(Qt::AlignCenter);
    return columns;
}

void Tdiaoboz_frm::FormCreate()
{
    // The base step runs first, so that a warehouse it might have filled in is emptied again by
    // the two clearParty() calls.
    TB_xs_frm::FormCreate();
    setCaptionOf(QStringLiteral("tiaoxingma"), FieldCaptions::serialWord() + QStringLiteral("："));
    // Both warehouses start empty: the user chooses where goods leave and go.
    ck->clearParty();
    ck1->clearParty();
}

// Copies the typed header and the target warehouse into the draft. The source is left out on
// purpose: setSource() can drop the lines, so it belongs to warehouseChanged() and not to a copy
// that runs on every scan.
void Tdiaoboz_frm::syncHeader()
{
    auto& h = m_draft.header;
    const TypedHeader t = typedHeader();
    h.number = t.number;
    h.paperNumber = t.paperNumber;
    h.date = t.date;
    h.salespersonCode = t.salesperson.code;
    h.salespersonName = t.salesperson.name;
    h.remark = t.remark;
    const ChosenParty target = chosen(ck1);
    m_draft.setTarget(target.code, target.name);
}

void Tdiaoboz_frm::warehouseChanged()
{
    // Another source drops every line (and with them their units).
    const ChosenParty source = chosen(ck);
    m_draft.setSource(source.code, source.name);
    // The lines may just have gone from the draft, so both the grid and the totals have to follow;
    // refreshing one alone would leave old figures on screen.
    showLines();
    recomputeTotals();
}

void Tdiaoboz_frm::ck1Click()
{
    // The target can't be picked before the source: without a source the base's picker step is not
    // reached.
    if (!ck->hasParty()) {
        Prompt::show(QStringLiteral("请先选择 调出仓库"));
        return;
    }
    TB_xs_frm::ck1Click();
}

void Tdiaoboz_frm::scan()
{
    // Runs before the empty test, so Enter in an empty scan edit still brings the draft up to date
    // with the header.
    syncHeader();
    if (scanEdit->text().trimmed().isEmpty())
        return;
    // Trimming serves the empty test only; the draft gets the text as typed. Its result has two
    // parts: a refusal text, which ends the scan with a prompt, and the added flag, which leads to
    // draftLineAdded(). With neither set, nothing more happens.
    const TransferDraft::ScanResult r = m_draft.scan(scanEdit->text());
    // Without a source the entry stays for the next try.
    if (!m_draft.source().isEmpty())
        scanEdit->clear();
    if (!r.refusal.isEmpty()) {
        Prompt::show(r.refusal);
        return;
    }
    if (r.added)
        draftLineAdded();
}

void Tdiaoboz_frm::modifyQuantity()
{
    // A negative index means there is no current line, and the dialog's modify mode needs one to
    // work on.
    if (currentDraftLine() < 0)
        return;
    auto* dialog = new Tdiaoboxg_frm;
    // The dialog is constructed in add mode (0), so the switch to 1 must come before it runs.
    dialog->setEditMode(1);
    ModalRunner::run(dialog);
}

// The same action objects as in this form's own popup, so a choice made in the picker runs the
// handlers set up in the constructor.
QList<QAction*> Tdiaoboz_frm::pickerPopupActions() { return {modifyAction, deleteAction, pickerLayoutAction}; }

ReportPayload Tdiaoboz_frm::printout(const QString& number) { return TransferQueries::transferNote(number); }

void Tdiaoboz_frm::startNextDraft()
{
    // Warehouses and own number stay; lines, salesperson and remark go (the base draws the
    // number and clears the remark).
    m_draft.reset(QString());
    ywy->clearParty();
    // The next transfer starts at the present moment, not at the date of the one just finished.
    dateEdit->setDateTime(QDateTime::currentDateTime());
}
