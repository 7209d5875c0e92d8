/*
 * Lists single sales or purchase facts for a date range and a kind, narrowed by the node selected
 * in the tree of the current tab. The constructor builds the product tree in one of two forms,
 * chosen by a setting, plus two master trees that stay empty until their tab is selected. query()
 * combines dates, kind() and filter() into one select, adjusts the columns and layout section to
 * the tab, and fills the shared grid. Changing the tab does not query, so the grid keeps the
 * previous result until the query button or a double-click on a tree.
 */
#include "tj_mx_frm.h"

#include "StatisticsParts.h"
#include "core/Sql.h"
#include "core/SlotGuard.h"
#include "core/SqlListModel.h"
#include "core/TdmLookups.h"
#include "framework/DataGrid.h"
#include "framework/FormLook.h"
#include "framework/GridList.h"
#include "framework/ReportHost.h"
#include "framework/plmDBTreeView.h"
#include "masterdata/forms/CataTree.h"
#include "stock/StockQueries.h"
#include "core/FieldCaptions.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSplitter>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Statistics;

namespace {
bool isSales(const FactSource& s) { return s.side == Side::Sales; }
// Base name of the templates: the print buttons append ".fr3" to it, and the cross-tab menu
// receives it without the extension.
QString family(const FactSource& s)
{
    return isSales(s) ? QStringLiteral("复件统计天月销售") : QStringLiteral("复件统计天月进货");
}
// What this role holds depends on the tree: the bianhao of a record in the master trees, a column
// name on the top nodes of the grouping tree, and an empty string on the "全部" root. filter() reads
// it back under the same assumptions.
constexpr int CodeRole = Qt::UserRole;
}

