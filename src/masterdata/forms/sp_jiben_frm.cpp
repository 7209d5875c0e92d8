/*
 * Manages products by category: a tree selects which rows the list shows, and the tool buttons and
 * menus act on the current product or tree node. Tree clicks, the full list and the list of
 * products without stock rows all load through applyQuery. FormCreate, FormShow and FormActivate
 * each call the base first; the tree is filled in FormShow. m_stockTotal decides whether a change
 * of row also reads that product's stock total, and applyQuery and search turn it off while they
 * load. The product dialogs report the saved code by a signal, and productSaved then reloads the
 * list at it.
 */
#include "sp_jiben_frm.h"

#include "CataTree.h"
#include "ProductTasks.h"
#include "h_sp_fenlei.h"
#include "sp_dr_frm.h"
#include "spfl_frm.h"
#include "spcz_caozuo_frm.h"
#include "spcz_qt_frm.h"
#include "sptp_frm.h"

#include "core/Prompt.h"
#include "core/Sql.h"
#include "core/SlotGuard.h"
#include "core/TdmLookups.h"
#include "framework/DataGrid.h"
#include "framework/ModalRunner.h"
#include "framework/plmDBTreeView.h"
#include "core/NumberText.h"
#include "masterdata/Category.h"

#include <QAction>
#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>

