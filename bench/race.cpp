// The race harness: desks beside each other on one shop. Programs post back to back (one sales
// and their deletes, one transfers, their deletes and customer payments, one old documents whose
// units moved since (taken back into other warehouses, renamed) and their deletes, over the same
// units) while another makes backups;
// scripts/race.sh starts them and sums up.
//   txl-race run <sale|move|history|pay|backup> <folder> <seconds> <seed> <record-file>
//   txl-race summary <max-wait-ms> <record-file> ...
// A record line is "<kind> <ok|refused|failed> <wait in microseconds, -1 when nothing began>
// <the posting's time after its wait in microseconds>".
// A posting refused because another desk took its unit first, and a delete refused because a
// later document moved its unit, are the correct answers, counted apart from failures; a failure
// is anything else (the file busy beyond the wait, an error, a delete that should have been
// refused and went through).
#include "ShopFolder.h"
#include "ShopGenerator.h"
#include "core/AppError.h"
#include "core/Backup.h"
#include "core/Money.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "core/Transaction.h"
#include "finance/PartyMoney.h"
#include "platform/AppPaths.h"
#include "sales/ReturnDraft.h"
#include "sales/ReturnPosting.h"
#include "sales/SaleDraft.h"
#include "sales/SalePosting.h"
#include "stock/SerialTrace.h"
#include "stock/StockLedger.h"
#include "stock/TransferDraft.h"
#include "stock/TransferPosting.h"
#include "shell/LayerHooks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>

namespace {
using Clock = std::chrono::steady_clock;
QTextStream err(stderr);
const QDate Day(2025, 12, 31);
const size_t KeptDocuments = 15;   // a desk deletes its oldest documents beyond these

enum class Outcome { Ok, Refused, Failed };

class Recorder {
public:
    Recorder(const QString& kind, const QString& file) : m_kind(kind), m_file(file)
    {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw AppError(QStringLiteral("cannot write ") + file);
        Transaction::setBeginObserver([this](std::chrono::nanoseconds waited, bool) {
            m_wait = std::max(m_wait, qint64(std::chrono::duration_cast<std::chrono::microseconds>(waited).count()));
        });
    }
    ~Recorder()
    {
        Transaction::setBeginObserver({});
        for (auto it = m_refusals.cbegin(); it != m_refusals.cend(); ++it)
            err << m_kind << ": refused " << it.value() << " times: " << it.key() << '\n';
    }

    // Runs one posting and records its wait and outcome.
    template <typename Post>
    void attempt(Post post)
    {
        m_wait = -1;
        Outcome outcome = Outcome::Ok;
        const Clock::time_point began = Clock::now();
        const auto elapsedUs = [&] { return qint64(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - began).count()); };
        try {
            post();
        } catch (const DbError& e) {
            outcome = Outcome::Failed;
            err << m_kind << ": failed: " << e.message() << '\n';
        } catch (const AppError& e) {
            outcome = Outcome::Refused;
            // the reasons are listed at the end, so that a failure worded as a refusal shows
            static const QRegularExpression digits(QStringLiteral("\\d+"));
            ++m_refusals[QString(e.message()).replace(digits, QStringLiteral("#"))];
        }
        // The posting's own time after its wait: what the other desk waits for when it holds the turn.
        const qint64 took = elapsedUs() - std::max<qint64>(0, m_wait);
        static const char* const words[] = {"ok", "refused", "failed"};
        m_file.write(QStringLiteral("%1 %2 %3 %4\n").arg(m_kind, QLatin1String(words[int(outcome)])).arg(m_wait).arg(took).toUtf8());
        if (++m_lines % 100 == 0)
            m_file.flush();
    }

private:
    QString m_kind;
    QFile m_file;
    qint64 m_wait = -1;
    int m_lines = 0;
    QMap<QString, int> m_refusals;
};

