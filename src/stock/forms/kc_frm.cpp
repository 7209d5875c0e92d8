/*
 * Shows stock per product and warehouse, and starts counting, purging, printing and export from
 * that list. Two members hold its state: m_query selects the rows and m_filter narrows them. The
 * search, tree and filter actions replace one or both and then call apply(), which builds one SQL
 * statement from the two and hands it to the list. Other dialogs reach the current row through
 * productCode(), warehouseCode() and quantity(), so it must still be the intended row when they
 * are opened.
 */
#include "kc_frm.h"

#include "core/FieldCaptions.h"
#include "core/ListQuery.h"
#include "core/Prompt.h"
#include "core/ReportData.h"
#include "core/SlotGuard.h"
#include "core/SqlListModel.h"
#include "core/TdmLookups.h"
#include "framework/DataGrid.h"
#include "framework/FormCatalog.h"
#include "framework/FormLook.h"
#include "framework/GridList.h"
#include "framework/ReportHost.h"
#include "framework/plmDBTreeView.h"
#include "masterdata/forms/CataTree.h"
#include "stock/StockLedger.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
using F = GridColumn::Format;
const QString kTemplate = QStringLiteral("库存.fr3");

// Builds the columns in display order. Headings come from FieldCaptions, which is given a built-in
// word along with the table and field; the two computed columns at the end have fixed headings.
GridColumns stockColumns(bool amounts)
{
    using FieldCaptions::caption;
    GridColumns c{
        GridColumn("ckmingcheng", caption("ck", "mingcheng", "仓库名称"), 100).text(QStringLiteral("合计：")),
        GridColumn("sptiaoxingma", caption("sp", "tiaoxingma", "条形码"), 110),
        GridColumn("spmingcheng", caption("sp", "mingcheng", "商品名称"), 140).count(),
        GridColumn("spguige", caption("sp", "guige", "规格"), 80),
        GridColumn("spxinghao", caption("sp", "xinghao", "型号"), 80),
        GridColumn("kcshuliang", caption("kc", "kcshuliang", "库存数量"), 80, F::Number).sum(),
        GridColumn("spavgprice", caption("sp", "avgPrice", "移动平均价"), 90, F::Money),
        GridColumn("spyanse", caption("sp", "yanse", "颜色"), 60),
        GridColumn("spdanwei", caption("sp", "danwei", "单位"), 50),
    };
    // without the right the amount is no column at all: no layout or "显示全部列" brings it back
    if (amounts)
        c << GridColumn("kcjine", QStringLiteral("库存金额"), 100, F::Money).sum();
    c << GridColumn("czsj", QStringLiteral("默认售价"), 80, F::Money);
    return c;
}

// Makes a button whose object name is the given Latin-1 name. Auto-default is off because Enter in
// the serial or search edit would otherwise also press a button of the dialog.
QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}
}

