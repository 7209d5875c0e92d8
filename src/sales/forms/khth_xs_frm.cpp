/*
 * Sets up the return entry form on the shared draft-entry base: the constructor hands the base its
 * footer, posting function, grid columns and menu entries, and the overrides supply what is
 * specific to a return. One m_draft is the shared state; draft() first syncs the header edits into
 * it, while editedDraft() returns it as it stands. The line, modify and remark dialogs reach this
 * form by its object name rather than by a pointer.
 */
#include "khth_xs_frm.h"
#include "ui_khth_xs_frm.h"
#include "SaleFormParts.h"
#include "khth_mxbz_frm.h"
#include "khthxg_frm.h"

#include "documents/DocumentMoney.h"
#include "core/AppError.h"
#include "core/FieldCaptions.h"
#include "core/FormRegistry.h"
#include "core/Numbers.h"
#include "core/Prompt.h"
#include "core/ReportData.h"
#include "core/SlotGuard.h"
#include "core/TdmLookups.h"
#include "framework/DataGrid.h"
#include "framework/ModalRunner.h"
#include "framework/PartyEdit.h"
#include "framework/PrintMode.h"
#include "masterdata/ProductCallers.h"
#include "sales/ReturnPosting.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>

Tkhth_xs_frm::Tkhth_xs_frm(QWidget* parent) : TDraftEntry_frm(parent), ui(new Ui::khth_xs_frm)
{
    // The return's line, modify and remark dialogs pass this exact string to their base classes,
    // so renaming it here alone would cut them off from the draft.
    setObjectName(QStringLiteral("khth_xs_frm"));
    setWindowTitle(QStringLiteral("客户退货单"));
    setBannerTitle(QStringLiteral("-----客户退货单-----"));
    setCaptionOf(QStringLiteral("ghshang"), QStringLiteral("客户："));
    resize(960, 580);

    auto* footer = new QWidget(this);
    ui->setupUi(footer);
    setFooterContent(footer);
    setFooterEdits({ui->zk, ui->yfjine, ui->sfjine, ui->qita, ui->RzLabel14, ui->RzCheckBox1});

    statusPane1 = new QLabel(this);
    statusPane1->setObjectName(QStringLiteral("RzStatusPane1"));
    statusPane2 = new QLabel(QStringLiteral("隐藏列"), this);
    statusPane2->setObjectName(QStringLiteral("RzStatusPane2"));
    statusBar->addWidget(statusPane1, 1);
    statusBar->addWidget(statusPane2);
    statusNotePane = statusPane1;
    resetArrearsText.clear();
    // The posting function ignores its argument and posts m_draft, because the SaleDraft parameter
    // does not expose the ReturnDraft type. It captures this, so it must not be called after the
    // form is gone.
    setTraits({.kind = Documents::KindId::CustomerReturn, .post = [this](const SaleDraft&) { return ReturnPosting::post(m_draft); }});

    lines->setColumns(EntryFooter::productColumns() + GridColumns{
        GridColumn(QStringLiteral("danjia"), QStringLiteral("单价")),
        GridColumn(QStringLiteral("zhekou"), QStringLiteral("折扣"), 60),
        GridColumn(QStringLiteral("shuliang"), QStringLiteral("数量"), 60).sum(),
        GridColumn(QStringLiteral("xjjine"), QStringLiteral("小计金额")).sum(),
        GridColumn(QStringLiteral("xjjf"), QStringLiteral("减去的积分"), 80).sum(),
        GridColumn(QStringLiteral("ch1"), FieldCaptions::serialWord(), 140),
        GridColumn(QStringLiteral("zdyms"), QStringLiteral("描述"), 120),
    });

    // The customer is chosen in the customer list, from the edit and its button.
    setPartyList(QStringLiteral("kh_jiben_frm"), true);

    // A QLabel has no double-click signal, so the event filter below turns the pane into a button.
    statusPane2->installEventFilter(this);

    // Wraps a function so that it runs inside guarded. fn is captured by value because the
    // returned slot outlives this call.
    auto guardedSlot = [this](auto fn) { return [this, fn] { guarded([&] { fn(); }); }; };
    hideWhilePickerOpen();
    addModifyEntries(this, "N4", "N5", "N6");
    lines->addPopupAction(QStringLiteral("N7"), QStringLiteral("修改备注"), guardedSlot([this] { editRemark(); }));

    setLineButtons(ui->RzBitBtn3, ui->RzBitBtn4);
    connect(ui->RzLabel18, &QPushButton::clicked, this,
            guardedSlot([this] { PrintMode::openOptions(kind().printModeKey, QStringLiteral("客户退货打印选项")); }));
}

Tkhth_xs_frm::~Tkhth_xs_frm() { delete ui; }

// Syncs before returning, so a caller sees header edits that had not yet reached the draft. The
// reference is to the live draft, not a copy.
ReturnDraft& Tkhth_xs_frm::draft()
{
    syncHeader();
    return m_draft;
}

void Tkhth_xs_frm::FormActivate()
{
    TDraftEntry_frm::FormActivate();
    SaleFormParts::showPointsColumn(*grid);
}

// Returning true consumes the double click on the pane; other events go on to the base, which may
// filter for its own needs.
bool Tkhth_xs_frm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == statusPane2 && event->type() == QEvent::MouseButtonDblClick) {
        grid->hideSelectedColumn();
        return true;
    }
    return TDraftEntry_frm::eventFilter(watched, event);
}

ReportPayload Tkhth_xs_frm::printout(const QString& number) { return storedReturnNote(number); }

// Assigns a fresh value into the same member, so references handed out by editedDraft() stay valid
// and simply see an empty return.
void Tkhth_xs_frm::startNextDraft() { m_draft = ReturnDraft(); }

void Tkhth_xs_frm::modifyLine(Txiaoshouxg_frm::Editor editor) { modifyCurrentLine<Tkhthxg_frm>(editor); }

// The remark belongs to a current line, so with no lines the dialog is not opened.
void Tkhth_xs_frm::editRemark()
{
    if (lineCount() > 0)
        ModalRunner::open<Tkhth_mxbz_frm>();
}
