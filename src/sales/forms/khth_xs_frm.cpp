#include "khth_xs_frm.h"
#include "ui_khth_xs_frm.h"
#include "khth_mxbz_frm.h"
#include "khthxg_frm.h"

#include "core/AppError.h"
#include "core/FieldCaptions.h"
#include "core/FormRegistry.h"
#include "core/Numbers.h"
#include "core/Prompt.h"
#include "core/ReportData.h"
#include "core/SlotGuard.h"
#include "core/Tdm.h"
#include "core/forms/DataGrid.h"
#include "core/forms/ModalRunner.h"
#include "core/forms/PartyEdit.h"
#include "core/forms/PrintMode.h"
#include "masterdata/ProductCallers.h"
#include "sales/ReturnPosting.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>

namespace {
const QString kTemplate = QStringLiteral("提货退货单.fr3");
const QString kPrintKey = QStringLiteral("khth_xs_pas");
const QString kPrefix = QStringLiteral("KHTH");
}

Tkhth_xs_frm::Tkhth_xs_frm(QWidget* parent) : TDraftEntry_frm(parent), ui(new Ui::khth_xs_frm)
{
    setObjectName(QStringLiteral("khth_xs_frm"));
    setWindowTitle(QStringLiteral("客户退货单"));
    setBannerTitle(QStringLiteral("-----客户退货单-----"));
    setCaptionOf(QStringLiteral("ghshang"), QStringLiteral("客户："));
    resize(960, 580);

    auto* footer = new QWidget(this);
    ui->setupUi(footer);
    setFooterContent(footer);
    setFooterEdits(ui->zk, ui->yfjine, ui->sfjine, ui->qita, ui->RzLabel14, ui->RzCheckBox1);

    statusPane1 = new QLabel(this);
    statusPane1->setObjectName(QStringLiteral("RzStatusPane1"));
    statusPane2 = new QLabel(QStringLiteral("隐藏列"), this);
    statusPane2->setObjectName(QStringLiteral("RzStatusPane2"));
    statusBar->addWidget(statusPane1, 1);
    statusBar->addWidget(statusPane2);

    const QString sp = QStringLiteral("sp");
    lines->setColumns({
        GridColumn(QStringLiteral("spmingcheng"), FieldCaptions::caption(sp, QStringLiteral("mingcheng"), QStringLiteral("商品名称")), 140)
            .text(QStringLiteral("合计：")),
        GridColumn(QStringLiteral("spguige"), FieldCaptions::caption(sp, QStringLiteral("guige"), QStringLiteral("商品规格"))),
        GridColumn(QStringLiteral("spxinghao"), FieldCaptions::caption(sp, QStringLiteral("xinghao"), QStringLiteral("商品型号"))),
        GridColumn(QStringLiteral("spyanse"), FieldCaptions::caption(sp, QStringLiteral("yanse"), QStringLiteral("商品颜色"))),
        GridColumn(QStringLiteral("danjia"), QStringLiteral("单价")),
        GridColumn(QStringLiteral("zhekou"), QStringLiteral("折扣"), 60),
        GridColumn(QStringLiteral("shuliang"), QStringLiteral("数量"), 60).sum(),
        GridColumn(QStringLiteral("xjjine"), QStringLiteral("小计金额")).sum(),
        GridColumn(QStringLiteral("xjjf"), QStringLiteral("减去的积分"), 80).sum(),
        GridColumn(QStringLiteral("ch1"), FieldCaptions::serialWord(), 140),
        GridColumn(QStringLiteral("zdyms"), QStringLiteral("描述"), 120),
    });

    statusPane2->installEventFilter(this);

    auto guardedSlot = [this](auto fn) { return [this, fn] { guarded([&] { fn(); }); }; };
    connect(grid, &DataGrid::menuAboutToShow, this, guardedSlot([this] { popupOpening(); }));
    lines->addPopupAction(QStringLiteral("N4"), QStringLiteral("修改单价"),
                          guardedSlot([this] { modifyLine(Txiaoshouxg_frm::Editor::Price); }));
    lines->addPopupAction(QStringLiteral("N5"), QStringLiteral("修改数量"),
                          guardedSlot([this] { modifyLine(Txiaoshouxg_frm::Editor::Quantity); }));
    lines->addPopupAction(QStringLiteral("N6"), QStringLiteral("修改折扣"),
                          guardedSlot([this] { modifyLine(Txiaoshouxg_frm::Editor::Discount); }));
    lines->addPopupAction(QStringLiteral("N7"), QStringLiteral("修改备注"), guardedSlot([this] { editRemark(); }));

    connect(ui->RzBitBtn3, &QPushButton::clicked, this, guardedSlot([this] { add(); }));
    connect(ui->RzBitBtn4, &QPushButton::clicked, this, guardedSlot([this] { remove(); }));
    connect(ui->RzLabel18, &QPushButton::clicked, this,
            guardedSlot([] { PrintMode::openOptions(kPrintKey, QStringLiteral("客户退货打印选项")); }));
}