Tkc_frm::Tkc_frm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("kc_frm"));
    setWindowTitle(QStringLiteral("库存查看"));
    m_amounts = StockQueries::mayShowAmounts();
    const IniFile& ini = dm().settings();
    // Decides which of the two trees is built. The other pointer stays null, so code outside the
    // constructor has to test tv before using it.
    const bool categoryMode = ini.readBool(QStringLiteral("othertreeview"), QStringLiteral("tree2"), true);

    auto* root = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("查看库存"), this);
    title->setObjectName(QStringLiteral("RzLabel2"));
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    title->setFont(big);
    root->addWidget(title);

    auto* bar1 = new QHBoxLayout;
    serialLabel = new QLabel(FieldCaptions::serialWord() + QStringLiteral("："), this);
    serialLabel->setObjectName(QStringLiteral("RzLabel1"));
    serialEdit = new QLineEdit(this);
    serialEdit->setObjectName(QStringLiteral("RzEdit1"));
    // The edit takes more than the search limit, so that an overlong serial reaches the check in
    // findBySerial() and is answered with a message instead of being cut off silently.
    serialEdit->setMaxLength(ListQuery::MaxSearchLength * 4);
    warehouseCombo = new QComboBox(this);
    warehouseCombo->setObjectName(QStringLiteral("RzComboBox1"));
    queryButton = button(this, "ck", QStringLiteral("查看"));
    allButton = button(this, "qb", QStringLiteral("全部"));
    bar1->addWidget(serialLabel);
    bar1->addWidget(serialEdit, 1);
    bar1->addWidget(new QLabel(QStringLiteral("仓库："), this));
    bar1->addWidget(warehouseCombo, 1);
    bar1->addWidget(queryButton);
    bar1->addWidget(allButton);
    root->addLayout(bar1);

    auto* bar2 = new QHBoxLayout;
    attributeCombo = new QComboBox(this);
    attributeCombo->setObjectName(QStringLiteral("RzComboBox2"));
    // The column name travels as item data; runSearch() reads that and not the caption, so
    // captions can differ without affecting the search.
    for (const auto& a : StockQueries::searchFields())
        attributeCombo->addItem(FieldCaptions::caption(QStringLiteral("sp"), a.column, a.builtInCaption), a.column);
    searchEdit = new QLineEdit(this);
    searchEdit->setObjectName(QStringLiteral("RzEdit3"));
    searchButton = button(this, "RzBitBtn1", QStringLiteral("检索"));
    defaultButton = button(this, "RzLabel4", QStringLiteral("显示为默认："));
    defaultButton->setFlat(true);
    defaultButton->setCursor(Qt::PointingHandCursor);
    cancelButton = button(this, "RzBitBtn2", QStringLiteral("取消"));
    bar2->addWidget(defaultButton);
    bar2->addWidget(attributeCombo);
    bar2->addWidget(searchEdit, 1);
    bar2->addWidget(searchButton);
    bar2->addWidget(cancelButton);
    root->addLayout(bar2);

    auto* bar3 = new QHBoxLayout;
    countListButton = button(this, "RzBitBtn3", QStringLiteral("盘点明细"));
    printButton = button(this, "RzBitBtn4", QStringLiteral("打印"));
    designButton = button(this, "RzBitBtn5", QStringLiteral("打印设计"));
    exportButton = button(this, "RzBitBtn6", QStringLiteral("导出xls"));
    purgeButton = button(this, "RzBitBtn7", QStringLiteral("去除零库存商品"));
    detailButton = button(this, "RzBitBtn9", QStringLiteral("详细"));
    detailButton->hide();
    closeButton = button(this, "RzBitBtn8", QStringLiteral("退出"));
    for (QPushButton* b : {countListButton, printButton, designButton, exportButton, purgeButton, detailButton})
        bar3->addWidget(b);
    bar3->addStretch(1);
    bar3->addWidget(closeButton);
    root->addLayout(bar3);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("mainSplitter"));
    if (categoryMode) {
        tv = new TplmDBTreeView(split);
        tv->setObjectName(QStringLiteral("tv"));
        LoadCataTree(tv);
        connect(tv, &QTreeWidget::itemClicked, this, [this] { guarded([&] { queryByCategory(); }); });
    } else {
        groupingTree = new QTreeWidget(split);
        groupingTree->setObjectName(QStringLiteral("RzTreeView1"));
        groupingTree->setHeaderHidden(true);
        groupingTree->setToolTip(QStringLiteral("这只是显示过滤功能"));
        buildGroupingTree();
        connect(groupingTree, &QTreeWidget::itemClicked, this,
                [this](QTreeWidgetItem* item) { guarded([&] { groupingClicked(item); }); });
    }
    // Created after the tree, the grid is the second pane; the stretch factor for index 1 below
    // relies on this order and gives extra width to the grid.
    grid = new DataGrid(split);
    grid->setObjectName(QStringLiteral("DBGridEh1"));
    split->addWidget(grid);
    split->setStretchFactor(1, 1);
    // a stored width of the product list's tree applies here too
    const int treeWidth = ini.readInteger(QStringLiteral("otherwidth"), QStringLiteral("sp_tv"), 0);
    // A stored 0 counts as no width and gives 180. QSplitter fits the sizes to the space there is,
    // so 1000 only stands for a large share.
    split->setSizes({treeWidth != 0 ? treeWidth : 180, 1000});
    root->addWidget(split, 1);

    list = new GridList(grid, GridList::Rows::Sql, StockQueries::Select::keyColumn());
    list->setColumns(stockColumns(m_amounts));
    grid->setFooterVisible(true);
    list->ownPopupOnly();
    countAction = list->addPopupAction(QStringLiteral("N1"), QStringLiteral("库存盘点"), [this] { openCount(); });
    // Without the counting form in the catalog the action is greyed out; openCount() checks the
    // same again for callers that do not come through the menu.
    countAction->setEnabled(FormCatalog::has(QStringLiteral("kcpandian_frm")));
    list->addPopupAction(QStringLiteral("N2"), QStringLiteral("保存布局"), [this] { list->saveLayout(); });
    list->addPopupAction(QStringLiteral("N3"), QStringLiteral("显示过滤"), [this] { grid->setFilterRowVisible(true); });
    // Two separate filters are dropped here: the grid's own filter row and m_filter, which is part
    // of the SQL.
    list->addPopupAction(QStringLiteral("N4"), QStringLiteral("取消过滤"), [this] {
        grid->clearFilterRow();
        clearFilter();
    });
    countListButton->setEnabled(FormCatalog::has(QStringLiteral("kcpd_frm")));

    fillWarehouses();
    // The stored value is a combo position written by saveDefaultAttribute(). One outside the
    // present list, such as 7 with five attributes or -1, is ignored and the first entry stays
    // selected.
    const int defaultAttribute = ini.readInteger(QStringLiteral("kcczxz"), QStringLiteral("xz"), 0);
    if (defaultAttribute >= 0 && defaultAttribute < attributeCombo->count())
        attributeCombo->setCurrentIndex(defaultAttribute);
    apply(true);   // the first rows come in beside: the view opens at once

    // Connects a button to a member function and runs it inside guarded(), like the other handlers
    // here.
    auto slot = [this](QPushButton* b, void (Tkc_frm::*f)()) {
        connect(b, &QPushButton::clicked, this, [this, f] { guarded([&] { (this->*f)(); }); });
    };
    slot(queryButton, &Tkc_frm::queryByCategory);
    slot(allButton, &Tkc_frm::queryAll);
    slot(searchButton, &Tkc_frm::runSearch);
    slot(cancelButton, &Tkc_frm::clearFilter);
    slot(defaultButton, &Tkc_frm::saveDefaultAttribute);
    slot(printButton, &Tkc_frm::print);
    slot(designButton, &Tkc_frm::design);
    slot(exportButton, &Tkc_frm::exportRows);
    slot(purgeButton, &Tkc_frm::purge);
    connect(countListButton, &QPushButton::clicked, this,
            [this] { guarded([] { FormCatalog::open(QStringLiteral("kcpd_frm")); }); });
    connect(detailButton, &QPushButton::clicked, this, [this] {
        guarded([&] {
            if (!list->isEmpty())
                FormCatalog::open(QStringLiteral("kc_detail_frm"));
        });
    });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(serialEdit, &QLineEdit::returnPressed, this, [this] { guarded([&] { findBySerial(); }); });
    connect(searchEdit, &QLineEdit::returnPressed, this, [this] { guarded([&] { runSearch(); }); });
    connect(grid, &DataGrid::activated, this, [this] { guarded([&] { openSerials(); }); });
}

