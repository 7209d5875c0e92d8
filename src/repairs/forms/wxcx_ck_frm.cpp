/*
 * Fills two parallel list pages, one per repair kind, and lets the user query, narrow, print, open
 * or delete the repairs on them. The constructor wires both pages from one table of widgets, and
 * each button leads to a method that takes the kind. Query, all, serial, filter and clear meet in
 * load(), which turns the page's edits into one query for its grid. The last source and the
 * filtered flag are kept per page, so a filter can be put on or taken off without losing the
 * chosen list. Pickers and detail views call back into this form for the party edits and the
 * current row.
 */
#include "wxcx_ck_frm.h"
#include "ui_wxcx_ck_frm.h"

#include "documents/DocumentKinds.h"
#include "core/AppError.h"
#include "core/FieldCaptions.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "framework/WriteFailure.h"
#include "framework/DataGrid.h"
#include "framework/FormCatalog.h"
#include "framework/FormLook.h"
#include "framework/GridList.h"
#include "framework/PartyEdit.h"
#include "framework/ReportHost.h"
#include "repairs/RepairQueries.h"
#include "repairs/Repairs.h"

#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <tuple>
#include <QToolButton>

using namespace Repairs;

namespace {
// The enum value is the subscript of widgets, m_pages and m_source, so the enumerators and the
// rows of those arrays must stay in the same order.
int index(RepairKind k) { return int(k); }
}

