/*
 * Shows one customer's records in a folding panel: a tree picks the kind, a grid lists its records
 * and a memo shows the long text of the current one. The customer is asked for through a callback
 * at each query, so the panel holds no copy. load sets the panel up for the kind and query fetches
 * its rows; while the panel is folded, load stops before the grid and a change of customer does
 * nothing. New and changed records go through CrmRecordDialog, after which the grid is reloaded.
 */
#include "CrmPanel.h"
#include "CrmRecordDialog.h"

#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "framework/DataGrid.h"
#include "framework/GridList.h"
#include "framework/ModalRunner.h"

#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace CrmRecords;

namespace {
const QString kHandleClosed = QStringLiteral("▲ 客户记录");
const QString kHandleOpen = QStringLiteral("▼ 客户记录");
}

// An empty callback is allowed: the code then works with an empty customer code, which openDialog
// refuses.
CrmPanel::CrmPanel(std::function<QString()> currentCustomer, QWidget* parent)
    : QWidget(parent), m_customer(std::move(currentCustomer))
{
    setObjectName(QStringLiteral("RzSizePanel1"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    handle = new QToolButton(this);
    handle->setObjectName(QStringLiteral("RzSizePanel1Handle"));
    handle->setText(kHandleClosed);
    handle->setCheckable(true);
    handle->setToolButtonStyle(Qt::ToolButtonTextOnly);
    handle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    handle->setToolTip(QStringLiteral("展开或收起客户记录"));
    outer->addWidget(handle);

    body = new QWidget(this);
    auto* split = new QSplitter(Qt::Horizontal, body);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(split);

    kindTree = new QTreeWidget(split);
    kindTree->setObjectName(QStringLiteral("TreeView2"));
    kindTree->setHeaderHidden(true);
    kindTree->setRootIsDecorated(false);
    // Items follow the order of descriptors(), and selectKind uses the Kind value as the item's
    // index, so descriptors and enum values must stay in the same order.
    for (const Descriptor& d : descriptors())
        new QTreeWidgetItem(kindTree, {d.caption});
    kindTree->setMaximumWidth(140);

    auto* middle = new QWidget(split);
    auto* mid = new QVBoxLayout(middle);
    mid->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    const auto tool = [&](const char* name, const QString& text) {
        auto* b = new QToolButton(middle);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        bar->addWidget(b);
        return b;
    };
    addButton = tool("RzToolButton4", QStringLiteral("新增"));
    modifyButton = tool("RzToolButton5", QStringLiteral("修改"));
    deleteButton = tool("RzToolButton6", QStringLiteral("删除"));
    bar->addSpacing(20);
    titleLabel = new QLabel(middle);
    titleLabel->setObjectName(QStringLiteral("RzLabel1"));
    titleLabel->setStyleSheet(QStringLiteral("font-weight: bold;"));
    bar->addWidget(titleLabel);
    bar->addStretch();
    mid->addLayout(bar);
    grid = new DataGrid(middle);
    grid->setObjectName(gridName());
    grid->setEnterActivates(false);
    grid->setFooterVisible(false);
    mid->addWidget(grid);
    list = new GridList(grid, GridList::Rows::Sql, QStringLiteral("id"));
    list->ownPopupOnly();
    list->addPopupAction(QStringLiteral("N11"), QStringLiteral("保存布局"), [this] { list->saveLayout(); });
    markDoneAction = list->addPopupAction(QStringLiteral("N12"), QStringLiteral("改为已办"), [this] { markDone(); });
    showAllAction = list->addPopupAction(QStringLiteral("N13"), QStringLiteral("显示全部"), [this] { showAllRecords(); });
    showOpenAction = list->addPopupAction(QStringLiteral("N14"), QStringLiteral("显示未办"), [this] { showOpenRecords(); });

    memo = new QPlainTextEdit(split);
    memo->setObjectName(QStringLiteral("DBMemo1"));
    memo->setReadOnly(true);
    split->setStretchFactor(1, 1);
    split->setSizes({120, 600, 200});
    outer->addWidget(body);
    body->setVisible(false);
    setMinimumHeight(handle->sizeHint().height());

    // The first kind is selected before the signals are connected, so load does not run yet; the
    // title and the hidden menu actions are therefore set by hand here.
    kindTree->setCurrentItem(kindTree->topLevelItem(0));
    titleLabel->setText(descriptors().first().caption);
    for (QAction* a : {markDoneAction, showAllAction, showOpenAction})
        a->setVisible(false);

    connect(handle, &QToolButton::toggled, this, [this](bool on) { guarded([&] { setExpanded(on); }); });
    connect(kindTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!item)
            return;
        if (const Descriptor* d = byCaption(item->text(0))) {
            // m_kind has to change before load, which takes the descriptor from it. This also runs
            // while the panel is folded, and the choice then takes effect on opening.
            m_kind = d->kind;
            guarded([&] { load(); });
        }
    });
    connect(addButton, &QToolButton::clicked, this, [this] { guarded([&] { add(); }); });
    connect(modifyButton, &QToolButton::clicked, this, [this] { guarded([&] { modify(); }); });
    connect(deleteButton, &QToolButton::clicked, this, [this] { guarded([&] { remove(); }); });
    connect(grid, &DataGrid::currentRowChanged, this, [this] { showMemo(); });
    connect(grid, &DataGrid::activated, this, [this] { guarded([&] { modify(); }); });
}

