// The fault harness: runs one operation of the program's own code in a loop on a generated shop
// (scripts/faults.sh kills it with SIGKILL after a random delay), and checks the shop after a
// kill as the program would find it at its next start.
//   txl-faults prepare <op> <folder>   readies a pristine shop for the operation
//   txl-faults run <op> <folder> [seed] runs the operation until killed
//   txl-faults check <op> <folder>     exit 0 when the shop is sound after the kill
// Operations: backup, restore, clearing, import and the postings of FaultOps (a sale, a transfer,
// the bundles, loans, repairs and money, the deletes, the orders, the race's two desks). It refuses
// to start while a kind of document has no operation that posts it.
#include "FaultOps.h"
#include "ShopCheck.h"
#include "ShopFolder.h"
#include "ShopGenerator.h"
#include "core/AppError.h"
#include "core/Backup.h"
#include "core/DataClearing.h"
#include "core/Database.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "documents/DocumentKinds.h"
#include "masterdata/ProductImport.h"
#include "platform/AppPaths.h"
#include "shell/LayerHooks.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

namespace {
QTextStream err(stderr);

const int ImportCopies = 300;   // the sheet's rows repeated: one import is a long transaction

// Counts of every table and the sums that money and stock leave: two states of a shop with the
// same fingerprint hold the same documents.
QString fingerprint(const QSqlDatabase& db)
{
    QStringList parts;
    QSqlQuery t = Sql::query(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name"));
    QStringList tables;
    while (t.next())
        tables << t.value(0).toString();
    t.finish();
    for (const QString& name : tables)   // names read from the file's own catalogue
        parts << name + QLatin1Char('=')
                     + Sql::scalar(db, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(name)).toString();
    parts << QStringLiteral("gscc=") + Sql::scalar(db, QStringLiteral("SELECT round(total(jine), 4) FROM gscc")).toString();
    parts << QStringLiteral("kc=") + Sql::scalar(db, QStringLiteral("SELECT round(total(kcshuliang), 4) FROM kc")).toString();
    return parts.join(QLatin1Char(' '));
}

QString expectedFile(const QString& folder) { return folder + QStringLiteral("/fault-expected.txt"); }
// The values of the operation's named states on the pristine shop (FaultOps::stateValues).
QString statesFile(const QString& folder) { return folder + QStringLiteral("/fault-states.txt"); }

QStringList readLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void writeLines(const QString& path, const QStringList& lines)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw AppError(QStringLiteral("cannot write %1").arg(path));
    f.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

QString backupFileOf(const QString& folder) { return folder + QStringLiteral("/restore-source/kvset.dat"); }

ProductImport::Sheet importSheet()
{
    const ProductImport::Opened o = ProductImport::readWorkbook(QStringLiteral(TXL_SOURCE_DIR "/tests/data/import/three.xls"));
    if (!o.ok())
        throw AppError(o.refusal);
    ProductImport::Sheet s = o.sheet;
    const QList<QVariantList> rows = s.rows;
    for (int i = 1; i < ImportCopies; ++i)
        s.rows += rows;
    return s;
}
const QStringList importMapping{QStringLiteral("名称"), QStringLiteral("零售价")};

// One whole run of the operation (prepare computes the state it leaves).
void runOnce(const QString& op, ShopRandom& rnd, int i)
{
    if (FaultOps::has(op)) {
        FaultOps::runOnce(op, rnd);
    } else if (op == QLatin1String("backup")) {
        // Distinct names: one folder per second otherwise.
        const Backup::Result r = Backup::backupTo(AppPaths::file(QStringLiteral("databak")), {},
                                                  QDateTime(QDate(2025, 1, 1), QTime(0, 0)).addSecs(i + rnd.below(1000) * 10000));
        if (!r.ok())
            throw AppError(QStringLiteral("backup failed: ") + r.detail);
    } else if (op == QLatin1String("restore")) {
        const QString why = Backup::restoreFrom(backupFileOf(AppPaths::root()));
        if (!why.isEmpty())
            throw AppError(QStringLiteral("restore failed: ") + why);
        // The harness, not the program, drops the safety copies a loop of restores would pile up.
        for (const QString& f : QDir(AppPaths::root()).entryList({QStringLiteral("txl.db.before-restore-*"),
                                                                  QStringLiteral("txl.db.restoring-*")}))
            QFile::remove(AppPaths::file(f));
    } else if (op == QLatin1String("clearing")) {
        DataClearing::clearBusiness({});
    } else if (op == QLatin1String("import")) {
        static const ProductImport::Sheet sheet = importSheet();
        ProductImport::run(sheet, importMapping, QStringLiteral("01"), QStringLiteral("手机"));
    } else {
        throw AppError(QStringLiteral("unknown operation ") + op);
    }
}

void prepare(const QString& op, const QString& folder)
{
    QStringList expected;
    {
        auto data = ShopFolder::start(folder);
        if (op == QLatin1String("restore")) {
            // The source of the restores is a backup of the shop one sale earlier than the live file.
            const Backup::Result r = Backup::backupTo(folder + QStringLiteral("/restore-tmp"));
            if (!r.ok())
                throw AppError(QStringLiteral("backup failed: ") + r.detail);
            QDir().mkpath(folder + QStringLiteral("/restore-source"));
            QFile::rename(r.file, backupFileOf(folder));
            QDir(folder + QStringLiteral("/restore-tmp")).removeRecursively();
            expected << fingerprint(data->db());
            ShopRandom rnd(7);
            runOnce(QStringLiteral("sale"), rnd, 0);
        }
        if (FaultOps::has(op)) {
            writeLines(statesFile(folder), FaultOps::stateValues(op));
            FaultOps::prepare(op);
        }
        expected.prepend(fingerprint(data->db()));
        if (op == QLatin1String("import"))
            expected = {Sql::scalar(data->db(), QStringLiteral("SELECT count(*) FROM sp")).toString(),
                        QString::number(importSheet().rows.size())};
    }
    if (op == QLatin1String("clearing")) {
        // The state one whole clearing leaves, made on a copy.
        QTemporaryDir copy;
        if (!ShopFolder::copyTree(folder, copy.path()))
            throw AppError(QStringLiteral("cannot copy the shop"));
        auto data = ShopFolder::start(copy.path());
        ShopRandom rnd(1);
        runOnce(op, rnd, 0);
        expected << fingerprint(data->db());
    }
    writeLines(expectedFile(folder), expected);
}

[[noreturn]] void runLoop(const QString& op, const QString& folder, quint64 seed)
{
    auto data = ShopFolder::start(folder);
    // Loops run side by side (the race's desks) draw apart under the same seed.
    quint64 mixed = seed;
    for (const QChar c : op)
        mixed = mixed * 131 + c.unicode();
    ShopRandom rnd(mixed);
    for (int i = 0;; ++i)
        runOnce(op, rnd, i);
}

// A killed backup may leave unfinished folders; a copy that restore accepts must be whole.
QStringList checkBackups(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder + QStringLiteral("/databak"), {QStringLiteral("kvset.dat")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (QFileInfo(file).path().endsWith(Backup::incompleteSuffix())) {
            // Restore must refuse it and leave the live file alone.
            if (Backup::restoreFrom(file).isEmpty())
                out << QStringLiteral("restore accepted an unfinished backup: ") + file;
            continue;
        }
        const QString bad = Database::checkFile(file);
        if (!bad.isEmpty()) {
            out << QStringLiteral("a finished backup fails the file check: %1: %2").arg(file, bad);
            continue;
        }
        // Its content, on a connection of its own beside the live one.
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("backup-check"));
            db.setDatabaseName(file);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            if (!db.open())
                out << QStringLiteral("cannot open ") + file;
            else
                for (const QString& p : ShopCheck::problems(db, ShopFolder::readOpenings(folder)))
                    out << file + QStringLiteral(": ") + p;
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("backup-check"));
    }
    return out;
}