namespace {
// The stock total switch lives for the run: the last choice holds for the next opening.
bool& runStockTotal()
{
    static bool on = false;
    return on;
}

const QString kSwitchOff = QStringLiteral("暂停读取库存总数量");
const QString kSwitchOn = QStringLiteral("库存总数量为：");

// Calls back on a double-click of a status pane.
class DoubleClick : public QObject {
public:
    // The watched widget is the parent, so the filter is deleted with it and callers need not keep
    // the pointer.
    DoubleClick(QWidget* w, std::function<void()> f) : QObject(w), m_f(std::move(f)) { w->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonDblClick) {
            guarded([&] { m_f(); });
            return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> m_f;
};

GridColumns productColumns()
{
    const QStringList fields{"bianhao", "zbianhao", "mingcheng", "pinyin", "danwei", "xinghao", "guige",
                             "miaoshu", "jinjia", "lsjia", "pfjia", "leixing", "jifen", "tiaoxingma",
                             "avgPrice", "xianxian", "shangxian", "ygtc", "scchangjia", "candi", "sfjkc",
                             "yanse", "sfkb", "mc", "pfjia2", "pfjia3", "pfjia4"};
    GridColumns out;
    for (const QString& f : fields) {
        GridColumn c(f, f);
        if (ProductService::isMoneyColumn(f))
            c.format = GridColumn::Format::Money;
        else if (ProductService::isNumberColumn(f))
            c.format = GridColumn::Format::Number;
        if (f == QLatin1String("bianhao"))
            c.text(QStringLiteral("合计：")).align(Qt::AlignCenter);
        if (f == QLatin1String("mingcheng"))
            c.count();
        out << c;
    }
    return out;
}
}

Tsp_jiben_frm::Tsp_jiben_frm(QWidget* parent) : TB_jiben_frm(parent)
{
    setObjectName(QStringLiteral("sp_jiben_frm"));
    setWindowTitle(QStringLiteral("商品信息"));
    if (auto* box = qobject_cast<QBoxLayout*>(layout()))
        if (QSplitter* rows = findChild<QSplitter*>(QStringLiteral("mainSplitter")))
            box->setStretchFactor(rows, 1);

    // the tree on its own page; the base's first page stays unused
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    auto* pageBox = new QVBoxLayout(page);
    pageBox->setContentsMargins(0, 0, 0, 0);
    tv = new TplmDBTreeView(page);
    tv->setObjectName(QStringLiteral("tv"));
    tv->setContextMenuPolicy(Qt::CustomContextMenu);
    pageBox->addWidget(tv);
    leftPages->addTab(page, QStringLiteral("分类"));

    phoneButton = addToolButton(QStringLiteral("RzToolButton4"), QStringLiteral("添加手机号"));
    phoneButton->hide();
    exportButton = addToolButton(QStringLiteral("RzToolButton5"), QStringLiteral("导出"),
                                 style()->standardIcon(QStyle::SP_DialogSaveButton));
    importButton = addToolButton(QStringLiteral("RzToolButton6"), QStringLiteral("导入(*.xls)"),
                                 style()->standardIcon(QStyle::SP_DialogOpenButton));
    importButton->setToolTip(QStringLiteral("首先选择要导入到的商品分类。然后根据提示继续操作"));
    noStockButton = addSearchButton(QStringLiteral("RzBtn"), QStringLiteral("未期初建帐商品"));

    stockTotalPane = new QLabel(statusBar);
    stockTotalPane->setObjectName(QStringLiteral("RzDBStatusPane1"));
    stockTotalPane->setMinimumWidth(100);
    stockSwitchPane = new QLabel(kSwitchOff, statusBar);
    stockSwitchPane->setObjectName(QStringLiteral("RzStatusPane1"));
    stockSwitchPane->setToolTip(QStringLiteral("双击切换是否读取库存总数量"));
    statusPane2 = new QLabel(statusBar);
    statusPane2->setObjectName(QStringLiteral("RzStatusPane2"));
    statusBar->addWidget(stockSwitchPane);
    statusBar->addWidget(stockTotalPane);
    statusBar->addWidget(statusPane2, 1);
    new DoubleClick(stockSwitchPane, [this] { switchStockTotal(); });

    copyAction = list->addPopupAction(QStringLiteral("N6"), QStringLiteral("复制"), [this] { copyProduct(); });
    openingStockAction = list->addPopupAction(QStringLiteral("N7"), QStringLiteral("创建期初库存"),
                                              [this] { createOpeningStock(); });
    changeCategoryAction = list->addPopupAction(QStringLiteral("N9"), QStringLiteral("更改分类"),
                                                [this] { changeCategory(); });
    pictureAction = list->addPopupAction(QStringLiteral("N11"), QStringLiteral("查看图片"), [this] { showPicture(); });
    list->addPopupSeparator();
    showFilterAction = list->addPopupAction(QStringLiteral("N17"), QStringLiteral("显示过滤"),
                                            [this] { grid->setFilterRowVisible(true); });
    hideFilterAction = list->addPopupAction(QStringLiteral("N18"), QStringLiteral("取消过滤"), [this] {
        // The filter is cleared before its row is hidden, so that none stays in force where the
        // user cannot see it.
        grid->clearFilterRow();
        grid->setFilterRowVisible(false);
    });
    connect(grid, &DataGrid::menuAboutToShow, this, [this] { guarded([&] { popupOpening(); }); });
    connect(grid, &DataGrid::currentRowChanged, this, [this] { guarded([&] { currentRowChanged(); }); });

    treeMenu = new QMenu(tv);
    treeMenu->setObjectName(QStringLiteral("PopupMenu2"));
    auto treeEntry = [this](const char* name, const QString& text, std::function<void()> f) {
        QAction* a = treeMenu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [f] { guarded([&] { f(); }); });
    };
    treeEntry("MenuItem1", QStringLiteral("   新增分类"), [this] { addCategory(); });
    treeEntry("MenuItem2", QStringLiteral("   修改分类"), [this] { renameCategory(); });
    treeEntry("MenuItem4", QStringLiteral("   删除分类"), [this] { deleteCategory(); });
    treeMenu->addSeparator();
    treeEntry("N12", QStringLiteral("展开所有分类"), [this] { tv->expandAll(); });
    treeEntry("N14", QStringLiteral("合并所有分类"), [this] { tv->collapseAll(); });
    treeEntry("N15", QStringLiteral("保存宽度"), [this] { saveTreeWidth(); });
    connect(tv, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The menu entries work on the current node, so the node under the pointer is made current
        // first; on empty ground the earlier node stays current. setCurrentItem does not emit
        // itemClicked, so this does not reload the product list.
        if (QTreeWidgetItem* node = tv->itemAt(at))
            tv->setCurrentItem(node);
        treeMenu->popup(tv->viewport()->mapToGlobal(at));
    });
    connect(tv, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { guarded([&] { treeClicked(item); }); });

    connect(phoneButton, &QToolButton::clicked, this, [this] { guarded([&] { addPhone(); }); });
    connect(exportButton, &QToolButton::clicked, this, [this] { guarded([&] { exportRows(); }); });
    connect(importButton, &QToolButton::clicked, this, [this] { guarded([&] { importProducts(); }); });
    connect(noStockButton, &QPushButton::clicked, this, [this] { guarded([&] { showNoStock(); }); });

    // The columns go in before the first query. The empty category key is the one showAll uses for
    // the whole list.
    list->setColumns(productColumns(), QStringLiteral("sp"));
    grid->setFooterVisible(true);
    applyQuery(productSet(QString()));
}

// --- rows ---

ProductSet Tsp_jiben_frm::productSet(const QString& categoryKey) const
{
    return ProductQueries::inCategory(categoryKey);
}

