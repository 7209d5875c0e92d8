#include "wxcx_ck_frm.h"

#include "documents/DocumentKinds.h"
#include "core/AppError.h"
#include "core/FieldCaptions.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/forms/DataGrid.h"
#include "core/forms/FormCatalog.h"
#include "core/forms/FormLook.h"
#include "core/forms/GridList.h"
#include "core/forms/PartyEdit.h"
#include "core/forms/ReportHost.h"
#include "repairs/RepairQueries.h"
#include "repairs/Repairs.h"

#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Repairs;

namespace {
int index(RepairKind k) { return int(k); }
}

Twxcx_ck_frm::Twxcx_ck_frm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("wxcx_ck_frm"));
    setWindowTitle(QStringLiteral("维修查询"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    auto* outer = new QVBoxLayout(this);
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("RzPageControl1"));
    outer->addWidget(pages);
    const QString serialWord = FieldCaptions::serialWord();
    using F = GridColumn::Format;

    for (RepairKind kind : {RepairKind::AfterSales, RepairKind::Professional}) {
        const bool a = kind == RepairKind::AfterSales;
        Page& p = m_pages[index(kind)];
        p.kind = kind;
        auto* page = new QWidget(pages);
        auto* layout = new QVBoxLayout(page);
        auto* top = new QHBoxLayout;
        auto button = [&](const QString& text, std::function<void()> action) {
            auto* b = new QPushButton(text, page);
            connect(b, &QPushButton::clicked, this, [action] { guarded(action); });
            return b;
        };
        p.from = new QDateEdit(QDate::currentDate().addMonths(-1), page);
        p.from->setObjectName(a ? QStringLiteral("DateTimePicker1") : QStringLiteral("DateTimePicker3"));
        p.to = new QDateEdit(QDate::currentDate(), page);
        p.to->setObjectName(a ? QStringLiteral("DateTimePicker2") : QStringLiteral("DateTimePicker4"));
        for (QDateEdit* d : {p.from, p.to}) {
            d->setCalendarPopup(true);
            d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        }
        top->addWidget(new QLabel(QStringLiteral("从："), page));
        top->addWidget(p.from);
        top->addWidget(new QLabel(QStringLiteral("到："), page));
        top->addWidget(p.to);
        top->addWidget(button(QStringLiteral("查询"), [this, kind] { query(kind); }));
        top->addWidget(button(QStringLiteral("全部"), [this, kind] { showAll(kind); }));
        top->addWidget(button(QStringLiteral("打印"), [this, kind] { print(kind); }));
        top->addStretch();
        layout->addLayout(top);

        auto* filters = new QHBoxLayout;
        auto* filterBox = new QGroupBox(QStringLiteral("过滤"), page);
        auto* filterRow = new QHBoxLayout(filterBox);
        auto party = [&](const QString& name, const QString& list) {
            auto* e = new PartyEdit(filterBox);
            e->setObjectName(name);
            e->setReadOnly(true);
            e->installEventFilter(this);
            e->setProperty("picker", list);
            auto* b = new QToolButton(filterBox);
            b->setText(QStringLiteral("…"));
            connect(b, &QToolButton::clicked, this, [list] { guarded([&] { FormCatalog::open(list); }); });
            filterRow->addWidget(e);
            filterRow->addWidget(b);
            return e;
        };
        filterRow->addWidget(new QLabel(QStringLiteral("客户："), filterBox));
        p.customer = party(a ? QStringLiteral("shkh") : QStringLiteral("zykh"), QStringLiteral("kh_jiben_frm"));
        filterRow->addWidget(new QLabel(QStringLiteral("经办人："), filterBox));
        p.salesperson = party(a ? QStringLiteral("shywy") : QStringLiteral("zyywy"), QStringLiteral("ywy_jiben_frm1"));
        filterRow->addWidget(button(QStringLiteral("过滤"), [this, kind] { filter(kind); }));
        filterRow->addWidget(button(QStringLiteral("取消"), [this, kind] { clearFilter(kind); }));
        filters->addWidget(filterBox);
        auto* serialBox = new QGroupBox(QStringLiteral("按") + serialWord + QStringLiteral("查询"), page);
        auto* serialRow = new QHBoxLayout(serialBox);
        p.serial = new QLineEdit(serialBox);
        p.serial->setObjectName(a ? QStringLiteral("RzEdit1") : QStringLiteral("RzEdit2"));
        serialRow->addWidget(p.serial);
        serialRow->addWidget(button(QStringLiteral("查询"), [this, kind] { bySerial(kind); }));
        filters->addWidget(serialBox);
        layout->addLayout(filters);

        p.grid = new DataGrid(page);
        p.grid->setObjectName(a ? QStringLiteral("DBGridEh1") : QStringLiteral("DBGridEh2"));
        p.grid->setLayoutSection(objectName() + p.grid->objectName());
        p.list = new GridList(p.grid, GridList::Rows::Sql);
        const QString s = a ? QStringLiteral("sp") : QStringLiteral("wlsp");
        p.list->setColumns({
            GridColumn("bianhao", "流水编号", 110),
            GridColumn("sjch", serialWord, 120),
            GridColumn("czspmc", FieldCaptions::caption(s, "mingcheng", "商品名称"), 110),
            GridColumn("czkh", FieldCaptions::caption("sjk", "mingcheng", "姓名"), 80),
            GridColumn("pjfy", "配件价格", 70, F::Money).sum(),
            GridColumn("wxfy", "维修价格", 70, F::Money).sum(),
            GridColumn("zjje", "应付金额", 70, F::Money).sum(),
            GridColumn("xhrq", "维修日期", 90, F::Date),
            GridColumn("qzrq", "取走日期", 90, F::Date),
            GridColumn("czspguige", FieldCaptions::caption(s, "guige", "商品规格"), 80),
            GridColumn("czspxinghao", FieldCaptions::caption(s, "xinghao", "商品型号"), 80),
            GridColumn("czspyanse", FieldCaptions::caption(s, "yase", "商品颜色"), 70),
            GridColumn("gzyy", "故障原因", 100),
            GridColumn("chuli", "处理办法", 100),
            GridColumn("kb", "状态", 50),
        });
        p.list->ownPopupOnly();
        p.list->addPopupAction(QStringLiteral("N1"), QStringLiteral("保存布局"), [this, kind] { m_pages[index(kind)].list->saveLayout(); });
        p.list->addPopupAction(QStringLiteral("N2"), QStringLiteral("查看配件"), [this, kind] { view(kind); });
        p.list->addPopupAction(QStringLiteral("N3"), QStringLiteral("删除"), [this, kind] { remove(kind); });
        if (a)
            p.list->addPopupAction(QStringLiteral("N4"), QStringLiteral("查看销售单据"), [this] {
                if (!m_pages[0].list->isEmpty())
                    FormCatalog::open(QStringLiteral("xs_ckxx_frm"));
            });
        connect(p.grid, &DataGrid::activated, this, [this, kind](int) { guarded([&] { view(kind); }); });
        layout->addWidget(p.grid, 1);
        pages->addTab(page, a ? QStringLiteral("售后维修") : QStringLiteral("专业维修"));
    }
    // The professional list stays empty until its "查询" or "全部".
    guarded([&] { query(RepairKind::AfterSales); });
    resize(1000, 620);
}

