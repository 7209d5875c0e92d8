/*
 * Times the statistics forms' searches from the click to the drawn first screen, beside the bare
 * SQL each search needs. A fixed table of cases ties a form's id to its caption, the steps that
 * set it up, the click that starts its search and a function that runs its statements without any
 * widget. The figures walk that table over two periods and take medians of repeated runs, while
 * the two probes look up one case by id and return a single time. The forms, and most of the bare
 * statements, work on the program's shared connection; the business report's bare opens
 * connections and threads of its own.
 */
#include "BenchStatistics.h"
#include "BenchTiming.h"

#include "core/AppError.h"
#include "core/Database.h"
#include "core/Sql.h"
#include "core/SqlListModel.h"
#include "core/TdmLookups.h"
#include "framework/DataGrid.h"
#include "framework/FormCatalog.h"
#include "statistics/forms/tj_fl_frm.h"
#include "statistics/forms/tj_frm.h"
#include "statistics/forms/tj_mx_frm.h"
#include "statistics/forms/tj_yybb_frm.h"
#include "statistics/BusinessReport.h"
#include "statistics/Summary.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QSqlError>
#include <algorithm>
#include <atomic>
#include <future>
#include <latch>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

using namespace Statistics;

namespace {
// A grid's statements bare: the count with the footer sums (from the select's totals statement
// when it names one), the first page in the grid's order.
void bareGrid(const Select& s, const QString& order, const QStringList& sums)
{
    const QSqlDatabase db = dm().db();
    // Each sum is taken over whole ten-thousandths, so the additions are exact integer ones and
    // the row order cannot change the result: 0.1 and 0.2 become 1000 and 2000 and add up to 3000.
    QStringList exprs{QStringLiteral("COUNT(*)")};
    for (const QString& f : sums)
        exprs << QStringLiteral("SUM(CAST(round(\"%1\" * 10000) AS INTEGER))").arg(f);
    // Statement and binds are chosen by the same flag, because the totals statement carries its
    // own bind list. The names in sums must be columns of whichever of the two is used.
    const bool lean = !s.totalsSql.isEmpty();
    Sql::scalar(db, QStringLiteral("SELECT %1 FROM (%2)").arg(exprs.join(QStringLiteral(", ")), lean ? s.totalsSql : s.sql),
                lean ? s.totalsBinds : s.binds);
    QSqlQuery q = Sql::query(db, QStringLiteral("SELECT * FROM (%1) ORDER BY %2 LIMIT 200").arg(s.sql, order), s.binds);
    // SQLite produces rows as they are stepped, so the empty loop is the work being timed; without
    // it most of the page would never be fetched.
    while (q.next()) {
    }
    // Ends the read, so that no open cursor stays on the shared connection.
    q.finish();
}

// A plain connection of the bare's own to the shop's file, for the run (as the report opens its
// readers), closed and removed at its end; on the thread that made it.
class PlainConnection {
public:
    // Throws when the file cannot be opened, so a constructed object has an open connection.
    explicit PlainConnection(const QString& file)
    {
        // Qt keeps connections in one registry by name for the whole process, and a second one
        // under the same name would replace the first. The counter is atomic because several
        // threads construct these at once.
        static std::atomic<int> n{0};
        m_name = QStringLiteral("bare-business-report-%1").arg(++n);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        if (!db.open())
            throw AppError(db.lastError().text());
    }
    // The handle fetched for the close is a temporary that is gone by the next statement; Qt wants
    // no handle left when a connection is removed. Passing false keeps the lookup from opening the
    // connection again.
    ~PlainConnection()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    // A copy would share the name, and the first one destroyed would remove the connection under
    // the other.
    PlainConnection(const PlainConnection&) = delete;
    PlainConnection& operator=(const PlainConnection&) = delete;
    // Looked up by name at each call rather than kept as a member, which would still refer to the
    // connection while the destructor removes it. Qt allows its use only on the thread that made
    // it.
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    void run(const QString& sql) const { Sql::Statement(db(), sql).run(); }

private:
    QString m_name;
};

// What the lines of a reader's list bring: the products met and their values added up.
struct ReadLines {
    std::unordered_set<std::string> products;
    double values = 0;
};

// Steps through the statements one after another on the given connection and adds to what is
// already in into. Column 0 has to be the product code and column 1 a number; column 2 is read
// only where the statement has an amount.
void readList(const QSqlDatabase& db, const QList<Select>& list, ReadLines& into)
{
    for (const Select& s : list) {
        Sql::Statement line(db, s.sql, s.binds);
        // Decided by the statement's text, so a change to how the stock's select is written has to
        // keep " FROM kc" in it or change this test too.
        const bool amount = !s.sql.contains(QLatin1String(" FROM kc"));   // the stock's read has none
        while (line.next()) {
            const QByteArrayView code = line.text(0);
            // The bytes are copied into the set, so an entry does not depend on the statement's
            // current row.
            into.products.emplace(code.data(), size_t(code.size()));
            into.values += line.number(1) + (amount ? line.number(2) : 0);
        }
    }
}

// The business report's bare, read as the report reads: its statements on plain connections of
// their own (opened for the run), side by side as BusinessReport::readerStatements lists them, each
// list on a connection of its own (the first on this thread, the others on threads), every one
// beginning its read while the report's connection holds the file's write lock, which goes when
// the last has begun; each line's values read; a row per product met (no sums) written to a TEMP
// table like the report's by one prepared INSERT; the grid's first page read from it.
void bareBusinessReport(const Period& p)
{
    const QString file = Database::fileOf(dm().db().databaseName());
    const QList<QList<Select>> lists = BusinessReport::readerStatements(p, BusinessReport::AllWarehouses);
    // A TEMP table is visible only to the connection that created it, so the table's creation, the
    // inserts and the page read all go through this one.
    PlainConnection report(file);
    report.run(QStringLiteral("CREATE TEMP TABLE %1 (id INTEGER PRIMARY KEY, cpbh TEXT COLLATE NOCASE, gsjh REAL, "
                              "gsjhje REAL, gsth REAL, gsthje REAL, khxf REAL, khxfje REAL, khth REAL, khthje REAL, kc REAL)")
                   .arg(BusinessReport::workTable()));
    // Sized before any thread starts: each reader fills its own element, so no lock is needed and
    // no growth can move an element in use. At least one list is required, as the first is read
    // unconditionally.
    std::vector<ReadLines> read(size_t(lists.size()));
    {
        // While this lock is held no other connection can commit a change, so readers that begin
        // at different moments still see the same state of the shop.
        report.run(QStringLiteral("BEGIN IMMEDIATE"));
        // One count per list, this thread's included: with four lists, three threads and this one
        // each count down once.
        std::latch begun(lists.size());
        const auto begin = [&](const PlainConnection& c) {
            c.run(QStringLiteral("BEGIN"));
            c.run(QStringLiteral("SELECT 1 FROM sqlite_master LIMIT 1"));   // the state is taken at the first read
            begun.count_down();
        };
        std::vector<std::future<void>> beside;
        // The index is captured by value since the loop goes on changing it; the other captures
        // are references, which hold because the futures are waited for before this block ends.
        for (qsizetype i = 1; i < lists.size(); ++i)
            beside.push_back(std::async(std::launch::async, [&, i] {
                // Made inside the task, so that the connection is created, used and removed on the
                // same thread.
                const PlainConnection c(file);
                begin(c);
                readList(c.db(), lists.at(i), read[size_t(i)]);
                c.run(QStringLiteral("COMMIT"));
            }));
        const PlainConnection first(file);
        begin(first);
        begun.wait();
        // Nothing was written in this transaction, so the rollback only gives up the lock. It has
        // to come after the wait: released earlier, a commit could slip in between two readers'
        // beginnings.
        report.run(QStringLiteral("ROLLBACK"));
        readList(first.db(), lists.first(), read.front());
        first.run(QStringLiteral("COMMIT"));
        // Waits for the reader and rethrows here whatever it threw; the results may be read only
        // after this.
        for (std::future<void>& f : beside)
            f.get();
    }
    // One transaction around the inserts, rather than one for each row.
    report.run(QStringLiteral("BEGIN"));
    Sql::Statement add(report.db(), QStringLiteral("INSERT INTO temp.%1 (cpbh, gsjh, gsjhje, gsth, gsthje, khxf, khxfje, khth, khthje, kc) "
                                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                        .arg(BusinessReport::workTable()));
    // The same product may turn up in several readers' sets; the first occurrence writes its row
    // and the later ones are skipped, so a code met by three readers gives one row.
    std::unordered_set<std::string> written;
    for (const ReadLines& r : read)
        for (const std::string& code : r.products) {
            if (!written.insert(code).second)
                continue;
            add.bind(0, QByteArrayView(code));
            // Parameter 0 is the code and 1 to 9 are the nine numeric columns. They all receive
            // the reader's grand total, not the product's own figures: the row costs a write of
            // the right shape, but its numbers mean nothing.
            for (int c = 1; c <= 9; ++c)
                add.bind(c, r.values);
            add.run();
        }
    const Select shown = BusinessReport::result();
    Sql::Statement page(report.db(), QStringLiteral("SELECT * FROM (%1) ORDER BY cpbh LIMIT 200").arg(shown.sql));
    while (page.next()) {
    }
    report.run(QStringLiteral("COMMIT"));
}

// One form's entry in the table. The two widget functions cast without a check, so form must name
// a form whose class they expect.
struct Case {
    const char* form;
    QString caption;                                          // what the form shows
    std::function<void(QWidget*, const Period&)> prepare;     // dates and options before "查找"
    std::function<void(QWidget*)> find;
    std::function<void(const Period&)> bare;
};

QString factOrder(const FactSource& s) { return orderFields(s).join(QStringLiteral(", ")); }

void setDates(QDateEdit* from, QDateEdit* to, const Period& p)
{
    from->setDate(p.from);
    to->setDate(p.to);
}

QStringList factSums(const FactSource& s)
{
    QStringList f{QStringLiteral("shuliang"), QStringLiteral("xjjine")};
    if (s.hasCost)
        f << QStringLiteral("mltj");
    return f;
}

// The preparation comes first because the grouping and the top ten are then read from what it set
// up. Sources with a cost add the profit sum and are ordered by amount, largest first, with
// khbianhao deciding ties; the others are ordered by khbianhao alone.
void bareSummary(const FactSource& s, const Period& p, bool withReturns)
{
    Summary::prepare(s, p, withReturns);
    const Select g = Summary::group(s, Summary::Key::Party, {});
    QStringList sums{QStringLiteral("数量"), QStringLiteral("金额")};
    if (s.hasCost)
        sums << QStringLiteral("毛利");
    bareGrid(g, s.hasCost ? QStringLiteral("\"金额\" DESC, khbianhao") : QStringLiteral("khbianhao"), sums);
    const Select top = Summary::topTen(s, Summary::Key::Party, Summary::Measure::Amount);
    QSqlQuery q = Sql::query(dm().db(), top.sql, top.binds);
    while (q.next()) {
    }
}

// Built on the first call and kept for the life of the process, so references and pointers to its
// entries stay valid.
const QList<Case>& cases()
{
    static const QList<Case> all = [] {
        const auto monthPage = [](QWidget* w, const Period& p) {
            // the page first (a page switch searches, on the dates shown), then the dates
            auto* f = static_cast<Ttj_frm*>(w);
            f->pages->setCurrentIndex(1);
            setDates(f->fromDate, f->toDate, p);
        };
        const auto monthFind = [](QWidget* w) { static_cast<Ttj_frm*>(w)->monthFindButton->click(); };
        // Returns the prepare function for one setting of the option, captured by value because
        // the result outlives this call.
        const auto summaryDates = [](bool withReturns) {
            return [withReturns](QWidget* w, const Period& p) {
                auto* f = static_cast<Ttj_fl_frm*>(w);
                setDates(f->fromDate, f->toDate, p);
                f->withReturnsBox->setChecked(withReturns);
            };
        };
        const auto summaryFind = [](QWidget* w) { static_cast<Ttj_fl_frm*>(w)->findButton->click(); };
        const auto detailBoth = [](QWidget* w, const Period& p) {
            auto* f = static_cast<Ttj_mx_frm*>(w);
            setDates(f->fromDate, f->toDate, p);
            // The choice has to match Kind::Both in the bare, or the form and its statements would
            // be timed on different rows.
            f->kindButtons.at(2)->setChecked(true);
        };
        const auto detailFind = [](QWidget* w) { static_cast<Ttj_mx_frm*>(w)->queryButton->click(); };
        // The source is held by reference in a table that is never rebuilt, so sales() and
        // purchases() must return objects that live as long as the process.
        const auto facts = [](const FactSource& s, Names names) {
            return [&s, names](const Period& p) { bareGrid(factRows(s, Kind::Both, p, Filter::none(), names), factOrder(s), factSums(s)); };
        };
        return QList<Case>{
            {"tj_frm", QStringLiteral("Ttj_frm month report, sales and returns"), monthPage, monthFind, facts(sales(), Names::Report)},
            {"tj_jh_frm", QStringLiteral("Ttj_jh_frm month report, purchases and returns"), monthPage, monthFind,
             facts(purchases(), Names::Report)},
            {"tj_fl_frm", QStringLiteral("Ttj_fl_frm summary 按客户 减退货 with chart"), summaryDates(true), summaryFind,
             [](const Period& p) { bareSummary(sales(), p, true); }},
            {"tj_jhfl_frm", QStringLiteral("Ttj_jhfl_frm purchase summary 按供货商 with chart"), summaryDates(false), summaryFind,
             [](const Period& p) { bareSummary(purchases(), p, false); }},
            {"tj_mx_frm", QStringLiteral("Ttj_mx_frm detail 实际销售"), detailBoth, detailFind, facts(sales(), Names::Detail)},
            {"tj_jhmx_frm", QStringLiteral("Ttj_jhmx_frm detail 实际进货"), detailBoth, detailFind, facts(purchases(), Names::Detail)},
            {"tj_yybb_frm", QStringLiteral("Ttj_yybb_frm business report, 仓库 全部"),
             [](QWidget* w, const Period& p) {
                 auto* f = static_cast<Ttj_yybb_frm*>(w);
                 setDates(f->fromDate, f->toDate, p);
             },
             [](QWidget* w) { static_cast<Ttj_yybb_frm*>(w)->queryButton->click(); },
             [](const Period& p) { bareBusinessReport(p); }},
        };
    }();
    return all;
}

// Gives nullptr for an id that is not in the table; callers test for it.
const Case* caseOf(const QString& form)
{
    for (const Case& c : cases())
        if (form == QLatin1String(c.form))
            return &c;
    return nullptr;
}

Period periodOf(const QDate& lastDay, bool allDates)
{
    // 全部: from long before the shop's first document
    return allDates ? Period{QDate(2000, 1, 1), lastDay} : Period{lastDay.addYears(-1).addDays(1), lastDay};
}

QString periodText(bool allDates) { return allDates ? QStringLiteral("全部, every date") : QStringLiteral("the last year"); }

// The form as a user opens it: created and shown (its own first search on its default dates),
// then its dates and options set; the timed part from "查找" to the drawn first screen.
double findOnce(const Case& c, const Period& p, bool fromCreation)
{
    // With fromCreation the clock runs from before the form exists; otherwise it is restarted once
    // the form is shown and its dates are set, leaving only the search and the drawing.
    QElapsedTimer t;
    t.start();
    std::unique_ptr<QWidget> w(FormCatalog::create(QLatin1String(c.form)));
    // The unique_ptr owns the form; if closing deleted it as well, it would be destroyed twice.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    QCoreApplication::processEvents();
    c.prepare(w.get(), p);
    if (!fromCreation)
        t.restart();
    c.find(w.get());
    // Draws at once instead of waiting for a paint event, so the drawing falls within the time;
    // the events still queued are then handled before the clock is read.
    w->repaint();
    QCoreApplication::processEvents();
    const double ms = t.nsecsElapsed() / 1e6;
    w->close();
    return ms;
}
}

// Goes through the forms for the last year first, then again for all dates. A measure that is not
// wanted leaves no entry, while an unregistered form leaves one with a note and its times at -1.
QList<StatisticsFigure> statisticsFigures(int runs, const QDate& lastDay, const std::function<bool(const QString&)>& wanted)
{
    QList<StatisticsFigure> figures;
    for (const bool allDates : {false, true})
        for (const Case& c : cases()) {
            StatisticsFigure f;
            f.measure = c.caption + QStringLiteral(": 查找 to first screen (") + periodText(allDates) + QLatin1Char(')');
            f.limit = allDates ? 1000 : 500;
            if (!wanted(f.measure))
                continue;
            if (!FormCatalog::has(QLatin1String(c.form))) {
                f.note = QStringLiteral("not measured: the form is not registered");
                figures << f;
                continue;
            }
            const Period p = periodOf(lastDay, allDates);
            QList<double> times;
            // Each run creates a new form, and all of them finish before the bare runs start. With
            // runs at 0 the median is -1, meaning not measured.
            for (int i = 0; i < runs; ++i)
                times << findOnce(c, p, false);
            f.ms = BenchTiming::median(times);
            f.bare = BenchTiming::timed(runs, [&] { c.bare(p); });
            f.bareIs = statisticsBareIs(QLatin1String(c.form));
            figures << f;
        }
    return figures;
}

QStringList statisticsProbeForms()
{
    QStringList forms;
    for (const Case& c : cases())
        forms << QLatin1String(c.form);
    return forms;
}

// Must be kept in step with the bare functions in the table; a form not named here gets the text
// for the plain facts grids.
QString statisticsBareIs(const QString& form)
{
    if (form == QLatin1String("tj_yybb_frm"))
        return QStringLiteral("on plain connections, read side by side as the report reads (begun under the write "
                              "lock): its sources' statements, a row per product written, the first page");
    if (form == QLatin1String("tj_fl_frm") || form == QLatin1String("tj_jhfl_frm"))
        return QStringLiteral("the work table prepared, the grouping's count with footer and first page, the top ten");
    return QStringLiteral("the facts' count with footer (their totals statement), the first page in its order");
}

// An unknown id is returned unchanged as its own caption.
QString statisticsCaption(const QString& form)
{
    const Case* c = caseOf(form);
    return c ? c->caption : form;
}

double statisticsOpenProbe(const QString& form, bool bare)
{
    const Case* c = caseOf(form);
    // Checked for the bare run too, although that needs no form, so both sides of a comparison
    // fail alike.
    if (!c || !FormCatalog::has(form))
        throw AppError(QStringLiteral("no statistics form ") + form);
    const QDate today = QDate::currentDate();
    // A period of one day, today to today, to match the form's own first search; the form's side
    // below therefore sets no dates and clicks nothing.
    if (bare)
        return BenchTiming::msOf([&] { c->bare({today, today}); });
    QElapsedTimer t;
    t.start();
    std::unique_ptr<QWidget> w(FormCatalog::create(form));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    QCoreApplication::processEvents();
    w->repaint();
    QCoreApplication::processEvents();
    const double ms = t.nsecsElapsed() / 1e6;
    w->close();
    return ms;
}

double statisticsProbe(const QString& form, const QDate& lastDay, bool allDates, bool bare)
{
    const Case* c = caseOf(form);
    if (!c || !FormCatalog::has(form))
        throw AppError(QStringLiteral("no statistics form ") + form);
    const Period p = periodOf(lastDay, allDates);
    if (bare)
        return BenchTiming::msOf([&] { c->bare(p); });
    // Timed from the form's creation, unlike the repeated figures, so the time includes opening
    // the form and its own first search.
    return findOnce(*c, p, true);
}