// The source is held by reference and used by each later query, so it must outlive the form.
Ttj_mx_frm::Ttj_mx_frm(const FactSource& source, QWidget* parent) : QDialog(parent), m_source(source)
{
    const bool sales = isSales(source);
    setObjectName(sales ? QStringLiteral("tj_mx_frm") : QStringLiteral("tj_jhmx_frm"));
    setWindowTitle(sales ? QStringLiteral("统计销售明细") : QStringLiteral("统计进货明细"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    // Read once per form, with true as the default. It decides which product tree is created; the
    // other pointer stays null, and filter() tells the modes apart by testing categoryTree.
    m_categoryMode = dm().settings().readBool(QStringLiteral("othertreeview"), QStringLiteral("tree2"), true);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    banner = StatisticsParts::banner(this);
    box->addWidget(banner);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 4, 8, 4);
    const QDate today = QDate::currentDate();
    fromDate = StatisticsParts::dateEdit(this, "DateTimePicker1", today);
    toDate = StatisticsParts::dateEdit(this, "DateTimePicker2", today);
    bar->addWidget(new QLabel(QStringLiteral("从："), this));
    bar->addWidget(fromDate);
    bar->addWidget(new QLabel(QStringLiteral("到："), this));
    bar->addWidget(toDate);
    auto* kinds = new QGroupBox(QStringLiteral("选择类型"), this);
    kinds->setObjectName(QStringLiteral("RzRadioGroup1"));
    auto* kl = new QHBoxLayout(kinds);
    // The order of these texts is part of the logic: kind() casts the index of the checked button
    // straight to Kind. A text inserted or moved here needs the same change in that enum.
    const QStringList kindTexts = sales ? QStringList{QStringLiteral("销售"), QStringLiteral("退货"), QStringLiteral("实际销售")}
                                        : QStringList{QStringLiteral("进货"), QStringLiteral("退货"), QStringLiteral("实际进货")};
    for (const QString& t : kindTexts) {
        auto* b = new QRadioButton(t, kinds);
        kindButtons << b;
        kl->addWidget(b);
    }
    // One button is checked from the start, so the query on the first show already has a definite
    // kind, that of index 0.
    kindButtons.first()->setChecked(true);
    bar->addWidget(kinds);
    queryButton = StatisticsParts::button(this, "RzBitBtn1", QStringLiteral("查询"));
    printButton = StatisticsParts::button(this, sales ? "RzBitBtn2" : "RzBitBtn3", QStringLiteral("打印"));
    designButton = StatisticsParts::button(this, sales ? "RzBitBtn3" : "RzBitBtn2", QStringLiteral("打印设计"));
    exportButton = StatisticsParts::button(this, sales ? "RzBitBtn6" : "RzBitBtn7", QStringLiteral("导出xls"));
    auto* menuButton = new QToolButton(this);
    menuButton->setObjectName(QStringLiteral("RzMenuButton1"));
    menuButton->setText(QStringLiteral("统计打印"));
    menuButton->setPopupMode(QToolButton::InstantPopup);
    menuButton->setMenu(StatisticsParts::crossTabMenu(this, source, family(source),
                                                      [this](const QString& t, bool design) { print(t, design); }));
    for (QWidget* w : std::initializer_list<QWidget*>{queryButton, printButton, designButton, menuButton, exportButton})
        bar->addWidget(w);
    bar->addStretch(1);
    box->addLayout(bar);

    auto* split = new QSplitter(Qt::Horizontal, this);
    pages = new QTabWidget(split);
    pages->setObjectName(QStringLiteral("RzPageControl1"));
    // The product tree has to be the first tab in both modes, since filter() and query() identify
    // the tabs by index: 0 product, 1 party, 2 salesperson.
    if (m_categoryMode) {
        categoryTree = new TplmDBTreeView(pages);
        categoryTree->setObjectName(QStringLiteral("tv"));
        LoadCataTree(categoryTree);
        pages->addTab(categoryTree, QStringLiteral("按商品"));
        connect(categoryTree, &QTreeWidget::itemDoubleClicked, this, [this] { guarded([&] { query(); }); });
    } else {
        groupingTree = new QTreeWidget(pages);
        groupingTree->setObjectName(QStringLiteral("RzTreeView1"));
        groupingTree->setHeaderHidden(true);
        buildGroupingTree();
        pages->addTab(groupingTree, QStringLiteral("按商品"));
        connect(groupingTree, &QTreeWidget::itemDoubleClicked, this, [this] { guarded([&] { query(); }); });
    }
    partyTree = masterTree("RzTreeView2", source.partyTable);
    pages->addTab(partyTree, sales ? QStringLiteral("按客户") : QStringLiteral("按供货商"));
    salespersonTree = masterTree("RzTreeView3", QStringLiteral("yewuyuan"));
    pages->addTab(salespersonTree, QStringLiteral("按经办人"));
    // Fills a master tree when its tab is selected. The product tree can also pass the cast to
    // QTreeWidget, so the pointer comparison is what keeps it out of fillMasterTree().
    connect(pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (auto* tree = qobject_cast<QTreeWidget*>(pages->widget(index)); tree && (tree == partyTree || tree == salespersonTree))
            guarded([&] { fillMasterTree(tree); });
    });
    // This must come after the connect above: the currentChanged it raises is what fills the
    // supplier tree. Selected earlier, the tab would open with nothing but its root node.
    if (!sales)
        pages->setCurrentIndex(1);   // the purchase detail opens on its suppliers

    grid = new DataGrid(split);
    grid->setObjectName(QStringLiteral("DBGridEh1"));
    grid->setReadOnly(true);
    list = new GridList(grid, GridList::Rows::Sql, QStringLiteral("factkey"));
    // The false matches the initial value of m_commission. query() replaces the columns only when
    // that flag changes, so the two must start out in agreement.
    list->setColumns(StatisticsParts::detailColumns(source, false));
    grid->setFooterVisible(true);
    grid->setFooterCaption(QString());   // "合计：" stands under the product name
    list->ownPopupOnly();
    list->addPopupAction(QStringLiteral("N1"), QStringLiteral("保存布局"), [this] { list->saveLayout(); });
    list->addPopupAction(QStringLiteral("N6"), QStringLiteral("显示过滤"), [this] { grid->setFilterRowVisible(true); });
    // The filter is cleared before its row is hidden, so that no condition is left in a row the
    // user can no longer see.
    list->addPopupAction(QStringLiteral("N7"), QStringLiteral("取消过滤"), [this] {
        grid->clearFilterRow();
        grid->setFilterRowVisible(false);
    });
    // Pages go in before the grid, which makes the grid index 1. It alone gets a stretch factor,
    // so extra width goes to the grid and the trees stay near their 270 pixels.
    split->addWidget(pages);
    split->addWidget(grid);
    split->setSizes({270, 1000});
    split->setStretchFactor(1, 1);
    box->addWidget(split, 1);

    new FormActivation(this, [this] { guarded([&] { list->restoreLayout(); }); });
    connect(queryButton, &QPushButton::clicked, this, [this] { guarded([&] { query(); }); });
    connect(printButton, &QPushButton::clicked, this,
            [this] { guarded([&] { print(family(m_source) + QStringLiteral(".fr3"), false); }); });
    connect(designButton, &QPushButton::clicked, this,
            [this] { guarded([&] { print(family(m_source) + QStringLiteral(".fr3"), true); }); });
    connect(exportButton, &QPushButton::clicked, this, [this] {
        guarded([&] {
            // Before a query has opened the list there is nothing to export, and the click does
            // nothing.
            if (list->sql()->isOpen())
                grid->exportInteractive(windowTitle());
        });
    });
}