void Twxcx_ck_frm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormLook::fitToWorkArea(this);
}

RepairKind Twxcx_ck_frm::shownKind() const
{
    return pages->currentIndex() == 1 ? RepairKind::Professional : RepairKind::AfterSales;
}

void Twxcx_ck_frm::load(RepairKind kind, Source source)
{
    Page& p = m_pages[index(kind)];
    m_source[index(kind)] = source;
    RepairQueries::Filter f;
    if (source == Source::Period)
        f.period = DateUtil::dayRange(p.from->date(), p.to->date());
    else if (source == Source::Serial)
        f.serial = p.serial->text();
    if (p.filtered) {
        f.customerCode = p.customer->code();
        f.salespersonCode = p.salesperson->code();
    }
    const DocumentQuery::Select s = RepairQueries::collected(kind, f);
    p.list->setQuery(s.sql, s.binds);
    p.loaded = true;
}

void Twxcx_ck_frm::query(RepairKind kind) { load(kind, Source::Period); }
void Twxcx_ck_frm::showAll(RepairKind kind) { load(kind, Source::All); }
void Twxcx_ck_frm::bySerial(RepairKind kind) { load(kind, Source::Serial); }

void Twxcx_ck_frm::filter(RepairKind kind)
{
    Page& p = m_pages[index(kind)];
    if (!p.customer->code().isEmpty() || !p.salesperson->code().isEmpty())
        p.filtered = true;
    load(kind, m_source[index(kind)]);
}

