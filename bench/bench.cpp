// The benchmark: measures the program's own code on a generated shop, each figure the median of
// repeated runs beside the bare SQL it needs, timed in the same run on the same file.
//   txl-bench [shop options] [--runs N] [--out FILE] [--only TEXT]
//     --only TEXT: measure only the figures whose name contains TEXT
//   txl-bench --start-probe FOLDER   (the program's start-up, stopping at the login dialog)
#include "FormRegistration.h"
#include "ShopCli.h"
#include "ShopFolder.h"
#include "ShopGenerator.h"
#include "core/AppError.h"
#include "core/GridModel.h"
#include "core/ListQuery.h"
#include "core/Prompt.h"
#include "core/Schema.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "core/forms/B_ck_frm.h"
#include "core/forms/DataGrid.h"
#include "core/forms/FormCatalog.h"
#include "core/forms/ModalRunner.h"
#include "core/forms/SqlListModel.h"
#include "shell/forms/Startup.h"
#include "sales/SaleDraft.h"
#include "sales/forms/DraftEntry_frm.h"
#include "sales/SalePosting.h"
#include "stock/TransferDraft.h"
#include "stock/TransferPosting.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <sys/resource.h>

namespace {
QTextStream out(stdout);
QTextStream err(stderr);

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Milliseconds of each of `runs` calls of f, as a median.
double timed(int runs, const std::function<void()>& f)
{
    QList<double> t;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer c;
        c.start();
        f();
        t << c.nsecsElapsed() / 1e6;
    }
    return median(t);
}

