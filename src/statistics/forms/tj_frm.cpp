/*
 * Shows the facts of one side, sales or purchases, for a single day or a date range, using two tab
 * pages above one shared grid. The fact source passed to the constructor picks the titles, object
 * names, columns, templates and settings key. On the first show the stored page is selected and
 * query() runs; it takes the mode from the current tab, derives the period from that mode and
 * fills the list. Printing and export then work on the rows of that last query, and m_mode keeps
 * the mode it ran with.
 */
#include "tj_frm.h"

#include "StatisticsParts.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "core/SqlListModel.h"
#include "core/TdmLookups.h"
#include "framework/DataGrid.h"
#include "framework/FormLook.h"
#include "framework/GridList.h"
#include "framework/ReportHost.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Statistics;

namespace {
bool isSales(const FactSource& s) { return s.side == Side::Sales; }
QString family(const FactSource& s) { return isSales(s) ? QStringLiteral("统计天月销售") : QStringLiteral("统计天月进货"); }
// Both sides keep their default page in the settings section "tj_frm" and differ in the key alone,
// so neither overwrites the choice of the other. FormCreate() reads the value and makeDefault()
// writes it; both must take the key from here.
QString defaultKey(const FactSource& s) { return isSales(s) ? QStringLiteral("pageindex") : QStringLiteral("tj_jh_frm"); }
}

// The source is kept as a reference and read again by later queries and prints, so it must outlive
// the form.
Ttj_frm::Ttj_frm(const FactSource& source, QWidget* parent) : QDialog(parent), m_source(source)
{
    const bool sales = isSales(source);
    setObjectName(sales ? QStringLiteral("tj_frm") : QStringLiteral("tj_jh_frm"));
    setWindowTitle(sales ? QStringLiteral("实际销售报表") : QStringLiteral("实际进货报表"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    pages = new QTabWidget(this);
    pages->setObjectName(sales ? QStringLiteral("RzPageControl2") : QStringLiteral("RzPageControl1"));
    const QDate today = QDate::currentDate();
    // The pickers must exist before buildPage() runs, because it places them in the layouts of the
    // pages.
    dayDate = StatisticsParts::dateEdit(this, "DateTimePicker1", today);
    fromDate = StatisticsParts::dateEdit(this, "DateTimePicker2", today.addMonths(-1));
    toDate = StatisticsParts::dateEdit(this, "DateTimePicker3", today);
    pages->addTab(buildPage(0), QStringLiteral("日报表"));
    pages->addTab(buildPage(1), QStringLiteral("月报表"));
    // The tabs are held at the height they ask for, and the grid, added with stretch 1, takes the
    // rest of the window.
    pages->setFixedHeight(pages->sizeHint().height());
    box->addWidget(pages);

    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("DBGridEh1"));
    grid->setReadOnly(true);
    box->addWidget(grid, 1);
    list = new GridList(grid, GridList::Rows::Sql, QStringLiteral("factkey"));
    list->setColumns(StatisticsParts::reportColumns(source));
    grid->setFooterVisible(true);
    grid->setFooterCaption(QString());   // "合计：" stands under the product name
    list->ownPopupOnly();
    list->addPopupAction(QStringLiteral("N1"), QStringLiteral("保存布局"), [this] { list->saveLayout(); });

    new FormActivation(this, [this] { guarded([&] { list->restoreLayout(); }); });
    // Connected after both addTab() calls, since adding the first tab already emits
    // currentChanged. The m_created test also holds back the signal raised when FormCreate()
    // selects page 1, so opening the form runs one query instead of two.
    connect(pages, &QTabWidget::currentChanged, this, [this] {
        if (m_created)
            guarded([&] { query(); });
    });
}

// Builds page 0 (one date) or page 1 (from and to) and stores its find button and default label in
// the day or month members. The constructor has to call it once per page, or one set of those
// pointers stays unset.
QWidget* Ttj_frm::buildPage(int page)
{
    const bool sales = isSales(m_source);
    auto* w = new QWidget(this);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    QLabel* b = StatisticsParts::banner(w);
    m_banners << b;
    v->addWidget(b);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 4, 8, 4);
    v->addLayout(bar);
    if (page == 0) {
        bar->addWidget(new QLabel(QStringLiteral("日期："), w));
        bar->addWidget(dayDate);
    } else {
        bar->addWidget(new QLabel(QStringLiteral("从："), w));
        bar->addWidget(fromDate);
        bar->addWidget(new QLabel(QStringLiteral("到："), w));
        bar->addWidget(toDate);
    }
    // the object names of the two pages' buttons as each form has them
    const char* find = page == 0 ? (sales ? "RzBitBtn1" : "RzBitBtn4") : (sales ? "RzBitBtn2" : "RzBitBtn5");
    const char* exp = page == 0 ? (sales ? "RzBitBtn8" : "RzBitBtn7") : (sales ? "RzBitBtn7" : "RzBitBtn8");
    const char* prn = page == 0 ? (sales ? "RzBitBtn5" : "RzBitBtn2") : (sales ? "RzBitBtn4" : "RzBitBtn1");
    const char* des = page == 0 ? "RzBitBtn3" : "RzBitBtn6";
    QPushButton* findButton = StatisticsParts::button(w, find, QStringLiteral("查找"));
    QPushButton* exportButton = StatisticsParts::button(w, exp, QStringLiteral("导出xls"));
    QPushButton* printButton = StatisticsParts::button(w, prn, QStringLiteral("打印"));
    QPushButton* designButton = StatisticsParts::button(w, des, QStringLiteral("打印设计"));
    auto* menuButton = new QToolButton(w);
    menuButton->setObjectName(page == 0 ? QStringLiteral("RzMenuButton1") : QStringLiteral("RzMenuButton2"));
    menuButton->setText(QStringLiteral("统计打印"));
    menuButton->setPopupMode(QToolButton::InstantPopup);
    // A menu entry passes its own template name and a design flag to print(), the same path the
    // two print buttons take with listTemplate().
    menuButton->setMenu(StatisticsParts::crossTabMenu(this, m_source, family(m_source),
                                                      [this](const QString& t, bool design) { print(t, design); }));
    auto* defaultLabel = new QLabel(QStringLiteral("设置成默认"), w);
    defaultLabel->setObjectName(QLatin1String(page == 0 ? (sales ? "RzLabel3" : "RzLabel5") : (sales ? "RzLabel2" : "RzLabel7")));
    defaultLabel->setStyleSheet(QStringLiteral("color: red;"));
    defaultLabel->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so eventFilter() turns a mouse release on the label into a
    // makeDefault() call.
    defaultLabel->installEventFilter(this);
    for (QWidget* x : std::initializer_list<QWidget*>{findButton, exportButton, printButton, designButton, menuButton})
        bar->addWidget(x);
    bar->addStretch(1);
    bar->addWidget(defaultLabel);
    (page == 0 ? dayFindButton : monthFindButton) = findButton;
    (page == 0 ? dayDefaultLabel : monthDefaultLabel) = defaultLabel;
    connect(findButton, &QPushButton::clicked, this, [this] { guarded([&] { query(); }); });
    connect(exportButton, &QPushButton::clicked, this, [this] {
        guarded([&] {
            if (list->sql()->isOpen())
                grid->exportInteractive(windowTitle());
        });
    });
    connect(printButton, &QPushButton::clicked, this, [this] { guarded([&] { print(listTemplate(), false); }); });
    connect(designButton, &QPushButton::clicked, this, [this] { guarded([&] { print(listTemplate(), true); }); });
    return w;
}