Tkhth_xs_frm::~Tkhth_xs_frm() { delete ui; }

ReturnDraft& Tkhth_xs_frm::draft()
{
    syncHeader();
    return m_draft;
}

void Tkhth_xs_frm::FormShow()
{
    TDraftEntry_frm::FormShow();
    // Every show draws a number; a form closed unsaved leaves a gap.
    bianhao->setText(NextBillNo(kPrefix));
}

void Tkhth_xs_frm::FormActivate()
{
    TDraftEntry_frm::FormActivate();
    const QString points = dm().settings().readString(QStringLiteral("xtbl"), QStringLiteral("khjf"), QStringLiteral("sp"));
    grid->setColumnVisible(QStringLiteral("xjjf"), points == QLatin1String("sp"));
}

void Tkhth_xs_frm::popupOpening()
{
    const bool pickerOpen = FormRegistry::isOpen(ProductCallers::pickerForm());
    for (QAction* action : {addAction, saveLayoutAction})
        action->setVisible(!pickerOpen);
}

bool Tkhth_xs_frm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == statusPane2 && event->type() == QEvent::MouseButtonDblClick) {
        grid->hideSelectedColumn();
        return true;
    }
    return TDraftEntry_frm::eventFilter(watched, event);
}

void Tkhth_xs_frm::confirm()
{
    syncHeader();
    const QString refusal = m_draft.saveRefusal();
    if (!refusal.isEmpty()) {
        Prompt::show(refusal);
        return;
    }
    QString number;
    try {
        number = ReturnPosting::post(m_draft);
    } catch (const AppError& e) {
        // Nothing was written; the draft stays for a retry.
        Prompt::current().warning(QStringLiteral("保存失败：") + e.message());
        return;
    }
    statusPane1->setText(QStringLiteral("账号") + gscc->text() + QStringLiteral("减去了")
                         + (m_draft.header.paid + m_draft.header.otherCharges).toString());
    // The posted draft leaves the form before anything else can run (prompts, print preview):
    // a second "确定" meanwhile finds no lines and posts nothing.
    const ReturnDraft posted = m_draft;
    resetForNext();
    Prompt::show(QStringLiteral("添加成功"));
    PrintMode::afterSave(kPrintKey, kTemplate, [&] { return returnNote(posted, number); }, this);
}

void Tkhth_xs_frm::resetForNext()
{
    // Warehouse, customer, salesperson, account, the user's own number and the box stay.
    m_draft = ReturnDraft();
    m_draft.setWarehouse(ck->code(), ck->text());
    bianhao->setText(NextBillNo(kPrefix));
    bz->clear();
    zk->setText(QStringLiteral("1"));
    yfjine->clear();
    sfjine->clear();
    qita->setText(QStringLiteral("0"));
    arrearsLabel->clear();
    showLines();
}

void Tkhth_xs_frm::modifyLine(Txiaoshouxg_frm::Editor editor)
{
    if (lineCount() == 0)
        return;
    auto* dialog = new Tkhthxg_frm;
    dialog->setEditor(editor);
    ModalRunner::run(dialog);
}

void Tkhth_xs_frm::editRemark()
{
    if (lineCount() > 0)
        ModalRunner::open<Tkhth_mxbz_frm>();
}