void Tkc_frm::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window. Fitting and layout are done at the first show by the program only, so later changes
    // by the user are kept.
    if (!event->spontaneous() && !m_shown) {
        m_shown = true;
        FormLook::fitToWorkArea(this);
        guarded([&] { list->restoreLayout(); });
    }
    QDialog::showEvent(event);
}

// The entry for all warehouses must stay at index 0: queryByCategory() recognises it by position,
// not by its code.
void Tkc_frm::fillWarehouses()
{
    warehouseCombo->clear();
    warehouseCombo->addItem(QStringLiteral("全部"), QStringLiteral("quanbu"));
    for (const auto& w : StockQueries::warehousesWithStock())
        warehouseCombo->addItem(w.name, w.code);
    warehouseCombo->setCurrentIndex(0);
}

// Builds two levels: a field at the top with its column name in UserRole, and its values below as
// plain text. groupingClicked() depends on exactly this shape.
void Tkc_frm::buildGroupingTree()
{
    for (const auto& a : StockQueries::groupingFields()) {
        auto* top = new QTreeWidgetItem(groupingTree, {FieldCaptions::caption(QStringLiteral("sp"), a.column, a.builtInCaption)});
        top->setData(0, Qt::UserRole, a.column);
        for (const QString& v : StockQueries::groupingValues(a.column))
            new QTreeWidgetItem(top, {v});
    }
}

// Reads the list anew from m_query and m_filter; whoever changes either has to call it. The key
// column is passed along with the SQL, and m_amounts tells the query whether amounts may be shown.
void Tkc_frm::apply(bool beside)
{
    const auto s = StockQueries::stockRows(m_query, m_filter, m_amounts);
    SqlListModel::Reading reading;
    reading.beside = beside;
    list->sql()->setQuery(s.sql, s.binds, StockQueries::Select::keyColumn(), reading);
}

// Combines the category tree and the warehouse combo into a new query. In grouping mode tv is null
// and the category is empty; at combo index 0 the warehouse is empty. With the third combo entry
// chosen, index 2 is above 0 and that entry's code is used.
void Tkc_frm::queryByCategory()
{
    const QString category = tv ? cataKeyOf(tv->currentItem()) : QString();
    const QString warehouse = warehouseCombo->currentIndex() > 0 ? warehouseCombo->currentData().toString() : QString();
    m_query = StockQueries::Query::byCategory(category, warehouse);
    apply();   // the filter stays
}

