#pragma once
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class ReturnDraft;
class SaleDraft;
namespace Documents {
struct Kind;
}

// The sizes of a generated shop. The defaults are a shop after years of trade on one PC.
struct ShopSize {
    int products = 20000;
    int suppliers = 200;
    int customers = 50000;
    int warehouses = 4;
    int salespeople = 12;
    int accounts = 4;
    int serials = 1000000;       // serial rows (units bought)
    int sales = 200000;
    int saleLines = 600000;
    int purchases = 50000;
    int supplierReturns = 500;
    int customerReturns = 2000;
    int transfers = 750;          // a few a week between the warehouses
    int repairs = 3000;           // after-sales and professional repairs (bench/ShopRepairs)
    int lends = 300;              // loans to customers, made last (bench/ShopLoans)
    int orders = 400;             // purchase orders, and as many customer reservations
    int years = 5;
    quint64 seed = 1;
    QDate lastDay = QDate(2025, 12, 31);

    // Every count times factor (at least 1 each; years and seed stay).
    ShopSize scaled(double factor) const;
    // The folder name of a kept shop: every size, the seed, the last day, the schema version
    // and the generator's content version (raised whenever the generator makes something new,
    // so that a shop kept from before is made again).
    QString key() const;
};

// A small deterministic random source (the same seed gives the same shop on every machine).
class ShopRandom {
public:
    explicit ShopRandom(quint64 seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    quint64 next();
    int below(int n);                       // 0 .. n-1
    int between(int lo, int hi);            // lo .. hi
    bool chance(int percent) { return below(100) < percent; }
private:
    quint64 m_state;
};

// Fills the started data module's database (a fresh one) with a shop: master data written in
// bulk (some customers' and suppliers' opening balances typed through their dialogs' service and
// kept in the shop's openings), every document through the posting services. Returns the opening balance of each
// account through the callback. Throws AppError on a failure, and when the shop lacks a kind of
// document (absentKinds): a kind the generator does not make yet is named.
namespace ShopGenerator {
using Progress = std::function<void(const QString& step, int done, int total)>;
void generate(const ShopSize& size, const Progress& progress = {});

// The names of the kinds of which the shop holds no document, in the kinds' order. A kind's
// documents are the rows of its header table; kinds that share one (the loans) are told apart by
// their numbers' prefix.
QStringList absentKinds(const QSqlDatabase& db, const QList<const Documents::Kind*>& kinds);

// Codes of what the generator makes, shared with the benchmark and the fault harness.
QString accountCode(int i);
QString warehouseCode(int i);
}

// Documents made on an existing generated shop from what it holds now.
namespace ShopSamples {
// A sale of `lines` lines from one warehouse: serial units in stock there (each its own line
// of one unit), paid in full. Empty lines when the warehouse has too few units.
SaleDraft serialSale(ShopRandom& rnd, int lines, const QDate& date);
// The customer of a sale brings its units back into the sale's warehouse (or into the one
// given), refunded in full.
ReturnDraft returnOf(const SaleDraft& sale, const QString& into = {});
// The sale again of the units a return took back, from where it took them, each under the text
// given for its unit row (its own when none).
SaleDraft saleAgain(const SaleDraft& sale, const ReturnDraft& back, const QHash<qint64, QString>& renamed = {});
}