// Creates a tree with just the "全部" root and notes the table name in a dynamic property for
// fillMasterTree(). The root is made current, and as it has no parent, filter() reads it as no
// restriction.
QTreeWidget* Ttj_mx_frm::masterTree(const char* name, const QString& table)
{
    auto* tree = new QTreeWidget(this);
    tree->setObjectName(QLatin1String(name));
    tree->setHeaderHidden(true);
    auto* root = new QTreeWidgetItem(tree, {QStringLiteral("全部")});
    root->setData(0, CodeRole, QString());
    tree->setCurrentItem(root);
    // the names come when the page is first shown (fillMasterTree): tens of thousands of
    // customers took half a second of every open of the form
    tree->setProperty("masterTable", table);
    connect(tree, &QTreeWidget::itemDoubleClicked, this, [this] { guarded([&] { query(); }); });
    return tree;
}

// Loads the names once per tree, as children of the root. The "filled" mark is set at the very
// end, so a load cut short by an exception is tried again at the next change to that tab. Once it
// is set, records added to the table later do not appear in this form.
void Ttj_mx_frm::fillMasterTree(QTreeWidget* tree)
{
    QTreeWidgetItem* root = tree->topLevelItem(0);
    if (tree->property("filled").toBool() || !root)
        return;
    // the table is one of the fixed master tables (khinfo, gy, yewuyuan)
    const QString table = tree->property("masterTable").toString();
    // A table name cannot be bound as an SQL parameter, so it is put into the text. That is why it
    // has to come from the fixed names given to masterTree() and not from input.
    QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT bianhao, mingcheng FROM %1 ORDER BY bianhao").arg(table));
    while (q.next()) {
        auto* item = new QTreeWidgetItem(root, {q.value(1).toString()});
        item->setData(0, CodeRole, q.value(0).toString());
    }
    tree->expandAll();
    tree->setProperty("filled", true);
}

// Makes one top node per grouping field and one child per value found for it. The child carries
// just its text; the column it belongs to sits on the parent, where filter() looks it up.
void Ttj_mx_frm::buildGroupingTree()
{
    groupingTree->clear();
    for (const StockQueries::Attribute& a : StockQueries::groupingFields()) {
        auto* top = new QTreeWidgetItem(groupingTree,
                                        {FieldCaptions::caption(QStringLiteral("sp"), a.column, a.builtInCaption)});
        top->setData(0, CodeRole, a.column);
        for (const QString& v : StockQueries::groupingValues(a.column))
            new QTreeWidgetItem(top, {v});
        // After the loop the last top node is current. It has no parent, so the first query runs
        // without an attribute filter.
        groupingTree->setCurrentItem(top);
    }
}