// Query and filter are both reset before the single apply(), so the rows are read once and no old
// filter narrows the full list.
void Tkc_frm::queryAll()
{
    m_filter = StockQueries::Filter::none();
    m_query = StockQueries::Query::all();
    apply();
}

// Replaces the query by the product of the entered serial. A filter set earlier still applies and
// can hide that product.
void Tkc_frm::findBySerial()
{
    if (ListQuery::isTooLong(serialEdit->text())) {
        Prompt::show(ListQuery::searchTooLongText());
        return;
    }
    m_query = StockQueries::Query::bySerial(ListQuery::searchText(serialEdit->text()));
    apply();
    // The serial stays visible but selected, so the next one typed replaces it.
    serialEdit->selectAll();
}

// Replaces only the filter, so the search works within the rows of the present query. An overlong
// text is refused before m_filter changes, and the list stays as it is.
void Tkc_frm::runSearch()
{
    if (ListQuery::isTooLong(searchEdit->text())) {
        Prompt::show(ListQuery::searchTooLongText());
        return;
    }
    m_filter = StockQueries::searchFilter(attributeCombo->currentData().toString(),
                                          ListQuery::searchText(searchEdit->text()));
    apply();
}

// Drops the filter but keeps the query: a chosen category or serial remains in force, unlike in
// queryAll().
void Tkc_frm::clearFilter()
{
    m_filter = StockQueries::Filter::none();
    apply();
}

// A top node stands for a field without a value and therefore removes the filter. For a value
// below it, the column comes from the parent's UserRole and the value from the node's own text.
void Tkc_frm::groupingClicked(QTreeWidgetItem* item)
{
    if (!item)
        return;
    QTreeWidgetItem* top = item->parent();
    if (!top)
        m_filter = StockQueries::Filter::none();
    else
        m_filter = StockQueries::groupingFilter(top->data(0, Qt::UserRole).toString(), item->text(0));
    apply();
}

void Tkc_frm::purge()
{
    // no question and no right: the rows hold nothing
    StockLedger::purgeZeroRows();
    // The purge works on the stored rows, so the list has to be read again to show the result.
    list->reload();
}

void Tkc_frm::print()
{
    ReportHost::current().previewReport(kTemplate, {list->dataset(ReportNames::ListRows)}, shopReportVariables(), this);
}

// Uses the same template, data set and variables as print(), so a layout is designed against the
// data it will be printed with.
void Tkc_frm::design()
{
    ReportHost::current().designReport(kTemplate, {list->dataset(ReportNames::ListRows)}, shopReportVariables(), this);
}

void Tkc_frm::exportRows() { grid->exportInteractive(windowTitle()); }

// Stores the position in the combo, not the column. Changing the order of
// StockQueries::searchFields() would therefore make a stored default point to another attribute.
void Tkc_frm::saveDefaultAttribute()
{
    dm().settings().writeInteger(QStringLiteral("kcczxz"), QStringLiteral("xz"), attributeCombo->currentIndex());
    Prompt::show(QStringLiteral("设置成功，下次打开此界面，默认选择按") + attributeCombo->currentText() + QStringLiteral("查找"));
}

// Opens the count dialog for the current row. An empty list or a form absent from the catalog ends
// it quietly.
void Tkc_frm::openCount()
{
    if (list->isEmpty() || !FormCatalog::has(QStringLiteral("kcpandian_frm")))
        return;
    // The key is taken before the dialog opens, because the reload afterwards replaces the rows;
    // reloadAt() uses it to find the same row again.
    const QVariant key = list->currentValue(StockQueries::Select::keyColumn());
    FormCatalog::open(QStringLiteral("kcpandian_frm"));
    list->reloadAt(key);
}

// The serial dialog reads product and warehouse from this view's current row, so it is opened only
// when the list has rows.
void Tkc_frm::openSerials()
{
    if (!list->isEmpty())
        FormCatalog::open(QStringLiteral("kc_spch_frm"));
}

// spbianhao and ckbianhao are not among the grid's columns. The stock query has to go on selecting
// them, or the dialogs that ask for the current row lose its codes.
QString Tkc_frm::productCode() const { return list->currentValue(QStringLiteral("spbianhao")).toString(); }
QString Tkc_frm::warehouseCode() const { return list->currentValue(QStringLiteral("ckbianhao")).toString(); }
// A value that cannot be read as a number comes back as 0.
double Tkc_frm::quantity() const { return list->currentValue(QStringLiteral("kcshuliang")).toDouble(); }
