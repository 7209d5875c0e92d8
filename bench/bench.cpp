// The benchmark: measures the program's own code on a generated shop, each figure the median of
// repeated runs beside the bare SQL it needs, timed in the same run on the same file.
//   txl-bench [shop options] [--runs N] [--out FILE] [--only TEXT]
//     --only TEXT: measure only the figures whose name contains TEXT
//   txl-bench --start-probe FOLDER   (the program's start-up, stopping at the login dialog)
//   txl-bench --usable-probe FOLDER  (the start-up with the login accepted, then a clean exit)
//   txl-bench --crash-post-probe FOLDER DAY  (after a crash, the login accepted, a sale posted at once)
//   txl-bench --crash-open-probe FOLDER DAY  (after a crash, the login accepted, the sale's entry form opened)
//   txl-bench --list-probe FOLDER FORM LASTDAY year|all|bare warm|cold  (a list's first open in this process)
//   txl-bench --stats-probe FOLDER FORM LASTDAY year|all|open form|bare warm|cold  (a statistics form's;
//     open: its own first search on today's date only)
//   txl-bench --backup-loop FOLDER   (backups one after another until killed)
//   txl-bench --report-loop FOLDER LASTDAY cold|warm business|purchase-summary   (the business report or
//     the purchase summary, 全部, again and again until killed)
//   txl-bench --long-probe print|export FOLDER LASTDAY   (one long print or export, its own peak)
#include "BenchStatistics.h"
#include "BenchWindows.h"
#include "FormRegistration.h"
#include "BenchFinance.h"
#include "BenchLists.h"
#include "ShopCli.h"
#include "ShopFolder.h"
#include "ShopGenerator.h"
#include "core/AppError.h"
#include "core/Database.h"
#include "core/Backup.h"
#include "core/GridModel.h"
#include "core/ListQuery.h"
#include "core/Prompt.h"
#include "core/Money.h"
#include "core/Schema.h"
#include "core/Sql.h"
#include "finance/MoneyLedger.h"
#include "core/Tdm.h"
#include "documents/DocumentKinds.h"
#include "documents/DocumentPosting.h"
#include "framework/B_ck_frm.h"
#include "framework/DataGrid.h"
#include "framework/FormCatalog.h"
#include "framework/ModalRunner.h"
#include "core/SqlListModel.h"
#include "repairs/forms/wlspwx_frm.h"
#include "repairs/forms/wxcx_ck_frm.h"
#include "shell/forms/Form5.h"
#include "shell/forms/Startup.h"
#include "shell/LayerHooks.h"
#include "shell/forms/mainjc_frm.h"
#include "core/GridExport.h"
#include "framework/GridList.h"
#include "core/JobProgress.h"
#include "core/ReportData.h"
#include "core/WorkerThread.h"
#include "report/ReportOutput.h"
#include "report/ReportService.h"
#include "sales/SaleDraft.h"
#include "statistics/BusinessReport.h"
#include "statistics/Summary.h"
#include "sales/forms/DraftEntry_frm.h"
#include "purchasing/PurchaseDraft.h"
#include "purchasing/PurchasePosting.h"
#include "sales/SalePosting.h"
#include "stock/SerialList.h"
#include "stock/TransferDraft.h"
#include "stock/TransferPosting.h"
#include "BenchBundles.h"
#include "BenchTiming.h"
#include "stock/LoanDraft.h"
#include "stock/LoanPosting.h"

#include <QApplication>
#include <QDataStream>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSet>
#include "BenchRepairs.h"

#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <sys/resource.h>

namespace {
QTextStream out(stdout);
QTextStream err(stderr);

using BenchTiming::median;
using BenchTiming::timed;

struct Row {
    Row(const QString& m, const QString& t) : measure(m), target(t) {}
    QString measure, target;
    double ms = -1, bare = -1;
    enum class Goal { Below, Ratio, None } goal = Goal::None;
    double limit = 0;
    QString bareIs;   // what its bare SQL runs, said beside it
    QString note;
    // A row without a goal only reports its figure: it has nothing to meet or miss.
    QString verdict() const
    {
        if (goal == Goal::None)
            return {};
        if (ms < 0)
            return QStringLiteral("-");
        const bool met = goal == Goal::Below ? ms < limit : bare > 0 && ms <= limit * bare;
        return met ? QStringLiteral("met") : QStringLiteral("missed");
    }
};

QString fmt(double ms) { return ms < 0 ? QStringLiteral("-") : QString::number(ms, 'f', ms < 10 ? 2 : 1); }

// --- start-up probe (child process) ---
int startProbe(QApplication& app, const QString& folder)
{
    ShopFolder::enter(folder);
    ScriptedPrompt prompt;   // nothing may block: a message at start is told on stderr
    registerAllForms();
    ModalRunner::setScript([](QWidget* form) {
        if (form->objectName() == QLatin1String("Form5")) {
            form->show();
            QCoreApplication::processEvents();
            QTextStream(stdout) << "login" << Qt::endl;
        } else {
            QTextStream(stderr) << "start opened " << form->objectName() << Qt::endl;
        }
        return int(QDialog::Rejected);
    });
    Startup::Session session;
    const Startup::Outcome o = Startup::begin(app, session);
    for (const auto& call : prompt.calls)
        err << call.kind << ": " << call.text << '\n';
    return o == Startup::Outcome::LoginCancelled ? 0 : 1;
}

// --- measures ---
// Starts this program again, headless, with args (a probe or a loop of its own).
void startSelf(QProcess& p, const QStringList& args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), args);
}

// Reads the process's output until it has printed word or waited waitMs for more; whether it did.
bool waitForWord(QProcess& p, const char* word, int waitMs)
{
    QByteArray seen;
    while (!seen.contains(word) && p.waitForReadyRead(waitMs))
        seen += p.readAllStandardOutput();
    return seen.contains(word);
}

Row startRow(const QString& folder, int runs)
{
    Row r{QStringLiteral("start to login dialog"), QStringLiteral("< 500 ms")};
    r.goal = Row::Goal::Below;
    r.limit = 500;
    bool failed = false;
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        QElapsedTimer c;
        c.start();
        startSelf(p, {QStringLiteral("--start-probe"), folder});
        const bool atLogin = waitForWord(p, "login", 30000);
        // Up to the dialog on the screen; the end of the process (it waits for the whole-file
        // check running beside the login) is not part of the start.
        times << c.nsecsElapsed() / 1e6;
        if (!atLogin)
            failed = true;
        p.waitForFinished(30000);
        if (p.exitCode() != 0) {
            failed = true;
            err << p.readAllStandardError();
        }
    }
    r.ms = median(times);
    if (failed)
        throw AppError(QStringLiteral("the program did not reach its login dialog"));
    // The file opened and the start-up's queries before the login: open, identity, a rolled-back
    // write, the shop and the users (the whole-file check runs beside the login dialog).
    r.bareIs = QStringLiteral("the file opened, the start's queries before the login");
    int n = 0;
    r.bare = timed(runs, [&] {
        const QString name = QStringLiteral("bare-start-%1").arg(++n);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(folder + QStringLiteral("/txl.db"));
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
            if (!db.open())
                throw AppError(db.lastError().text());
            for (const char* sql : {"PRAGMA application_id", "PRAGMA user_version",
                                    "BEGIN IMMEDIATE", "PRAGMA user_version = 1", "ROLLBACK",
                                    "SELECT * FROM company LIMIT 1", "SELECT id, name FROM log"})
                Sql::query(db, QString::fromLatin1(sql)).next();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    });
    return r;
}

QStringList serialsInStock(const QString& warehouse, int count, ShopRandom& rnd)
{
    const QSqlDatabase db = dm().db();
    const qint64 top = Sql::scalar(db, QStringLiteral("SELECT max(rowid) FROM spch")).toLongLong();
    QSqlQuery q = Sql::query(db, QStringLiteral("SELECT ch1 FROM spch WHERE rowid >= ? AND sl = 1 AND ckbianhao = ? LIMIT ?"),
                             {qint64(rnd.next() % quint64(std::max<qint64>(1, top / 2))), warehouse, count});
    QStringList s;
    while (q.next())
        s << q.value(0).toString();
    return s;
}

// The sales desk's scan field: a serial typed, Enter, the new line shown (ten lines a form).
Row scanRow(ShopRandom& rnd)
{
    Row r{QStringLiteral("serial scan in Txs_xs_frm (Enter to new line)"), QStringLiteral("< 5 ms")};
    r.goal = Row::Goal::Below;
    r.limit = 5;
    QList<double> t;
    QString w;
    QStringList serials;
    std::unique_ptr<QWidget> holder;
    TDraftEntry_frm* form = nullptr;
    for (int i = 0; i < 60; ++i) {
        if (i % 10 == 0) {
            holder.reset(FormCatalog::create(QStringLiteral("xs_xs_frm")));
            form = dynamic_cast<TDraftEntry_frm*>(holder.get());
            if (!form)
                throw AppError(QStringLiteral("no sales desk form"));
            form->ensureCreated();
            form->show();
            QCoreApplication::processEvents();
            if (serials.isEmpty()) {
                w = form->saleDraft().warehouse();
                serials = serialsInStock(w, 60, rnd);
                if (serials.size() < 60)
                    throw AppError(QStringLiteral("too few serials in stock in ") + w);
            }
        }
        const int before = form->saleDraft().lines.size();
        QElapsedTimer c;
        c.start();
        form->scanEdit->setText(serials[i]);
        form->scan();
        QCoreApplication::processEvents();
        t << c.nsecsElapsed() / 1e6;
        if (form->saleDraft().lines.size() != before + 1)
            throw AppError(QStringLiteral("the scan added no line for ") + serials[i]);
    }
    holder.reset();
    r.ms = median(t);
    r.bareIs = QStringLiteral("its three lookups (unit, product, stock), prepared");
    const QSqlDatabase db = dm().db();
    QSqlQuery unit(db), product(db), stock(db);
    unit.prepare(QStringLiteral("SELECT rowid, spbianhao, sl FROM spch WHERE ch1 = ? AND ckbianhao = ? ORDER BY rowid"));
    product.prepare(QStringLiteral("SELECT sfkb, sfjkc, lsjia, avgPrice, ygtc, jifen, bianhao FROM sp WHERE bianhao = ?"));
    stock.prepare(QStringLiteral("SELECT kcshuliang FROM kc WHERE spbianhao = ? AND ckbianhao = ?"));
    int i = 0;
    r.bare = timed(serials.size(), [&] {
        unit.bindValue(0, serials[i++ % serials.size()]);
        unit.bindValue(1, w);
        unit.exec();
        unit.next();
        const QString p = unit.value(1).toString();
        unit.finish();
        product.bindValue(0, p);
        product.exec();
        product.next();
        product.finish();
        stock.bindValue(0, p);
        stock.bindValue(1, w);
        stock.exec();
        stock.next();
        stock.finish();
    });
    return r;
}

// The bare SQL of a posting: statements prepared once and run again with new values, as the
// posting's rows would be written at best.
QSqlQuery prepared(const QSqlDatabase& db, const char* sql)
{
    QSqlQuery q(db);
    q.prepare(QString::fromLatin1(sql));
    return q;
}

int runPrepared(QSqlQuery& q, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec())
        throw AppError(q.lastError().text());
    return q.numRowsAffected();
}

// A unit's change and its history row as a posting writes them: the change checks the unit and
// gives its stored serial and received day back (RETURNING ch1, rq); the history row names the
// unit by its row and keeps it as it was, in stock in `warehouse`. False: the unit was not there.
bool moveUnit(QSqlQuery& change, const QVariantList& binds, QSqlQuery& history, const QString& table,
              const QString& number, qint64 row, const QString& warehouse)
{
    runPrepared(change, binds);
    if (!change.next())
        return false;
    const QVariant serial = change.value(0), received = change.value(1);
    change.finish();
    runPrepared(history, {serial, table, number, row, warehouse, 1, received});
    return true;
}
const char* const HistoryInsert = "INSERT INTO spchyd (ch1, gl, lsh, chid, qck, qzt, qrq) VALUES (?, ?, ?, ?, ?, ?, ?)";

