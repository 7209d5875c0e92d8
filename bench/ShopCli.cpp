#include "ShopCli.h"

#include "FaultOps.h"
#include "ShopCheck.h"
#include "ShopFolder.h"
#include "core/AppError.h"
#include "core/Schema.h"
#include "core/SchemaUpgrade.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "core/Transaction.h"
#include "core/UndecidedSerials.h"
#include "documents/DocumentKinds.h"
#include "purchasing/PurchasePosting.h"
#include "purchasing/SupplierReturnPosting.h"
#include "sales/ReturnPosting.h"
#include "sales/SalePosting.h"
#include "stock/TransferPosting.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>
#include <QTextStream>

namespace ShopCli {
QString usage()
{
    return QStringLiteral(
        "shop options: --base DIR (kept shops, default build/shops) --scale F (every count times F)\n"
        "  --products N --suppliers N --customers N --warehouses N --salespeople N --accounts N\n"
        "  --serials N --sales N --lines N --purchases N --returns N (to suppliers)\n  --customer-returns N --transfers N --repairs N --years N --seed N --no-check\n");
}

Options parse(const QStringList& args)
{
    Options o;
    o.base = QStringLiteral(TXL_BUILD_DIR "/shops");
    double scale = 1;
    struct Count {
        const char* name;
        int ShopSize::*field;
    };
    const Count counts[] = {{"--products", &ShopSize::products}, {"--suppliers", &ShopSize::suppliers},
                            {"--customers", &ShopSize::customers}, {"--warehouses", &ShopSize::warehouses},
                            {"--salespeople", &ShopSize::salespeople}, {"--accounts", &ShopSize::accounts},
                            {"--serials", &ShopSize::serials}, {"--sales", &ShopSize::sales},
                            {"--lines", &ShopSize::saleLines}, {"--purchases", &ShopSize::purchases},
                            {"--returns", &ShopSize::supplierReturns},
                            {"--customer-returns", &ShopSize::customerReturns},
                            {"--transfers", &ShopSize::transfers}, {"--years", &ShopSize::years},
                            {"--repairs", &ShopSize::repairs}};
    QList<std::pair<int ShopSize::*, int>> given;
    for (int i = 1; i < args.size(); ++i) {
        const QString a = args[i];
        const bool hasValue = i + 1 < args.size();
        bool known = false;
        for (const Count& c : counts) {
            if (a == QLatin1String(c.name) && hasValue) {
                bool ok = false;
                const int v = args[++i].toInt(&ok);
                if (!ok || v < 1) {
                    o.error = QStringLiteral("bad value for %1").arg(a);
                    return o;
                }
                given.append({c.field, v});
                known = true;
            }
        }
        if (known)
            continue;
        if (a == QLatin1String("--seed") && hasValue)
            o.size.seed = args[++i].toULongLong();
        else if (a == QLatin1String("--scale") && hasValue)
            scale = args[++i].toDouble();
        else if (a == QLatin1String("--base") && hasValue)
            o.base = args[++i];
        else if (a == QLatin1String("--no-check"))
            o.check = false;
        else
            o.rest << a;
    }
    if (scale <= 0 || scale > 100) {
        o.error = QStringLiteral("bad value for --scale");
        return o;
    }
    o.size = o.size.scaled(scale);
    for (const auto& [field, v] : given)
        o.size.*field = v;
    if (o.size.warehouses > 60) {
        o.error = QStringLiteral("at most 60 warehouses");
        return o;
    }
    return o;
}

namespace {
// A kept shop may be older than the current schema: its version keys it only by the generator, so
// a later numbered step or an added index reaches it here, as an upgrade would give it, and the
// figures and checks are those of the program's own database. Nothing is written when it is
// current.
void bringUp(const QString& file)
{
    const QString name = QStringLiteral("shop-bring-up");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (!db.open())
            throw AppError(db.lastError().text());
        Sql::exec(db, QStringLiteral("BEGIN IMMEDIATE"));
        for (const Schema::Table& t : Schema::tables())
            for (const QString& sql : Schema::createIndexSql(t))
                Sql::exec(db, sql);
        SchemaUpgrade::runNumberedSteps(db);
        Sql::exec(db, QStringLiteral("COMMIT"));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}
}

QString ensureShop(const Options& o, bool check)
{
    QTextStream err(stderr);
    const QString folder = QDir(o.base).absoluteFilePath(o.size.key());
    if (const QString file = folder + QStringLiteral("/txl.db"); QFileInfo(file).isFile()) {
        try {
            bringUp(file);
        } catch (const AppError& e) {
            err << "bringing the kept shop up failed: " << e.message() << '\n';
            return {};
        }
        return folder;
    }
    const QString partial = folder + QStringLiteral(".partial");
    QDir(partial).removeRecursively();
    try {
        QElapsedTimer clock;
        clock.start();
        ShopFolder::prepare(partial);
        ShopFolder::enter(partial);
        {
            Tdm data;
            if (data.start() != Tdm::StartResult::Ok)
                throw AppError(data.startError());
            ShopGenerator::generate(o.size, [&](const QString& stepName, int done, int total) {
                err << QStringLiteral("\r%1 %2/%3 (%4 s)").arg(stepName).arg(done).arg(total).arg(clock.elapsed() / 1000)
                    << Qt::flush;
            });
            err << '\n';
            if (check) {
                const QStringList problems = ShopCheck::problems(data.db(), ShopFolder::readOpenings(partial));
                if (!problems.isEmpty()) {
                    err << "the generated shop fails the check:\n" << problems.join(QLatin1Char('\n')) << '\n';
                    return {};
                }
            }
        }
        err << QStringLiteral("generated in %1 s\n").arg(clock.elapsed() / 1000.0, 0, 'f', 1);
    } catch (const AppError& e) {
        err << "generating failed: " << e.message() << '\n';
        return {};
    }
    if (!QDir().rename(partial, folder)) {
        err << "cannot rename " << partial << '\n';
        return {};
    }
    return folder;
}

namespace {
// The deletes of the documents that move units, by kind (a loan conversion is a sale; loans have
// no delete).
struct Deletable {
    Documents::KindId kind;
    void (*remove)(const QString& number);
};
const Deletable kDeletes[] = {
    {Documents::KindId::Purchase, PurchasePosting::remove},     {Documents::KindId::Sale, SalePosting::remove},
    {Documents::KindId::CustomerReturn, ReturnPosting::remove}, {Documents::KindId::SupplierReturn, SupplierReturnPosting::remove},
    {Documents::KindId::Transfer, TransferPosting::remove},
};

// The documents of a kind whose deletes are tried: every one up to TriedPerKind; beyond, the
// latest (the desk's states come last) and an even spread over the rest, the same on every copy.
constexpr int TriedPerKind = 2000;
constexpr int LatestTried = 300;
QStringList triedNumbers(const QSqlDatabase& db, const Documents::Kind& kind)
{
    QStringList numbers;
    QSqlQuery q = Sql::query(db, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(kind.numberColumn, kind.headerTable));
    while (q.next())
        numbers << q.value(0).toString();
    q.finish();
    if (numbers.size() <= TriedPerKind)
        return numbers;
    const qsizetype earlier = numbers.size() - LatestTried;
    const double step = double(earlier) / (TriedPerKind - LatestTried);
    QStringList tried;
    for (int i = 0; i < TriedPerKind - LatestTried; ++i)
        tried << numbers.at(qsizetype(i * step));
    return tried + numbers.mid(earlier);
}

// Each such document's delete, tried in a transaction rolled back: keyed "table number", empty
// when it goes through, else its refusal.
QHash<QString, QString> deleteDecisions(const QSqlDatabase& db)
{
    QHash<QString, QString> decided;
    for (const Deletable& d : kDeletes) {
        const Documents::Kind& kind = Documents::of(d.kind);
        for (const QString& number : triedNumbers(db, kind)) {
            QString refusal;
            Transaction t(db);
            try {
                d.remove(number);
            } catch (const AppError& e) {
                refusal = e.message().isEmpty() ? QStringLiteral("(refused)") : e.message();
            }
            t.rollback();
            decided.insert(kind.headerTable + QLatin1Char(' ') + number, refusal);
        }
    }
    return decided;
}

// The versions an older shop comes from: 0 and 3, before the unit history was kept (0: a file that
// never had a version), and 6, which kept it by its postings but renamed a unit's rows with the unit.
constexpr int OlderVersions[] = {0, 3, 6};
static_assert(OlderVersions[2] < Schema::CurrentVersion);

}

QString setBack(const QString& file, int version)
{
    const QString name = QStringLiteral("shop-older");
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (!db.open()) {
            failure = db.lastError().text();
        } else {
            try {
                Sql::exec(db, QStringLiteral("BEGIN IMMEDIATE"));
                // No file of these versions keeps the texts an upgrade left undecided.
                Sql::exec(db, QStringLiteral("DROP TABLE IF EXISTS ") + Schema::quoted(UndecidedSerials::Table));
                if (version < 4) {
                    Sql::exec(db, QStringLiteral("DROP TABLE IF EXISTS spchyd"));
                } else {
                    // Every row of a unit under the unit's text (a unit gone: the text it left with),
                    // and nothing kept of what the unit was before a move.
                    Sql::exec(db, QStringLiteral(
                        "UPDATE spchyd SET ch1 = COALESCE((SELECT s.ch1 FROM spch s WHERE s.rowid = spchyd.chid), "
                        "(SELECT l.ch1 FROM spchyd l WHERE l.chid = spchyd.chid ORDER BY l.id DESC LIMIT 1)) "
                        "WHERE chid IS NOT NULL"));
                    Sql::exec(db, QStringLiteral("UPDATE spchyd SET qck = NULL, qzt = NULL, qrq = NULL"));
                }
                Sql::exec(db, QStringLiteral("PRAGMA user_version = %1").arg(version));
                Sql::exec(db, QStringLiteral("COMMIT"));
            } catch (const AppError& e) {
                failure = e.message();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return failure;
}

namespace {
// The copy set back to the version, upgraded, checked, and its deletes compared with the kept
// copy's decisions.
QStringList checkVersion(const QString& shop, const QString& to, int version, const QHash<QString, QString>& kept)
{
    QDir(to).removeRecursively();
    if (!ShopFolder::copyTree(shop, to))
        return {QStringLiteral("cannot copy %1 to %2").arg(shop, to)};
    if (const QString failure = setBack(to + QStringLiteral("/txl.db"), version); !failure.isEmpty())
        return {QStringLiteral("cannot set the copy back: ") + failure};
    try {
        auto data = ShopFolder::start(to);
        SchemaUpgrade().run();
        if (Schema::storedVersion(data->db()) != Schema::CurrentVersion)
            return {QStringLiteral("the upgrade left version %1").arg(Schema::storedVersion(data->db()))};
        QStringList problems = ShopCheck::problems(data->db(), ShopFolder::readOpenings(to));
        // The upgraded copy decides a delete as the kept one or refuses it: never lets through one
        // the kept copy refuses (it would put back what no longer stands so, a second phone among it).
        const QHash<QString, QString> upgraded = deleteDecisions(data->db());
        QStringList keys = upgraded.keys();
        keys.sort();
        for (const QString& document : std::as_const(keys))
            if (upgraded.value(document).isEmpty() && !kept.value(document).isEmpty())
                problems << QStringLiteral("the upgraded copy deletes %1, which the copy that kept its history refuses: %2")
                                .arg(document, kept.value(document));
        return problems;
    } catch (const AppError& e) {
        return {QStringLiteral("upgrading the copy failed: ") + e.message()};
    }
}
}

QStringList checkUpgradedCopy(const QString& shop, const QString& to)
{
    QDir(to).removeRecursively();
    if (!ShopFolder::copyTree(shop, to))
        return {QStringLiteral("cannot copy %1 to %2").arg(shop, to)};
    // What the copy that kept its history decides of each delete, and the states the upgrade is
    // tried on, which the shop must hold.
    QHash<QString, QString> kept;
    QStringList problems;
    try {
        auto data = ShopFolder::start(to);
        for (const FaultOps::NamedState& s : FaultOps::namedStates())
            if (s.op == QLatin1String("upgrade")) {
                const QString value = s.value();
                if (value.isEmpty() || value == QLatin1String("0"))
                    problems << QStringLiteral("the shop holds no %1: the upgrade is not tried on it").arg(s.name);
            }
        kept = deleteDecisions(data->db());
    } catch (const AppError& e) {
        return {QStringLiteral("the deletes of the kept copy failed: ") + e.message()};
    }
    for (const int version : OlderVersions)
        for (const QString& p : checkVersion(shop, to, version, kept))
            problems << QStringLiteral("version %1: %2").arg(version).arg(p);
    return problems;
}
}
