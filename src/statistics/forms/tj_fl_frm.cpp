/*
 * Runs the summary window for sales and, with another FactSource, for purchases. A search prepares
 * the facts of the chosen period, loads the grid with the groups of the chosen key, remembers that
 * key and then draws the chart. Choosing another measure redraws only the chart, from the facts
 * and key of the last search. Printing also groups what that search prepared, so a search has to
 * come before charting or printing; the first showing of the window runs one. The radio buttons
 * stand in the order of the Summary enums, and their positions are converted straight to enum
 * values.
 */
#include "tj_fl_frm.h"

#include "ChartAxis.h"
#include "StatisticsParts.h"
#include "core/Money.h"
#include "core/NumberText.h"
#include "core/Sql.h"
#include "core/SlotGuard.h"
#include "core/SqlListModel.h"
#include "core/TdmLookups.h"
#include "framework/DataGrid.h"
#include "framework/FormLook.h"
#include "framework/GridList.h"
#include "framework/ReportHost.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSqlQuery>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QValueAxis>
#include <QVBoxLayout>

using namespace Statistics;

namespace {
bool isSales(const FactSource& s) { return s.side == Side::Sales; }

// Appends the buttons in the order of items, and key() and measure() later read a position as an
// enum value. The list must not be empty, since the first button is checked. The buttons share the
// group box as parent, which makes them exclude one another.
QGroupBox* radioGroup(QWidget* parent, const char* name, const QString& title, const QStringList& items,
                      QList<QRadioButton*>& buttons, int columns)
{
    auto* g = new QGroupBox(title, parent);
    g->setObjectName(QLatin1String(name));
    // The cast gives both branches of the conditional one type; more than one column means a
    // single row, not a grid.
    QBoxLayout* l = columns > 1 ? static_cast<QBoxLayout*>(new QHBoxLayout(g)) : new QVBoxLayout(g);
    for (const QString& item : items) {
        auto* b = new QRadioButton(item, g);
        buttons << b;
        l->addWidget(b);
    }
    buttons.first()->setChecked(true);
    return g;
}
}