// A document number as a posting draws it (ClaimDocumentNumber): a row of tceshi, then the number
// checked unused in the header table (a fixed name) by its number column.
struct NumberDraw {
    NumberDraw(const QSqlDatabase& db, const char* headerTable, const char* numberColumn = "liushuihao")
        : insert(prepared(db, "INSERT INTO tceshi (t) VALUES ('1')")),
          used(prepared(db, (QByteArray("SELECT 1 FROM ") + headerTable + " WHERE " + numberColumn + " = ?").constData()))
    {
    }
    QString next(const QString& prefix)
    {
        runPrepared(insert, {});
        const QString number = prefix + QString::number(insert.lastInsertId().toLongLong());
        runPrepared(used, {number});
        const bool taken = used.next();
        used.finish();
        if (taken)
            throw AppError(QStringLiteral("the number is taken: ") + number);
        return number;
    }
    QSqlQuery insert;
    QSqlQuery used;
};

// The check every posting makes before its commit (DocumentPosting::requireNamedRecords): each
// code its stored rows name has its master record, one statement per column of the kind's
// descriptor that names one, prepared once.
struct NamedChecks {
    NamedChecks(const QSqlDatabase& db, Documents::KindId kind)
    {
        const DocumentPosting::Tables& t = Documents::postingTables(kind);
        for (const DocumentPosting::Tables::Named& n : t.named) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT r.%2 FROM %1 r WHERE r.%3 = ? AND COALESCE(r.%2, '') <> '' "
                                     "AND NOT EXISTS (SELECT 1 FROM %4 m WHERE m.bianhao = r.%2) LIMIT 1")
                          .arg(n.table, n.column, t.numberColumn, n.masterTable));
            checks << q;
        }
    }
    void run(const QString& number)
    {
        for (QSqlQuery& q : checks) {
            runPrepared(q, {number});
            const bool missing = q.next();
            q.finish();
            if (missing)
                throw AppError(QStringLiteral("a named record is missing"));
        }
    }
    QList<QSqlQuery> checks;
};

// The balance rule as a posting applies it (MoneyLedger::applyBalanceRule): the party's balances
// read, and where arrears and credit both stand, netted by one update.
struct BalanceRule {
    BalanceRule(const QSqlDatabase& db, const char* partyTable)
        : read(prepared(db, (QByteArray("SELECT jiesuanje, qiankuanje, yucunje FROM ") + partyTable + " WHERE bianhao = ?").constData())),
          net(prepared(db, (QByteArray("UPDATE ") + partyTable + " SET qiankuanje = ?, yucunje = ? WHERE bianhao = ?").constData()))
    {
    }
    void run(const QString& party)
    {
        runPrepared(read, {party});
        if (!read.next())
            throw AppError(QStringLiteral("the party is gone"));
        const qint64 arrears = Money::fromVariant(read.value(1)).units(), credit = Money::fromVariant(read.value(2)).units();
        read.finish();
        const qint64 left = arrears - credit;
        if (std::max<qint64>(left, 0) != arrears || std::max<qint64>(-left, 0) != credit)
            runPrepared(net, {Money::fromUnits(std::max<qint64>(left, 0)).toDb(), Money::fromUnits(std::max<qint64>(-left, 0)).toDb(),
                              party});
    }
    QSqlQuery read;
    QSqlQuery net;
};

// The check of a posting that moves units (BundleService::refuseUnitsOf): no product of a line
// with units is a bundle or a bundle's component, one statement per product.
struct BundleCheck {
    explicit BundleCheck(const QSqlDatabase& db)
        : product(prepared(db, "SELECT COALESCE((SELECT NULLIF(mingcheng, '') FROM sp WHERE bianhao = ?), ?), "
                               "EXISTS (SELECT 1 FROM sp WHERE bianhao = ? AND sfkb = ?) OR EXISTS (SELECT 1 FROM dbsp WHERE sp = ?), "
                               "EXISTS (SELECT 1 FROM dbsp WHERE spbianhao = ?)"))
    {
    }
    void run(const QStringList& products)
    {
        QSet<QString> asked;
        for (const QString& p : products) {
            if (asked.contains(p.toLower()))
                continue;
            asked.insert(p.toLower());
            runPrepared(product, {p, p, p, QStringLiteral("是"), p, p});
            const bool refused = product.next() && (product.value(1).toBool() || product.value(2).toBool());
            product.finish();
            if (refused)
                throw AppError(QStringLiteral("a unit of a bundle"));
        }
    }
    QSqlQuery product;
};

// `count` drafts from sample() that take units, no unit in two of them (the postings of a figure
// run one after the other); fewer when the shop has too few units in stock.
template <class Draft>
QList<Draft> disjointDrafts(int count, const std::function<Draft()>& sample,
                            const std::function<QList<qint64>(const Draft&)>& unitsOf)
{
    QList<Draft> drafts;
    QSet<qint64> used;
    for (int tries = 0; drafts.size() < count && tries < 25 * count; ++tries) {
        const Draft d = sample();
        const QList<qint64> units = unitsOf(d);
        if (units.isEmpty() || std::any_of(units.cbegin(), units.cend(), [&](qint64 u) { return used.contains(u); }))
            continue;
        used.unite(QSet<qint64>(units.cbegin(), units.cend()));
        drafts << d;
    }
    return drafts;
}