Twxcx_ck_frm::Twxcx_ck_frm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::wxcx_ck_frm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("wxcx_ck_frm"));
    setWindowTitle(QStringLiteral("维修查询"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    pages = ui->RzPageControl1;
    const QString serialWord = FieldCaptions::serialWord();
    using F = GridColumn::Format;

    // Filled by position in the table below, so a member moved here must be moved in both rows
    // too. Two neighbouring buttons swapped by mistake would still compile.
    struct Widgets {
        QDateEdit *from, *to;
        QPushButton *query, *all, *print, *filter, *unfilter, *bySerial;
        PartyEdit *customer, *salesperson;
        QToolButton *customerButton, *salespersonButton;
        QGroupBox* serialBox;
        QLineEdit* serial;
        DataGrid* grid;
    };
    // Row order follows index(kind): the sh widgets belong to AfterSales, the zy widgets to
    // Professional.
    const Widgets widgets[2] = {
        {ui->DateTimePicker1, ui->DateTimePicker2, ui->shQuery, ui->shAll, ui->shPrint, ui->shFilter, ui->shUnfilter,
         ui->shSerialQuery, ui->shkh, ui->shywy, ui->SpeedButton_shkh, ui->SpeedButton_shywy, ui->shSerialBox, ui->RzEdit1,
         ui->DBGridEh1},
        {ui->DateTimePicker3, ui->DateTimePicker4, ui->zyQuery, ui->zyAll, ui->zyPrint, ui->zyFilter, ui->zyUnfilter,
         ui->zySerialQuery, ui->zykh, ui->zyywy, ui->SpeedButton_zykh, ui->SpeedButton_zyywy, ui->zySerialBox, ui->RzEdit2,
         ui->DBGridEh2},
    };
    for (RepairKind kind : {RepairKind::AfterSales, RepairKind::Professional}) {
        const bool a = kind == RepairKind::AfterSales;
        const Widgets& w = widgets[index(kind)];
        Page& p = m_pages[index(kind)];
        p.kind = kind;
        p.from = w.from;
        p.to = w.to;
        // addMonths keeps to a valid day: on 31 March the start becomes the last day of February.
        p.from->setDate(QDate::currentDate().addMonths(-1));
        p.to->setDate(QDate::currentDate());
        // The action is copied into the connection because the std::function passed in ends with
        // this call. Each button wired here runs its action inside guarded().
        const auto wire = [this](QAbstractButton* b, std::function<void()> action) {
            connect(b, &QAbstractButton::clicked, this, [action] { guarded(action); });
        };
        wire(w.query, [this, kind] { query(kind); });
        wire(w.all, [this, kind] { showAll(kind); });
        wire(w.print, [this, kind] { print(kind); });
        wire(w.filter, [this, kind] { filter(kind); });
        wire(w.unfilter, [this, kind] { clearFilter(kind); });
        wire(w.bySerial, [this, kind] { bySerial(kind); });
        p.customer = w.customer;
        p.salesperson = w.salesperson;
        for (const auto& [edit, button, list] : {std::tuple{w.customer, w.customerButton, QStringLiteral("kh_jiben_frm")},
                                                 std::tuple{w.salesperson, w.salespersonButton, QStringLiteral("ywy_jiben_frm1")}}) {
            edit->installEventFilter(this);
            // eventFilter reads this property back to learn which picker belongs to the clicked
            // edit, so edit and button share one form name.
            edit->setProperty("picker", list);
            wire(button, [list] { FormCatalog::open(list); });
        }
        w.serialBox->setTitle(QStringLiteral("按") + serialWord + QStringLiteral("查询"));
        p.serial = w.serial;

        p.grid = w.grid;
        // The section joins the form's and the grid's names, which keeps the layouts of the two
        // pages apart. Renaming either one would detach a saved layout.
        p.grid->setLayoutSection(objectName() + p.grid->objectName());
        p.list = new GridList(p.grid, GridList::Rows::Sql);
        // The caption prefix depends on the kind, so the same product fields can carry different
        // headings on the two pages.
        const QString s = a ? QStringLiteral("sp") : QStringLiteral("wlsp");
        p.list->setColumns({
            GridColumn("bianhao", "流水编号", 110),
            GridColumn("sjch", serialWord, 120),
            GridColumn("czspmc", FieldCaptions::caption(s, "mingcheng", "商品名称"), 110),
            GridColumn("czkh", FieldCaptions::caption("sjk", "mingcheng", "姓名"), 80),
            GridColumn("pjfy", "配件价格", 70, F::Money),
            GridColumn("wxfy", "维修价格", 70, F::Money),
            GridColumn("zjje", "应付金额", 70, F::Money),
            GridColumn("xhrq", "维修日期", 90, F::Date),
            GridColumn("czspguige", FieldCaptions::caption(s, "guige", "商品规格"), 80),
            GridColumn("czspxinghao", FieldCaptions::caption(s, "xinghao", "商品型号"), 80),
            GridColumn("czspyanse", FieldCaptions::caption(s, "yase", "商品颜色"), 70),
            GridColumn("gzyy", "故障原因", 100),
            GridColumn("chuli", "处理办法", 100),
            GridColumn("kb", "状态", 50),
        });
        // a list of repairs, not of money: no total row
        p.grid->setFooterVisible(false);
        p.list->ownPopupOnly();
        // The actions capture the kind by value and look the page up when they run, as the loop's
        // locals are gone by then.
        p.list->addPopupAction(QStringLiteral("N1"), QStringLiteral("保存布局"), [this, kind] { m_pages[index(kind)].list->saveLayout(); });
        p.list->addPopupAction(QStringLiteral("N2"), QStringLiteral("查看配件"), [this, kind] { view(kind); });
        p.list->addPopupAction(QStringLiteral("N3"), QStringLiteral("删除"), [this, kind] { remove(kind); });
        // Offered on the after-sales page only. The opened view asks currentDocumentNumber() for
        // its sale, and that method reads slot 0 as well.
        if (a)
            p.list->addPopupAction(QStringLiteral("N4"), QStringLiteral("查看销售单据"), [this] {
                if (!m_pages[0].list->isEmpty())
                    FormCatalog::open(QStringLiteral("xs_ckxx_frm"));
            });
        connect(p.grid, &DataGrid::activated, this, [this, kind](int) { guarded([&] { view(kind); }); });
    }
    // The professional list stays empty until its "查询" or "全部".
    guarded([&] { query(RepairKind::AfterSales); });
}

Twxcx_ck_frm::~Twxcx_ck_frm() = default;

// The event goes on to the base class even after a picker was opened, so the edit still gets its
// own mouse handling.
bool Twxcx_ck_frm::eventFilter(QObject* watched, QEvent* event)
{
    // A filter edit opens its picker as its button does; the professional salesperson edit
    // answers a double click.
    if (event->type() != QEvent::MouseButtonRelease && event->type() != QEvent::MouseButtonDblClick)
        return QDialog::eventFilter(watched, event);
    // A widget without the property gives an empty string here and opens nothing.
    const QString list = watched->property("picker").toString();
    const QEvent::Type opens = watched == m_pages[index(RepairKind::Professional)].salesperson
                                   ? QEvent::MouseButtonDblClick
                                   : QEvent::MouseButtonRelease;
    if (!list.isEmpty() && event->type() == opens)
        guarded([&] { FormCatalog::open(list); });
    return QDialog::eventFilter(watched, event);
}

void Twxcx_ck_frm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Fits the window on the first show only; later shows keep the size the user gave it. The flag
    // is set before the call, so a nested show event cannot fit it again.
    if (m_shown)
        return;
    m_shown = true;
    FormLook::fitToWorkArea(this);
}

// Any index other than 1 counts as after-sales, including -1 for no current page.
RepairKind Twxcx_ck_frm::shownKind() const
{
    return pages->currentIndex() == 1 ? RepairKind::Professional : RepairKind::AfterSales;
}