void Ttj_mx_frm::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        if (!m_created) {
            // Runs while m_created is still false, so query() skips its own restoreLayout() and
            // leaves the first restore to the FormActivation callback.
            guarded([&] { query(); });
            m_created = true;
        }
        FormLook::fitToWorkArea(this);
        FormLook::showBanner(banner);
    }
    QDialog::showEvent(event);
}

// Turns the position of the checked button into the enum value: the third button has index 2 and
// gives Kind(2). The fallback covers the case that no button is checked.
Kind Ttj_mx_frm::kind() const
{
    for (int i = 0; i < kindButtons.size(); ++i)
        if (kindButtons.at(i)->isChecked())
            return Kind(i);
    return Kind::Lines;
}

Filter Ttj_mx_frm::filter() const
{
    switch (pages->currentIndex()) {
    case 0:
        if (categoryTree)
            return Filter::category(cataKeyOf(categoryTree->currentItem()));
        // A node with a parent is a value, so the filter pairs the parent's column with the node's
        // text: a child "A" below the node of column x gives attribute(x, "A"). Top nodes and an
        // empty selection give no filter.
        if (const QTreeWidgetItem* item = groupingTree->currentItem(); item && item->parent())
            return Filter::attribute(item->parent()->data(0, CodeRole).toString(), item->text(0));
        return Filter::none();
    case 1:
        // Filters by the stored code and not by the visible name, so two parties with the same
        // name stay apart.
        if (const QTreeWidgetItem* item = partyTree->currentItem(); item && item->parent())
            return Filter::party(item->data(0, CodeRole).toString());
        return Filter::none();
    case 2:
        if (const QTreeWidgetItem* item = salespersonTree->currentItem(); item && item->parent())
            return Filter::salesperson(item->data(0, CodeRole).toString());
        return Filter::none();
    }
    return Filter::none();
}

// The order matters: columns and layout section are set for the current tab before the rows are
// shown, and the saved layout is applied last, on top of both.
void Ttj_mx_frm::query()
{
    const Select s = factRows(m_source, kind(), {fromDate->date(), toDate->date()}, filter(), Names::Detail);
    // Index 2 is the salesperson tab. Purchases do not get the commission columns there, since the
    // side is tested as well.
    const bool commission = isSales(m_source) && pages->currentIndex() == 2;
    if (commission != m_commission) {
        m_commission = commission;
        list->setColumns(StatisticsParts::detailColumns(m_source, commission));
    }
    // each page keeps its grid's layout in a section of its own, as its three grids did
    const QString section = objectName() + QStringLiteral("DBGridEh%1").arg(pages->currentIndex() + 1);
    // Compared before setLayoutSection(), because afterwards the two names would be equal and a
    // change of tab would go unnoticed. On the salesperson tab of the sales form the section is
    // "tj_mx_frmDBGridEh3".
    const bool otherPage = grid->layoutSection() != section;
    grid->setLayoutSection(section);
    StatisticsParts::showRows(list, s);
    if (otherPage && m_created)
        list->restoreLayout();
}

ReportDataset Ttj_mx_frm::reportRows() const { return list->dataset(ReportNames::ListRows); }

ReportVariables Ttj_mx_frm::reportVariables() const
{
    // The mode is fixed to Month because this form works with a from and a to date, even when both
    // name the same day.
    return Statistics::reportVariables(ReportMode::Month, {fromDate->date(), toDate->date()}, StatisticsParts::company(),
                                       StatisticsParts::printingSalesperson());
}

// The template name comes from the print buttons or from the cross-tab menu; in both cases the
// report gets the rows of the last query, and the flag chooses between designer and preview.
void Ttj_mx_frm::print(const QString& templateFile, bool design)
{
    if (design)
        ReportHost::current().designReport(templateFile, {reportRows()}, reportVariables(), this);
    else
        ReportHost::current().previewReport(templateFile, {reportRows()}, reportVariables(), this);
}