// Loading can move the current row, and a move calls currentRowChanged and so refreshStockTotal,
// which returns at once while m_stockTotal is false. The former value is restored rather than
// simply true, so a total that was switched off stays off.
void Tsp_jiben_frm::applyQuery(const ProductSet& set)
{
    // the total is read once, for the row that is current after the reload
    const bool on = m_stockTotal;
    m_stockTotal = false;
    list->setQuery(set.sql, set.binds, ProductSet::keyColumn());
    m_stockTotal = on;
    refreshStockTotal();
}

// Loads the tree's selected category again. The search text is cleared with it, so the edit does
// not show a search that no longer applies.
void Tsp_jiben_frm::reopen()
{
    searchEdit->clear();
    applyQuery(productSet(selectedCategoryKey()));
}

// Empty when the list has no rows; the product actions below test for that before they do
// anything.
QString Tsp_jiben_frm::currentCode() const
{
    return list->isEmpty() ? QString() : list->currentValue(QStringLiteral("bianhao")).toString();
}

QString Tsp_jiben_frm::selectedCategoryKey() const { return cataKeyOf(tv->currentItem()); }

// Reloads at the saved product, so that it is the current one when the total is read; without a
// code the list is just reloaded.
void Tsp_jiben_frm::productSaved(const QString& code)
{
    if (!code.isEmpty())
        list->reloadAt(code);
    else
        list->reload();
    refreshStockTotal();
}

// --- stock total ---

void Tsp_jiben_frm::currentRowChanged() { refreshStockTotal(); }

void Tsp_jiben_frm::refreshStockTotal()
{
    // No query runs while the switch is off or there is no current product.
    if (!m_stockTotal || list->isEmpty())
        return;
    stockSwitchPane->setStyleSheet(QStringLiteral("color: red;"));
    const std::optional<double> total = ProductService::stockTotal(currentCode());
    // Formatted with four decimals and then trimmed: 12.5 is first "12.5000". Having no total
    // clears the pane.
    stockTotalPane->setText(total ? NumberText::trimZeros(QString::number(*total, 'f', 4)) : QString());
}

void Tsp_jiben_frm::switchStockTotal()
{
    // The form's flag and the run-wide one change together; the latter is what the next form takes
    // over in FormShow.
    m_stockTotal = !m_stockTotal;
    runStockTotal() = m_stockTotal;
    if (m_stockTotal) {
        stockSwitchPane->setText(kSwitchOn);
        stockSwitchPane->setStyleSheet(QStringLiteral("color: red;"));
        refreshStockTotal();
    } else {
        // the last total stays shown
        stockSwitchPane->setText(kSwitchOff);
        stockSwitchPane->setStyleSheet(QString());
    }
}

// --- life cycle ---

void Tsp_jiben_frm::FormCreate()
{
    TB_jiben_frm::FormCreate();
    // Page 0 is the base's; the category tree was added after it as page 1.
    leftPages->setCurrentIndex(1);
    const int width = dm().settings().readInteger(QStringLiteral("otherwidth"), QStringLiteral("sp_tv"), 0);
    // A width never saved reads as 0 and becomes 137, and the right side asks for at least 400:
    // sizes of 200 and 300 with nothing saved turn into 137 and 400.
    if (auto* split = findChild<QSplitter*>(QStringLiteral("mainSplitter"))) {
        const QList<int> sizes = split->sizes();
        if (sizes.size() == 2)
            split->setSizes({width > 0 ? width : 137, qMax(sizes.at(1), 400)});
    }
}

void Tsp_jiben_frm::FormShow()
{
    TB_jiben_frm::FormShow();
    LoadCataTree(tv);
    // When the two flags differ, one flip makes them equal: with the run's flag true and the
    // form's false, switchStockTotal sets both to true. With equal flags a flip would undo the
    // last choice.
    if (runStockTotal() != m_stockTotal)
        switchStockTotal();
    refreshStockTotal();
}

void Tsp_jiben_frm::FormActivate()
{
    TB_jiben_frm::FormActivate();
    // Only hidden, not removed: currentCode still reads bianhao from the current row.
    grid->setColumnVisible(QStringLiteral("mc"), false);
    grid->setColumnVisible(QStringLiteral("bianhao"), false);
}

void Tsp_jiben_frm::search()
{
    // The same muting as in applyQuery: the base's search can change the current row, and the
    // total is read once afterwards.
    const bool on = m_stockTotal;
    m_stockTotal = false;
    TB_jiben_frm::search();
    m_stockTotal = on;
    refreshStockTotal();
}

