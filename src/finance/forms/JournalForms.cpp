/*
 * Three dialogs turn the chosen party, account, salesperson and dates into selects from
 * FinanceQueries and show the rows in grids. A constructor builds the widgets, gives its lists
 * their columns and a first select, and then connects the buttons; later searches only replace the
 * select, through showNewestFirst(). On show, the window is fitted before its banner is drawn, and
 * the saved grid layout is restored after the base handler. Ledger and journal rows can open the
 * document they came from, by a view name worked out from the row's fields.
 */
#include "JournalForms.h"
#include "FinanceFormParts.h"

#include "core/FieldCaptions.h"
#include "core/SlotGuard.h"
#include "framework/ComboFillers.h"
#include "framework/DataGrid.h"
#include "framework/FormCatalog.h"
#include "framework/FormLook.h"
#include "framework/GridList.h"
#include "framework/PartyEdit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using FinanceQueries::Days;
using MoneyLedger::Party;
using F = GridColumn::Format;

namespace {
QPushButton* button(QWidget* owner, QHBoxLayout* row, const QString& text)
{
    auto* b = new QPushButton(text, owner);
    // Push buttons in a QDialog are auto-default, so without this, Enter pressed in a date edit
    // could trigger one of them.
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
}

// Creates both edits and hands them back through the references. The range always ends today; the
// caller picks only its first day.
void rangeEdits(QWidget* owner, QHBoxLayout* row, QDateEdit*& from, QDateEdit*& to, const QDate& first)
{
    row->addWidget(new QLabel(QStringLiteral("从："), owner));
    from = FinanceFormParts::dateEdit(owner, first);
    row->addWidget(from);
    row->addWidget(new QLabel(QStringLiteral("到："), owner));
    to = FinanceFormParts::dateEdit(owner, QDate::currentDate());
    row->addWidget(to);
}

// The account's type and number, titled by the field caption settings.
GridColumn accountTypeColumn()
{
    return GridColumn("czlx", FieldCaptions::caption(QStringLiteral("gscc"), QStringLiteral("leixing"), QStringLiteral("账号类型")), 90)
        .text(QStringLiteral("合计："));
}
GridColumn accountNumberColumn()
{
    return GridColumn("czkh", FieldCaptions::caption(QStringLiteral("gscc"), QStringLiteral("kahao"), QStringLiteral("卡号")), 110);
}

// The journal's columns: the amount beside the account, then what the row is.
GridColumns journalColumns()
{
    return {accountTypeColumn(), accountNumberColumn(), GridColumn("jine", "金额", 90, F::Money).sum(),
            GridColumn("mx", "明细", 140), GridColumn("khmc", "姓名", 100), GridColumn("czywy", "业务员姓名", 80),
            GridColumn("rq", "日期", 90, F::Date)};
}

// The finance query's columns: who before how much, the salesperson titled by its caption
// setting, and the count of rows under the text.
GridColumns financeQueryColumns()
{
    return {accountTypeColumn(), accountNumberColumn(), GridColumn("khmc", "姓名", 100),
            GridColumn("jine", "金额", 90, F::Money).sum(),
            GridColumn("czywy", FieldCaptions::caption(QStringLiteral("ywy"), QStringLiteral("mingcheng"), QStringLiteral("业务员")), 80),
            GridColumn("rq", "日期", 90, F::Date), GridColumn("mx", "明细", 140).count()};
}

// The one popup entry of the journal and the finance query.
void layoutPopupOnly(GridList* list)
{
    list->ownPopupOnly();
    // The list pointer is captured by value, since the action is triggered long after this
    // function has returned.
    list->addPopupAction(QStringLiteral("N1"), QStringLiteral("保存布局"), [list] { list->saveLayout(); });
}

// The lists take 90 % x 85 % of the work area, centred, before their first show.
void fitAndShowBanner(QDialog* window, QWidget* banner)
{
    // The window gets its size first, because the picture is meant for the band's final width.
    FormLook::fitToWorkArea(window);
    FinanceFormParts::showBanner(banner);
}

void openView(const QString& view)
{
    // A row that leads to no view gives an empty name, and a view may not be registered; in both
    // cases the click simply does nothing. isInstalled() is asked before has(), so no lookup
    // happens without a catalog.
    if (!view.isEmpty() && FormCatalog::isInstalled() && FormCatalog::has(view))
        FormCatalog::open(view);
}
}

// --- party ledger ---