// The source is kept as a reference, so it must outlive the window. No data is read here; that
// waits for showEvent.
Ttj_fl_frm::Ttj_fl_frm(const FactSource& source, QWidget* parent) : QDialog(parent), m_source(source)
{
    const bool sales = isSales(source);
    setObjectName(sales ? QStringLiteral("tj_fl_frm") : QStringLiteral("tj_jhfl_frm"));
    setWindowTitle(sales ? QStringLiteral("统计销售汇总") : QStringLiteral("进货汇总查询"));
    // Makes the dialog an ordinary window with minimize and maximize buttons. Setting flags hides
    // a visible widget, so this belongs before the first show.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);

    auto* top = new QHBoxLayout;
    banner = StatisticsParts::banner(this);
    auto* title = new QLabel(sales ? QStringLiteral("销售汇总") : QStringLiteral("进货汇总"), this);
    title->setObjectName(QStringLiteral("RzLabel1"));
    QFont f = title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    title->setFont(f);
    top->addWidget(banner, 1);
    top->addWidget(title);
    top->addSpacing(24);
    // The order is that of Summary::Measure. 毛利 comes last, so leaving it out for purchases does
    // not shift the other two positions.
    QStringList measures{QStringLiteral("金额"), QStringLiteral("数量")};
    if (sales)
        measures << QStringLiteral("毛利");
    top->addWidget(radioGroup(this, "RzRadioGroup2", QStringLiteral("图表选择"), measures, measureButtons, 3));
    box->addLayout(top);

    auto* split = new QSplitter(Qt::Horizontal, this);
    auto* left = new QWidget(split);
    auto* lv = new QVBoxLayout(left);
    auto* period = new QGroupBox(QStringLiteral("汇总时间："), left);
    auto* pl = new QVBoxLayout(period);
    // The default period runs from one month ago to today. addMonths falls back to the last day of
    // a shorter month, so from 31 March it gives the end of February.
    const QDate today = QDate::currentDate();
    fromDate = StatisticsParts::dateEdit(period, "DateTimePicker1", today.addMonths(-1));
    toDate = StatisticsParts::dateEdit(period, "DateTimePicker2", today);
    pl->addWidget(new QLabel(QStringLiteral("从："), period));
    pl->addWidget(fromDate);
    pl->addWidget(new QLabel(QStringLiteral("到："), period));
    pl->addWidget(toDate);
    lv->addWidget(period);
    // The five texts follow Summary::Key; only the wording of the first depends on the side.
    const QString party = sales ? QStringLiteral("按客户") : QStringLiteral("按供货商");
    lv->addWidget(radioGroup(left, "RzRadioGroup1", QStringLiteral("汇总方式："),
                             {party, QStringLiteral("按仓库"), QStringLiteral("按商品"), QStringLiteral("按业务员"),
                              QStringLiteral("按日期")},
                             keyButtons, 1));
    auto* options = new QGroupBox(QStringLiteral("汇总选项"), left);
    auto* ol = new QVBoxLayout(options);
    withReturnsBox = new QCheckBox(QStringLiteral("减退货"), options);
    withReturnsBox->setObjectName(QStringLiteral("RzCheckBox1"));
    ol->addWidget(withReturnsBox);
    lv->addWidget(options);
    findButton = StatisticsParts::button(left, "RzBitBtn2", QStringLiteral("查找"));
    printButton = StatisticsParts::button(left, "RzBitBtn1", QStringLiteral("打印"));
    designButton = StatisticsParts::button(left, "RzMenuButton1", QStringLiteral("打印设计"));
    lv->addWidget(findButton);
    lv->addWidget(printButton);
    lv->addWidget(designButton);
    lv->addStretch(1);
    // For purchases the two buttons are created but hidden, so the public pointers are valid on
    // both sides.
    printButton->setVisible(sales);
    designButton->setVisible(sales);
    if (sales) {
        auto* menu = new QMenu(designButton);
        menu->setObjectName(QStringLiteral("pmdy"));
        // One object name per key button, matched by position, so this array must grow with the
        // list of keys. The names do not run in sequence: entry 2 (按商品) is N6.
        const char* names[] = {"N3", "N2", "N6", "N5", "N4"};
        for (int i = 0; i < keyButtons.size(); ++i) {
            QAction* a = menu->addAction(keyButtons.at(i)->text() + QStringLiteral("（设计）"));
            a->setObjectName(QLatin1String(names[i]));
            // The position i is captured by value and serves as the grouping, so an entry opens
            // the design of its own key, whichever key is checked or was searched last.
            connect(a, &QAction::triggered, this, [this, i] { guarded([&] { print(i, true); }); });
        }
        designButton->setMenu(menu);
    }

    grid = new DataGrid(split);
    grid->setObjectName(QStringLiteral("DBGridEh1"));
    grid->setReadOnly(true);
    grid->view()->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);   // the columns share the grid's width
    // The key column given here holds only until the first search, which passes the key column of
    // its own statement.
    list = new GridList(grid, GridList::Rows::Sql, QStringLiteral("khbianhao"));
    grid->setFooterVisible(true);
    list->ownPopupOnly();
    if (sales)
        list->addPopupAction(QStringLiteral("N1"), QStringLiteral("显示过滤"), [this] { grid->setFilterRowVisible(true); });

    chart = new QChart;
    series = new QBarSeries(chart);
    series->setObjectName(QStringLiteral("Series1"));
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    chart->addSeries(series);
    // The series holds a single bar set, named in no other place, so a legend would add nothing to
    // the bars.
    chart->legend()->hide();
    chart->setTitle(QStringLiteral("前10名排行"));
    chartView = new QChartView(chart, split);
    chartView->setObjectName(QStringLiteral("DBChart1"));
    chartView->setRenderHint(QPainter::Antialiasing);
    // The grid and the chart view already have the splitter as parent; adding all three again
    // fixes their order from left to right. The stretch factors and sizes below go by that order:
    // 0 is the options, 1 the grid, 2 the chart.
    split->addWidget(left);
    split->addWidget(grid);
    split->addWidget(chartView);
    chartView->setMinimumWidth(360);
    split->setStretchFactor(1, 1);
    split->setStretchFactor(2, 1);
    split->setSizes({150, 600, 480});
    box->addWidget(split, 1);

    connect(findButton, &QPushButton::clicked, this, [this] { guarded([&] { search(); }); });
    // Prints the grouping of the last search, not the radio button checked now, so the printout
    // matches the grid on screen.
    connect(printButton, &QPushButton::clicked, this, [this] { guarded([&] { print(m_printedGrouping, false); }); });
    for (QRadioButton* b : measureButtons)
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            // One click toggles two buttons, and only the one switched on may redraw, or the chart
            // would be built twice. Before the first search there is nothing to draw, which
            // m_created guards.
            if (on && m_created)
                guarded([&] { buildChart(); });
        });
}