struct Row {
    Row(const QString& m, const QString& t) : measure(m), target(t) {}
    QString measure, target;
    double ms = -1, bare = -1;
    enum class Goal { Below, Ratio, None } goal = Goal::None;
    double limit = 0;
    QString note;
    QString verdict() const
    {
        if (ms < 0)
            return QStringLiteral("-");
        const bool met = goal == Goal::Below ? ms < limit : goal == Goal::Ratio ? (bare > 0 && ms <= limit * bare) : true;
        return met ? QStringLiteral("met") : QStringLiteral("missed");
    }
};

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
Row startRow(const QString& folder, int runs)
{
    Row r{QStringLiteral("start to login dialog"), QStringLiteral("< 500 ms")};
    r.goal = Row::Goal::Below;
    r.limit = 500;
    bool failed = false;
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        QElapsedTimer c;
        c.start();
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--start-probe"), folder});
        QByteArray seen;
        while (!seen.contains("login") && p.waitForReadyRead(30000))
            seen += p.readAllStandardOutput();
        // Up to the dialog on the screen; the end of the process (it waits for the whole-file
        // check running beside the login) is not part of the start.
        times << c.nsecsElapsed() / 1e6;
        if (!seen.contains("login"))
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

Row postRow(ShopRandom& rnd, int runs, const QDate& day)
{
    Row r{QStringLiteral("post a 10-line sale with serials"), QStringLiteral("<= 2x bare SQL")};
    r.goal = Row::Goal::Ratio;
    r.limit = 2;
    QList<SaleDraft> drafts;
    for (int i = 0; i < 2 * runs; ++i) {
        SaleDraft d = ShopSamples::serialSale(rnd, 10, day);
        for (int tries = 0; d.lines.isEmpty() && tries < 20; ++tries)
            d = ShopSamples::serialSale(rnd, 10, day);
        // Distinct units across the drafts.
        bool clash = false;
        for (const SaleDraft& o : drafts)
            for (qint64 u : d.takenUnits().keys())
                clash = clash || o.isTaken(u);
        if (d.lines.isEmpty() || clash) {
            --i;
            continue;
        }
        drafts << d;
    }
    int n = 0;
    r.ms = timed(runs, [&] { SalePosting::post(drafts[n++]); });

    // The same rows, written by prepared statements in one transaction.
    QSqlDatabase db = dm().db();
    const auto prep = [&](const char* sql) {
        QSqlQuery q(db);
        q.prepare(QString::fromLatin1(sql));
        return q;
    };
    const auto run = [](QSqlQuery& q, const QVariantList& v) {
        for (int i = 0; i < v.size(); ++i)
            q.bindValue(i, v[i]);
        if (!q.exec())
            throw AppError(q.lastError().text());
    };
    QSqlQuery balances = prep("UPDATE khinfo SET jiesuanje = round(COALESCE(jiesuanje, 0) + ?, 4) WHERE bianhao = ?");
    QSqlQuery points = prep("INSERT INTO jfmx (khbianhao, ywybianhao, rq, jf, shiyou, bz, zj, djh) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    QSqlQuery jifen = prep("UPDATE khinfo SET jifen = round(COALESCE(jifen, 0) + ?, 4) WHERE bianhao = ?");
    QSqlQuery journal = prep("INSERT INTO gsccmx (kahao, jine, mx, ywybianhao, khmc, khbianhao, gl, lsh, rq) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    QSqlQuery account = prep("UPDATE gscc SET jine = round(COALESCE(jine, 0) + ?, 4) WHERE bianhao = ?");
    QSqlQuery header = prep("INSERT INTO yewuzhu (fdbianhao, liushuihao, zddanjuhao, riqi, khbianhao, ckbianhao, jbywybianhao, zjine, zhekou, "
                            "yfjine, sfjine, qkjine, zshuliang, qita, beizhu, gscc, chae, zdyouhui, sfpf, jifen, djzhuangtai, sfshangchuan, yddh) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    QSqlQuery mark = prep("UPDATE spch SET sl = 0 WHERE rowid = ? AND sl IS NOT 0");
    QSqlQuery line = prep("INSERT INTO yewuc (liushuihao, spbianhao, ckbianhao, danjia, xjjine, avgprice, ywybianhao, khbianhao, sfpf, ch1, "
                          "xsrq, shuliang, zhekou, zdyms, tcds) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    QSqlQuery kc = prep("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES (?, round(?, 4), ?) ON CONFLICT (spbianhao, ckbianhao) "
                        "DO UPDATE SET kcshuliang = round(kcshuliang + excluded.kcshuliang, 4)");
    r.bare = timed(runs, [&] {
        const SaleDraft& d = drafts[n++];
        const auto& h = d.header;
        const QString number = QStringLiteral("BARE%1").arg(n);
        const QString day = h.date.toString(Qt::ISODate);
        if (!db.transaction())
            throw AppError(db.lastError().text());
        run(balances, {h.paid.toDb(), h.customerCode});
        run(points, {h.customerCode, h.salespersonCode, day, d.totalPoints(), QStringLiteral("销售"), number, QStringLiteral("增加"), number});
        run(jifen, {d.totalPoints(), h.customerCode});
        run(journal, {h.accountCode, h.paid.toDb(), QStringLiteral("销售"), h.salespersonCode, h.customerName, h.customerCode,
                      QStringLiteral("yewuzhu"), number, day});
        run(account, {h.paid.toDb(), h.accountCode});
        run(header, {QString(), number, QString(), day, h.customerCode, d.warehouse(), h.salespersonCode, d.linesTotal().toDb(), 1.0,
                     h.due.toDb(), h.paid.toDb(), 0.0, d.totalQuantity(), 0.0, QString(), h.accountCode, QStringLiteral("处理"), 0.0,
                     h.saleMode, d.totalPoints(), 0.0, QString(), QString()});
        for (qint64 u : d.takenUnits().keys())
            run(mark, {u});
        for (const SaleLine& l : d.lines) {
            run(line, {number, l.productCode, l.warehouseCode, l.price.toDb(), l.subtotal.toDb(), l.avgPrice.toDb(), h.salespersonCode,
                       h.customerCode, l.saleMode, l.serials, day, l.quantity, l.discount, l.remark, l.commission});
            run(kc, {l.productCode, -l.quantity, l.warehouseCode});
        }
        if (!db.commit())
            throw AppError(db.lastError().text());
    });
    return r;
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
    const qint64 top = Sql::scalar(db, QStringLiteral("SELECT COALESCE(max(rowid), 0) FROM spch")).toLongLong();
    QSqlQuery q = Sql::query(db, QStringLiteral(
        "SELECT rowid, spbianhao, ckbianhao, ch1 FROM spch WHERE rowid >= ? AND sl = 1 AND ckbianhao = ? "
        "ORDER BY rowid LIMIT ?"),
        {qint64(rnd.next() % quint64(std::max<qint64>(1, top - 8000))), d.source(), count});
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
    if (found < count)
        return d;
    for (auto it = byProduct.cbegin(); it != byProduct.cend(); ++it)
        d.addLine(it.key(), it->size(), *it);
    return d;
}

// Posting a transfer of 10 serial units through TransferPosting beside the same rows written by
// prepared statements in one transaction.
Row transferPostRow(ShopRandom& rnd, int runs, const QDate& day)
{
    Row r{QStringLiteral("post a transfer of 10 serial units"), QStringLiteral("<= 2x bare SQL")};
    r.goal = Row::Goal::Ratio;
    r.limit = 2;
    QList<TransferDraft> drafts;
    QSet<qint64> used;
    for (int tries = 0; drafts.size() < 2 * runs && tries < 50 * runs; ++tries) {
        const TransferDraft d = transferSample(rnd, 10, day);
        const QList<qint64> units = d.usedUnits();
        if (units.isEmpty() || std::any_of(units.cbegin(), units.cend(), [&](qint64 u) { return used.contains(u); }))
            continue;
        used.unite(QSet<qint64>(units.cbegin(), units.cend()));
        drafts << d;
    }
    if (drafts.size() < 2 * runs) {
        r.note = QStringLiteral("not measured: too few units in stock");
        return r;
    }
    int n = 0;
    r.ms = timed(runs, [&] { TransferPosting::post(drafts[n++]); });

    QSqlDatabase db = dm().db();
    const auto prep = [&](const char* sql) {
        QSqlQuery q(db);
        q.prepare(QString::fromLatin1(sql));
        return q;
    };
    const auto run = [](QSqlQuery& q, const QVariantList& v) {
        for (int i = 0; i < v.size(); ++i)
            q.bindValue(i, v[i]);
        if (!q.exec())
            throw AppError(q.lastError().text());
        return q.numRowsAffected();
    };
    QSqlQuery header = prep("INSERT INTO diaoboz (liushuihao, zddanjuhao, riqi, jbywybianhao, zshuliang, beizhu, ckbianhao0, "
                            "ckbianhao1) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    QSqlQuery line = prep("INSERT INTO diaoboc (liushuihao, spbianhao, ckbianhao0, ckbianhao1, shuliang, ywybianhao, ch1) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?)");
    QSqlQuery kc = prep("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES (?, round(?, 4), ?) ON CONFLICT (spbianhao, ckbianhao) "
                        "DO UPDATE SET kcshuliang = round(kcshuliang + excluded.kcshuliang, 4)");
    QSqlQuery unit = prep("UPDATE spch SET ckbianhao = ? WHERE rowid = ? AND sl = 1 AND ckbianhao = ? AND spbianhao = ?");
    r.bare = timed(runs, [&] {
        const TransferDraft& d = drafts[n++];
        const QString number = QStringLiteral("BAREDB%1").arg(n);
        if (!db.transaction())
            throw AppError(db.lastError().text());
        run(header, {number, QString(), d.header.date.toString(Qt::ISODate), QString(), d.totalQuantity(), QString(),
                     d.source(), d.target()});
        for (const TransferLine& l : d.lines) {
            run(line, {number, l.productCode, d.source(), d.target(), l.quantity, QString(), l.storedSerials()});
            run(kc, {l.productCode, -l.quantity, d.source()});
            run(kc, {l.productCode, l.quantity, d.target()});
            for (qint64 u : l.units)
                if (run(unit, {d.target(), u, d.source(), l.productCode}) != 1)
                    throw AppError(QStringLiteral("a unit left its warehouse"));
        }
        if (!db.commit())
            throw AppError(db.lastError().text());
    });
    return r;
}

// The transfer's figures: its posting and the first screen of its list.
QList<Row> transferRows(ShopRandom& rnd, int runs, const QDate& lastDay, const std::function<bool(const QString&)>& wanted);

// Opens a list form and shows its first screen (a document list with the shop's latest year).
Row listRow(const QString& form, const QString& caption, const QDate& lastDay, int runs)
{
    Row r{QStringLiteral("first screen of ") + caption, QStringLiteral("< 150 ms")};
    r.goal = Row::Goal::Below;
    r.limit = 150;
    SqlListModel* model = nullptr;
    QString sql;
    QVariantList binds;
    QString key;
    GridColumns columns;
    if (!FormCatalog::has(form)) {
        r.note = QStringLiteral("not measured: the form is not built yet");
        return r;
    }
    r.ms = timed(runs, [&] {
        QWidget* w = FormCatalog::create(form);
        if (!w)
            throw AppError(QStringLiteral("no form ") + form);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        if (auto* list = qobject_cast<TB_ck_frm*>(w)) {
            list->ensureCreated();
            list->show();
            list->fromDate->setDate(lastDay.addYears(-1).addDays(1));
            list->toDate->setDate(lastDay);
            list->queryButton->click();
        } else {
            w->show();
        }
        QCoreApplication::processEvents();
        for (DataGrid* g : w->findChildren<DataGrid*>())
            if (auto* m = qobject_cast<SqlListModel*>(g->model()); m && m->isOpen()) {
                model = m;
                sql = m->selectSql();
                binds = m->binds();
                key = m->keyColumn();
                columns = m->columns();
                break;
            }
        w->close();
        delete w;
    });
    if (!model) {
        r.note = QStringLiteral("no SQL list found");
        return r;
    }
    // Its COUNT, first page and footer.
    const QSqlDatabase db = dm().db();
    QStringList footer;
    for (const GridColumn& c : columns)
        if (c.footer == GridColumn::Footer::Sum)
            footer << QStringLiteral("TOTAL(\"%1\")").arg(c.field);
    // Count and sums need no order (the model drops a trailing one too).
    const QString unordered = ListQuery::withoutTrailingOrder(sql);
    r.bare = timed(runs, [&] {
        Sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(unordered), binds);
        QSqlQuery q = Sql::query(db, QStringLiteral("SELECT * FROM (%1) ORDER BY \"%2\" LIMIT 100").arg(sql, key), binds);
        while (q.next()) {
        }
        q.finish();
        if (!footer.isEmpty())
            Sql::scalar(db, QStringLiteral("SELECT %1 FROM (%2)").arg(footer.join(QStringLiteral(", ")), unordered), binds);
    });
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

// A kept shop may be older than an index of the current schema (the schema version, which keys
// the shop, stays when only an index is added): the copy gets every missing one, as an upgrade
// would give it, so the figures are those of the program's own database.
void addMissingIndexes(const QString& folder)
{
    const QString name = QStringLiteral("bench-indexes");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(folder + QStringLiteral("/txl.db"));
        if (!db.open())
            throw AppError(db.lastError().text());
        for (const Schema::Table& t : Schema::tables())
            for (const QString& sql : Schema::createIndexSql(t))
                Sql::exec(db, sql);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QString fmt(double ms) { return ms < 0 ? QStringLiteral("-") : QString::number(ms, 'f', ms < 10 ? 2 : 1); }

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
    addMissingIndexes(work.path());
    ShopRandom rnd(o.size.seed + 99);
    QList<Row> rows;
    if (wanted(QStringLiteral("start to login dialog")))
        rows << startRow(work.path(), runs);

    ShopFolder::enter(work.path());
    Tdm data;
    if (data.start() != Tdm::StartResult::Ok)
        throw AppError(data.startError());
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
    rows << transferRows(rnd, runs, o.size.lastDay, wanted);
    Row stats{QStringLiteral("a year's sales statistics"), QStringLiteral("-")};
    stats.note = QStringLiteral("not measured: the statistics forms are not built yet");
    if (wanted(stats.measure))
        rows << stats;
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    Row mem{QStringLiteral("peak resident memory (MB)"), QStringLiteral("< 200 MB")};
    mem.ms = use.ru_maxrss / 1024.0;
    mem.goal = Row::Goal::Below;
    mem.limit = 200;
    rows << mem;

    QString table;
    QTextStream t(&table);
    t << "shop: " << o.size.key() << "\nseed: " << o.size.seed << "\ncommit: "
      << qEnvironmentVariable("TXL_COMMIT", QStringLiteral("unknown")) << "\ncores: " << QThread::idealThreadCount()
      << "\nruns per figure: " << runs << " (medians, ms)\n\n";
    t << QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6\n")
             .arg(QStringLiteral("measure"), -52).arg(QStringLiteral("target"), -15).arg(QStringLiteral("time"), 9)
             .arg(QStringLiteral("bare SQL"), 9).arg(QStringLiteral("ratio"), 7).arg(QStringLiteral("result"));
    for (const Row& r : rows) {
        const QString ratio = r.ms >= 0 && r.bare > 0 ? QString::number(r.ms / r.bare, 'f', 1) : QStringLiteral("-");
        t << QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6")
                 .arg(r.measure, -52).arg(r.target, -15).arg(fmt(r.ms), 9).arg(fmt(r.bare), 9).arg(ratio, 7).arg(r.verdict());
        if (!r.note.isEmpty())
            t << "  " << r.note;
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
    const QStringList args = app.arguments();
    try {
        if (args.size() == 3 && args[1] == QLatin1String("--start-probe"))
            return startProbe(app, args[2]);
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