TPartyLedger_frm::TPartyLedger_frm(Party party, QWidget* parent) : QDialog(parent), m_party(party)
{
    const bool customer = party == Party::Customer;
    // These names match the ones under which registerFinanceForms() adds the two variants.
    setObjectName(customer ? QStringLiteral("khhkmx_frm") : QStringLiteral("ghshkmx_frm"));
    setWindowTitle(customer ? QStringLiteral("客户往来明细") : QStringLiteral("供货商还款明细"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    auto* layout = FinanceFormParts::framedLayout(this, QStringLiteral("还款明细"), banner);
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    // Both ends start at today, but the range counts only once search() runs; until then the
    // ledger shows every date.
    rangeEdits(this, top, fromEdit, toEdit, QDate::currentDate());
    QPushButton* searchButton = button(this, top, QStringLiteral("查找"));
    layout->addLayout(top);
    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("DBGridEh1"));
    grid->setEnterActivates(false);
    grid->setFooterVisible(false);
    layout->addWidget(grid, 1);
    list = new GridList(grid, GridList::Rows::Sql, QStringLiteral("id"));
    list->setColumns({GridColumn("khmc", "客户名字", 100), GridColumn("riqi", "日期", 90, F::Date),
                      GridColumn("jine", "金额", 90, F::Money), GridColumn("leixing", "类型", 110),
                      GridColumn("ywymc", "业务员", 80), GridColumn("beizhu", "备注", 160)});
    list->ownPopupOnly();   // the ledger has no popup entries
    // The party is not known yet, so the list starts on a select with an empty code.
    // setPartyCode() replaces it when the opener hands over the party.
    const DocumentQuery::Select none = FinanceQueries::partyLedger(party, QString());
    list->setQuery(none.sql, none.binds);
    connect(searchButton, &QPushButton::clicked, this, [this] { guarded([&] { search(); }); });
    connect(grid, &DataGrid::activated, this, [this] { guarded([&] { openDocument(); }); });
}

void TPartyLedger_frm::setPartyCode(const QString& code)
{
    // The code is kept because search() builds its select from it again, adding the dates.
    PartyCode = code;
    const DocumentQuery::Select all = FinanceQueries::partyLedger(m_party, PartyCode);
    FinanceFormParts::showNewestFirst(list, all, {QStringLiteral("id")});
}

void TPartyLedger_frm::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored. Skipping them keeps the size and grid layout the user has set meanwhile; a show()
    // from the program runs both steps again.
    if (!event->spontaneous())
        fitAndShowBanner(this, banner);
    QDialog::showEvent(event);
    if (!event->spontaneous())
        guarded([&] { list->restoreLayout(); });
}

void TPartyLedger_frm::search()
{
    const DocumentQuery::Select s = FinanceQueries::partyLedger(m_party, PartyCode, Days{fromEdit->date(), toEdit->date()});
    FinanceFormParts::showNewestFirst(list, s, {QStringLiteral("id")});
}

void TPartyLedger_frm::openDocument()
{
    // An empty list has no current row to read from.
    if (list->isEmpty())
        return;
    // The view is chosen from the remark and the document number together, so both fields have to
    // be in the ledger's select even though caozuo has no column in the grid.
    openView(FinanceQueries::viewOfLedgerRow(list->currentValue(QStringLiteral("beizhu")).toString(),
                                             list->currentValue(QStringLiteral("caozuo")).toString()));
}

// The asking view's name is ignored: whichever view asks gets the current row's caozuo, or an
// empty text when there are no rows.
QString TPartyLedger_frm::currentDocumentNumber(const QString&) const
{
    return list->isEmpty() ? QString() : list->currentValue(QStringLiteral("caozuo")).toString();
}

// --- account journal ---

Tgsccmx_frm::Tgsccmx_frm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("gsccmx_frm"));
    setWindowTitle(QStringLiteral("公司财产明细"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    auto* layout = FinanceFormParts::framedLayout(this, windowTitle(), banner);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("公司账号："), this));
    accountCombo = new QComboBox(this);
    accountCombo->setMinimumWidth(160);
    top->addWidget(accountCombo);
    top->addWidget(new QLabel(QStringLiteral("业务员："), this));
    salespersonEdit = FinanceFormParts::pickerEdit(this, top, QStringLiteral("ywy"), PartyKind::Salesperson);
    // This adds a second filter to the one pickerEdit() installed. Qt calls the latest filter
    // first, so the form sees each event before the click filter does; eventFilter() must pass on
    // what it does not use, or clicks would no longer open the picker.
    salespersonEdit->installEventFilter(this);
    QPushButton* searchButton = button(this, top, QStringLiteral("查找"));
    QPushButton* allButton = button(this, top, QStringLiteral("全部"));
    top->addStretch(1);
    layout->addLayout(top);
    // the date condition on a row of its own, so the window fits a small work area
    auto* dates = new QHBoxLayout;
    // addMonths() stays within the target month: on 15 March the range starts on 15 February, on
    // 31 March on the last day of February.
    rangeEdits(this, dates, fromEdit, toEdit, QDate::currentDate().addMonths(-1));
    filterButton = button(this, dates, QStringLiteral("过滤"));
    dates->addStretch(1);
    layout->addLayout(dates);
    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("DBGridEh1"));
    grid->setEnterActivates(false);
    grid->setFooterVisible(true);
    layout->addWidget(grid, 1);
    list = new GridList(grid, GridList::Rows::Sql, QStringLiteral("编号"));
    list->setColumns(journalColumns());
    layoutPopupOnly(list);
    guarded([&] { FillAccountCombo(accountCombo); });
    // The date filter is off at the start, so the first list holds all dates although the edits
    // already show a month. run() reads the date edits when the filter is on, so they have to
    // exist before this call.
    run({});
    connect(searchButton, &QPushButton::clicked, this, [this] { guarded([&] { search(); }); });
    connect(allButton, &QPushButton::clicked, this, [this] { guarded([&] { showAll(); }); });
    connect(filterButton, &QPushButton::clicked, this, [this] { guarded([&] { toggleFilter(); }); });
    connect(grid, &DataGrid::activated, this, [this] { guarded([&] { openDocument(); }); });
}