void Tsp_jiben_frm::showAll()
{
    searchEdit->clear();
    TB_jiben_frm::showAll();
    // Runs after the base's showAll, so that the rows end up being those of this form's own query.
    applyQuery(productSet(QString()));
}

void Tsp_jiben_frm::treeClicked(QTreeWidgetItem* item)
{
    if (item)
        tv->setCurrentItem(item);
    reopen();
}

void Tsp_jiben_frm::showNoStock()
{
    searchEdit->clear();
    // Calls the base's version, because this form's showAll would load the whole product list only
    // for the next line to replace it.
    TB_jiben_frm::showAll();
    applyQuery(ProductQueries::withoutStockRows());
}

// --- products ---

void Tsp_jiben_frm::add()
{
    if (!Sql::exists(dm().db(), QStringLiteral("SELECT 1 FROM spfl LIMIT 1"))) {
        Prompt::show(QStringLiteral("全部分类，点右键，添加商品的分类信息"));
        return;
    }
    openFullDialog(int(ProductService::Mode::Add), false);
}

void Tsp_jiben_frm::modify()
{
    if (currentCode().isEmpty())
        return;
    openFullDialog(int(ProductService::Mode::Modify), false);
}

void Tsp_jiben_frm::copyProduct()
{
    if (currentCode().isEmpty())
        return;
    // A copy is an Add that starts from the current product's code.
    openFullDialog(int(ProductService::Mode::Add), true);
}

void Tsp_jiben_frm::openFullDialog(int mode, bool copy)
{
    EditMode = mode;
    const auto m = ProductService::Mode(mode);
    // The condition groups as (Modify or copy) before the choice: both pass the current code,
    // while a plain Add passes an empty string.
    auto* dlg = new Tspcz_caozuo_frm(m, m == ProductService::Mode::Modify || copy ? currentCode() : QString(), copy);
    if (m == ProductService::Mode::Add && !copy) {
        // a leaf category chosen in the tree is the new product's category
        QTreeWidgetItem* node = tv->currentItem();
        const QString key = cataKeyOf(node);
        // node is null when nothing is selected. This rests on cataKeyOf giving an empty key for
        // it, as testing the key first is what keeps childCount() from a null pointer.
        if (!key.isEmpty() && node->childCount() == 0)
            dlg->setCategory(node->text(0), key);
    }
    // Captured by reference below, so the dialog must not emit after this method has returned. It
    // stays empty when nothing is saved and holds the last code after several saves.
    QString saved;
    connect(dlg, &ProductDialog::saved, this, [&saved](const QString& code) { saved = code; });
    ModalRunner::run(dlg);
    if (!saved.isEmpty())
        productSaved(saved);
}

void Tsp_jiben_frm::addPhone()
{
    EditMode = 0;
    auto* dlg = new Tspcz_qt_frm(ProductService::Mode::Add);
    QString saved;
    connect(dlg, &ProductDialog::saved, this, [&saved](const QString& code) { saved = code; });
    ModalRunner::run(dlg);
    if (!saved.isEmpty())
        productSaved(saved);
}

void Tsp_jiben_frm::remove()
{
    const QString code = currentCode();
    if (code.isEmpty())
        return;
    // Checked before the question, so the user is not asked to confirm a deletion that is already
    // known to be refused.
    const QString refusal = ProductService::deleteRefusal(code);
    if (!refusal.isEmpty()) {
        Prompt::show(refusal);
        return;
    }
    if (Prompt::current().question(QStringLiteral("确实要删除所选中的数据么?"), QStringLiteral("提示框"))
        != Prompt::Answer::Yes)
        return;
    // remove can still refuse at this point; the list is reloaded either way, so it shows what the
    // table now holds.
    const QString late = ProductService::remove(code);
    if (!late.isEmpty())
        Prompt::show(late);
    list->reload();
    refreshStockTotal();
}

void Tsp_jiben_frm::exportRows() { grid->exportInteractive(windowTitle()); }

void Tsp_jiben_frm::importProducts()
{
    const auto choice = Th_sp_fenlei::pick(QStringLiteral("商品分类"), QStringLiteral("选择商品分类"));
    if (!choice)
        return;
    auto* f = new Tsp_dr_frm;
    f->ImportCategory = choice->key;
    f->ImportCategoryName = choice->name;
    ModalRunner::run(f);
    reopen();
}