void Ttj_frm::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. They must not start the first load or resize a window the user has arranged.
    if (!event->spontaneous()) {
        if (!m_created) {
            guarded([&] { FormCreate(); });
            m_created = true;
        }
        FormLook::fitToWorkArea(this);
        for (QLabel* b : m_banners)
            FormLook::showBanner(b);
    }
    QDialog::showEvent(event);
}

// No button is checked, so a right click on a label counts as well. Returning true ends the event
// here; other events go on to QDialog.
bool Ttj_frm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && (watched == dayDefaultLabel || watched == monthDefaultLabel)) {
        guarded([&] { makeDefault(watched == dayDefaultLabel ? 0 : 1); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Ttj_frm::FormCreate()
{
    const int page = dm().settings().readInteger(QStringLiteral("tj_frm"), defaultKey(m_source), 0);
    // A stored value other than 1 leads to page 0: a 7 opens the day page, as does the default of
    // 0.
    pages->setCurrentIndex(page == 1 ? 1 : 0);
    query();
}

// Follows the mode of the last query, not the tab now in front. A day is expressed as a range with
// equal ends, so 5 March becomes {5 March, 5 March}.
Period Ttj_frm::period() const
{
    if (m_mode == ReportMode::Day)
        return {dayDate->date(), dayDate->date()};
    return {fromDate->date(), toDate->date()};
}

void Ttj_frm::query()
{
    // The mode has to be set before period() is called below, or the facts would be fetched for
    // the dates of the page queried before.
    m_mode = pages->currentIndex() == 1 ? ReportMode::Month : ReportMode::Day;
    const Select s = factRows(m_source, Kind::Both, period(), Filter::none());
    StatisticsParts::showRows(list, s);
}

// Leaves the page now shown alone; the stored value takes effect when a new form of the same side
// is first shown.
void Ttj_frm::makeDefault(int page)
{
    if (dm().settings().writeInteger(QStringLiteral("tj_frm"), defaultKey(m_source), page))
        Prompt::show(QStringLiteral("修改成功"));
    else
        Prompt::current().error(QStringLiteral("设置保存失败"));
}

QString Ttj_frm::listTemplate() const { return family(m_source) + QStringLiteral(".fr3"); }

ReportDataset Ttj_frm::reportRows() const { return list->dataset(ReportNames::ListRows); }

ReportVariables Ttj_frm::reportVariables() const
{
    // the dates as the pickers show them now, the mode of the last query
    const Period dates = m_mode == ReportMode::Day ? Period{dayDate->date(), dayDate->date()}
                                                   : Period{fromDate->date(), toDate->date()};
    // The Statistics:: prefix is needed despite the using directive, because inside the class the
    // plain name finds the member function and hides the free one.
    return Statistics::reportVariables(m_mode, dates, StatisticsParts::company(), StatisticsParts::printingSalesperson());
}

void Ttj_frm::print(const QString& templateFile, bool design)
{
    if (design)
        ReportHost::current().designReport(templateFile, {reportRows()}, reportVariables(), this);
    else
        ReportHost::current().previewReport(templateFile, {reportRows()}, reportVariables(), this);
}