QStringList codes(const QString& sql)
{
    QStringList out;
    QSqlQuery q = Sql::query(dm().db(), sql);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Units in stock in a warehouse from a random point of the serial rows, read as a desk's entry
// form reads them before its posting.
QList<StockLedger::SerialUnit> unitsIn(ShopRandom& rnd, const QString& warehouse, int count)
{
    const QSqlDatabase db = dm().db();
    const qint64 top = Sql::scalar(db, QStringLiteral("SELECT COALESCE(max(rowid), 0) FROM spch")).toLongLong();
    QSqlQuery q = Sql::query(db, QStringLiteral(
        "SELECT rowid, spbianhao, ch1 FROM spch WHERE rowid >= ? AND sl = 1 AND ckbianhao = ? ORDER BY rowid LIMIT ?"),
        {qint64(rnd.next() % quint64(std::max<qint64>(1, top - 200))), warehouse, count});
    QList<StockLedger::SerialUnit> out;
    while (q.next()) {
        StockLedger::SerialUnit u;
        u.rowId = q.value(0).toLongLong();
        u.productCode = q.value(1).toString();
        u.warehouseCode = warehouse;
        u.serial = q.value(2).toString();
        u.inStock = true;
        out << u;
    }
    return out;
}

// Sales of one to three units, and the delete of the oldest beyond the kept ones.
void saleDesk(Recorder& rec, ShopRandom& rnd, Clock::time_point end)
{
    std::deque<QString> posted;
    while (Clock::now() < end) {
        if (posted.size() > KeptDocuments || (!posted.empty() && rnd.chance(30))) {
            const QString number = posted.front();
            posted.pop_front();
            rec.attempt([&] { SalePosting::remove(number); });
            continue;
        }
        const SaleDraft d = ShopSamples::serialSale(rnd, rnd.between(1, 3), Day);
        if (d.lines.isEmpty())
            continue;
        rec.attempt([&] { posted.push_back(SalePosting::post(d)); });
    }
}

// Old documents whose units moved since: a sale, its unit taken back (now and then into another
// warehouse than the sale's) and, now and then renamed, sold again from where it came back, then
// the first sale's delete, whose right answer is a refusal (one that goes through is a failure).
// Then the three are deleted last first, each the last to move the unit by then (unless another
// desk moved it meanwhile: a refusal again).
void historyDesk(Recorder& rec, ShopRandom& rnd, Clock::time_point end)
{
    const QStringList warehouses = codes(QStringLiteral("SELECT bianhao FROM ck ORDER BY rowid"));
    while (Clock::now() < end) {
        const SaleDraft d = ShopSamples::serialSale(rnd, 1, Day);
        if (d.lines.isEmpty())
            continue;
        const ReturnDraft r = ShopSamples::returnOf(
            d, warehouses.size() > 1 && rnd.chance(30)
                   ? warehouses.at((warehouses.indexOf(d.warehouseCode()) + 1) % warehouses.size()) : QString());
        QString first, back, again;
        rec.attempt([&] { first = SalePosting::post(d); });
        if (!first.isEmpty())
            rec.attempt([&] { back = ReturnPosting::post(r); });
        // Sold again from where it came back, under its text then (a rename the other desks may
        // refuse: the unit taken meanwhile).
        QHash<qint64, QString> renamed;
        if (!back.isEmpty() && rnd.chance(50)) {
            const qint64 row = d.takenUnits().cbegin().key();
            const QString text = QStringLiteral("RR%1").arg(rnd.next() % 1000000000000ull, 12, 10, QLatin1Char('0'));
            rec.attempt([&] {
                const QString refusal = SerialTrace::rename(row, d.takenUnits().cbegin().value(), text);
                if (!refusal.isEmpty())
                    throw AppError(refusal);
                renamed.insert(row, text);
            });
        }
        const SaleDraft sellAgain = ShopSamples::saleAgain(d, r, renamed);
        if (!back.isEmpty())
            rec.attempt([&] { again = SalePosting::post(sellAgain); });
        if (!again.isEmpty())
            rec.attempt([&] {
                SalePosting::remove(first);
                throw DbError(QStringLiteral("sale %1 deleted although sale %2 sold its unit since").arg(first, again));
            });
        for (const auto& [number, remove] : {std::pair{again, &SalePosting::remove}, std::pair{back, &ReturnPosting::remove},
                                             std::pair{first, &SalePosting::remove}})
            if (!number.isEmpty())
                rec.attempt([&] { remove(number); });
    }
}

// Customer payments on account: a customer, salesperson and account of the shop at random.
class Payer {
public:
    Payer()
        : m_customers(codes(QStringLiteral("SELECT bianhao FROM khinfo ORDER BY rowid LIMIT 200"))),
          m_salespeople(codes(QStringLiteral("SELECT bianhao FROM yewuyuan ORDER BY rowid"))),
          m_accounts(codes(QStringLiteral("SELECT bianhao FROM gscc WHERE bianhao LIKE 'ZH%' ORDER BY rowid")))
    {
        if (m_customers.isEmpty() || m_salespeople.isEmpty() || m_accounts.isEmpty())
            throw AppError(QStringLiteral("the shop has too few parties"));
    }
    void pay(Recorder& rec, ShopRandom& rnd) const
    {
        const auto pick = [&rnd](const QStringList& from) { return from.at(rnd.below(int(from.size()))); };
        PartyMoney::Entry e;
        e.amount = Money::fromUnits(qint64(rnd.between(1000, 200000)) * 100);
        e.salesperson = pick(m_salespeople);
        e.account = pick(m_accounts);
        e.date = Day;
        const auto direction = rnd.chance(70) ? PartyMoney::Direction::PartyPays : PartyMoney::Direction::ShopPays;
        const QString customer = pick(m_customers);
        rec.attempt([&] { PartyMoney::pay(PartyMoney::Party::Customer, customer, direction, e); });
    }

private:
    QStringList m_customers, m_salespeople, m_accounts;
};

// Transfers of units between the warehouses, their deletes, and customer payments.
void moveDesk(Recorder& rec, ShopRandom& rnd, Clock::time_point end)
{
    const QStringList warehouses = codes(QStringLiteral("SELECT bianhao FROM ck ORDER BY rowid"));
    const QStringList salespeople = codes(QStringLiteral("SELECT bianhao FROM yewuyuan ORDER BY rowid"));
    if (warehouses.size() < 2 || salespeople.isEmpty())
        throw AppError(QStringLiteral("the shop has too few warehouses or parties"));
    const Payer payer;
    const auto pick = [&rnd](const QStringList& from) { return from.at(rnd.below(int(from.size()))); };
    std::deque<QString> posted;
    while (Clock::now() < end) {
        const int what = rnd.below(100);
        if (posted.size() > KeptDocuments || (!posted.empty() && what < 20)) {
            const QString number = posted.front();
            posted.pop_front();
            rec.attempt([&] { TransferPosting::remove(number); });
        } else if (what < 60) {
            const int from = rnd.below(int(warehouses.size()));
            const int to = (from + 1 + rnd.below(int(warehouses.size()) - 1)) % int(warehouses.size());
            TransferDraft d;
            d.setSource(warehouses[from]);
            d.setTarget(warehouses[to]);
            d.header.date = Day;
            d.header.salespersonCode = pick(salespeople);
            QMap<QString, QList<StockLedger::SerialUnit>> byProduct;
            for (const StockLedger::SerialUnit& u : unitsIn(rnd, warehouses[from], rnd.between(1, 3)))
                byProduct[u.productCode] << u;
            for (auto it = byProduct.cbegin(); it != byProduct.cend(); ++it)
                d.addLine(it.key(), double(it.value().size()), it.value());
            if (d.lines.isEmpty())
                continue;
            rec.attempt([&] { posted.push_back(TransferPosting::post(d)); });
        } else {
            payer.pay(rec, rnd);
        }
    }
}

// Customer payments only, one after another with nothing between them.
void payDesk(Recorder& rec, ShopRandom& rnd, Clock::time_point end)
{
    const Payer payer;
    while (Clock::now() < end)
        payer.pay(rec, rnd);
}

// The program's own backup, one after another with a pause between (RACE_BACKUP_PAUSE_MS, default
// 1000), each under a time of its own (one folder a second).
void backupDesk(Recorder& rec, Clock::time_point end)
{
    const unsigned long pauseMs = qEnvironmentVariableIsSet("RACE_BACKUP_PAUSE_MS")
                                      ? qEnvironmentVariableIntValue("RACE_BACKUP_PAUSE_MS") : 1000;
    const QDateTime first(QDate(2025, 1, 1), QTime(0, 0));
    for (int i = 0; Clock::now() < end; ++i) {
        rec.attempt([&] {
            const Backup::Result r = Backup::backupTo(AppPaths::file(QStringLiteral("databak")), {}, first.addSecs(i));
            if (!r.ok())
                throw DbError(QStringLiteral("备份失败：") + r.detail);
        });
        QThread::msleep(pauseMs);
    }
}

int run(const QString& kind, const QString& folder, int seconds, quint64 seed, const QString& recordFile)
{
    auto data = ShopFolder::start(folder);
    Recorder rec(kind, recordFile);
    ShopRandom rnd(seed);
    const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
    if (kind == QLatin1String("sale"))
        saleDesk(rec, rnd, end);
    else if (kind == QLatin1String("move"))
        moveDesk(rec, rnd, end);
    else if (kind == QLatin1String("history"))
        historyDesk(rec, rnd, end);
    else if (kind == QLatin1String("pay"))
        payDesk(rec, rnd, end);
    else if (kind == QLatin1String("backup"))
        backupDesk(rec, end);
    else
        throw AppError(QStringLiteral("unknown desk ") + kind);
    return 0;
}

struct Tally {
    int ok = 0, refused = 0, failed = 0;
    QList<qint64> waits;   // microseconds
    qint64 longestPosting = 0;
};

QString ms(qint64 us) { return QString::number(double(us) / 1000.0, 'f', 1) + QStringLiteral(" ms"); }

int summary(int maxWaitMs, const QStringList& files)
{
    QMap<QString, Tally> tallies;
    for (const QString& name : files) {
        QFile f(name);
        if (!f.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("cannot read ") + name);
        while (!f.atEnd()) {
            const QList<QByteArray> parts = f.readLine().trimmed().split(' ');
            if (parts.size() != 4)
                continue;
            Tally& t = tallies[QString::fromUtf8(parts[0])];
            (parts[1] == "ok" ? t.ok : parts[1] == "refused" ? t.refused : t.failed)++;
            if (const qint64 w = parts[2].toLongLong(); w >= 0)
                t.waits << w;
            t.longestPosting = std::max(t.longestPosting, parts[3].toLongLong());
        }
    }
    QTextStream out(stdout);
    Tally all;
    for (auto it = tallies.begin(); it != tallies.end(); ++it) {
        Tally& t = it.value();
        std::sort(t.waits.begin(), t.waits.end());
        out << QStringLiteral("race: %1: %2 done, %3 refused (a unit taken by another desk or moved since), %4 failed; "
                              "wait longest %5, median %6, 99th percentile %7; longest posting after its wait %8\n")
                   .arg(it.key()).arg(t.ok).arg(t.refused).arg(t.failed)
                   .arg(ms(t.waits.isEmpty() ? 0 : t.waits.last()), ms(t.waits.isEmpty() ? 0 : t.waits.at(t.waits.size() / 2)),
                        ms(t.waits.isEmpty() ? 0 : t.waits.at(t.waits.size() * 99 / 100)), ms(t.longestPosting));
        if (it.key() == QLatin1String("backup"))
            continue;
        all.ok += t.ok;
        all.refused += t.refused;
        all.failed += t.failed;
        all.waits += t.waits;
    }
    std::sort(all.waits.begin(), all.waits.end());
    const qint64 longest = all.waits.isEmpty() ? 0 : all.waits.last();
    out << QStringLiteral("race: postings %1 (%2 done, %3 refused), failed %4; wait longest %5, median %6\n")
               .arg(all.ok + all.refused + all.failed).arg(all.ok).arg(all.refused).arg(all.failed)
               .arg(ms(longest), ms(all.waits.isEmpty() ? 0 : all.waits.at(all.waits.size() / 2)));
    int failedBackups = tallies.value(QStringLiteral("backup")).failed;
    bool bad = all.failed > 0 || failedBackups > 0 || all.ok == 0;
    if (maxWaitMs > 0 && longest >= qint64(maxWaitMs) * 1000) {
        out << QStringLiteral("race: a wait reached %1 ms or more\n").arg(maxWaitMs);
        bad = true;
    }
    return bad ? 1 : 0;
}
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    installLayerHooks();
    const QStringList a = app.arguments();
    try {
        if (a.size() == 7 && a[1] == QLatin1String("run"))
            return run(a[2], QDir(a[3]).absolutePath(), a[4].toInt(), a[5].toULongLong(), a[6]);
        if (a.size() >= 4 && a[1] == QLatin1String("summary"))
            return summary(a[2].toInt(), a.mid(3));
    } catch (const AppError& e) {
        err << "txl-race: " << e.message() << '\n';
        return 1;
    }
    err << "usage: txl-race run <sale|move|history|pay|backup> <folder> <seconds> <seed> <record-file>\n"
           "       txl-race summary <max-wait-ms> <record-file> ...\n";
    return 2;
}