void Tgsccmx_frm::showEvent(QShowEvent* event)
{
    if (!event->spontaneous())
        fitAndShowBanner(this, banner);
    QDialog::showEvent(event);
    if (!event->spontaneous())
        guarded([&] { list->restoreLayout(); });
}

// The salesperson edit is read-only, so its text cannot be deleted by typing; the Left key clears
// the party instead. Returning true swallows that key, and everything else goes to the base class.
// The type is tested before the cast, which is valid only for key events.
bool Tgsccmx_frm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == salespersonEdit && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Left) {
        salespersonEdit->clearParty();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Tgsccmx_frm::setParty(PartyKind kind, const QString& edit, const QString& code, const QString& name,
                           const PartyExtra&)
{
    // Only the salesperson pick declared for "ywy" is taken; a pick of another kind or for another
    // edit changes nothing.
    if (kind == PartyKind::Salesperson && edit == QLatin1String("ywy"))
        salespersonEdit->setParty(code, name);
}

QString Tgsccmx_frm::partyCode(const QString& edit) const
{
    return edit == QLatin1String("ywy") ? salespersonEdit->code() : QString();
}

// Every journal query of this form passes through here. The date condition is added at this point
// rather than by the callers, so it stays in force over "查找" and "全部" alike until "过滤" is switched
// off. The filter is copied because the days are written into it.
void Tgsccmx_frm::run(const FinanceQueries::JournalFilter& f)
{
    FinanceQueries::JournalFilter filter = f;
    if (m_filterOn)
        filter.days = Days{fromEdit->date(), toEdit->date()};
    FinanceFormParts::showNewestFirst(list, FinanceQueries::journal(filter), {QStringLiteral("rq"), QStringLiteral("编号")});
}

void Tgsccmx_frm::search()
{
    // The combo's first item is "全部": every account.
    const QString account = accountCombo->currentIndex() > 0 ? accountCombo->currentData().toString() : QString();
    // An empty text stands for no condition, so account and salesperson, each set or empty, give
    // the four cases. An empty combo has index -1 and also counts as every account. The days are
    // left to run().
    run({account, salespersonEdit->code(), {}});
}

// Leaves the combo and the salesperson edit as they are, so the next search() applies them again.
// With the date filter on, "全部" still means all rows within the range.
void Tgsccmx_frm::showAll() { run({}); }

void Tgsccmx_frm::toggleFilter()
{
    // The flag has to flip before search(), because run() reads it. The caption names what the
    // next click will do, so it reads "不过滤" while the filter is on.
    m_filterOn = !m_filterOn;
    filterButton->setText(m_filterOn ? QStringLiteral("不过滤") : QStringLiteral("过滤"));
    // Goes through search() and not showAll(), so toggling after "全部" brings the chosen account
    // and salesperson back into the query.
    search();
}

void Tgsccmx_frm::openDocument()
{
    // The source in gl decides which view opens; the number of the document is a separate field,
    // lsh, answered by currentDocumentNumber().
    if (!list->isEmpty())
        openView(FinanceQueries::viewOfJournalSource(list->currentValue(QStringLiteral("gl")).toString()));
}

QString Tgsccmx_frm::currentDocumentNumber(const QString&) const
{
    return list->isEmpty() ? QString() : list->currentValue(QStringLiteral("lsh")).toString();
}

// --- finance query ---

Ttj_cwtj_frm::Ttj_cwtj_frm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("tj_cwtj_frm"));
    setWindowTitle(QStringLiteral("统计财务查询"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    auto* layout = FinanceFormParts::framedLayout(this, windowTitle(), banner);
    auto* top = new QHBoxLayout;
    auto* dates = new QGroupBox(QStringLiteral("日期"), this);
    auto* dateRow = new QHBoxLayout(dates);
    rangeEdits(dates, dateRow, fromEdit, toEdit, QDate::currentDate().addMonths(-1));
    top->addWidget(dates);
    QPushButton* queryButton = button(this, top, QStringLiteral("查询"));
    top->addStretch(1);
    layout->addLayout(top);
    pages = new QTabWidget(this);
    layout->addWidget(pages, 1);
    // The order here is the order of the tabs, and query() casts the tab index straight to a Page.
    // It must therefore follow the enumerators' values; a tab moved on its own would query the
    // wrong kind.
    const QList<std::pair<FinanceQueries::Page, QString>> kinds{{FinanceQueries::Page::Accounts, QStringLiteral("帐户")},
                                                                {FinanceQueries::Page::Parties, QStringLiteral("客户")},
                                                                {FinanceQueries::Page::Salespeople, QStringLiteral("经办人")}};
    int n = 1;
    for (const auto& [page, title] : kinds) {
        auto* w = new QWidget(pages);
        auto* row = new QHBoxLayout(w);
        auto* tree = new QTreeWidget(w);
        tree->setHeaderHidden(true);
        tree->setMaximumWidth(220);
        // The root gets no code in its UserRole data, so choosing it passes an empty code and the
        // text "全部" to the query.
        auto* root = new QTreeWidgetItem(tree, {QStringLiteral("全部")});
        // page is a structured binding, which lambdas could not capture directly before C++20; the
        // init-capture makes an ordinary variable of it. The nodes are read once, in the
        // constructor, so the trees do not change while the window is open.
        guarded([&, page = page] {
            for (const FinanceQueries::Node& node : FinanceQueries::treeNodes(page)) {
                auto* item = new QTreeWidgetItem(root, {node.text});
                item->setData(0, Qt::UserRole, node.code);
                if (node.supplier)
                    item->setForeground(0, Qt::red);
            }
        });
        // Runs after the nodes are in, since it expands the items that exist at the time of the
        // call.
        tree->expandAll();
        row->addWidget(tree);
        auto* grid = new DataGrid(w);
        // The counter runs on over the pages, giving DBGridEh1, DBGridEh2 and DBGridEh3.
        grid->setObjectName(QStringLiteral("DBGridEh%1").arg(n++));
        grid->setEnterActivates(false);
        grid->setFooterVisible(true);
        row->addWidget(grid, 1);
        // The section joins form and grid name, for example tj_cwtj_frmDBGridEh1, so the three
        // grids of this form keep separate layouts. Both names must be set before this line.
        grid->setLayoutSection(objectName() + grid->objectName());
        auto* list = new GridList(grid, GridList::Rows::Sql, QStringLiteral("编号"));
        list->setColumns(financeQueryColumns());
        layoutPopupOnly(list);
        // Empty until the first query (a reversed range lists nothing).
        const DocumentQuery::Select none = FinanceQueries::journal(
            {QString(), QString(), Days{QDate::currentDate().addDays(1), QDate::currentDate()}});
        list->setQuery(none.sql, none.binds);
        pages->addTab(w, title);
        // Trees and lists are appended once per tab, so a position in either equals the tab index;
        // query() relies on this when it looks up the active tree.
        trees << tree;
        lists << list;
    }
    connect(queryButton, &QPushButton::clicked, this, [this] { guarded([&] { query(); }); });
}

void Ttj_cwtj_frm::query()
{
    const int index = pages->currentIndex();
    // No current item is possible, and then code and text both stay empty. The text is passed
    // along with the code, so the query receives the node's label as well as its key.
    QTreeWidgetItem* node = trees.at(index)->currentItem();
    const QString code = node ? node->data(0, Qt::UserRole).toString() : QString();
    const QString text = node ? node->text(0) : QString();
    // Only the active page's tree is read; choices made in the other two have no effect on this
    // result.
    const DocumentQuery::Select s =
        FinanceQueries::financeQuery(FinanceQueries::Page(index), code, text, Days{fromEdit->date(), toEdit->date()});
    // one result, shown by every page's grid
    for (GridList* list : lists)
        FinanceFormParts::showNewestFirst(list, s, {QStringLiteral("rq"), QStringLiteral("编号")});
}

void Ttj_cwtj_frm::showEvent(QShowEvent* event)
{
    if (!event->spontaneous())
        fitAndShowBanner(this, banner);
    QDialog::showEvent(event);
    // The layouts are restored for all pages here, not just the visible one, because the other
    // grids get no show event of the dialog's own when their tab is opened.
    if (!event->spontaneous())
        guarded([&] {
            for (GridList* list : lists)
                list->restoreLayout();
        });
}