void Tsp_jiben_frm::changeCategory()
{
    const QString code = currentCode();
    if (code.isEmpty())
        return;
    const auto choice = Th_sp_fenlei::pick(QStringLiteral("修改商品分类"), QStringLiteral("更改所属分类"));
    if (!choice)
        return;
    ProductService::changeCategory(code, choice->key, choice->name);
    // reopen loads the selected category afresh, so reloadAt has to come after it to aim at the
    // changed product.
    reopen();
    list->reloadAt(code);
}

void Tsp_jiben_frm::createOpeningStock()
{
    const QString code = currentCode();
    // popupOpening tests the same conditions to enable the entry; they are tested again here
    // because that check dates from when the menu opened.
    if (code.isEmpty() || !ProductTasks::available(ProductTask::OpeningStock) || !ProductService::canCreateOpeningStock(code))
        return;
    ProductTasks::run(ProductTask::OpeningStock, code);
    productSaved(code);
}

void Tsp_jiben_frm::showPicture()
{
    const QString code = currentCode();
    if (code.isEmpty())
        return;
    if (const auto pic = ProductService::picture(code))
        Tsptp_frm::showPicture(pic->bytes);
}

void Tsp_jiben_frm::popupOpening()
{
    const QString code = currentCode();
    // The empty code is tested first, so neither lookup runs without a product.
    pictureAction->setEnabled(!code.isEmpty() && ProductService::hasPicture(code));
    openingStockAction->setEnabled(!code.isEmpty() && ProductTasks::available(ProductTask::OpeningStock)
                                   && ProductService::canCreateOpeningStock(code));
    copyAction->setEnabled(!code.isEmpty());
    changeCategoryAction->setEnabled(!code.isEmpty());
}

// --- categories ---

void Tsp_jiben_frm::addCategory()
{
    QTreeWidgetItem* node = tv->currentItem();
    if (!node)
        return;
    const QString parentKey = cataKeyOf(node);
    // The parent is checked before a key is drawn, so a refused parent uses up no number.
    const QString refusal = Category::addRefusal(parentKey);
    if (!refusal.isEmpty()) {
        Prompt::show(refusal);
        return;
    }
    // The key is drawn before the dialog opens: a cancelled dialog uses up its number.
    const QString key = Category::newKey();
    const auto name = Tspfl_frm::ask(QStringLiteral("产品分类"), node->text(0), false);
    if (!name)
        return;
    // The category is stored before the node is made; a refusal leaves the tree unchanged.
    if (const QString refused = Category::add(key, parentKey, *name); !refused.isEmpty()) {
        Prompt::show(refused);
        return;
    }
    // The row keeps the trimmed name; the node shows it as typed until the tree is loaded again.
    tv->addNode(node, *name, new TTreeData(key, parentKey, QString()));
    node->setExpanded(true);
}

void Tsp_jiben_frm::renameCategory()
{
    QTreeWidgetItem* node = tv->currentItem();
    const QString key = cataKeyOf(node);
    // Without a key there is nothing to rename. This also has to cover a missing selection, since
    // node is read right below.
    if (key.isEmpty())
        return;
    const auto name = Tspfl_frm::ask(QStringLiteral("修改产品分类"), node->text(0), true);
    if (!name)
        return;
    const QString refusal = Category::rename(key, *name);
    if (!refusal.isEmpty()) {
        Prompt::show(refusal);
        return;
    }
    // The node changes only once the stored name has. Reloading at the current product keeps the
    // user's place in the list.
    node->setText(0, *name);
    const QString code = currentCode();
    list->reloadAt(code);
}

void Tsp_jiben_frm::deleteCategory()
{
    QTreeWidgetItem* node = tv->currentItem();
    const QString rootRefusal = QStringLiteral("根或者有子类的不能删除");
    if (!node) {
        Prompt::show(rootRefusal);
        return;
    }
    if (Prompt::current().question(QStringLiteral("分类名称：") + node->text(0),
                                   QStringLiteral("询问：真的要删除此分类名称吗？"), Prompt::Buttons::OkCancel)
        != Prompt::Answer::Ok)
        return;
    const QString key = cataKeyOf(node);
    const QString refusal = Category::remove(key);
    if (!refusal.isEmpty()) {
        Prompt::show(refusal);
        return;
    }
    // Deleting a QTreeWidgetItem takes it and its children out of the tree, so this waits until
    // Category::remove has given no refusal.
    delete node;
    Prompt::show(QStringLiteral("删除分类，成功!"));
}

void Tsp_jiben_frm::saveTreeWidth()
{
    // FormCreate reads this back under the same section and key, so the two have to change
    // together.
    dm().settings().writeInteger(QStringLiteral("otherwidth"), QStringLiteral("sp_tv"), leftPages->width());
}