// The single path by which a page gets its query. Source::All sets neither period nor serial; the
// party codes are added on top of whichever source was chosen.
void Twxcx_ck_frm::load(RepairKind kind, Source source)
{
    Page& p = m_pages[index(kind)];
    // Remembered so that filter() and clearFilter() can repeat the same kind of list with other
    // party codes.
    m_source[index(kind)] = source;
    RepairQueries::Filter f;
    if (source == Source::Period)
        f.period = DateUtil::dayRange(p.from->date(), p.to->date());
    else if (source == Source::Serial)
        f.serial = p.serial->text();
    // Codes picked in the edits have no effect until filter() has set the flag. From then on each
    // load reads the edits afresh, so a newly picked customer counts at the next query without
    // pressing "过滤" again.
    if (p.filtered) {
        f.customerCode = p.customer->code();
        f.salespersonCode = p.salesperson->code();
    }
    const DocumentQuery::Select s = RepairQueries::collected(kind, f);
    p.list->setQuery(s.sql, s.binds);
    // Set last, so an exception on the way leaves a page that was never loaded marked as such.
    p.loaded = true;
}

// The three sources exclude each other: a period query ignores the serial edit, and a serial query
// ignores the dates.
void Twxcx_ck_frm::query(RepairKind kind) { load(kind, Source::Period); }
void Twxcx_ck_frm::showAll(RepairKind kind) { load(kind, Source::All); }
void Twxcx_ck_frm::bySerial(RepairKind kind) { load(kind, Source::Serial); }

// With both edits empty the flag keeps its value and the list is simply loaded again. On a page
// not yet queried the remembered source is its default, Period, so this button can also do the
// first load.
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
    // Must be cleared before load(), which reads the flag.
    p.filtered = false;
    // A page never queried only gets its edits emptied; its list is not filled as a side effect.
    if (p.loaded)
        load(kind, m_source[index(kind)]);
}

void Twxcx_ck_frm::print(RepairKind kind)
{
    const Page& p = m_pages[index(kind)];
    ReportVariables v = shopReportVariables();
    v[QStringLiteral("开始日期")] = QStringLiteral("从： ") + p.from->date().toString(QStringLiteral("yyyy-MM-dd"));
    v[QStringLiteral("结束日期")] = QStringLiteral("到： ") + p.to->date().toString(QStringLiteral("yyyy-MM-dd"));
    // Template and dataset name are both chosen by kind, so a change to one needs a look at the
    // other.
    ReportHost::current().previewReport(Repairs::of(kind).listTemplate,
                                        {p.list->dataset(kind == RepairKind::AfterSales ? QStringLiteral("frxDBDatasetsh")
                                                                                        : QStringLiteral("frxDBDatasetzy"))},
                                        v, this);
}

// An empty string means there is no current row; view() and remove() test for it before acting.
QString Twxcx_ck_frm::currentRepair(RepairKind kind) const
{
    const Page& p = m_pages[index(kind)];
    return p.list->isEmpty() ? QString() : p.list->currentValue(QStringLiteral("bianhao")).toString();
}

// No number is handed over: the view's constructor finds this form and calls currentRepair()
// itself, so the current row must still be the wanted one when the view is built.
void Twxcx_ck_frm::view(RepairKind kind)
{
    if (!currentRepair(kind).isEmpty())
        FormCatalog::open(Repairs::of(kind).document().viewForm);
}

// The number is taken before the deletion, while the row is still current.
void Twxcx_ck_frm::remove(RepairKind kind)
{
    const QString number = currentRepair(kind);
    if (number.isEmpty())
        return;
    // At once, without a question; only a collected repair is deleted here.
    try {
        Repairs::removeCollected(kind, number);
    } catch (const AppError& e) {
        Prompt::show(WriteFailure::text(e, QStringLiteral("删除失败：")));
    }
    // Reached after an AppError as well, so the grid shows what the database holds either way.
    // Another exception type would leave the method before this line.
    m_pages[index(kind)].list->reload();
}

// Party kind and edit name must agree: Customer with "zykh" fills the professional customer, while
// Salesperson with "zykh" changes nothing. The list is not reloaded here; that waits for a query
// or filter.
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

// Looks through both pages by object name, whichever is shown, and gives an empty string for an
// unknown name. The names come from the .ui file, so renaming an edit there affects this lookup
// and setParty().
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

// The page index serves customers and salespersons alike; setParty() relies on the edit name that
// comes back to tell the pages apart.
int Twxcx_ck_frm::pickerMode(PartyKind) const { return pages->currentIndex(); }

QString Twxcx_ck_frm::currentDocumentNumber(const QString&) const
{
    const Page& p = m_pages[0];
    // "xsbh" is not among the grid's columns, so the query must go on selecting it although
    // nothing in the list shows it.
    return p.list->isEmpty() ? QString() : p.list->currentValue(QStringLiteral("xsbh")).toString();
}