// The handle's checked state leads. A call from code that differs from it only flips the handle
// and returns; the toggled signal then calls again with both equal, and that second pass does the
// work once.
void CrmPanel::setExpanded(bool expanded)
{
    if (handle->isChecked() != expanded) {
        handle->setChecked(expanded);   // comes back here through toggled
        return;
    }
    handle->setText(expanded ? kHandleOpen : kHandleClosed);
    body->setVisible(expanded);
    setMinimumHeight(expanded ? 240 : handle->sizeHint().height());
    // Must be set before load, which returns early while m_open is false, and before close, so
    // that a row change during the emptying finds the panel folded and showMemo leaves the memo
    // blank.
    m_open = expanded;
    if (expanded)
        load();
    else
        close();
}

// A folded panel needs no refresh, since opening it queries with the customer of that moment.
void CrmPanel::customerChanged()
{
    if (m_open)
        query();
}

void CrmPanel::selectKind(Kind kind)
{
    kindTree->setCurrentItem(kindTree->topLevelItem(int(kind)));
}

// Prepares title, menu, filter and memo for the kind, then, if the panel is open, columns, layout
// section, rows and saved layout in that order.
void CrmPanel::load()
{
    const Descriptor& d = descriptor(m_kind);
    titleLabel->setText(d.caption);
    for (QAction* a : {markDoneAction, showAllAction, showOpenAction})
        a->setVisible(d.hasOpenFilter);
    // Each load resets the filter: a kind that has one starts with its open records again, so 显示全部
    // lasts only until the kind changes or the panel is reopened.
    m_openOnly = d.hasOpenFilter;
    memo->setVisible(!d.memoColumn.isEmpty());
    if (!m_open)
        return;
    list->setColumns(d.gridColumns);
    grid->setLayoutSection(layoutSection(m_kind), GridLayoutStore::File::Second);
    query();
    // Runs after the query, so the saved widths have the last word over the new columns. The
    // widening below only ever enlarges: a column at 60 with a descriptor width of 110 becomes
    // 110, one at 130 stays.
    list->restoreLayout();
    // Without a saved layout an empty list would leave the columns as narrow as their titles.
    if (!QFileInfo::exists(GridLayoutStore::filePath(GridLayoutStore::File::Second)))
        for (const GridColumn& c : d.gridColumns)
            grid->setColumnWidth(c.field, qMax(grid->columnWidth(c.field), c.width));
}

void CrmPanel::query()
{
    const CrmListing l = listing(m_kind, m_customer ? m_customer() : QString(), m_openOnly);
    list->setQuery(l.sql, l.binds, l.keyColumn);
    showMemo();
}

void CrmPanel::close()
{
    // The records go away with the panel: an empty result of the same kind.
    const CrmListing l = listing(m_kind, QString(), false);
    // The text is appended as it stands, so the SQL from listing must end inside its WHERE clause;
    // a trailing ORDER BY would break it. The binds still go along because the placeholders before
    // it remain.
    list->setQuery(l.sql + QStringLiteral(" AND 0 = 1"), l.binds, l.keyColumn);
    memo->clear();
}

// Blank for a kind without a memo column and while the panel is folded.
void CrmPanel::showMemo()
{
    const QString column = descriptor(m_kind).memoColumn;
    memo->setPlainText(column.isEmpty() || !m_open ? QString() : list->currentValue(column).toString());
}

// 0 stands for no record, whether the panel is folded or the list is empty; modify, remove and
// markDone do nothing then.
qint64 CrmPanel::currentId() const
{
    if (!m_open || list->isEmpty())
        return 0;
    return list->currentValue(QStringLiteral("id")).toLongLong();
}

void CrmPanel::openDialog(Mode mode)
{
    // A new record carries id 0; modify has already made sure that a row is current.
    const qint64 id = mode == Mode::Modify ? currentId() : 0;
    const QString customer = m_customer ? m_customer() : QString();
    // Checked before the dialog is created, so no record can be entered without a customer.
    if (customer.isEmpty()) {
        Prompt::show(QStringLiteral("请先选择客户"));
        return;
    }
    auto* dialog = new CrmRecordDialog(m_kind, mode, id, customer);
    qint64 saved = 0;
    // The id is read during the accepted signal, while the dialog still exists. saved is captured
    // by reference, which works because it outlives the modal run; after a cancel it stays 0 and
    // the grid is not reloaded.
    QObject::connect(dialog, &QDialog::accepted, this, [&saved, dialog] { saved = dialog->savedId(); });
    ModalRunner::run(dialog);
    if (saved && m_open)
        list->reloadAt(saved);
}

void CrmPanel::add() { openDialog(Mode::Add); }

void CrmPanel::modify()
{
    if (currentId() > 0)
        openDialog(Mode::Modify);
}

void CrmPanel::remove()
{
    const qint64 id = currentId();
    if (id <= 0)
        return;
    // Any answer but Ok, including closing the question, keeps the record.
    if (Prompt::current().question(QStringLiteral("确定要删除选中记录么？"), QStringLiteral("提示"),
                                   Prompt::Buttons::OkCancel) != Prompt::Answer::Ok)
        return;
    // The namespace must be written out: inside the class, the member remove() hides the function
    // of the same name despite the using directive. markDone needs it for the same reason.
    CrmRecords::remove(m_kind, id);
    list->reload();
}

void CrmPanel::markDone()
{
    const qint64 id = currentId();
    // CrmRecords::markDone receives an id without its kind, so this test keeps the id of a record
    // from a kind without an open filter from being passed to it.
    if (id <= 0 || !descriptor(m_kind).hasOpenFilter)
        return;
    CrmRecords::markDone(id);
    list->reload();
}

void CrmPanel::showAllRecords()
{
    m_openOnly = false;
    if (m_open)
        query();
}

void CrmPanel::showOpenRecords()
{
    // A kind without an open filter stays unfiltered even if this is called for it.
    m_openOnly = descriptor(m_kind).hasOpenFilter;
    if (m_open)
        query();
}
