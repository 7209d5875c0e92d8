#include "wxcx_xx_frm.h"

#include "documents/DocumentKinds.h"
#include "wxcx_ck_frm.h"

#include "core/FieldCaptions.h"
#include "core/FormRegistry.h"
#include "core/NumberText.h"
#include "core/SlotGuard.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/forms/DataGrid.h"
#include "core/forms/GridList.h"
#include "core/forms/ReportHost.h"
#include "finance/forms/FinanceFormParts.h"
#include "repairs/RepairQueries.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

using namespace Repairs;

TRepairView::TRepairView(RepairKind kind, QWidget* parent) : QDialog(parent), m_kind(kind)
{
    const bool a = kind == RepairKind::AfterSales;
    setObjectName(Repairs::of(kind).document().viewForm);
    setWindowTitle(a ? QStringLiteral("售后维修查询明细") : QStringLiteral("专业维修单据"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    if (auto* query = dynamic_cast<Twxcx_ck_frm*>(FormRegistry::find(QStringLiteral("wxcx_ck_frm"))))
        m_number = query->currentRepair(kind);
    using F = GridColumn::Format;
    auto* outer = new QVBoxLayout(this);
    m_banner = FinanceFormParts::bannerBand(this);
    outer->addWidget(m_banner);
    headerGrid = new DataGrid(this);
    headerGrid->setObjectName(QStringLiteral("DBGridEh2"));
    headerGrid->setMaximumHeight(70);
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
    outer->addWidget(headerGrid);
    partsGrid = new DataGrid(this);
    partsGrid->setObjectName(QStringLiteral("DBGridEh1"));
    partsGrid->setLayoutSection(objectName() + QStringLiteral("DBGridEh1"));
    parts = new GridList(partsGrid, GridList::Rows::InMemory, QStringLiteral("lineid"));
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
    outer->addWidget(partsGrid, 1);

    auto* grid = new QGridLayout;
    const QList<std::pair<const char*, const char*>> fields{
        {"czkh", "客户："},   {"czckmc", "仓库："},   {"bianhao", "编号："},   {"pjfy", "配件费用："},
        {"wxfy", "维修费用："}, {"zjje", "总费用："}, {"zhekou", "折扣："},    {"yfjine", a ? "应付金额：" : "应付金额:"},
        {"sfjine", "实际付款："}, {"qkjine", "欠款金额："}, {"gzyy", "故障："}, {"chuli", "处理："}, {"bz", "备注："}};
    int i = 0;
    for (const auto& [field, caption] : fields) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(field));
        e->setReadOnly(true);
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), i / 4, (i % 4) * 2, Qt::AlignRight);
        grid->addWidget(e, i / 4, (i % 4) * 2 + 1);
        edits << e;
        ++i;
    }
    outer->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    auto* printButton = new QPushButton(QStringLiteral("打印"), this);
    auto* designButton = new QPushButton(QStringLiteral("设计"), this);
    auto* back = new QPushButton(QStringLiteral("返回"), this);
    buttons->addStretch();
    buttons->addWidget(printButton);
    buttons->addWidget(designButton);
    buttons->addWidget(back);
    outer->addLayout(buttons);
    connect(printButton, &QPushButton::clicked, this, [this] { guarded([&] { print(); }); });
    connect(designButton, &QPushButton::clicked, this, [this] { guarded([&] { design(); }); });
    connect(back, &QPushButton::clicked, this, &QDialog::accept);

    guarded([&] {
        const DocumentQuery::Select r = RepairQueries::repair(kind, m_number);
        header->loadRows(r.sql, r.binds);
        const DocumentQuery::Select l = RepairQueries::parts(m_number);
        parts->loadRows(l.sql, l.binds);
        QSqlQuery q = Sql::query(dm().db(), r.sql, r.binds);
        if (!q.next())
            return;
        for (QLineEdit* e : std::as_const(edits)) {
            const QVariant v = q.value(e->objectName());
            const bool amount = e->objectName().endsWith(QLatin1String("je")) || e->objectName().endsWith(QLatin1String("fy"));
            e->setText(amount ? NumberText::plainMoney(Money::fromVariant(v)) : v.toString());
        }
    });
    resize(860, 520);
}

void TRepairView::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FinanceFormParts::showBanner(m_banner);
}

void TRepairView::print()
{
    const ReportPayload p = RepairQueries::collectNote(m_kind, m_number);
    ReportHost::current().previewReport(Repairs::of(m_kind).collectTemplate, p.datasets, p.variables, this);
}

void TRepairView::design()
{
    const ReportPayload p = RepairQueries::collectNote(m_kind, m_number);
    ReportHost::current().designReport(Repairs::of(m_kind).collectTemplate, p.datasets, p.variables, this);
}

Twxcx_xx_frm::Twxcx_xx_frm(QWidget* parent) : TRepairView(RepairKind::AfterSales, parent) {}
Twlspwx_xx_frm::Twlspwx_xx_frm(QWidget* parent) : TRepairView(RepairKind::Professional, parent) {}
