/*
 * Measures a payment on account and the first screens of two finance lists, each beside the bare
 * SQL for the same work. The payment's bare is written out by hand and alternates with
 * PartyMoney::pay, while a list's bare is whatever statements its grids are caught running.
 * financeFigures picks the figures through the caller's filter and returns them in a fixed order.
 * The forms are created by name, so the form catalogue must be filled beforehand.
 */
#include "BenchFinance.h"
#include "BenchTiming.h"
#include "BenchLists.h"

#include "core/ListQuery.h"
#include "core/Money.h"
#include "core/Sql.h"
#include "core/SqlListModel.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"
#include "framework/DataGrid.h"
#include "framework/FormCatalog.h"
#include "finance/PartyMoney.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QWidget>
#include <algorithm>
#include <memory>

namespace {
QString firstOf(const QString& sql) { return Sql::scalar(dm().db(), sql).toString(); }

// Both sides pay the same amount for the same customer, salesperson and account, and both add to
// the same balances, so later runs start from the sums that earlier ones left.
FinanceFigure paymentFigure(int runs, const QDate& day)
{
    FinanceFigure f{QStringLiteral("post a payment on account (customer pays)"), QStringLiteral("<= 2x bare SQL")};
    f.ratio = 2;
    const QString customer = firstOf(QStringLiteral("SELECT bianhao FROM khinfo ORDER BY rowid LIMIT 1"));
    const QString salesperson = firstOf(QStringLiteral("SELECT bianhao FROM yewuyuan ORDER BY rowid LIMIT 1"));
    const QString account = firstOf(QStringLiteral("SELECT bianhao FROM gscc ORDER BY rowid LIMIT 1"));
    // Money counts in ten-thousandths: 300000 units are the 30 that the bare statements write.
    PartyMoney::Entry e{Money::fromUnits(300000), salesperson, account, QStringLiteral("月结"), day};

    // Every statement the payment runs, by kept statements, as it runs them: the party's name
    // read (a party gone is refused), its points, the ledger row, its balances raised, the journal
    // row and the account, the balance rule (the balances read, arrears and credit netted where
    // both stand), the new ledger row's id.
    f.bareIs = QStringLiteral("every statement it runs by kept statements: the party's name read, points, ledger row, "
                              "balances, journal row, account, the balance rule's read and update, the row's id");
    const QSqlDatabase db = dm().db();
    const QString dayText = day.toString(Qt::ISODate);
    const auto bare = [&] {
        Transaction t(db);
        const QString name = Sql::scalar(db, QStringLiteral("SELECT mingcheng FROM khinfo WHERE bianhao = ?"), {customer}).toString();
        // The points change by 0, yet the update is run all the same, so that the bare does not
        // save a statement that the payment runs.
        Sql::exec(db, QStringLiteral("UPDATE khinfo SET jifen = round(COALESCE(jifen, 0) + ?, 4) WHERE bianhao = ?"), {0, customer});
        Sql::exec(db, QStringLiteral("INSERT INTO khhk (riqi, khbianhao, ywy, leixing, jine, caozuo, beizhu, zhanghao) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {dayText, customer, salesperson, QStringLiteral("减欠款"), 30, QStringLiteral(""), QStringLiteral("月结"), account});
        // The whole 30 goes to yucunje first, and the other two balances are raised by 0. Netting
        // it against arrears is left to the balance rule below.
        Sql::exec(db, QStringLiteral("UPDATE khinfo SET jiesuanje = round(COALESCE(jiesuanje, 0) + ?, 4), "
                                     "qiankuanje = round(COALESCE(qiankuanje, 0) + ?, 4), "
                                     "yucunje = round(COALESCE(yucunje, 0) + ?, 4) WHERE bianhao = ?"),
                  {0, 0, 30, customer});
        Sql::exec(db, QStringLiteral("INSERT INTO gsccmx (kahao, jine, mx, ywybianhao, khmc, gl, lsh, rq) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {account, 30, QStringLiteral("客户给公司打款"), salesperson, name, QStringLiteral(""), QStringLiteral(""), dayText});
        Sql::exec(db, QStringLiteral("UPDATE gscc SET jine = round(COALESCE(jine, 0) + ?, 4) WHERE bianhao = ?"), {30, account});
        // the balance rule: arrears and credit both standing are netted
        const QVariantList b =
            Sql::firstRow(db, QStringLiteral("SELECT jiesuanje, qiankuanje, yucunje FROM khinfo WHERE bianhao = ?"), {customer});
        // Whole units make the comparisons below exact, which they would not be with
        // floating-point amounts.
        const qint64 arrears = Money::fromVariant(b.value(1)).units(), credit = Money::fromVariant(b.value(2)).units();
        // With arrears of 100 and a credit of 30 the net is 70, so arrears become 70 and credit 0.
        // With no arrears and a credit of 30 the net is -30, which gives back the same two
        // balances, and the update is skipped.
        const qint64 net = arrears - credit;
        if (std::max<qint64>(net, 0) != arrears || std::max<qint64>(-net, 0) != credit)
            Sql::exec(db, QStringLiteral("UPDATE khinfo SET qiankuanje = ?, yucunje = ? WHERE bianhao = ?"),
                      {Money::fromUnits(std::max<qint64>(net, 0)).toDb(), Money::fromUnits(std::max<qint64>(-net, 0)).toDb(), customer});
        // Read before the commit, so the highest id is that of the row inserted above and not of a
        // later writer's.
        Sql::scalar(db, QStringLiteral("SELECT max(id) FROM khhk"));
        t.commit();
    };
    // program and bare by turns, as the other postings, each one's statements caught on its first run
    QStringList programRan, bareRan;
    const BenchTiming::Pair p = BenchTiming::alternated(
        std::max(runs, BenchTiming::PostingRuns),
        BenchLists::caughtOnFirst(
            db, programRan, [&](int) { PartyMoney::pay(PartyMoney::Party::Customer, customer, PartyMoney::Direction::PartyPays, e); }),
        BenchLists::caughtOnFirst(db, bareRan, [&](int) { bare(); }));
    f.note = BenchLists::compared(programRan, bareRan);
    f.ms = p.ms;
    f.bare = p.bare;
    return f;
}

// The first screen of a list form beside its bare: the statements its grids ran for it
// (BenchLists, caught on an open that is not timed), each once.
FinanceFigure listFigure(const QString& form, const QString& caption, int runs,
                         const std::function<void(QWidget*)>& prepare = {})
{
    // Only belowMs is set as a target here; the bare time is given for comparison and ratio stays
    // 0.
    FinanceFigure f{QStringLiteral("first screen of ") + caption, QStringLiteral("< 150 ms")};
    f.belowMs = 150;
    // One opening covers creating the form, showing it, handling the pending events and closing
    // it. Without processEvents the form could close before work queued for its first display was
    // done. The pointer deletes the widget at the end of each opening.
    const auto open = [&] {
        std::unique_ptr<QWidget> w(FormCatalog::create(form));
        if (prepare)
            prepare(w.get());
        w->show();
        QCoreApplication::processEvents();
        w->close();
    };
    QStringList statements;
    {
        // The catch has a scope of its own so that tracing has ended before the timed openings
        // begin. The list is copied out while the catch still lives.
        const BenchLists::Catch caught(dm().db());
        open();
        statements = caught.statements();
    }
    if (statements.isEmpty()) {
        f.note = QStringLiteral("no SQL list found");
        return f;
    }
    f.ms = BenchTiming::timed(runs, open);
    // The caught statements have their values written in, so they run again without binding, each
    // read to its last row.
    f.bare = BenchTiming::timed(runs, [&] { BenchLists::run(dm().db(), statements); });
    f.bareIs = QStringLiteral("the list's %1 statements").arg(statements.size());
    return f;
}
}

QList<FinanceFigure> financeFigures(int runs, const QDate& day, const std::function<bool(const QString&)>& wanted)
{
    QList<FinanceFigure> out;
    // The filter is asked with a shorter text than the figure's own measure, which also says that
    // the customer pays.
    if (wanted(QStringLiteral("post a payment on account")))
        out << paymentFigure(runs, day);
    const QString journal = QStringLiteral("Tgsccmx_frm (journal)");
    if (wanted(QStringLiteral("first screen of ") + journal))
        out << listFigure(QStringLiteral("gsccmx_frm"), journal, runs);
    const QString ledger = QStringLiteral("Tkhhkmx_frm (the busiest customer's ledger)");
    if (wanted(QStringLiteral("first screen of ") + ledger)) {
        // The customer with the most ledger rows makes the heaviest case for the list. The search
        // runs outside the timing, and only when this figure is wanted.
        const QString busiest = firstOf(QStringLiteral("SELECT khbianhao FROM khhk GROUP BY khbianhao ORDER BY count(*) DESC LIMIT 1"));
        // The property is set between creating and showing the form, so the ledger knows its
        // customer when it first loads. Capturing busiest by reference is fine because listFigure
        // makes all its calls before it returns.
        out << listFigure(QStringLiteral("khhkmx_frm"), ledger, runs,
                          [&](QWidget* w) { w->setProperty("PartyCode", busiest); });
    }
    return out;
}