void Ttj_fl_frm::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, such as restoring a minimized window,
    // and must not search or refit. The search runs on the first showing only; the fitting and the
    // banner are repeated each time the program shows the window.
    if (!event->spontaneous()) {
        if (!m_created) {
            guarded([&] { search(); });
            m_created = true;
        }
        FormLook::fitToWorkArea(this);
        FormLook::showBanner(banner);
    }
    QDialog::showEvent(event);
}

// The position of the checked button is the enum value: button 2 gives Key::Product. The fallback
// applies when no button is checked.
Summary::Key Ttj_fl_frm::key() const
{
    for (int i = 0; i < keyButtons.size(); ++i)
        if (keyButtons.at(i)->isChecked())
            return Summary::Key(i);
    return Summary::Key::Party;
}

// Works like key(), over the two or three measure buttons; purchases have no third button, so they
// cannot yield Profit.
Summary::Measure Ttj_fl_frm::measure() const
{
    for (int i = 0; i < measureButtons.size(); ++i)
        if (measureButtons.at(i)->isChecked())
            return Summary::Measure(i);
    return Summary::Measure::Amount;
}

// The order of the steps matters: prepare must come first, since both the grid's statement and the
// chart read what it leaves, and the searched key must be stored before buildChart uses it.
void Ttj_fl_frm::search()
{
    const Summary::Key k = key();
    Summary::prepare(m_source, {fromDate->date(), toDate->date()}, withReturnsBox->isChecked());
    using F = GridColumn::Format;
    // The caption serves twice below: except for the date, the statement names its shown field
    // after it, so it is both field name and title. The date's field is rq.
    const QString caption = Summary::keyCaption(m_source, k);
    GridColumns columns;
    if (k == Summary::Key::Date)
        columns << GridColumn(QStringLiteral("rq"), caption, 100, F::Date).text(QStringLiteral("合计："));
    else
        columns << GridColumn(caption, caption, 160).text(QStringLiteral("合计："));
    GridColumn quantity(QStringLiteral("数量"), QStringLiteral("数量"), 90, F::Number);
    quantity.decimals = 4;
    columns << quantity.sum() << GridColumn(QStringLiteral("金额"), QStringLiteral("金额"), 100, F::Money).sum();
    // hasCost decides on the gross profit here, as it does for the sort order below. The 类型 column
    // is added for every key but shown only for products.
    if (m_source.hasCost) {
        columns << GridColumn(QStringLiteral("毛利"), QStringLiteral("毛利"), 100, F::Money).sum();
        GridColumn kind(QStringLiteral("类型"), QStringLiteral("类型"), 80);
        kind.visible = k == Summary::Key::Product;
        columns << kind;
    }
    for (GridColumn& c : columns)
        c.alignment = Qt::AlignCenter;
    // The statement is asked for without an order clause, because the grid sorts for itself. For
    // sales that is the chosen measure from the largest down, with the key column settling ties so
    // that equal groups keep a fixed order.
    const Select s = Summary::group(m_source, k, {});
    list->setColumns(columns);
    list->setQuery(s.sql, s.binds, s.keyColumn);
    // the grid's order: the chart measure's, the sales summary only (the purchases' has none)
    if (m_source.hasCost)
        list->sql()->setSortOrder({qMakePair(Summary::measureField(measure()), Qt::DescendingOrder),
                                   qMakePair(s.keyColumn, Qt::AscendingOrder)});
    // Both members freeze the key of this search: the chart and the print button go by them, so
    // checking another key changes neither until the next search.
    m_searchedKey = k;
    m_printedGrouping = int(k);
    buildChart();
}

