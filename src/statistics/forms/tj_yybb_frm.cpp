/*
 * Shows a business report with one row per product: quantities and amounts bought, sold and
 * returned, plus the stock quantity, for a date range and a warehouse. The first show fills the
 * warehouse list and then runs query(), which hands the dates and the chosen value to
 * BusinessReport::build() and puts the result into the grid. Printing takes its rows from that
 * list, but reads the dates and the warehouse text from the controls at the moment of printing.
 */
#include "tj_yybb_frm.h"

#include "StatisticsParts.h"
#include "core/SlotGuard.h"
#include "framework/DataGrid.h"
#include "framework/FormLook.h"
#include "framework/GridList.h"
#include "framework/ReportHost.h"
#include "statistics/BusinessReport.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
const QString kTemplate = QStringLiteral("公司时段报表.fr3");

// The first argument of each entry is the field name in the result, the second the visible title,
// and they often differ: the field "进货" is titled "进货数量". A renamed title is harmless, whereas a
// changed field name must match the query.
GridColumns businessColumns()
{
    using F = GridColumn::Format;
    // Quantities carry four decimals and a sum in the footer, while money columns use the Money
    // format with a sum of their own.
    const auto number = [](const char* field, const char* title) {
        GridColumn c(QString::fromUtf8(field), QString::fromUtf8(title), 90, F::Number);
        c.decimals = 4;
        return c.sum();
    };
    const auto money = [](const char* field, const char* title) {
        return GridColumn(QString::fromUtf8(field), QString::fromUtf8(title), 100, F::Money).sum();
    };
    GridColumns c{
        GridColumn(QStringLiteral("czspmc"), QStringLiteral("商品名称"), 160).text(QStringLiteral("合计：")),
        number("进货", "进货数量"),       money("进货金额", "进货金额"),
        number("公司退货", "公司退货数量"), money("退货金额", "公司退货金额"),
        number("销售", "销售数量"),       money("销售金额", "销售金额"),
        number("客户退货", "客户退货数量"), money("客户退货金额", "客户退货金额"),
        number("库存", "库存数量"),
    };
    c.first().alignment = Qt::AlignCenter;
    return c;
}
}

Ttj_yybb_frm::Ttj_yybb_frm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("tj_yybb_frm"));
    setWindowTitle(QStringLiteral("营业报表"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 4, 8, 4);
    warehouseCombo = new QComboBox(this);
    warehouseCombo->setObjectName(QStringLiteral("RzComboBox1"));
    const QDate today = QDate::currentDate();
    fromDate = StatisticsParts::dateEdit(this, "DateTimePicker1", today);
    toDate = StatisticsParts::dateEdit(this, "DateTimePicker2", today);
    queryButton = StatisticsParts::button(this, "RzBitBtn1", QStringLiteral("查询"));
    printButton = StatisticsParts::button(this, "RzBitBtn2", QStringLiteral("打印"));
    designButton = StatisticsParts::button(this, "RzBitBtn3", QStringLiteral("打印设计"));
    bar->addWidget(new QLabel(QStringLiteral("仓库："), this));
    bar->addWidget(warehouseCombo);
    bar->addWidget(new QLabel(QStringLiteral("从"), this));
    bar->addWidget(fromDate);
    bar->addWidget(new QLabel(QStringLiteral("到"), this));
    bar->addWidget(toDate);
    for (QWidget* w : std::initializer_list<QWidget*>{queryButton, printButton, designButton})
        bar->addWidget(w);
    bar->addStretch(1);
    box->addLayout(bar);

    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("DBGridEh1"));
    grid->setReadOnly(true);
    box->addWidget(grid, 1);
    list = new GridList(grid, GridList::Rows::Sql, QStringLiteral("cpbh"));
    list->setColumns(businessColumns());
    grid->setFooterVisible(true);
    list->ownPopupOnly();
    list->addPopupAction(QStringLiteral("N1"), QStringLiteral("保存布局"), [this] { list->saveLayout(); });
    list->addPopupAction(QStringLiteral("N2"), QStringLiteral("隐藏选中列"), [this] { grid->hideSelectedColumn(); });

    new FormActivation(this, [this] { guarded([&] { list->restoreLayout(); }); });
    connect(queryButton, &QPushButton::clicked, this, [this] { guarded([&] { query(); }); });
    connect(printButton, &QPushButton::clicked, this, [this] { guarded([&] { print(false); }); });
    connect(designButton, &QPushButton::clicked, this, [this] { guarded([&] { print(true); }); });
}

// Loads the choices and the first result once; later shows just fit the window again.
void Ttj_yybb_frm::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        if (!m_created) {
            guarded([&] {
                // The list must be filled before query() runs. QComboBox makes the first item
                // added to an empty box current, so the opening query uses the first choice.
                for (const BusinessReport::Choice& c : BusinessReport::warehouseChoices())
                    warehouseCombo->addItem(c.text, c.value);
                query();
            });
            m_created = true;
        }
        FormLook::fitToWorkArea(this);
    }
    QDialog::showEvent(event);
}

void Ttj_yybb_frm::query()
{
    // An index below 0 means the box is empty or has no selection, and the query then covers all
    // warehouses. Otherwise the item's data is used, not its visible text.
    const QString warehouse = warehouseCombo->currentIndex() < 0 ? BusinessReport::AllWarehouses
                                                                 : warehouseCombo->currentData().toString();
    StatisticsParts::showRows(list, BusinessReport::build({fromDate->date(), toDate->date()}, warehouse));
}

ReportVariables Ttj_yybb_frm::reportVariables() const
{
    // The report receives the warehouse text as the user sees it, unlike query(), which passes the
    // value behind it.
    return BusinessReport::reportVariables({fromDate->date(), toDate->date()}, warehouseCombo->currentText());
}

// shareForPrint() has to run before the dataset is taken, so callers should get the printout's
// rows through this method and not from the list directly.
ReportDataset Ttj_yybb_frm::reportRows()
{
    BusinessReport::shareForPrint();
    return list->dataset(ReportNames::ListRows);
}

void Ttj_yybb_frm::print(bool design)
{
    // Fetched into a local first, because C++ does not fix the order in which function arguments
    // are evaluated. This way shareForPrint() has run before reportVariables() is called.
    const ReportDataset rows = reportRows();
    if (design)
        ReportHost::current().designReport(kTemplate, {rows}, reportVariables(), this);
    else
        ReportHost::current().previewReport(kTemplate, {rows}, reportVariables(), this);
}
