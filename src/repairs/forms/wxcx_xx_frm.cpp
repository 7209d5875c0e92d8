/*
 * Shows one collected repair read-only and prints its collection note. The constructor does nearly
 * all the work: it takes the repair number from the open query form, builds a one-row header grid
 * and a parts grid, then loads both and the line edits from the database. The number is fixed from
 * then on, and print() and design() build their payload from it. Two thin subclasses choose the
 * repair kind.
 */
#include "wxcx_xx_frm.h"
#include "ui_RepairView.h"

#include "documents/DocumentKinds.h"
#include "wxcx_ck_frm.h"

#include "core/FieldCaptions.h"
#include "core/FormRegistry.h"
#include "core/NumberText.h"
#include "core/SlotGuard.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "framework/DataGrid.h"
#include "framework/GridList.h"
#include "framework/ReportHost.h"
#include "finance/forms/FinanceFormParts.h"
#include "repairs/RepairQueries.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Repairs;

// The name is set before the grids because the parts layout section is built from objectName().
// The data is loaded last, once the columns and the edits list exist.
TRepairView::TRepairView(RepairKind kind, QWidget* parent)
    : QDialog(parent), m_kind(kind), ui(std::make_unique<Ui::RepairView>())
{
    const bool a = kind == RepairKind::AfterSales;
    ui->setupUi(this);
    setObjectName(Repairs::of(kind).document().viewForm);
    setWindowTitle(a ? QStringLiteral("售后维修查询明细") : QStringLiteral("专业维修单据"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The number is pulled from the query form, not passed in. If that form is not open, or has no
    // current row, m_number stays empty. Moving to another row later does not change a view
    // already built.
    if (auto* query = dynamic_cast<Twxcx_ck_frm*>(FormRegistry::find(QStringLiteral("wxcx_ck_frm"))))
        m_number = query->currentRepair(kind);
    using F = GridColumn::Format;
    m_banner = FinanceFormParts::bannerBand(this);
    ui->outerLayout->insertWidget(0, m_banner);
    headerGrid = ui->DBGridEh2;
    headerGrid->setFooterVisible(false);
    header = new GridList(headerGrid, GridList::Rows::InMemory);
    const QString s = a ? QStringLiteral("sp") : QStringLiteral("wlsp");
    header->setColumns({
        GridColumn("czspmc", FieldCaptions::caption(s, "mingcheng", "商品名称"), 120),
        GridColumn("czspguige", FieldCaptions::caption(s, "guige", "商品规格"), 80),
        GridColumn("czspxinghao", FieldCaptions::caption(s, "xinghao", "商品型号"), 80),
        GridColumn("czspyanse", FieldCaptions::caption(s, "yase", "商品颜色"), 70),
        GridColumn("sjch", FieldCaptions::serialWord(), 120),
        GridColumn("xsbh", a ? "销售编号" : "手机编号", 110),
        GridColumn("qzrq", "取走日期", 90, F::Date),
    });
    // the repair itself in one row: no popup (only the parts grid saves its layout)
    header->ownPopupOnly();
    partsGrid = ui->DBGridEh1;
    // Prefixed with the view's own name, so the layout is stored under the form that shows it.
    partsGrid->setLayoutSection(objectName() + QStringLiteral("DBGridEh1"));
    parts = new GridList(partsGrid, GridList::Rows::InMemory, QStringLiteral("lineid"));
    // The first column carries the footer's caption; quantity and subtotal are the two columns
    // summed beside it.
    parts->setColumns({
        GridColumn("spmingcheng", FieldCaptions::caption("sp", "mingcheng", "商品名称"), 120).text("合计："),
        GridColumn("spguige", FieldCaptions::caption("sp", "guige", "商品规格"), 80),
        GridColumn("spxinghao", FieldCaptions::caption("sp", "xinghao", "商品型号"), 80),
        GridColumn("spyanse", FieldCaptions::caption("sp", "yase", "商品颜色"), 70),
        GridColumn("danjia", "售价", 70, F::Money),
        GridColumn("zhekou", "折扣", 50, F::Number),
        GridColumn("shuliang", "数量", 50, F::Number).sum(),
        GridColumn("xjjine", "小计金额", 80, F::Money).sum(),
    });
    parts->ownPopupOnly();
    parts->addPopupAction(QStringLiteral("N1"), QStringLiteral("保存布局"), [this] { parts->saveLayout(); });

    // Each edit's object name is also the field it shows. An edit added here needs a field of the
    // same name in the repair query, or it stays without a value.
    edits = {ui->czkh, ui->czckmc, ui->bianhao, ui->pjfy, ui->wxfy, ui->zjje, ui->zhekou,
             ui->yfjine, ui->sfjine, ui->qkjine, ui->gzyy, ui->chuli, ui->bz};
    if (!a)
        ui->yfjineLabel->setText(QStringLiteral("应付金额:"));
    connect(ui->printButton, &QPushButton::clicked, this, [this] { guarded([&] { print(); }); });
    connect(ui->designButton, &QPushButton::clicked, this, [this] { guarded([&] { design(); }); });
    connect(ui->backButton, &QPushButton::clicked, this, &QDialog::accept);

    // The repair query is used twice: once for the header grid, once directly for the edits, whose
    // fields are mostly not columns of that grid.
    guarded([&] {
        const DocumentQuery::Select r = RepairQueries::repair(kind, m_number);
        header->loadRows(r.sql, r.binds);
        const DocumentQuery::Select l = RepairQueries::parts(m_number);
        parts->loadRows(l.sql, l.binds);
        QSqlQuery q = Sql::query(dm().db(), r.sql, r.binds);
        // Without a row the edits keep their initial text.
        if (!q.next())
            return;
        for (QLineEdit* e : std::as_const(edits)) {
            const QVariant v = q.value(e->objectName());
            // The name's ending selects the money format: "zjje" and "pjfy" are formatted as
            // amounts, "bianhao" is shown as plain text. Renaming an edit can therefore change
            // both its field and its format.
            const bool amount = e->objectName().endsWith(QLatin1String("je")) || e->objectName().endsWith(QLatin1String("fy"));
            e->setText(amount ? NumberText::plainMoney(Money::fromVariant(v)) : v.toString());
        }
    });
}

TRepairView::~TRepairView() = default;

// The banner is refreshed through this call at each show, after the base class has handled the
// event.
void TRepairView::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FinanceFormParts::showBanner(m_banner);
}

// The payload is built anew on each call, so the note follows the database at that moment and not
// the texts in the edits.
void TRepairView::print()
{
    const ReportPayload p = RepairQueries::collectNote(m_kind, m_number);
    ReportHost::current().previewReport(Repairs::of(m_kind).collectTemplate, p.datasets, p.variables, this);
}

// Uses the same template and payload as print(), so the designer works with the datasets and
// variables the preview gets.
void TRepairView::design()
{
    const ReportPayload p = RepairQueries::collectNote(m_kind, m_number);
    ReportHost::current().designReport(Repairs::of(m_kind).collectTemplate, p.datasets, p.variables, this);
}

// The subclasses add only the kind, which leaves the parent as the sole constructor argument.
Twxcx_xx_frm::Twxcx_xx_frm(QWidget* parent) : TRepairView(RepairKind::AfterSales, parent) {}
Twlspwx_xx_frm::Twlspwx_xx_frm(QWidget* parent) : TRepairView(RepairKind::Professional, parent) {}