// Takes the key from the last search but the measure from the buttons as they are now. Everything
// from an earlier drawing is removed first, since the chart and its series are reused.
void Ttj_fl_frm::buildChart()
{
    const Summary::Key k = m_searchedKey;
    const Summary::Measure m = measure();
    const Select s = Summary::topTen(m_source, k, m);
    const QString labelField = k == Summary::Key::Date ? QStringLiteral("rq") : Summary::keyCaption(m_source, k);
    // Without costs there is no 毛利 field to read, so Profit would fall back to the amount field.
    const QString valueField = Summary::measureField(m_source.hasCost || m != Summary::Measure::Profit ? m
                                                                                                      : Summary::Measure::Amount);
    // Clearing the series also deletes its old bar set.
    series->clear();
    // removeAxis hands the axis back to the caller, hence the delete. axes() returns a list of its
    // own, so removing axes does not disturb the loop. Axes left in place would pile up with each
    // drawing.
    for (QAbstractAxis* a : chart->axes())
        chart->removeAxis(a), delete a;
    auto* set = new QBarSet(valueField);
    set->setLabelColor(Qt::black);   // the values above the bars
    QStringList labels;
    m_bars.clear();
    QSqlQuery q = Sql::query(dm().db(), s.sql, s.binds);
    // Starting both at zero keeps the base line of the bars on the axis. Values of 300 and 120
    // give 0 to 300; a loss of 50 among them lowers the start to -50.
    double low = 0, high = 0;
    while (q.next()) {
        const double v = q.value(valueField).toDouble();
        set->append(v);
        low = std::min(low, v);
        high = std::max(high, v);
        const QString label = q.value(labelField).toString();
        // Keeps the label as read, without the padding added below, so bars() returns the plain
        // names.
        m_bars << label + QLatin1Char('=') + NumberText::trimZeros(QString::number(v, 'f', 4));
        // the axis keeps one bar per distinct, non-empty text: an empty name (a code without its
        // record) or a name two keys share gets zero-width spaces, so every bar keeps its label
        QString shown = label;
        // The test repeats after each added space, so a third bar with the same name ends up with
        // two spaces and still differs from the second.
        while (shown.isEmpty() || labels.contains(shown))
            shown += QChar(0x200B);
        labels << shown;
    }
    // The series takes ownership of the set, which is why the next clear can delete it.
    series->append(set);
    series->setLabelsFormat(QStringLiteral("@value"));
    auto* x = new QBarCategoryAxis;
    x->append(labels);
    // An axis must belong to the chart before a series can be attached to it; the same order holds
    // for the value axis below.
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    // With a highest amount of 300 the range asked for is 0 to 330, which ChartAxis rounds to 0 to
    // 350 in steps of 50. With no rows the range is empty and is widened to 0 to 1.
    auto* y = new QValueAxis;
    // room for the values beyond the bars' ends; a count of goods steps by whole units
    ChartAxis::apply(y, low * 1.1, high * 1.1,
                     valueField == Summary::measureField(Summary::Measure::Quantity) ? ChartAxis::Steps::Whole
                                                                                      : ChartAxis::Steps::Any);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    const QString caption = k == Summary::Key::Date ? QStringLiteral("日期") : Summary::keyCaption(m_source, k);
    chart->setTitle(caption + QStringLiteral("前10名排行"));
}

QStringList Ttj_fl_frm::bars() const { return m_bars; }

// The prefixes 从： and 到： are part of the date values. The dates are read from the edits at the
// time of the call.
ReportVariables Ttj_fl_frm::reportVariables() const
{
    ReportVariables v;
    v.insert(QStringLiteral("开始日期"), QStringLiteral("从： ") + fromDate->date().toString(QStringLiteral("yyyy-MM-dd")));
    v.insert(QStringLiteral("结束日期"), QStringLiteral("到： ") + toDate->date().toString(QStringLiteral("yyyy-MM-dd")));
    v.insert(QStringLiteral("公司名称"), StatisticsParts::company());
    v.insert(QStringLiteral("业务员名称"), StatisticsParts::printingSalesperson());
    return v;
}

// The number selects three things that must agree: the template file, the dataset name and the
// key. Grouping 2 uses 销售统计qry2.fr3, frxDBDataset2 and Key::Product. It must be a valid
// Summary::Key value, 0 to 4, as the cast does not check it.
void Ttj_fl_frm::print(int grouping, bool design)
{
    const QString file = QStringLiteral("销售统计qry%1.fr3").arg(grouping);
    // the rows of the grouping asked for over the facts in the work table
    const Select s = Summary::group(m_source, Summary::Key(grouping), Summary::rankOrderFor(measure()));
    // The rows are ranked by the measure checked now, in the statement itself, because the sorting
    // of the grid does not reach this query. Design and preview get the same rows and variables.
    const ReportDataset rows = queryDataset(QStringLiteral("frxDBDataset%1").arg(grouping), s.sql, s.binds);
    if (design)
        ReportHost::current().designReport(file, {rows}, reportVariables(), this);
    else
        ReportHost::current().previewReport(file, {rows}, reportVariables(), this);
}