void Twxcx_ck_frm::clearFilter(RepairKind kind)
{
    Page& p = m_pages[index(kind)];
    p.customer->clearParty();
    p.salesperson->clearParty();
    p.filtered = false;
    if (p.loaded)
        load(kind, m_source[index(kind)]);
}

void Twxcx_ck_frm::print(RepairKind kind)
{
    const Page& p = m_pages[index(kind)];
    ReportVariables v = shopReportVariables();
    v[QStringLiteral("开始日期")] = QStringLiteral("从： ") + p.from->date().toString(QStringLiteral("yyyy-MM-dd"));
    v[QStringLiteral("结束日期")] = QStringLiteral("到： ") + p.to->date().toString(QStringLiteral("yyyy-MM-dd"));
    ReportHost::current().previewReport(Repairs::of(kind).listTemplate,
                                        {p.list->dataset(kind == RepairKind::AfterSales ? QStringLiteral("frxDBDatasetsh")
                                                                                        : QStringLiteral("frxDBDatasetzy"))},
                                        v, this);
}

QString Twxcx_ck_frm::currentRepair(RepairKind kind) const
{
    const Page& p = m_pages[index(kind)];
    return p.list->isEmpty() ? QString() : p.list->currentValue(QStringLiteral("bianhao")).toString();
}

void Twxcx_ck_frm::view(RepairKind kind)
{
    if (!currentRepair(kind).isEmpty())
        FormCatalog::open(Repairs::of(kind).document().viewForm);
}

void Twxcx_ck_frm::remove(RepairKind kind)
{
    const QString number = currentRepair(kind);
    if (number.isEmpty())
        return;
    // At once, without a question; only a collected repair is deleted here.
    try {
        Repairs::removeCollected(kind, number);
    } catch (const AppError& e) {
        Prompt::show(QStringLiteral("删除失败：") + e.message());
    }
    m_pages[index(kind)].list->reload();
}

void Twxcx_ck_frm::setParty(PartyKind kind, const QString& edit, const QString& code, const QString& name, const PartyExtra&)
{
    // The caller table names the edits of the page shown (pickerMode).
    const bool professional = edit == QLatin1String("zykh") || edit == QLatin1String("zyywy");
    Page& p = m_pages[index(professional ? RepairKind::Professional : RepairKind::AfterSales)];
    if (kind == PartyKind::Customer && (edit == QLatin1String("shkh") || edit == QLatin1String("zykh")))
        p.customer->setParty(code, name);
    else if (kind == PartyKind::Salesperson && (edit == QLatin1String("shywy") || edit == QLatin1String("zyywy")))
        p.salesperson->setParty(code, name);
}

QString Twxcx_ck_frm::partyCode(const QString& edit) const
{
    for (const Page& p : m_pages) {
        if (p.customer->objectName() == edit)
            return p.customer->code();
        if (p.salesperson->objectName() == edit)
            return p.salesperson->code();
    }
    return {};
}

int Twxcx_ck_frm::pickerMode(PartyKind) const { return pages->currentIndex(); }

QString Twxcx_ck_frm::currentDocumentNumber(const QString&) const
{
    const Page& p = m_pages[0];
    return p.list->isEmpty() ? QString() : p.list->currentValue(QStringLiteral("xsbh")).toString();
}