int check(const QString& op, const QString& folder)
{
    QStringList problems;
    const QStringList expected = readLines(expectedFile(folder));
    auto data = ShopFolder::start(folder);   // as the program opens it: file, start checks, settings
    {
        const QString now = fingerprint(data->db());
        if (op == QLatin1String("clearing") || op == QLatin1String("restore")) {
            const QString integrity = Sql::scalar(data->db(), QStringLiteral("PRAGMA integrity_check")).toString();
            if (integrity != QStringLiteral("ok"))
                problems << QStringLiteral("integrity_check: ") + integrity;
            if (!expected.contains(now))
                problems << QStringLiteral("the database is neither the state before nor the state after:\n  ") + now;
            else
                QTextStream(stdout) << (now == expected.first() ? "before\n" : "after\n");
            if (expected.contains(now) && (op == QLatin1String("restore") || now == expected.first()))
                problems << ShopCheck::problems(data->db(), ShopFolder::readOpenings(folder));
        } else {
            problems << ShopCheck::problems(data->db(), ShopFolder::readOpenings(folder));
            // The states the operation names are held at every kill (prepare made each once).
            if (FaultOps::has(op) && !FaultOps::stateValues(op).isEmpty()) {
                const QStringList missing = FaultOps::statesNotHeld(op, readLines(statesFile(folder)));
                for (const QString& name : missing)
                    problems << QStringLiteral("a state the operation names is not held at the kill: %1").arg(name);
                if (missing.isEmpty())
                    QTextStream(stdout) << "held\n";
            }
            if (op == QLatin1String("import") && expected.size() == 2) {
                const int added = Sql::scalar(data->db(), QStringLiteral("SELECT count(*) FROM sp")).toInt()
                                - expected[0].toInt();
                if (added % expected[1].toInt() != 0)
                    problems << QStringLiteral("a partial import: %1 products added").arg(added);
            }
        }
    }
    if (op == QLatin1String("backup"))
        problems << checkBackups(folder);
    for (const QString& p : problems)
        err << p << '\n';
    return problems.isEmpty() ? 0 : 1;
}
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    installLayerHooks();
    // A kind no operation posts would never be killed mid-write: the loop is not whole without it.
    if (const QStringList missing = FaultOps::uncovered(FaultOps::coverage(), Documents::all()); !missing.isEmpty()) {
        err << missing.join(QLatin1Char('\n')) << '\n';
        return 2;
    }
    const QStringList a = app.arguments();
    if (a.size() < 4) {
        err << "usage: txl-faults prepare|run|check <backup|restore|clearing|import|" << FaultOps::names().join(QLatin1Char('|'))
            << "> <folder> [seed]\n";
        return 2;
    }
    const QString op = a[2];
    const QString folder = QDir(a[3]).absolutePath();
    try {
        if (a[1] == QLatin1String("prepare"))
            prepare(op, folder);
        else if (a[1] == QLatin1String("run"))
            runLoop(op, folder, a.size() > 4 ? a[4].toULongLong() : 1);
        else if (a[1] == QLatin1String("check"))
            return check(op, folder);
        else
            return 2;
    } catch (const AppError& e) {
        err << a[1] << ' ' << op << ": " << e.message() << '\n';
        return 1;
    }
    return 0;
}