Row postRow(ShopRandom& rnd, int runs, const QDate& day)
{
    Row r{QStringLiteral("post a 10-line sale with serials"), QStringLiteral("<= 2x bare SQL")};
    r.goal = Row::Goal::Ratio;
    r.limit = 2;
    runs = std::max(runs, BenchTiming::PostingRuns);
    const QList<SaleDraft> drafts = disjointDrafts<SaleDraft>(
        2 * runs, [&] { return ShopSamples::serialSale(rnd, 10, day); },
        [](const SaleDraft& d) { return d.lines.isEmpty() ? QList<qint64>() : d.takenUnits().keys(); });
    if (drafts.size() < 2 * runs) {
        // a small shop: as many runs as its units in stock give
        if (drafts.size() < 2) {
            r.note = QStringLiteral("not measured: too few units in stock");
            return r;
        }
        r.note = QStringLiteral("%1 runs: too few units in stock for more").arg(drafts.size() / 2);
        runs = int(drafts.size() / 2);
    }

    // The same rows, written by statements prepared beforehand, in one transaction: the number
    // drawn and checked unused, each unit taken by the statement that checks it, and the named
    // records checked before the commit.
    QSqlDatabase db = dm().db();
    NumberDraw draw(db, "yewuzhu");
    NamedChecks named(db, Documents::KindId::Sale);
    QSqlQuery balances = prepared(db, "UPDATE khinfo SET jiesuanje = round(COALESCE(jiesuanje, 0) + ?, 4), "
                                      "qiankuanje = round(COALESCE(qiankuanje, 0) + ?, 4), yucunje = round(COALESCE(yucunje, 0) + ?, 4) "
                                      "WHERE bianhao = ?");
    BalanceRule rule(db, "khinfo");
    QSqlQuery keepsStock = prepared(db, "SELECT sfjkc FROM sp WHERE bianhao = ?");
    QSqlQuery points = prepared(db, "INSERT INTO jfmx (khbianhao, ywybianhao, rq, jf, shiyou, bz, zj, djh) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    QSqlQuery jifen = prepared(db, "UPDATE khinfo SET jifen = round(COALESCE(jifen, 0) + ?, 4) WHERE bianhao = ?");
    QSqlQuery journal = prepared(db, "INSERT INTO gsccmx (kahao, jine, mx, ywybianhao, khmc, gl, lsh, rq) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    QSqlQuery account = prepared(db, "UPDATE gscc SET jine = round(COALESCE(jine, 0) + ?, 4) WHERE bianhao = ?");
    QSqlQuery header = prepared(db, "INSERT INTO yewuzhu (fdbianhao, liushuihao, zddanjuhao, riqi, khbianhao, ckbianhao, jbywybianhao, zjine, zhekou, "
                            "yfjine, sfjine, qkjine, zshuliang, qita, beizhu, gscc, chae, zdyouhui, sfpf, jifen, djzhuangtai, sfshangchuan, yddh) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    QSqlQuery mark = prepared(db, "UPDATE spch SET sl = 0 WHERE rowid = ? AND spbianhao = ? AND ckbianhao = ? AND ch1 = ? AND sl = ? "
                                  "RETURNING ch1, rq");
    QSqlQuery moved = prepared(db, HistoryInsert);   // the unit's history
    QSqlQuery line = prepared(db, "INSERT INTO yewuc (liushuihao, spbianhao, ckbianhao, danjia, xjjine, avgprice, ywybianhao, khbianhao, sfpf, ch1, "
                          "xsrq, shuliang, zhekou, zdyms, tcds) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    QSqlQuery kc = prepared(db, "INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES (?, round(?, 4), ?) ON CONFLICT (spbianhao, ckbianhao) "
                        "DO UPDATE SET kcshuliang = round(kcshuliang + excluded.kcshuliang, 4)");
    // each unit's row, product and warehouse, as the draft knows them when it is posted
    QHash<const SaleDraft*, QList<QVariantList>> unitsOf;
    for (const SaleDraft& d : drafts)
        for (qint64 u : d.takenUnits().keys()) {
            QSqlQuery q = Sql::query(db, QStringLiteral("SELECT spbianhao, ckbianhao, ch1 FROM spch WHERE rowid = ?"), {u});
            if (q.next())
                unitsOf[&d] << QVariantList{u, q.value(0), q.value(1), q.value(2)};
        }
    const auto bare = [&](const SaleDraft& d) {
        const auto& h = d.header;
        const QString day = h.date.toString(Qt::ISODate);
        if (!db.transaction())
            throw AppError(db.lastError().text());
        const QString number = draw.next(QStringLiteral("BARE"));
        runPrepared(balances, {h.paid.toDb(), 0, 0, h.customerCode});
        rule.run(h.customerCode);
        runPrepared(points, {h.customerCode, h.salespersonCode, day, d.totalPoints(), QStringLiteral("销售"), number, QStringLiteral("增加"), number});
        runPrepared(jifen, {d.totalPoints(), h.customerCode});
        runPrepared(journal, {h.accountCode, h.paid.toDb(), QStringLiteral("销售"), h.salespersonCode, h.customerName,
                      QStringLiteral("yewuzhu"), number, day});
        runPrepared(account, {h.paid.toDb(), h.accountCode});
        runPrepared(header, {QString(), number, QString(), day, h.customerCode, d.warehouse(), h.salespersonCode, d.linesTotal().toDb(), 1.0,
                     h.due.toDb(), h.paid.toDb(), 0.0, d.totalQuantity(), 0.0, QString(), h.accountCode, QStringLiteral("处理"), 0.0,
                     h.saleMode, d.totalPoints(), 0.0, QString(), QString()});
        for (const QVariantList& u : unitsOf.value(&d)) {
            if (!moveUnit(mark, u + QVariantList{1}, moved, QStringLiteral("yewuzhu"), number, u.value(0).toLongLong(),
                          u.value(2).toString()))
                throw AppError(QStringLiteral("a unit was sold meanwhile"));
        }
        for (const SaleLine& l : d.lines) {
            runPrepared(line, {number, l.productCode, l.warehouseCode, l.price.toDb(), l.subtotal.toDb(), l.avgPrice.toDb(), h.salespersonCode,
                       h.customerCode, l.saleMode, l.serials, day, l.quantity, l.discount, l.remark, l.commission});
            // service goods keep no stock
            runPrepared(keepsStock, {l.productCode});
            const bool stocked = !keepsStock.next() || keepsStock.value(0).toString() != QStringLiteral("否");
            keepsStock.finish();
            if (stocked)
                runPrepared(kc, {l.productCode, -l.quantity, l.warehouseCode});
        }
        named.run(number);
        if (!db.commit())
            throw AppError(db.lastError().text());
    };
    QStringList programRan, bareRan;   // each one's statements, caught on its first run
    const BenchTiming::Pair p = BenchTiming::alternated(
        runs, BenchLists::caughtOnFirst(db, programRan, [&](int i) { SalePosting::post(drafts[2 * i]); }),
        BenchLists::caughtOnFirst(db, bareRan, [&](int i) { bare(drafts[2 * i + 1]); }));
    r.ms = p.ms;
    r.bare = p.bare;
    r.note += (r.note.isEmpty() ? QString() : QStringLiteral("; ")) + BenchLists::compared(programRan, bareRan);
    r.bareIs = QStringLiteral("its rows by prepared statements, the number checked unused, the balances and the balance "
                              "rule, each unit by its checked change, each line's product asked whether it keeps stock, "
                              "the named records checked");
    return r;
}

// Deleting a purchase of `count` serialised units through PurchasePosting::remove, each run on a
// purchase of new units posted for it (the posting is not timed). withBare: beside the rows the
// delete needs, taken back by statements prepared beforehand in one transaction, each run on a
// purchase of its own too.
Row purchaseDeleteRow(int runs, const QDate& day, int count, bool withBare)
{
    Row r{QStringLiteral("delete a purchase of %1 serial units").arg(count), QStringLiteral("< 100 ms")};
    r.goal = Row::Goal::Below;
    r.limit = 100;
    if (withBare) {
        r.target = QStringLiteral("<= 2x bare SQL");
        r.goal = Row::Goal::Ratio;
        r.limit = 2;
    }
    QSqlDatabase db = dm().db();
    const QString product = Sql::scalar(db, QStringLiteral("SELECT spbianhao FROM spch ORDER BY rowid DESC LIMIT 1")).toString();
    QSqlQuery w = Sql::query(db, QStringLiteral("SELECT bianhao, mingcheng FROM ck ORDER BY bianhao LIMIT 1"));
    if (product.isEmpty() || !w.next()) {
        r.note = QStringLiteral("not measured: no serialised product or warehouse");
        return r;
    }
    const QString warehouse = w.value(0).toString(), warehouseName = w.value(1).toString();
    w.finish();
    QSqlQuery g = Sql::query(db, QStringLiteral("SELECT bianhao, mingcheng FROM gy ORDER BY bianhao LIMIT 1"));
    g.next();
    const QString supplier = g.value(0).toString(), supplierName = g.value(1).toString();
    g.finish();
    const QString salesperson = Sql::scalar(db, QStringLiteral("SELECT bianhao FROM yewuyuan ORDER BY bianhao LIMIT 1")).toString();
    const QString account = Sql::scalar(db, QStringLiteral("SELECT bianhao FROM gscc ORDER BY bianhao LIMIT 1")).toString();
    int posted = 0;
    const auto postOne = [&](QStringList& serials) {
        PurchaseDraft d;
        d.setWarehouse(warehouse, warehouseName);
        auto& h = d.header;
        h.date = day;
        h.supplierCode = supplier;
        h.supplierName = supplierName;
        h.salespersonCode = salesperson;
        h.accountCode = account;
        const int n = ++posted;
        for (int k = 0; k < count; ++k)
            serials << QStringLiteral("BENCHDEL%1-%2-%3").arg(count).arg(n).arg(k, 4, 10, QLatin1Char('0'));
        PurchaseLine line;
        line.productCode = product;
        line.warehouseCode = warehouse;
        line.price = Money::fromUnits(1000000);
        line.quantity = serials.size();
        line.subtotal = line.price * line.quantity;
        line.serials = serials.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        d.appendLine(line.toMap());
        d.addSerials(product, serials);
        d.recomputeDue();
        h.paid = h.due;
        return PurchasePosting::post(d);
    };
    // The delete's statements, read and write alike: the header found and read, the lines read,
    // the purchase's own history rows read with their units as they stand (each unit in stock
    // where its line put it, its last move the purchase's), the party's balance, ledger rows and
    // journal taken back, per line the cost from the stock (the old cost when stock stays) and
    // the stock, each unit's row dropped and its history rows with it, header and lines deleted.
    QSqlQuery stored = prepared(db, "SELECT 1 FROM jh WHERE liushuihao = ?");
    QSqlQuery header = prepared(db, "SELECT khbianhao, sfjine, qkjine, gscc, qita, zshuliang FROM jh WHERE liushuihao = ?");
    QSqlQuery lines = prepared(db, "SELECT spbianhao, ckbianhao, ch1, jinjia, zhekou, shuliang FROM jhc WHERE liushuihao = ? ORDER BY rowid");
    QSqlQuery ownRows = prepared(db,
        "SELECT h.ch1, h.chid, h.qck, h.qzt, h.qrq, h.id = (SELECT max(m.id) FROM spchyd m WHERE m.chid = h.chid), "
        "s.rowid, s.spbianhao, s.ckbianhao, s.ch1, s.ch2, s.rq, s.sl "
        "FROM spchyd h LEFT JOIN spch s ON s.rowid = h.chid WHERE h.lsh = ? AND +h.gl = ? AND h.chid IS NOT NULL "
        "ORDER BY h.id");
    QSqlQuery balance = prepared(db, "UPDATE gy SET jiesuanje = round(COALESCE(jiesuanje, 0) + ?, 4), "
                                     "qiankuanje = round(COALESCE(qiankuanje, 0) + ?, 4), "
                                     "yucunje = round(COALESCE(yucunje, 0) + ?, 4) WHERE bianhao = ?");
    QSqlQuery partyRows = prepared(db, "SELECT khbianhao, leixing, sum(jine) FROM gyhk WHERE caozuo = ? AND leixing IN (?, ?) GROUP BY 1, 2");
    QSqlQuery dropPartyRows = prepared(db, "DELETE FROM gyhk WHERE caozuo = ?");
    QSqlQuery balances = prepared(db, "SELECT jiesuanje, qiankuanje, yucunje FROM gy WHERE bianhao = ?");
    QSqlQuery journalRows = prepared(db, "SELECT kahao, sum(jine) FROM gsccmx WHERE gl = ? AND lsh = ? AND COALESCE(kahao, '') <> '' "
                                         "GROUP BY kahao");
    QSqlQuery money = prepared(db, "UPDATE gscc SET jine = round(COALESCE(jine, 0) + ?, 4) WHERE bianhao = ?");
    QSqlQuery dropJournal = prepared(db, "DELETE FROM gsccmx WHERE gl = ? AND lsh = ?");
    QSqlQuery stockOf = prepared(db, "SELECT sum(kcshuliang) FROM kc WHERE spbianhao = ?");
    QSqlQuery oldCost = prepared(db, "SELECT avgPrice FROM sp WHERE bianhao = ?");
    QSqlQuery cost = prepared(db, "UPDATE sp SET avgPrice = ? WHERE bianhao = ?");
    QSqlQuery kc = prepared(db, "INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES (?, ?, ?) ON CONFLICT (spbianhao, ckbianhao) "
                                "DO UPDATE SET kcshuliang = round(COALESCE(kcshuliang, 0) + excluded.kcshuliang, 4) "
                                "RETURNING COALESCE(kcshuliang, 0)");
    QSqlQuery dropUnit = prepared(db, "DELETE FROM spch WHERE rowid = ? AND spbianhao = ? AND ckbianhao = ? AND COALESCE(sl, 0) = ? "
                                      "RETURNING ch1, rq");
    QSqlQuery dropMoves = prepared(db, "DELETE FROM spchyd WHERE chid = ? AND +lsh = ? AND +gl = ? "
                                       "AND (SELECT l.gl = ? AND l.lsh = ? FROM spchyd l WHERE l.chid = ? ORDER BY l.id DESC LIMIT 1)");
    QSqlQuery dropHeader = prepared(db, "DELETE FROM jh WHERE liushuihao = ?");
    QSqlQuery dropLines = prepared(db, "DELETE FROM jhc WHERE liushuihao = ?");
    const auto readAll = [](QSqlQuery& q) {
        while (q.next()) {
        }
        q.finish();
    };
    const auto bare = [&](const QString& number) {
        if (!db.transaction())
            throw AppError(db.lastError().text());
        runPrepared(stored, {number});
        readAll(stored);
        runPrepared(header, {number});
        header.next();
        const QString party = header.value(0).toString(), acc = header.value(3).toString();
        const double paid = header.value(1).toDouble();
        header.finish();
        struct Line {
            QString product, warehouse;
            QVariant price, quantity;
            QStringList serials;
        };
        QList<Line> read;
        runPrepared(lines, {number});
        while (lines.next())
            read.append({lines.value(0).toString(), lines.value(1).toString(), lines.value(3), lines.value(5),
                         SerialList::split(lines.value(2).toString())});
        lines.finish();
        // The purchase's rows of its units, matched to the lines' serials by their text: each
        // serial takes the first row of its text not yet taken (a table by text, linear).
        struct Own {
            qint64 unit = 0;
            bool last = false, inStock = false;
            QString product, warehouse;
        };
        QHash<QString, QList<Own>> own;   // by folded text, in the rows' order
        const QString jh = QStringLiteral("jh");
        runPrepared(ownRows, {number, jh});
        while (ownRows.next())
            own[SerialList::foldedSerial(ownRows.value(0).toString())].append(
                {ownRows.value(1).toLongLong(), ownRows.value(5).toInt() == 1,
                 !ownRows.value(6).isNull() && ownRows.value(12).toInt() == 1, ownRows.value(7).toString(),
                 ownRows.value(8).toString()});
        ownRows.finish();
        QList<std::pair<qint64, const Line*>> units;   // row, its line
        QHash<QString, qsizetype> taken;                // by folded text: the rows taken
        for (const Line& l : read)
            for (const QString& serial : l.serials) {
                const QString folded = SerialList::foldedSerial(serial);
                const QList<Own> rows = own.value(folded);
                const qsizetype at = taken.value(folded);
                if (at >= rows.size())
                    throw AppError(QStringLiteral("a unit was moved meanwhile"));
                const Own& o = rows[at];
                taken[folded] = at + 1;
                if (!o.inStock || !o.last || o.product.compare(l.product, Qt::CaseInsensitive) != 0
                    || o.warehouse.compare(l.warehouse, Qt::CaseInsensitive) != 0)
                    throw AppError(QStringLiteral("a unit was moved meanwhile"));
                units.append({o.unit, &l});
            }
        runPrepared(balance, {-paid, 0.0, 0.0, party});
        runPrepared(partyRows, {number, MoneyLedger::ArrearsUp, MoneyLedger::CreditUp});
        readAll(partyRows);
        runPrepared(dropPartyRows, {number});
        runPrepared(balances, {party});
        readAll(balances);
        runPrepared(journalRows, {jh, number});
        readAll(journalRows);
        runPrepared(money, {paid, acc});
        runPrepared(dropJournal, {jh, number});
        for (auto it = read.crbegin(); it != read.crend(); ++it) {
            runPrepared(stockOf, {it->product});
            const double stock = stockOf.next() ? stockOf.value(0).toDouble() : 0;
            stockOf.finish();
            // as the cost rule: the old cost only while some stock stays
            if (stock > 0 && std::abs(stock - it->quantity.toDouble()) >= 0.005) {
                runPrepared(oldCost, {it->product});
                readAll(oldCost);
            }
            runPrepared(cost, {it->price, it->product});
            runPrepared(kc, {it->product, -it->quantity.toDouble(), it->warehouse});
            readAll(kc);
        }
        for (const auto& [row, line] : units) {
            runPrepared(dropUnit, {row, line->product, line->warehouse, 1});
            if (!dropUnit.next())
                throw AppError(QStringLiteral("a unit was moved meanwhile"));
            dropUnit.finish();
            if (runPrepared(dropMoves, {row, number, jh, jh, number, row}) == 0)
                throw AppError(QStringLiteral("a unit was moved meanwhile"));
        }
        runPrepared(dropHeader, {number});
        runPrepared(dropLines, {number});
        if (!db.commit())
            throw AppError(db.lastError().text());
    };
    QList<double> times, bareTimes;
    QStringList programRan, bareRan;   // each one's statements, caught on its first run
    const auto remove = BenchLists::caughtOnFirst(db, programRan, [](int, const QString& n) { PurchasePosting::remove(n); });
    const auto bareRemove = BenchLists::caughtOnFirst(db, bareRan, [&](int, const QString& n) { bare(n); });
    for (int i = 0; i < runs; ++i) {
        QStringList serials;
        const QString number = postOne(serials);
        QElapsedTimer c;
        c.start();
        remove(i, number);
        times << c.nsecsElapsed() / 1e6;
        if (!withBare)
            continue;
        QStringList others;
        const QString other = postOne(others);
        c.restart();
        bareRemove(i, other);
        bareTimes << c.nsecsElapsed() / 1e6;
    }
    r.ms = median(times);
    if (withBare) {
        r.bare = median(bareTimes);
        r.bareIs = QStringLiteral("every statement the delete runs, its reads included, prepared; the serials matched "
                                  "to the history rows by a table (linear)");
        r.note = BenchLists::compared(programRan, bareRan);
    }
    return r;
}

// `count` serial units in stock in one warehouse from a random place on, by product; none when the
// warehouse has too few.
QMap<QString, QList<StockLedger::SerialUnit>> unitsInStock(ShopRandom& rnd, const QString& warehouse, int count)
{
    const QSqlDatabase db = dm().db();
    const qint64 top = Sql::scalar(db, QStringLiteral("SELECT COALESCE(max(rowid), 0) FROM spch")).toLongLong();
    QSqlQuery q = Sql::query(db, QStringLiteral(
        "SELECT rowid, spbianhao, ckbianhao, ch1 FROM spch WHERE rowid >= ? AND sl = 1 AND ckbianhao = ? "
        "ORDER BY rowid LIMIT ?"),
        {qint64(rnd.next() % quint64(std::max<qint64>(1, top - 8000))), warehouse, count});
    QMap<QString, QList<StockLedger::SerialUnit>> byProduct;
    int found = 0;
    while (q.next()) {
        StockLedger::SerialUnit u;
        u.rowId = q.value(0).toLongLong();
        u.productCode = q.value(1).toString();
        u.warehouseCode = q.value(2).toString();
        u.serial = q.value(3).toString();
        u.inStock = true;
        byProduct[u.productCode] << u;
        ++found;
    }
    return found < count ? QMap<QString, QList<StockLedger::SerialUnit>>() : byProduct;
}

// A transfer of `count` serial units in stock in one warehouse to the next one, a line per
// product; empty lines when the warehouse has too few units.
TransferDraft transferSample(ShopRandom& rnd, int count, const QDate& day)
{
    const QSqlDatabase db = dm().db();
    const int warehouses = std::max(2, Sql::scalar(db, QStringLiteral("SELECT count(*) FROM ck")).toInt());
    const int from = rnd.below(warehouses);
    TransferDraft d;
    d.setSource(ShopGenerator::warehouseCode(from));
    d.setTarget(ShopGenerator::warehouseCode((from + 1) % warehouses));
    d.header.date = day;
    const auto byProduct = unitsInStock(rnd, d.source(), count);
    for (auto it = byProduct.cbegin(); it != byProduct.cend(); ++it)
        d.addLine(it.key(), it->size(), *it);
    return d;
}

// Posting a transfer of 10 serial units through TransferPosting beside its bare SQL: by statements
// prepared beforehand, in one transaction, the number drawn and checked unused, each product with
// units checked to be no bundle's, header and lines, both stock rows per line, each unit moved by
// the statement that checks it and its history row, the named records checked before the commit.
Row transferPostRow(ShopRandom& rnd, int runs, const QDate& day)
{
    Row r{QStringLiteral("post a transfer of 10 serial units"), QStringLiteral("<= 2x bare SQL")};
    r.goal = Row::Goal::Ratio;
    r.limit = 2;
    runs = std::max(runs, BenchTiming::PostingRuns);
    const QList<TransferDraft> drafts = disjointDrafts<TransferDraft>(
        2 * runs, [&] { return transferSample(rnd, 10, day); }, [](const TransferDraft& d) { return d.usedUnits(); });
    if (drafts.size() < 2 * runs) {
        // a small shop: as many runs as its units in stock give
        if (drafts.size() < 2) {
            r.note = QStringLiteral("not measured: too few units in stock");
            return r;
        }
        r.note = QStringLiteral("%1 runs: too few units in stock for more").arg(drafts.size() / 2);
        runs = int(drafts.size() / 2);
    }
    QSqlDatabase db = dm().db();
    NumberDraw draw(db, "diaoboz");
    NamedChecks named(db, Documents::KindId::Transfer);
    BundleCheck bundles(db);
    QSqlQuery header = prepared(db, "INSERT INTO diaoboz (liushuihao, zddanjuhao, riqi, jbywybianhao, zshuliang, beizhu, ckbianhao0, "
                            "ckbianhao1) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    QSqlQuery line = prepared(db, "INSERT INTO diaoboc (liushuihao, spbianhao, ckbianhao0, ckbianhao1, shuliang, ywybianhao, ch1) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?)");
    QSqlQuery kc = prepared(db, "INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES (?, round(?, 4), ?) ON CONFLICT (spbianhao, ckbianhao) "
                        "DO UPDATE SET kcshuliang = round(kcshuliang + excluded.kcshuliang, 4)");
    QSqlQuery unit = prepared(db, "UPDATE spch SET ckbianhao = ? WHERE rowid = ? AND spbianhao = ? AND ckbianhao = ? AND ch1 = ? "
                                  "AND sl = ? RETURNING ch1, rq");
    QSqlQuery moved = prepared(db, HistoryInsert);   // the unit's history
    const auto bare = [&](const TransferDraft& d) {
        if (!db.transaction())
            throw AppError(db.lastError().text());
        const QString number = draw.next(QStringLiteral("BAREDB"));
        QStringList products;
        for (const TransferLine& l : d.lines)
            if (!l.units.isEmpty())
                products << l.productCode;
        bundles.run(products);
        runPrepared(header, {number, QString(), d.header.date.toString(Qt::ISODate), QString(), d.totalQuantity(), QString(),
                     d.source(), d.target()});
        for (const TransferLine& l : d.lines) {
            runPrepared(line, {number, l.productCode, d.source(), d.target(), l.quantity, QString(), l.storedSerials()});
            runPrepared(kc, {l.productCode, -l.quantity, d.source()});
            runPrepared(kc, {l.productCode, l.quantity, d.target()});
            for (qsizetype i = 0; i < l.units.size(); ++i) {
                if (!moveUnit(unit, {d.target(), l.units[i], l.productCode, d.source(), l.serials.value(i), 1}, moved,
                              QStringLiteral("diaoboz"),
                              number, l.units[i], d.source()))
                    throw AppError(QStringLiteral("a unit left its warehouse"));
            }
        }
        named.run(number);
        if (!db.commit())
            throw AppError(db.lastError().text());
    };
    QStringList programRan, bareRan;   // each one's statements, caught on its first run
    const BenchTiming::Pair p = BenchTiming::alternated(
        runs, BenchLists::caughtOnFirst(db, programRan, [&](int i) { TransferPosting::post(drafts[2 * i]); }),
        BenchLists::caughtOnFirst(db, bareRan, [&](int i) { bare(drafts[2 * i + 1]); }));
    r.ms = p.ms;
    r.bare = p.bare;
    r.note += (r.note.isEmpty() ? QString() : QStringLiteral("; ")) + BenchLists::compared(programRan, bareRan);
    r.bareIs = QStringLiteral("its rows by prepared statements, the number checked unused, each product's bundle "
                              "check, each unit by its checked change, the named records checked");
    return r;
}


// Assembling or splitting 10 bundles of a five-component bundle beside its bare SQL.
Row bundleRow(const QString& name, BenchBundles::Figure (*measure)(int runs), int runs)
{
    Row r{name, QStringLiteral("<= 2x bare SQL")};
    r.goal = Row::Goal::Ratio;
    r.limit = 2;
    const BenchBundles::Figure f = measure(runs);
    r.ms = f.ms;
    r.bare = f.bare;
    r.bareIs = QStringLiteral("by prepared statements: the bundle checked to be one and to hold no unit row, its "
                              "components read with each one's kind and unit rows checked, its stock rows and chushi");
    r.note = f.note.isEmpty() ? f.statements : f.note;
    return r;
}

// Opens a list form and shows its first screen: a document list with the shop's latest year, or
// with "全部" (every document) when all is set.
void showFirstScreen(QWidget* w, const QDate& lastDay, bool all)
{
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    if (auto* list = qobject_cast<TB_ck_frm*>(w)) {
        list->ensureCreated();
        list->show();
        if (all) {
            list->showAllButton->click();
        } else {
            list->fromDate->setDate(lastDay.addYears(-1).addDays(1));
            list->toDate->setDate(lastDay);
            list->queryButton->click();
        }
    } else if (auto* q = qobject_cast<Twxcx_ck_frm*>(w)) {
        // the collected repairs of the shop's last month (the form opens on today's)
        q->show();
        const Twxcx_ck_frm::Page p = q->pageOf(Repairs::RepairKind::AfterSales);
        p.from->setDate(lastDay.addMonths(-1).addDays(1));
        p.to->setDate(lastDay);
        q->query(Repairs::RepairKind::AfterSales);
    } else if (auto* g = qobject_cast<Twlspwx_frm*>(w)) {
        // the outside goods registered in the shop's last year
        g->show();
        g->registerFrom->setDate(lastDay.addYears(-1).addDays(1));
        g->registerTo->setDate(lastDay);
        g->searchGoods();
    } else {
        w->show();
    }
    QCoreApplication::processEvents();
    for (DataGrid* g : w->findChildren<DataGrid*>())   // a list reading its first rows beside: to their end, drawn
        if (auto* m = qobject_cast<SqlListModel*>(g->model()); m && m->isLoading()) {
            m->finishLoading();
            QCoreApplication::processEvents();
        }
}

// The statements a list's grids run for its first screen (BenchLists), caught on a first open of
// the form that is not timed.
QStringList listStatements(const QString& form, const QDate& lastDay, bool all)
{
    const BenchLists::Catch caught(dm().db());
    std::unique_ptr<QWidget> w(FormCatalog::create(form));
    if (!w)
        throw AppError(QStringLiteral("no form ") + form);
    showFirstScreen(w.get(), lastDay, all);
    w->close();
    return caught.statements();
}

// A list's first screen beside its bare: the statements its grids ran for it, each once (the
// fields from one row, the count with the footer in one statement, the first page in the list's
// own order).
Row listRow(const QString& form, const QString& caption, const QDate& lastDay, int runs, bool all = false)
{
    Row r{QStringLiteral("first screen of ") + caption, QStringLiteral("< 150 ms")};
    r.goal = Row::Goal::Below;
    r.limit = 150;
    if (!FormCatalog::has(form)) {
        r.note = QStringLiteral("not measured: the form is not built yet");
        return r;
    }
    const QStringList bare = listStatements(form, lastDay, all);
    if (bare.isEmpty()) {
        r.note = QStringLiteral("no SQL list found");
        return r;
    }
    r.ms = timed(runs, [&] {
        std::unique_ptr<QWidget> w(FormCatalog::create(form));
        if (!w)
            throw AppError(QStringLiteral("no form ") + form);
        showFirstScreen(w.get(), lastDay, all);
        w->close();
    });
    r.bare = timed(runs, [&] { BenchLists::run(dm().db(), bare); });
    r.bareIs = QStringLiteral("the list's %1 statements").arg(bare.size());
    return r;
}

QList<Row> transferRows(ShopRandom& rnd, int runs, const QDate& lastDay, const std::function<bool(const QString&)>& wanted)
{
    QList<Row> rows;
    if (wanted(QStringLiteral("post a transfer of 10 serial units")))
        rows << transferPostRow(rnd, runs, lastDay);
    const QString list = QStringLiteral("Tdiaoboz_ck_frm (transfers, a year)");
    if (wanted(QStringLiteral("first screen of ") + list))
        rows << listRow(QStringLiteral("diaoboz_ck_frm"), list, lastDay, runs);
    return rows;
}

// Repairs: the record with three parts and the collection against their rows by prepared
// statements, and the first screens of both repair windows and the repair query.
QList<Row> repairRows(int runs, const QDate& lastDay, const std::function<bool(const QString&)>& wanted)
{
    QList<Row> rows;
    const std::pair<QString, BenchRepairs::Timing (*)(int, const QDate&)> postings[] = {
        {QStringLiteral("record a repair with 3 parts"), &BenchRepairs::record},
        {QStringLiteral("collect a repair"), &BenchRepairs::collect}};
    for (const auto& [name, figure] : postings) {
        if (!wanted(name))
            continue;
        Row r{name, QStringLiteral("< 50 ms")};
        r.goal = Row::Goal::Below;
        r.limit = 50;
        const BenchRepairs::Timing t = figure(runs, lastDay);
        r.ms = t.ms;
        r.bare = t.bare;
        r.bareIs = QStringLiteral("every statement it runs, prepared once: its checks and reads, its rows, the named "
                                  "records checked");
        r.note = t.note.isEmpty() ? t.statements : t.note;
        rows << r;
    }
    for (const auto& [form, caption] : {std::pair{"spwx_frm", "Tspwx_frm (registered and repaired)"},
                                        std::pair{"wlspwx_frm", "Twlspwx_frm (outside goods registered, the last year)"},
                                        std::pair{"wxcx_ck_frm", "Twxcx_ck_frm (repairs collected, the last month)"}})
        if (wanted(QStringLiteral("first screen of ") + QString::fromUtf8(caption)))
            rows << listRow(QString::fromLatin1(form), QString::fromUtf8(caption), lastDay, runs);
    return rows;
}
#include "BenchLoans.h"

// --- first open in a fresh process (child) ---
// Opens the list once and prints its time; "bare" runs the list's statements instead, also once
// and first in this process.
int listProbe(const QString& folder, const QString& form, const QDate& lastDay, const QString& how, bool cold)
{
    Tdm data;
    ScriptedPrompt prompt;
    BenchWindows::startAsProbe(data, folder, cold);
    if (how == QLatin1String("bare")) {
        // The statements were caught from the list beforehand (coldListRow).
        QFile f(folder + QStringLiteral("/bench-list.sql"));
        if (!f.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("no list statement"));
        QDataStream in(&f);
        QStringList statements;
        in >> statements;
        QElapsedTimer c;
        c.start();
        BenchLists::run(dm().db(), statements);
        out << c.nsecsElapsed() / 1e6 << Qt::endl;
        return 0;
    }
    QElapsedTimer c;
    c.start();
    std::unique_ptr<QWidget> w(FormCatalog::create(form));
    if (!w)
        throw AppError(QStringLiteral("no form ") + form);
    showFirstScreen(w.get(), lastDay, how == QLatin1String("all"));
    out << c.nsecsElapsed() / 1e6 << Qt::endl;
    return 0;
}

// Runs this program again with args and returns the number it prints (milliseconds).
double childFigure(const QStringList& args)
{
    QProcess p;
    startSelf(p, args);
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        throw AppError(QStringLiteral("the probe failed: ") + QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().section(QLatin1Char('\n'), -1).toDouble();
}

// The first open of a list in a fresh process (nothing of the shop in the program's caches),
// beside its statements (BenchLists) run first in a fresh process. Warm: the system's file cache holds the
// file from the runs before; cold: the probe drops it first, as after a reboot. The median of
// runs processes each.
Row coldListRow(const QString& folder, const QString& form, const QString& caption, const QDate& lastDay, int runs,
                bool all = false, bool cold = false)
{
    Row r{(cold ? QStringLiteral("first open, fresh process, file not cached: ") : QStringLiteral("first open, fresh process: "))
              + caption,
          QStringLiteral("< 500 ms")};
    r.goal = Row::Goal::Below;
    r.limit = 500;
    if (!FormCatalog::has(form)) {
        r.note = QStringLiteral("not measured: the form is not built yet");
        return r;
    }
    // the bare: the list's statements, caught here on an open of its own
    const QStringList statements = listStatements(form, lastDay, all);
    {
        QFile f(folder + QStringLiteral("/bench-list.sql"));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw AppError(QStringLiteral("cannot write the list statement"));
        QDataStream o(&f);
        o << statements;
    }
    r.bareIs = QStringLiteral("the list's %1 statements, first in a fresh process").arg(statements.size());
    const QStringList common{folder, form, lastDay.toString(Qt::ISODate)};
    const QString temperature = cold ? QStringLiteral("cold") : QStringLiteral("warm");
    QList<double> open, bare;
    for (int i = 0; i < runs; ++i) {
        open << childFigure(QStringList{QStringLiteral("--list-probe")} + common
                            + QStringList{all ? QStringLiteral("all") : QStringLiteral("year"), temperature});
        bare << childFigure(QStringList{QStringLiteral("--list-probe")} + common + QStringList{QStringLiteral("bare"), temperature});
    }
    r.ms = median(open);
    r.bare = median(bare);
    return r;
}

// A statistics form's first open in a fresh process: created, shown, its dates set and "查找",
// to the drawn first screen; beside the statements it needs, run first in a fresh process.
int statisticsProbeMain(const QString& folder, const QString& form, const QDate& lastDay, const QString& period,
                        const QString& how, bool cold)
{
    Tdm data;
    ScriptedPrompt prompt;
    BenchWindows::startAsProbe(data, folder, cold);
    if (period == QLatin1String("open"))
        out << statisticsOpenProbe(form, how == QLatin1String("bare")) << Qt::endl;
    else
        out << statisticsProbe(form, lastDay, period == QLatin1String("all"), how == QLatin1String("bare")) << Qt::endl;
    return 0;
}

// The business report's first open in a fresh process, to the drawn first screen of its own
// search on today's date, beside that search's statements run first in a fresh process.
Row openingSearchRow(const QString& folder, const QString& form, const QDate& lastDay, int runs)
{
    Row r{statisticsCaption(form) + QStringLiteral(", fresh process: opened, its own search (today) to first screen"),
          QStringLiteral("< 200 ms")};
    r.goal = Row::Goal::Below;
    r.limit = 200;
    if (!FormCatalog::has(form)) {
        r.note = QStringLiteral("not measured: the form is not built yet");
        return r;
    }
    const QStringList common{folder, form, lastDay.toString(Qt::ISODate), QStringLiteral("open")};
    QList<double> open, bare;
    for (int i = 0; i < runs; ++i) {
        open << childFigure(QStringList{QStringLiteral("--stats-probe")} + common + QStringList{QStringLiteral("form"), QStringLiteral("warm")});
        bare << childFigure(QStringList{QStringLiteral("--stats-probe")} + common + QStringList{QStringLiteral("bare"), QStringLiteral("warm")});
    }
    r.ms = median(open);
    r.bare = median(bare);
    r.bareIs = statisticsBareIs(form) + QStringLiteral(", first in a fresh process");
    return r;
}

Row statisticsProbeRow(const QString& folder, const QString& form, const QDate& lastDay, int runs, bool allDates, bool cold)
{
    Row r{QStringLiteral("%1, fresh process%2: opened, 查找 to first screen (%3)")
              .arg(statisticsCaption(form), cold ? QStringLiteral(", file not cached") : QString(),
                   allDates ? QStringLiteral("全部, every date") : QStringLiteral("the last year")),
          QString()};
    r.goal = Row::Goal::Below;
    r.limit = cold ? 2000 : allDates ? 1000 : 500;
    r.target = QStringLiteral("< %1 ms").arg(r.limit);
    if (!FormCatalog::has(form)) {
        r.note = QStringLiteral("not measured: the form is not built yet");
        return r;
    }
    const QStringList common{folder, form, lastDay.toString(Qt::ISODate), allDates ? QStringLiteral("all") : QStringLiteral("year")};
    const QString temperature = cold ? QStringLiteral("cold") : QStringLiteral("warm");
    QList<double> open, bare;
    for (int i = 0; i < runs; ++i) {
        open << childFigure(QStringList{QStringLiteral("--stats-probe")} + common + QStringList{QStringLiteral("form"), temperature});
        bare << childFigure(QStringList{QStringLiteral("--stats-probe")} + common + QStringList{QStringLiteral("bare"), temperature});
    }
    r.ms = median(open);
    r.bare = median(bare);
    r.bareIs = statisticsBareIs(form) + QStringLiteral(", first in a fresh process");
    return r;
}

// --- start to usable ---
// The start's dialogs as the probes answer them: the login accepted (the administrator), any
// other dialog refused and named on stderr.
void acceptLoginOnly()
{
    ModalRunner::setScript([](QWidget* form) {
        if (auto* login = qobject_cast<TForm5*>(form)) {
            login->show();
            login->RzBitBtn1Click();
            return login->result();
        }
        QTextStream(stderr) << "start opened " << form->objectName() << Qt::endl;
        return int(QDialog::Rejected);
    });
}

// The program's start with the login accepted (the administrator), ended as a clean exit ends.
int usableProbe(QApplication& app, const QString& folder)
{
    ShopFolder::enter(folder);
    ScriptedPrompt prompt;
    registerAllForms();
    acceptLoginOnly();
    Startup::Session session;
    const Startup::Outcome o = Startup::begin(app, session);
    if (o == Startup::Outcome::Running)
        QTextStream(stdout) << "usable" << Qt::endl;
    for (const auto& call : prompt.calls)
        err << call.kind << ": " << call.text << '\n';
    session.main.reset();
    if (o == Startup::Outcome::Running)
        session.data->closeAtCleanExit();
    return o == Startup::Outcome::Running ? 0 : 1;
}

// Start until the login is accepted and the main window is up: after a clean exit on an
// unchanged file, and after a crash (the mark removed), then also with the file and its log
// dropped from the page cache before each start, as after a reboot. The login never waits for
// the whole-file check: it runs beside it, and only a first write would wait for its verdict.
Row usableRow(const QString& folder, int runs, bool afterCrash, bool cold = false)
{
    Row r{afterCrash ? QStringLiteral("start to usable, after a crash") : QStringLiteral("start to usable, after a clean exit"),
          QStringLiteral("< 500 ms")};
    if (cold)
        r.measure += QStringLiteral(", file not cached");
    r.goal = Row::Goal::Below;
    r.limit = 500;
    const QString file = folder + QStringLiteral("/txl.db");
    const auto dropCache = [&] {
        if (cold && !BenchTiming::evict(file))
            err << "could not drop the file from the page cache" << Qt::endl;
    };
    QList<double> times;
    const QString mark = Tdm::cleanExitMarkFile(file);
    for (int i = 0; i <= runs; ++i) {   // the first run leaves the mark of its clean exit
        if (afterCrash)
            QFile::remove(mark);
        dropCache();
        QProcess p;
        QElapsedTimer c;
        c.start();
        startSelf(p, {QStringLiteral("--usable-probe"), folder});
        const bool usable = waitForWord(p, "usable", 60000);
        const double ms = c.nsecsElapsed() / 1e6;
        p.waitForFinished(60000);
        if (!usable || p.exitCode() != 0)
            throw AppError(QStringLiteral("the program did not become usable: ") + QString::fromUtf8(p.readAllStandardError()));
        if (i > 0)
            times << ms;
    }
    r.ms = median(times);
    // The file opened and the start's queries, from the same cache state.
    r.bareIs = QStringLiteral("the file opened, the start's queries, from the same cache state");
    int n = 0;
    QList<double> bare;
    for (int i = 0; i < runs; ++i) {
        dropCache();
        bare << BenchTiming::msOf([&] {
            const QString name = QStringLiteral("bare-usable-%1").arg(++n);
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                db.setDatabaseName(file);
                if (!db.open())
                    throw AppError(db.lastError().text());
                for (const char* sql : {"PRAGMA application_id", "PRAGMA user_version", "BEGIN IMMEDIATE",
                                        "PRAGMA user_version = 1", "ROLLBACK", "SELECT * FROM company LIMIT 1",
                                        "SELECT id, name FROM log"})
                    Sql::query(db, QString::fromLatin1(sql)).next();
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
    }
    r.bare = median(bare);
    return r;
}

// --- the first posting, and the first entry form opened, after a crash ---
// What the clerk does first after a start after a crash, with the login accepted.
enum class CrashAct { Post, Open };

// The program's start after a crash with the login accepted, then at once the clerk's first act:
// a 3-line sale posted, or the sale's entry form opened (its show draws a number). Either waits
// for the whole-file check behind the program's wait window. Prints the act's time (what the
// clerk waits) and the longest the event loop stood still meanwhile (how long the window did not
// answer), ms, and 1 when the check still ran as the act began (a small file's may have ended).
int crashProbe(QApplication& app, CrashAct act, const QString& folder, const QDate& day)
{
    ShopFolder::enter(folder);
    ScriptedPrompt prompt;
    registerAllForms();
    acceptLoginOnly();
    Startup::Session session;
    if (Startup::begin(app, session) != Startup::Outcome::Running)
        throw AppError(QStringLiteral("the program did not become usable"));
    std::function<void()> run;
    SaleDraft d;
    QString number;
    QElapsedTimer c;
    if (act == CrashAct::Post) {
        ShopRandom rnd(quint64(QDateTime::currentMSecsSinceEpoch()));
        d = ShopSamples::serialSale(rnd, 3, day);
        for (int tries = 0; d.lines.isEmpty() && tries < 20; ++tries)
            d = ShopSamples::serialSale(rnd, 3, day);
        if (d.lines.isEmpty())
            throw AppError(QStringLiteral("no units in stock to sell"));
        run = [&] { SalePosting::post(d); };
    } else {
        ModalRunner::setScript([&](QWidget* form) {
            form->show();   // as the clerk sees it: shown, its number drawn
            if (auto* edit = form->findChild<QLineEdit*>(QStringLiteral("bianhao")))
                number = edit->text();
            return int(QDialog::Rejected);
        });
        run = [&] {
            FormCatalog::open(QStringLiteral("xs_xs_frm"));
            if (number.isEmpty())
                throw AppError(QStringLiteral("the form drew no number"));
        };
    }
    // the main window drawn, as the clerk sees it before the first act
    QCoreApplication::processEvents();
    session.main->repaint();
    const bool checking = !session.data->fileCheckDone();
    QElapsedTimer sinceTick;
    double stillest = 0;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        stillest = std::max(stillest, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });
    tick.start();
    sinceTick.start();
    c.start();
    run();
    const double ms = c.nsecsElapsed() / 1e6;
    stillest = std::max(stillest, sinceTick.nsecsElapsed() / 1e6);
    tick.stop();
    for (const auto& call : prompt.calls)
        err << call.kind << ": " << call.text << '\n';
    out << ms << ' ' << stillest << ' ' << (checking ? 1 : 0) << Qt::endl;
    ModalRunner::clearScript();
    session.main.reset();
    session.data->closeAtCleanExit();
    return 0;
}

QString crashActName(CrashAct act)
{
    return act == CrashAct::Post ? QStringLiteral("first posting after a crash")
                                 : QStringLiteral("opening 销售单 after a crash");
}

// The clerk's first act right after a start after a crash (the mark removed, the whole-file
// check still running): what it waits beside the check alone, and the longest the window stood
// still meanwhile; with the file cached and, cold, dropped from the page cache before each
// start as after a reboot. The wait has no goal of its own (it is the check's); the window's
// stand-still has.
QList<Row> crashRows(CrashAct act, const QString& folder, const QDate& day, int runs, bool cold)
{
    const QString suffix = cold ? QStringLiteral(", file not cached") : QString();
    Row wait{crashActName(act) + QStringLiteral(", right after the login (waits for the check)") + suffix,
             QStringLiteral("-")};
    Row still{crashActName(act) + QStringLiteral(": longest the window stands still") + suffix,
              QStringLiteral("< 200 ms")};
    still.goal = Row::Goal::Below;
    still.limit = 200;
    const QString file = folder + QStringLiteral("/txl.db");
    QList<double> waits, stills;
    int waited = 0;
    for (int i = 0; i < runs; ++i) {
        QFile::remove(Tdm::cleanExitMarkFile(file));
        if (cold && !BenchTiming::evict(file))
            err << "could not drop the file from the page cache" << Qt::endl;
        QProcess p;
        startSelf(p, {act == CrashAct::Post ? QStringLiteral("--crash-post-probe") : QStringLiteral("--crash-open-probe"),
                      folder, day.toString(Qt::ISODate)});
        if (!p.waitForFinished(600000) || p.exitCode() != 0)
            throw AppError(QStringLiteral("the probe failed: ") + QString::fromUtf8(p.readAllStandardError()));
        const QStringList figures =
            QString::fromUtf8(p.readAllStandardOutput()).trimmed().section(QLatin1Char('\n'), -1).split(QLatin1Char(' '));
        if (figures.size() != 3)
            throw AppError(QStringLiteral("the probe printed no figures"));
        waits << figures[0].toDouble();
        stills << figures[1].toDouble();
        waited += figures[2].toInt();
    }
    wait.ms = median(waits);
    still.ms = median(stills);
    // the check alone, as the start runs it
    QList<double> checks;
    for (int i = 0; i < runs; ++i) {
        if (cold)
            BenchTiming::evict(file);
        checks << BenchTiming::msOf([&] {
            if (!Database::damageCheck(file).isEmpty())
                throw AppError(QStringLiteral("the shop's file is damaged"));
        });
    }
    wait.bare = median(checks);
    wait.note = QStringLiteral("bare: the whole-file check alone; it still ran at the act in %1 of %2 runs").arg(waited).arg(runs);
    still.note = QStringLiteral("longest of the runs %1 ms").arg(fmt(*std::max_element(stills.begin(), stills.end())));
    return {wait, still};
}

// --- a posting while another desk backs up ---
[[noreturn]] void backupLoop(const QString& folder)
{
    ShopFolder::enter(folder);
    Tdm data;
    if (data.start() != Tdm::StartResult::Ok)
        throw AppError(data.startError());
    data.waitForFileCheck();
    for (int i = 0;; ++i) {
        const Backup::Result r = Backup::backupTo(folder + QStringLiteral("/bench-backups"), {},
                                                  QDateTime(QDate(2020, 1, 1), QTime(0, 0)).addSecs(i));
        if (!r.ok())
            throw AppError(QStringLiteral("backup failed: ") + r.detail);
        QFile::remove(r.file);
        QDir(QFileInfo(r.file).path()).removeRecursively();
        if (i == 0)
            out << "backing up" << Qt::endl;
    }
}

// A sale of three units of the day for a row of postings beside another desk (a draw may find no
// unit in stock: a few more tries).
SaleDraft besideSale(ShopRandom& rnd, const QDate& day)
{
    SaleDraft d = ShopSamples::serialSale(rnd, 3, day);
    for (int tries = 0; d.lines.isEmpty() && tries < 20; ++tries)
        d = ShopSamples::serialSale(rnd, 3, day);
    return d;
}

// How long one posting of the sale waited and took, in ms; a failure's words go to `failure`.
double timedPosting(const SaleDraft& d, QString& failure)
{
    QElapsedTimer c;
    c.start();
    try {
        SalePosting::post(d);
    } catch (const AppError& e) {
        failure = e.message();
    }
    return c.nsecsElapsed() / 1e6;
}

// Sales posted one after another while a second process backs the file up again and again: the
// longest wait of a posting, beside the median posting without a backup.
Row postDuringBackupRow(const QString& folder, ShopRandom& rnd, int runs, const QDate& day)
{
    Row r{QStringLiteral("post a sale while another desk backs up (longest)"), QStringLiteral("< 1000 ms")};
    r.goal = Row::Goal::Below;
    r.limit = 1000;
    const auto draft = [&] { return besideSale(rnd, day); };
    r.bare = timed(runs, [&] { SalePosting::post(draft()); });
    QProcess backups;
    startSelf(backups, {QStringLiteral("--backup-loop"), folder});
    if (!waitForWord(backups, "backing up", 600000))
        throw AppError(QStringLiteral("the backup loop did not start: ") + QString::fromUtf8(backups.readAllStandardError()));
    QList<double> waits;
    QString failure;
    const int postings = std::max(10, 3 * runs);
    for (int i = 0; i < postings && failure.isEmpty(); ++i) {
        waits << timedPosting(draft(), failure);
        QThread::msleep(50);
    }
    const bool alive = backups.state() == QProcess::Running;
    backups.kill();
    backups.waitForFinished();
    r.ms = *std::max_element(waits.cbegin(), waits.cend());
    r.bareIs = QStringLiteral("a posting alone");
    r.note = QStringLiteral("%1 postings, median %2 ms").arg(waits.size()).arg(fmt(median(waits)));
    if (!failure.isEmpty())
        r.note += QStringLiteral("; a posting failed: ") + failure.section(QLatin1Char('\n'), 0, 0);
    if (!alive)
        r.note += QStringLiteral("; the backup loop ended: ") + QString::fromUtf8(backups.readAllStandardError()).trimmed();
    return r;
}

// --- a posting while another desk runs a statistic ---
// The statistics another desk runs beside the postings: the business report of every warehouse,
// or the purchase summary 按供货商 as its search runs (the work table filled, the grid's groups
// with count and first page, the chart's top ten).
enum class BesideJob { BusinessReport, PurchaseSummary };

QString jobArgument(BesideJob job)
{
    return job == BesideJob::BusinessReport ? QStringLiteral("business") : QStringLiteral("purchase-summary");
}

QString jobName(BesideJob job)
{
    return job == BesideJob::BusinessReport ? QStringLiteral("the business report") : QStringLiteral("the purchase summary");
}

void runJob(BesideJob job, const Statistics::Period& period)
{
    if (job == BesideJob::BusinessReport) {
        BusinessReport::build(period, BusinessReport::AllWarehouses);
        return;
    }
    const QSqlDatabase db = dm().db();
    Summary::prepare(Statistics::purchases(), period, false);
    const Statistics::Select g = Summary::group(Statistics::purchases(), Summary::Key::Party, {});
    Sql::scalar(db, QStringLiteral("SELECT COUNT(*), SUM(\"数量\"), SUM(\"金额\") FROM (%1)").arg(g.sql), g.binds);
    Statistics::Select page = g;
    page.sql += QStringLiteral(" ORDER BY khbianhao LIMIT 200");
    for (const Statistics::Select& s : {page, Summary::topTen(Statistics::purchases(), Summary::Key::Party, Summary::Measure::Amount)}) {
        Sql::Statement rows(db, s.sql, s.binds);
        while (rows.next()) {
        }
    }
}

// The job over every date (全部), one run after another until killed; cold: the file and its log
// dropped from the page cache before each run. Prints each run's time.
[[noreturn]] void reportLoop(const QString& folder, const QDate& lastDay, bool cold, BesideJob job)
{
    ShopFolder::enter(folder);
    Tdm data;
    if (data.start() != Tdm::StartResult::Ok)
        throw AppError(data.startError());
    data.waitForFileCheck();
    const QString file = folder + QStringLiteral("/txl.db");
    out << "reporting" << Qt::endl;
    for (;;) {
        if (cold)
            BenchTiming::evict(file);
        out << "report " << BenchTiming::msOf([&] { runJob(job, {QDate(2000, 1, 1), lastDay}); }) << Qt::endl;
    }
}

// Sales posted one after another, at random moments, while a second process runs the job over
// every date with the file not cached, again and again: the longest wait of a posting, beside the
// median posting without the job.
Row postBesideReportRow(const QString& folder, ShopRandom& rnd, int runs, const QDate& day, BesideJob job)
{
    Row r{QStringLiteral("post a sale while another desk runs %1 (全部, not cached; longest)").arg(jobName(job)),
          QStringLiteral("< 1000 ms")};
    r.goal = Row::Goal::Below;
    r.limit = 1000;
    const auto draft = [&] { return besideSale(rnd, day); };
    r.bare = timed(runs, [&] { SalePosting::post(draft()); });
    QProcess reports;
    startSelf(reports, {QStringLiteral("--report-loop"), folder, day.toString(Qt::ISODate), QStringLiteral("cold"), jobArgument(job)});
    if (!waitForWord(reports, "reporting", 600000))
        throw AppError(QStringLiteral("the report loop did not start: ") + QString::fromUtf8(reports.readAllStandardError()));
    QList<double> waits;
    QString failure;
    QByteArray reported;
    // postings until several runs of the job have run beside them (the business report not
    // cached takes about a second on the full-size shop)
    const auto reportsDone = [&] {
        reports.waitForReadyRead(0);
        reported += reports.readAllStandardOutput();
        return reported.count("report ");
    };
    const int postings = std::max(30, 3 * runs), reportRuns = std::max(5, runs);
    for (int i = 0; (i < postings || reportsDone() < reportRuns) && i < 50 * postings && failure.isEmpty(); ++i) {
        const SaleDraft d = draft();
        QThread::msleep(rnd.below(200));   // a moment anywhere in a run of the job
        waits << timedPosting(d, failure);
    }
    const bool alive = reports.state() == QProcess::Running;
    reports.kill();
    reports.waitForFinished();
    reported += reports.readAllStandardOutput();
    QList<double> reportTimes;
    for (const QString& line : QString::fromUtf8(reported).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("report ")))
            reportTimes << line.mid(7).toDouble();
    r.ms = *std::max_element(waits.cbegin(), waits.cend());
    r.bareIs = QStringLiteral("a posting alone");
    r.note = QStringLiteral("%1 postings, median %2 ms; %3 runs of %4 beside, median %5 ms")
                 .arg(waits.size()).arg(fmt(median(waits))).arg(reportTimes.size()).arg(jobName(job)).arg(fmt(median(reportTimes)));
    if (!failure.isEmpty())
        r.note += QStringLiteral("; a posting failed: ") + failure.section(QLatin1Char('\n'), 0, 0);
    if (!alive)
        r.note += QStringLiteral("; the loop ended: ") + QString::fromUtf8(reports.readAllStandardError()).trimmed();
    return r;
}

// --- long prints and exports ---

double peakMemoryMb();
double g_peakBeforeResets = 0;   // the whole run's peak, kept across the resets below

// Peak resident memory since the last reset (writing 5 to clear_refs resets the high-water mark).
void resetPeakMemory()
{
    g_peakBeforeResets = std::max(g_peakBeforeResets, peakMemoryMb());
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

double peakMemoryMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

struct LongRun {
    double first = -1;   // ms to the first progress the dialog would show
    double total = 0;
    double peak = 0;     // MB
};

// The job on a worker thread as the program runs it, its progress watched from this thread.
LongRun longRun(const std::function<void(JobProgress&)>& job)
{
    resetPeakMemory();
    LongRun r;
    JobProgress progress;
    QElapsedTimer c;
    c.start();
    WorkerThread::run([&] { job(progress); },
                      [&](const WorkerThread::Done& done) {
                          while (!done()) {
                              if (r.first < 0 && !progress.text().isEmpty())
                                  r.first = c.nsecsElapsed() / 1e6;
                              QThread::msleep(1);
                          }
                      });
    r.total = c.nsecsElapsed() / 1e6;
    if (r.first < 0)
        r.first = r.total;
    r.peak = peakMemoryMb();
    return r;
}

// The sales list on the shop's latest year, or on every date ("全部").
std::unique_ptr<TB_ck_frm> salesList(const QDate& lastDay, bool allDates)
{
    auto* list = qobject_cast<TB_ck_frm*>(FormCatalog::create(QStringLiteral("xs_ck_frm")));
    if (!list)
        throw AppError(QStringLiteral("no sales list"));
    list->setAttribute(Qt::WA_DeleteOnClose, false);
    list->ensureCreated();
    list->show();
    list->fromDate->setDate(lastDay.addYears(-1).addDays(1));
    list->toDate->setDate(lastDay);
    (allDates ? list->showAllButton : list->queryButton)->click();
    QCoreApplication::processEvents();
    return std::unique_ptr<TB_ck_frm>(list);
}

// Three rows of a long job: time to its first progress, the whole, the peak memory.
QList<Row> longRows(const QString& name, const QList<LongRun>& runs, double bare, const QString& note)
{
    QList<double> first, total;
    double peak = 0;
    for (const LongRun& l : runs) {
        first << l.first;
        total << l.total;
        peak = std::max(peak, l.peak);
    }
    Row f{name + QStringLiteral(": first progress"), QStringLiteral("< 500 ms")};
    f.goal = Row::Goal::Below;
    f.limit = 500;
    f.ms = median(first);
    Row t{name + QStringLiteral(": total"), QStringLiteral("-")};
    t.ms = median(total);
    t.bare = bare;
    t.bareIs = QStringLiteral("the rows read through the cursor");
    t.note = note;
    Row m{name + QStringLiteral(": peak memory (MB)"), QStringLiteral("< 200 MB")};
    m.goal = Row::Goal::Below;
    m.limit = 200;
    m.ms = peak;
    return {f, t, m};
}

// Reads every row of a dataset through its cursor (the bare SELECT of a long job).
double readAll(const ReportDataset& rows, int runs, qint64* count)
{
    return timed(runs, [&] {
        auto cursor = rows.source->open();
        QVariantList row;
        *count = 0;
        while (cursor->next(&row))
            ++*count;
    });
}

// "打印" on a year's sales list written to a PDF: laid out page by page on a worker thread.
LongRun printOnce(const QDate& lastDay, QString* note)
{
    auto list = salesList(lastDay, false);
    const ReportDataset rows = list->list->dataset(ReportNames::ListRows);
    const ReportVariables vars = ReportService::withDefaults(list->reportVariables());
    const QString tpl = list->reportTemplate();
    QTemporaryDir dir;
    int pages = 0;
    const LongRun r = longRun([&](JobProgress& progress) {
        report::RenderedReport out;
        QString error;
        if (!ReportService::renderPages(tpl, {rows}, vars, progress, &out, &error)
            || !report::writePdf(out, dir.filePath(QStringLiteral("list.pdf")), &error, {}, &progress))
            throw AppError(error);
        pages = out.pageCount();
    });
    *note = QStringLiteral("%1 rows, %2 pages").arg(rows.rowCount()).arg(pages);
    return r;
}

// "导出" of the sales list's "全部" to .xlsx: written row by row on a worker thread.
LongRun exportOnce(const QDate& lastDay, QString* note)
{
    auto list = salesList(lastDay, true);
    const GridExport::Sheet sheet = GridExport::sheetOf(*list->list->model());
    QTemporaryDir dir;
    const LongRun r = longRun([&](JobProgress& progress) {
        QString error;
        if (!GridExport::writeSheet(GridExport::Format::Excel, dir.filePath(QStringLiteral("list.xlsx")), sheet,
                                    &error, &progress))
            throw AppError(error);
    });
    *note = QStringLiteral("%1 rows").arg(sheet.rows->count());
    return r;
}

// The child process of a long-work figure: one run in a fresh process, so that its peak memory
// is its own and not what earlier figures left in the heap.
int longProbe(const QString& kind, const QString& folder, const QDate& lastDay)
{
    ShopFolder::enter(folder);
    Tdm data;
    if (data.start() != Tdm::StartResult::Ok) {
        err << data.startError() << '\n';
        return 1;
    }
    data.CurrentUserId = 2;
    ScriptedPrompt prompt;
    registerAllForms();
    QString note;
    const LongRun r = kind == QLatin1String("print") ? printOnce(lastDay, &note) : exportOnce(lastDay, &note);
    out << "long " << r.first << ' ' << r.total << ' ' << r.peak << ' ' << note << Qt::endl;
    return 0;
}

QList<Row> longFigure(const QString& name, const QString& kind, const QString& folder, const QDate& lastDay,
                      int runs, bool allDates)
{
    if (!FormCatalog::has(QStringLiteral("xs_ck_frm"))) {
        Row r{name, QStringLiteral("-")};
        r.note = QStringLiteral("not measured: the form is not built yet");
        return {r};
    }
    QList<LongRun> done;
    QString note;
    for (int i = 0; i < std::min(runs, 3); ++i) {
        QProcess p;
        startSelf(p, {QStringLiteral("--long-probe"), kind, folder, lastDay.toString(Qt::ISODate)});
        p.waitForFinished(-1);
        const QString line = QString::fromUtf8(p.readAllStandardOutput()).section(QStringLiteral("long "), 1).trimmed();
        const QStringList parts = line.split(QLatin1Char(' '));
        if (p.exitCode() != 0 || parts.size() < 3)
            throw AppError(QStringLiteral("the %1 probe failed: %2").arg(kind, QString::fromUtf8(p.readAllStandardError())));
        LongRun r;
        r.first = parts[0].toDouble();
        r.total = parts[1].toDouble();
        r.peak = parts[2].toDouble();
        note = parts.mid(3).join(QLatin1Char(' '));
        done << r;
    }
    // The bare SELECT: the same rows read through the cursor here.
    auto list = salesList(lastDay, allDates);
    qint64 count = 0;
    const double bare = readAll(list->list->dataset(ReportNames::ListRows), runs, &count);
    return longRows(name, done, bare, note);
}

// What users wait for with the lists: the sales list with "全部" (every document) and every
// list's first open in a fresh process.
QList<Row> listFigures(const QString& folder, const QDate& lastDay, int runs, const std::function<bool(const QString&)>& wanted)
{
    QList<Row> rows;
    const QString allSales = QStringLiteral("Txs_ck_frm (sales, 全部)");
    if (wanted(QStringLiteral("first screen of ") + allSales))
        rows << listRow(QStringLiteral("xs_ck_frm"), allSales, lastDay, runs, true);
    const std::tuple<const char*, const char*, bool> lists[] = {
        {"xs_ck_frm", "Txs_ck_frm (sales, a year)", false},
        {"xs_ck_frm", "Txs_ck_frm (sales, 全部)", true},
        {"jinhuo_ck_frm", "Tjinhuo_ck_frm (purchases, a year)", false},
        {"kc_frm", "Tkc_frm (stock)", false},
        {"kh_jiben_frm", "Tkh_jiben_frm (customers)", false},
        {"sp_jiben_frm1", "Tsp_jiben_frm1 (products)", false},
        {"gsccmx_frm", "Tgsccmx_frm (account journal)", false},
    };
    for (const bool cold : {false, true})
        for (const auto& [form, caption, all] : lists) {
            const QString name = (cold ? QStringLiteral("first open, fresh process, file not cached: ")
                                       : QStringLiteral("first open, fresh process: "))
                                 + QString::fromUtf8(caption);
            if (wanted(name))
                rows << coldListRow(folder, QString::fromUtf8(form), QString::fromUtf8(caption), lastDay, std::min(runs, 3), all,
                                    cold);
        }
    return rows;
}

// The finance figures as rows of the table.
QList<Row> financeRows(int runs, const QDate& day, const std::function<bool(const QString&)>& wanted)
{
    QList<Row> rows;
    for (const FinanceFigure& f : financeFigures(runs, day, wanted)) {
        Row r{f.measure, f.target};
        r.ms = f.ms;
        r.bare = f.bare;
        r.bareIs = f.bareIs;
        r.goal = f.ratio > 0 ? Row::Goal::Ratio : Row::Goal::Below;
        r.limit = f.ratio > 0 ? f.ratio : f.belowMs;
        r.note = f.note;
        rows << r;
    }
    return rows;
}

int runBench(QApplication&, const ShopCli::Options& o)
{
    int runs = 7;
    QString outFile;
    QString only;
    for (int i = 0; i < o.rest.size(); ++i) {
        if (o.rest[i] == QLatin1String("--runs") && i + 1 < o.rest.size())
            runs = std::max(1, o.rest[++i].toInt());
        else if (o.rest[i] == QLatin1String("--out") && i + 1 < o.rest.size())
            outFile = o.rest[++i];
        else if (o.rest[i] == QLatin1String("--only") && i + 1 < o.rest.size())
            only = o.rest[++i];
    }
    const auto wanted = [&](const QString& name) { return name.contains(only, Qt::CaseInsensitive); };
    const QString shop = ShopCli::ensureShop(o, o.check);
    if (shop.isEmpty())
        return 1;
    // Measured on a copy: the postings must not change the kept shop.
    QTemporaryDir work(QDir(o.base).absoluteFilePath(QStringLiteral("run-XXXXXX")));
    if (!ShopFolder::copyTree(shop, work.path()))
        throw AppError(QStringLiteral("cannot copy the shop"));
    ShopRandom rnd(o.size.seed + 99);
    QList<Row> rows;
    if (wanted(QStringLiteral("start to login dialog")))
        rows << startRow(work.path(), runs);
    for (const auto& [afterCrash, cold] : {std::pair{false, false}, std::pair{true, false}, std::pair{true, true}}) {
        const QString name = QString(afterCrash ? QStringLiteral("start to usable, after a crash") : QStringLiteral("start to usable, after a clean exit"))
                             + (cold ? QStringLiteral(", file not cached") : QString());
        if (wanted(name))
            rows << usableRow(work.path(), runs, afterCrash, cold);
    }
    for (const bool cold : {false, true})
        for (const CrashAct act : {CrashAct::Post, CrashAct::Open}) {
            const QString name = crashActName(act) + (cold ? QStringLiteral(", file not cached") : QString());
            if (wanted(name) || wanted(crashActName(act) + QStringLiteral(": longest the window stands still")))
                rows << crashRows(act, work.path(), o.size.lastDay, std::min(runs, 5), cold);
        }
    rows << BenchWindows::rows<Row>(work.path(), std::min(runs, 5), wanted);

    ShopFolder::enter(work.path());
    Tdm data;
    if (data.start() != Tdm::StartResult::Ok)
        throw AppError(data.startError());
    data.waitForFileCheck();   // as the program after its login
    data.CurrentUserId = 2;   // the administrator
    ScriptedPrompt prompt;
    registerAllForms();
    if (wanted(QStringLiteral("serial scan in Txs_xs_frm")))
        rows << scanRow(rnd);
    if (wanted(QStringLiteral("post a 10-line sale with serials")))
        rows << postRow(rnd, runs, o.size.lastDay);
    const std::pair<const char*, const char*> lists[] = {
        {"xs_ck_frm", "Txs_ck_frm (sales, a year)"},
        {"jinhuo_ck_frm", "Tjinhuo_ck_frm (purchases, a year)"},
        {"kc_frm", "Tkc_frm (stock)"},
        {"kh_jiben_frm", "Tkh_jiben_frm (customers)"},
        {"sp_jiben_frm1", "Tsp_jiben_frm1 (products)"},
    };
    for (const auto& [form, caption] : lists)
        if (wanted(QStringLiteral("first screen of ") + QString::fromUtf8(caption)))
            rows << listRow(QString::fromUtf8(form), QString::fromUtf8(caption), o.size.lastDay, runs);
    if (wanted(QStringLiteral("delete a purchase of 120 serial units")))
        rows << purchaseDeleteRow(runs, o.size.lastDay, 120, false);
    if (wanted(QStringLiteral("delete a purchase of 1000 serial units")))
        rows << purchaseDeleteRow(runs, o.size.lastDay, 1000, true);
    rows << transferRows(rnd, runs, o.size.lastDay, wanted);
    if (wanted(QStringLiteral("assemble 10 bundles of five components")))
        rows << bundleRow(QStringLiteral("assemble 10 bundles of five components"), &BenchBundles::assembleTenBundles, runs);
    if (wanted(QStringLiteral("split 10 bundles of five components")))
        rows << bundleRow(QStringLiteral("split 10 bundles of five components"), &BenchBundles::splitTenBundles, runs);
    rows << repairRows(runs, o.size.lastDay, wanted);
    rows << financeRows(runs, o.size.lastDay, wanted);
    rows << loanRows(rnd, runs, o.size.lastDay, wanted);
    rows << listFigures(work.path(), o.size.lastDay, runs, wanted);
    if (wanted(QStringLiteral("post a sale while another desk backs up")))
        rows << postDuringBackupRow(work.path(), rnd, runs, o.size.lastDay);
    for (const BesideJob job : {BesideJob::BusinessReport, BesideJob::PurchaseSummary})
        if (wanted(QStringLiteral("post a sale while another desk runs ") + jobName(job)))
            rows << postBesideReportRow(work.path(), rnd, runs, o.size.lastDay, job);
    if (wanted(QStringLiteral("print a year's sales list to PDF")))
        rows << longFigure(QStringLiteral("print a year's sales list to PDF"), QStringLiteral("print"), work.path(),
                           o.size.lastDay, runs, false);
    if (wanted(QStringLiteral("export the sales list (全部) to .xlsx")))
        rows << longFigure(QStringLiteral("export the sales list (全部) to .xlsx"), QStringLiteral("export"),
                           work.path(), o.size.lastDay, runs, true);
    for (const StatisticsFigure& f : statisticsFigures(runs, o.size.lastDay, wanted)) {
        Row r{f.measure, QStringLiteral("< %1 ms").arg(f.limit)};
        r.ms = f.ms, r.bare = f.bare, r.bareIs = f.bareIs, r.note = f.note, r.goal = Row::Goal::Below, r.limit = f.limit;
        rows << r;
    }
    // each statistics form opened in a process of its own: the last year and every date with the
    // file in the page cache, every date without
    for (const auto& [allDates, cold] : {std::pair{false, false}, std::pair{true, false}, std::pair{true, true}})
        for (const QString& form : statisticsProbeForms()) {
            const QString name = QStringLiteral("%1, fresh process%2: opened, 查找 to first screen (%3)")
                                     .arg(statisticsCaption(form), cold ? QStringLiteral(", file not cached") : QString(),
                                          allDates ? QStringLiteral("全部, every date") : QStringLiteral("the last year"));
            if (wanted(name))
                rows << statisticsProbeRow(work.path(), form, o.size.lastDay, std::min(runs, 3), allDates, cold);
        }
    if (wanted(QStringLiteral("business report, fresh process: opened, its own search")))
        rows << openingSearchRow(work.path(), QStringLiteral("tj_yybb_frm"), o.size.lastDay, std::min(runs, 3));
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    Row mem{QStringLiteral("peak resident memory (MB)"), QStringLiteral("< 200 MB")};
    mem.ms = std::max({use.ru_maxrss / 1024.0, g_peakBeforeResets, peakMemoryMb()});
    mem.goal = Row::Goal::Below;
    mem.limit = 200;
    rows << mem;

    QString table;
    QTextStream t(&table);
    t << "shop: " << o.size.key() << "\nseed: " << o.size.seed << "\ncommit: "
      << qEnvironmentVariable("TXL_COMMIT", QStringLiteral("unknown")) << "\ncores: " << QThread::idealThreadCount()
      << "\nruns per figure: " << runs << " (medians, ms)\n\n";
    t << QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6\n")
             .arg(QStringLiteral("measure"), -60).arg(QStringLiteral("target"), -15).arg(QStringLiteral("time"), 9)
             .arg(QStringLiteral("bare SQL"), 9).arg(QStringLiteral("ratio"), 7).arg(QStringLiteral("result"));
    for (const Row& r : rows) {
        const QString ratio = r.ms >= 0 && r.bare > 0 ? QString::number(r.ms / r.bare, 'f', 1) : QStringLiteral("-");
        t << QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6")
                 .arg(r.measure, -60).arg(r.target, -15).arg(fmt(r.ms), 9).arg(fmt(r.bare), 9).arg(ratio, 7).arg(r.verdict());
        QStringList notes;
        if (r.bare > 0 && !r.bareIs.isEmpty())
            notes << QStringLiteral("bare: ") + r.bareIs;
        if (!r.note.isEmpty())
            notes << r.note;
        if (!notes.isEmpty())
            t << "  " << notes.join(QStringLiteral("; "));
        t << '\n';
    }
    t.flush();
    out << table << Qt::flush;
    if (!outFile.isEmpty()) {
        QFile f(outFile);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw AppError(QStringLiteral("cannot write ") + outFile);
        f.write(table.toUtf8());
    }
    return 0;
}
}

int main(int argc, char* argv[])
{
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    QApplication app(argc, argv);
    installLayerHooks();
    const QStringList args = app.arguments();
    try {
        if (const std::optional<int> code = BenchWindows::probe(app, args))
            return *code;
        if (args.size() == 3 && args[1] == QLatin1String("--start-probe"))
            return startProbe(app, args[2]);
        if (args.size() == 3 && args[1] == QLatin1String("--usable-probe"))
            return usableProbe(app, args[2]);
        if (args.size() == 4 && args[1] == QLatin1String("--crash-post-probe"))
            return crashProbe(app, CrashAct::Post, args[2], QDate::fromString(args[3], Qt::ISODate));
        if (args.size() == 4 && args[1] == QLatin1String("--crash-open-probe"))
            return crashProbe(app, CrashAct::Open, args[2], QDate::fromString(args[3], Qt::ISODate));
        if (args.size() == 7 && args[1] == QLatin1String("--list-probe"))
            return listProbe(args[2], args[3], QDate::fromString(args[4], Qt::ISODate), args[5], args[6] == QLatin1String("cold"));
        if (args.size() == 8 && args[1] == QLatin1String("--stats-probe"))
            return statisticsProbeMain(args[2], args[3], QDate::fromString(args[4], Qt::ISODate), args[5], args[6],
                                       args[7] == QLatin1String("cold"));
        if (args.size() == 3 && args[1] == QLatin1String("--backup-loop"))
            backupLoop(args[2]);
        if (args.size() == 6 && args[1] == QLatin1String("--report-loop"))
            reportLoop(args[2], QDate::fromString(args[3], Qt::ISODate), args[4] == QLatin1String("cold"),
                       args[5] == jobArgument(BesideJob::PurchaseSummary) ? BesideJob::PurchaseSummary : BesideJob::BusinessReport);
        if (args.size() == 5 && args[1] == QLatin1String("--long-probe"))
            return longProbe(args[2], args[3], QDate::fromString(args[4], Qt::ISODate));
        const ShopCli::Options o = ShopCli::parse(args);
        if (!o.error.isEmpty()) {
            err << o.error << '\n' << ShopCli::usage()
                << "  --runs N --out FILE --only TEXT (only the figures whose name contains TEXT)\n";
            return 2;
        }
        return runBench(app, o);
    } catch (const AppError& e) {
        err << "bench: " << e.message() << '\n';
        return 1;
    }
}
