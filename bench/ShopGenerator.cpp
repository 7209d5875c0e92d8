/*
 * Builds a whole shop in the open database from a seeded random source, posting documents through
 * the program's own drafts and posting services. Generator::run writes master data and opening
 * balances, then walks the days in order posting documents, and adds bundles, loans, orders and
 * missing kinds after the last day. Its in-memory pools follow the stock those daily documents
 * leave, so the next one can be drawn without searching the database. generate() then adds
 * payments and the desk's states and throws when a document kind is absent. The ShopSamples
 * functions make drafts from a finished shop and leave posting to the caller.
 */
#include "ShopGenerator.h"
#include "ShopFinance.h"

#include "ShopFolder.h"
#include "core/AppError.h"
#include "core/Numbers.h"
#include "core/Schema.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"
#include "documents/DocumentKinds.h"
#include "masterdata/MasterRecords.h"
#include "masterdata/PartyKinds.h"
#include "platform/AppPaths.h"
#include "purchasing/Order.h"
#include "purchasing/PurchaseDraft.h"
#include "purchasing/PurchasePosting.h"
#include "purchasing/SupplierReturnDraft.h"
#include "purchasing/SupplierReturnPosting.h"
#include "repairs/Repairs.h"
#include "sales/ReturnDraft.h"
#include "sales/ReturnPosting.h"
#include "sales/SaleDraft.h"
#include "sales/SalePosting.h"
#include "stock/LoanDraft.h"
#include "stock/LoanPosting.h"
#include "stock/LoanQueries.h"
#include "stock/StockLedger.h"
#include "stock/TransferDraft.h"
#include "stock/TransferPosting.h"
#include "ShopBundles.h"
#include "ShopRepairs.h"
#include "ShopLoans.h"
#include "ShopStates.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVector>
#include <algorithm>

// Scales the counts of records and documents; warehouses, accounts, salespeople, years, seed and
// last day stay as they are. A count is rounded half up and never falls below 1: 1000 sales at
// 0.0001 give 0.6, cut to 0 and raised to 1.
ShopSize ShopSize::scaled(double f) const
{
    ShopSize s = *this;
    const auto sc = [f](int v) { return std::max(1, int(v * f + 0.5)); };
    s.products = sc(products);
    s.suppliers = sc(suppliers);
    s.customers = sc(customers);
    s.serials = sc(serials);
    s.sales = sc(sales);
    // Each sale has at least one line, so there can't be fewer lines than sales, however the two
    // round.
    s.saleLines = std::max(s.sales, sc(saleLines));
    s.purchases = sc(purchases);
    s.supplierReturns = sc(supplierReturns);
    s.customerReturns = sc(customerReturns);
    s.transfers = sc(transfers);
    s.repairs = sc(repairs);
    s.lends = sc(lends);
    s.orders = sc(orders);
    return s;
}

namespace {
// What the generator makes; 2: bundles, assemblies and splits, loans, repairs, payments and
// other income and expense; 3: the loan conversions' journal rows (a shop kept from before has
// conversions paid into their accounts without them); 4: the desk's states (bench/ShopStates) and
// repairs collected with nothing paid and no account; 5: the desk's states with renames around
// returns, returns into other warehouses, opening stock of a component (in the shop's openings)
// and a sub-fen sale repaid in parts; 6: orders of both kinds, and one of each kind a small shop
// lacked by chance; 7: opening balances typed into some customers' and suppliers' dialogs (in the
// shop's openings); 8: a purchase under a number drawn before the return to the supplier it buys
// back, and phones bought back as another product (bench/ShopStates).
constexpr int ContentVersion = 8;
// The schema version the kept shops are named after: a later version reaches a kept shop through
// the upgrade's numbered steps, which the benchmark runs on its copy, so the shop is not made again.
constexpr int GeneratedSchema = 1;
}

// Names a shop by the values that shape it, so another size, seed or ContentVersion gives another
// key and a kept shop is not mistaken for it. A new field of ShopSize that changes the content
// must be added here too.
QString ShopSize::key() const
{
    // Accounts and salespeople share one number: 5 accounts and 12 salespeople give 512. The pair
    // stays readable from it while there are fewer than 100 salespeople.
    return QStringLiteral("shop-p%1-g%2-c%3-w%4-u%5-x%6-l%7-j%8-r%9")
               .arg(products).arg(suppliers).arg(customers).arg(warehouses).arg(serials).arg(sales)
               .arg(saleLines).arg(purchases).arg(supplierReturns)
        + QStringLiteral("-t%1-d%2-y%3-e%4-a%5-s%6-v%7-k%8")
              .arg(customerReturns).arg(transfers).arg(years).arg(lastDay.toString(QStringLiteral("yyyyMMdd"))).arg(accounts * 100 + salespeople)
              .arg(seed).arg(GeneratedSchema).arg(ContentVersion)
        + QStringLiteral("-wx%1-jh%2-yd%3").arg(repairs).arg(lends).arg(orders);
}

quint64 ShopRandom::next()
{
    // splitmix64: fixed arithmetic, the same sequence everywhere.
    quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// For n of 1 or less the answer is 0 and nothing is drawn, so the sequence does not advance. A
// size that turns a range into a single value therefore shifts the draws that follow.
int ShopRandom::below(int n) { return n <= 1 ? 0 : int(next() % quint64(n)); }
// Both ends are included: between(1, 3) gives 1, 2 or 3. With hi below lo the range is empty and
// lo comes back.
int ShopRandom::between(int lo, int hi) { return lo + below(hi - lo + 1); }

namespace ShopGenerator {
// Takes an index from 0 and gives a code from 1: 0 is ZH001. The width is a minimum, so index 999
// gives ZH1000. ShopFinance finds the generated accounts by the ZH prefix.
QString accountCode(int i) { return QStringLiteral("ZH%1").arg(i + 1, 3, 10, QLatin1Char('0')); }
QString warehouseCode(int i) { return QStringLiteral("CK%1").arg(i + 1, 2, 10, QLatin1Char('0')); }
}

namespace {
using namespace ShopGenerator;

// Index 41 gives SP000042. purchase() turns the code back into the index by cutting two characters
// and subtracting 1, so the prefix length and the offset must change in both places.
QString productCode(int i) { return QStringLiteral("SP%1").arg(i + 1, 6, 10, QLatin1Char('0')); }
QString supplierCode(int i) { return QStringLiteral("GY%1").arg(i + 1, 4, 10, QLatin1Char('0')); }
QString customerCode(int i) { return QStringLiteral("KH%1").arg(i + 1, 6, 10, QLatin1Char('0')); }
QString salespersonCode(int i) { return QStringLiteral("YWY%1").arg(i + 1, 3, 10, QLatin1Char('0')); }
// Money counts in ten-thousandths, so a cent is 100 units: cents(1234) is 12.34.
Money cents(qint64 c) { return Money::fromUnits(c * 100); }

// The kind decides how stock is followed: phones unit by unit with a serial, goods as a quantity,
// services not at all. The last makes a service the line a sale can always fall back on.
enum class Kind { Phone, Goods, Service };

struct Product {
    QString code, name;
    Kind kind;
    Money cost, retail;
};

// A phone's row in spch and its serial text. Drafts mark a unit as taken by both, so the pair must
// travel together from pool to pool.
struct Unit {
    qint64 rowId;
    QString serial;
};

// Takes the last k units off a pool (the newest in stock first), as the stock ledger's units of
// a product in a warehouse.
QList<StockLedger::SerialUnit> takeFromPool(QVector<Unit>& pool, int k, const QString& product, const QString& warehouse)
{
    // The pool must hold at least k units, since last() on an empty vector is not allowed;
    // supplierReturn() and transfer() cap k at the pool's size before they call.
    QList<StockLedger::SerialUnit> taken;
    for (; k > 0; --k) {
        const Unit u = pool.last();
        pool.removeLast();
        StockLedger::SerialUnit su;
        su.rowId = u.rowId;
        su.productCode = product;
        su.warehouseCode = warehouse;
        su.serial = u.serial;
        su.inStock = true;
        taken << su;
    }
    return taken;
}

// What customerReturn() needs to undo a sale of one phone: the unit, and the indexes of its
// product, the warehouse it left and the customer who bought it.
struct SoldUnit {
    Unit unit;
    int product, warehouse, customer;
};

// Holds the state the document methods share: the stock pools, the units sold and the counters of
// documents made. A method that posts must also update the pools, or later documents would be
// drawn from stock the database no longer has. Size and progress are kept as references, so the
// caller's objects must outlive the generator.
class Generator {
public:
    Generator(const ShopSize& s, const ShopGenerator::Progress& p) : size(s), progress(p), rnd(s.seed) {}
    void run();

private:
    void masterData();
    void typedOpeningBalances();
    void purchase(const QDate& day);
    void sale(const QDate& day);
    void supplierReturn(const QDate& day);
    void customerReturn(const QDate& day);
    void transfer(const QDate& day);
    void orders();
    void fillMissing();
    void settledLend(LoanDraft::Kind kind);
    void repairOfSold();
    void step(const QString& what, int done, int total)
    {
        if (progress)
            progress(what, done, total);
    }
    // Unique while there are at most 64 warehouses: product 3 in warehouse 5 is 197, but a
    // warehouse index of 64 would meet the next product's index 0.
    QString stockKey(int product, int warehouse) const { return QString::number(product * 64 + warehouse); }

    // Must stay declared before rnd and repairs: members are initialised in this order, and
    // repairs is built from size.
    const ShopSize& size;
    const ShopGenerator::Progress& progress;
    ShopRandom rnd;
    QSqlDatabase db = dm().db();
    QVector<Product> products;
    QVector<int> phones, goods, services;
    QHash<QString, QVector<Unit>> units;               // serial units in stock per product and warehouse
    QHash<QString, double> quantity;                   // stock of ordinary goods per product and warehouse
    // A product with stock in a warehouse is always listed here, because it is added whenever its
    // stock rises from nothing. The reverse does not hold: an entry may be out of stock, and a
    // product emptied and filled again may be listed twice. Readers therefore check the pool
    // itself.
    QVector<QVector<int>> phonesIn, goodsIn;           // products with stock per warehouse (may hold empties)
    QVector<QString> customerNames, supplierNames;
    qint64 serialCounter = 0;
    QVector<SoldUnit> sold;                            // units sold, latest last
    int saleNo = 0, purchaseNo = 0, returnNo = 0, customerReturnNo = 0, transferNo = 0;
    ShopRepairs repairs{size};
    int repairNo = 0;
    // Sale lines still to be made; sale() spreads them over the sales that are left.
    int linesLeft = 0;
};

void Generator::masterData()
{
    // One transaction for all the master data, with each insert prepared once and run again for
    // every row; committing row by row would be far slower.
    Transaction t(db);
    const auto prepared = [this](const QString& sql) {
        QSqlQuery q(db);
        if (!q.prepare(sql))
            throw AppError(sql);
        return q;
    };
    // Values are bound by position, so each list below must follow the order of the question marks
    // in its statement. Columns with a literal in the SQL take no value.
    const auto run = [](QSqlQuery& q, const QVariantList& values) {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        if (!q.exec())
            throw AppError(q.lastError().text());
    };

    // Emptied first, so that the row inserted next is the only one.
    Sql::exec(db, QStringLiteral("DELETE FROM company"));
    Sql::exec(db, QStringLiteral("INSERT INTO company (userunitname, Address, Contact, Phone) VALUES (?, ?, ?, ?)"),
              {QStringLiteral("测试通讯门店"), QStringLiteral("中山路1号"), QStringLiteral("店长"), QStringLiteral("0755-1234567")});

    QSqlQuery ck = prepared(QStringLiteral("INSERT INTO ck (bianhao, zbianhao, mingcheng, sfmr) VALUES (?, ?, ?, ?)"));
    phonesIn.resize(size.warehouses);
    goodsIn.resize(size.warehouses);
    for (int w = 0; w < size.warehouses; ++w)
        run(ck, {warehouseCode(w), warehouseCode(w), QStringLiteral("%1号仓").arg(w + 1),
                 w == 0 ? QStringLiteral("是") : QStringLiteral("否")});
    QSqlQuery ywy = prepared(QStringLiteral("INSERT INTO yewuyuan (bianhao, zbianhao, mingcheng, sfzaigang) VALUES (?, ?, ?, '是')"));
    for (int i = 0; i < size.salespeople; ++i)
        run(ywy, {salespersonCode(i), salespersonCode(i), QStringLiteral("店员%1").arg(i + 1)});
    QSqlQuery acc = prepared(QStringLiteral("INSERT INTO gscc (bianhao, leixing, kahao, jine, sfmr) VALUES (?, ?, ?, ?, ?)"));
    ShopCheck::Openings openings;
    for (int i = 0; i < size.accounts; ++i) {
        // Whole yuan: a draw of 1000 becomes 100000 cents, which is 1000.00.
        const Money opening = cents(qint64(rnd.between(1000, 50000)) * 100);
        openings.accounts.insert(accountCode(i), opening);
        run(acc, {accountCode(i), i == 0 ? QStringLiteral("现金") : QStringLiteral("银行账户%1").arg(i),
                  QStringLiteral("6222%1").arg(i, 12, 10, QLatin1Char('0')), opening.toDb(),
                  i == 0 ? QStringLiteral("是") : QStringLiteral("否")});
    }
    // Starts the openings file afresh with the accounts; typedOpeningBalances() reads it back and
    // adds the parties, so it has to run later.
    ShopFolder::writeOpenings(AppPaths::root(), openings);

    // The category tree: phones by maker, accessories by kind, services.
    QSqlQuery fl = prepared(QStringLiteral("INSERT INTO spfl (keyid, parentid, CataName) VALUES (?, ?, ?)"));
    const QStringList roots{QStringLiteral("手机"), QStringLiteral("配件"), QStringLiteral("服务")};
    const QStringList kinds{QStringLiteral("充电器"), QStringLiteral("耳机"), QStringLiteral("保护壳"),
                            QStringLiteral("数据线"), QStringLiteral("贴膜"), QStringLiteral("电池"),
                            QStringLiteral("存储卡"), QStringLiteral("支架")};
    // The categories a product can be put in, per root. Each level adds two digits: 01, 0101,
    // 010101. Phones get 20 x 4 = 80 leaves and accessories 8 x 4 = 32, while the 4 service groups
    // have no children and are leaves themselves.
    QVector<QStringList> leaves(3);
    for (int r = 0; r < 3; ++r) {
        const QString root = QStringLiteral("%1").arg(r + 1, 2, 10, QLatin1Char('0'));
        run(fl, {root, QStringLiteral("0"), roots[r]});
        const int children = r == 0 ? 20 : r == 1 ? kinds.size() : 4;
        for (int c = 0; c < children; ++c) {
            const QString mid = root + QStringLiteral("%1").arg(c + 1, 2, 10, QLatin1Char('0'));
            run(fl, {mid, root, r == 0 ? QStringLiteral("品牌%1").arg(c + 1) : r == 1 ? kinds[c] : QStringLiteral("服务%1").arg(c + 1)});
            const int grand = r == 2 ? 0 : 4;
            if (!grand)
                leaves[r] << mid;
            for (int g = 0; g < grand; ++g) {
                const QString leaf = mid + QStringLiteral("%1").arg(g + 1, 2, 10, QLatin1Char('0'));
                run(fl, {leaf, mid, QStringLiteral("系列%1").arg(g + 1)});
                leaves[r] << leaf;
            }
        }
    }

    QSqlQuery sp = prepared(QStringLiteral(
        "INSERT INTO sp (bianhao, zbianhao, mingcheng, pinyin, danwei, xinghao, jinjia, lsjia, pfjia, pfjia2, "
        "pfjia3, pfjia4, leixing, spfl, jifen, tiaoxingma, avgPrice, sfjkc, sfkb, yanse) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '否', ?)"));
    const QStringList colours{QStringLiteral("黑色"), QStringLiteral("白色"), QStringLiteral("金色"), QStringLiteral("蓝色")};
    for (int i = 0; i < size.products; ++i) {
        // About 40% phones, 52% goods and 8% services.
        const int roll = rnd.below(100);
        const Kind kind = roll < 40 ? Kind::Phone : roll < 92 ? Kind::Goods : Kind::Service;
        const int r = kind == Kind::Phone ? 0 : kind == Kind::Goods ? 1 : 2;
        // Phones cost whole yuan from 300 to 5000, goods 2.00 to 200.00, and a service nothing, so
        // its retail price is drawn on its own instead of derived from the cost.
        const Money cost = kind == Kind::Phone ? cents(rnd.between(300, 5000) * 100)
                         : kind == Kind::Goods ? cents(rnd.between(200, 20000)) : Money();
        const Money retail = kind == Kind::Service ? cents(rnd.between(10, 200) * 100) : cost * 1.25;
        const QString name = (kind == Kind::Phone ? QStringLiteral("手机型号") : kind == Kind::Goods
                              ? QStringLiteral("配件") : QStringLiteral("服务项目")) + QString::number(i + 1);
        // The same rounded retail price goes into the table and into products, so the lines drawn
        // later carry the price the record shows. For a cost of 1000 it is 1250, and the four
        // wholesale prices are 1100, 1080, 1060 and 1040.
        Product p{productCode(i), name, kind, cost, retail.rounded(2)};
        run(sp, {p.code, p.code, p.name, QStringLiteral("SP%1").arg(i + 1), kind == Kind::Phone ? QStringLiteral("台") : QStringLiteral("个"),
                 QStringLiteral("X%1").arg(i % 500), cost.toDb(), p.retail.toDb(), (cost * 1.1).rounded(2).toDb(),
                 (cost * 1.08).rounded(2).toDb(), (cost * 1.06).rounded(2).toDb(), (cost * 1.04).rounded(2).toDb(),
                 roots[r], leaves[r][rnd.below(leaves[r].size())], kind == Kind::Service ? 0 : 1,
                 QStringLiteral("69%1").arg(i + 1, 11, 10, QLatin1Char('0')), cost.toDb(),
                 kind == Kind::Service ? QStringLiteral("否") : QStringLiteral("是"), colours[i % colours.size()]});
        (kind == Kind::Phone ? phones : kind == Kind::Goods ? goods : services).append(i);
        products.append(p);
    }
    // Each of the three lists is drawn from without a check later on: purchase() takes from phones
    // and goods, sale() falls back on services. Very few products can miss a kind by chance, and
    // this stops such a shop early.
    if (phones.isEmpty() || goods.isEmpty() || services.isEmpty())
        throw AppError(QStringLiteral("too few products for every kind"));

    QSqlQuery gy = prepared(QStringLiteral(
        "INSERT INTO gy (bianhao, zbianhao, mingcheng, pinyin, dianhua, jiesuanje, yucunje, qiankuanje, sfmr, jdrq) "
        "VALUES (?, ?, ?, ?, ?, 0, 0, 0, '否', ?)"));
    // Calendar years back from the last day. The documents cover years x 365 days, which is never
    // longer, so no party is registered after its first document.
    const QString first = size.lastDay.addYears(-size.years).toString(Qt::ISODate);
    for (int i = 0; i < size.suppliers; ++i) {
        supplierNames << QStringLiteral("供货商%1").arg(i + 1);
        run(gy, {supplierCode(i), supplierCode(i), supplierNames.last(), QStringLiteral("GHS%1").arg(i + 1),
                 QStringLiteral("020-%1").arg(10000000 + i), first});
    }
    QSqlQuery kh = prepared(QStringLiteral(
        "INSERT INTO khinfo (bianhao, zbianhao, mingcheng, pinyin, shouji, zhengjianlx, kehulx, jdrq, "
        "yucunje, qiankuanje, jiesuanje, jifen) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0)"));
    const QStringList classes{QStringLiteral("零售客户"), QStringLiteral("一类批发客户"), QStringLiteral("二类批发客户"),
                              QStringLiteral("三类批发客户"), QStringLiteral("四类批发客户")};
    for (int i = 0; i < size.customers; ++i) {
        customerNames << QStringLiteral("客户%1").arg(i + 1);
        // About 15% get one of the four wholesale classes, indexes 1 to 4; the others are retail.
        const bool wholesale = rnd.chance(15);
        run(kh, {customerCode(i), customerCode(i), customerNames.last(), QStringLiteral("KH%1").arg(i + 1),
                 QStringLiteral("13%1").arg(800000000 + i, 9, 10, QLatin1Char('0')),
                 wholesale ? classes[1 + rnd.below(4)] : classes[0],
                 rnd.chance(40) ? QStringLiteral("会员") : QStringLiteral("普通客户"), first + QStringLiteral(" 09:00:00")});
    }
    t.commit();
}

// Opening balances typed into the dialogs of some customers (初期应收, 初期应付 or both) and
// suppliers (期初应付, 期初应收 or both) before their first document, saved as the dialog saves the
// record it loaded (the dialogs' service), and kept in the shop's openings for the checker. No
// random draw: the rest of the shop stays as it was generated before. The first two customers
// keep none (the desk's states give them arrears and credit of their own).
void Generator::typedOpeningBalances()
{
    // Read first because writeOpenings() replaces the whole file: without this the account
    // openings written by masterData() would be lost.
    ShopCheck::Openings openings = ShopFolder::readOpenings(AppPaths::root());
    const auto type = [&openings](const RecordKind& kind, const QString& code, const QStringList& columns, int k) {
        // The whole record is loaded and only the balance columns are changed, so saving it keeps
        // the other fields.
        MasterRecords::Record r = MasterRecords::load(kind, code);
        for (int c = 0; c < columns.size(); ++c) {
            // Amounts grow with k so that parties differ: for k = 2 the first column gets 12714
            // cents, 127.14, and a second one 5622 cents, 56.22. Adding the same amount to the
            // openings is what keeps the checker in step.
            const Money amount = cents(c == 0 ? 10000 + 1357 * k : 5000 + 311 * k);
            r[columns[c]] = amount.toString();
            openings.parties.append({kind.table, code, columns[c], amount});
        }
        const MasterRecords::Saved saved = MasterRecords::save(kind, MasterRecords::Mode::Modify, code, r);
        if (!saved.ok())
            throw AppError(QStringLiteral("the opening balance of %1 not saved: %2").arg(code, saved.refusal));
    };
    const QString arrears = QStringLiteral("qiankuanje"), credit = QStringLiteral("yucunje");
    const QList<QStringList> customerColumns{{arrears}, {credit}, {arrears, credit}};
    const QList<QStringList> supplierColumns{{credit, arrears}, {credit}, {arrears}};
    const int customerStep = std::max(3, size.customers / 100);
    // The step is at least 3 and the first index is step - 1, so indexes 0 and 1 are never
    // reached. With 1000 customers the step is 10 and customers 9, 19, 29 and so on are given a
    // balance.
    for (int i = customerStep - 1, k = 0; i < size.customers; i += customerStep, ++k)
        type(PartyKinds::customer(), customerCode(i), customerColumns[k % 3], k);
    const int supplierStep = std::max(1, size.suppliers / 20);
    // Suppliers start at index 0, so even a shop with a single supplier has one with an opening
    // balance.
    for (int i = 0, k = 0; i < size.suppliers; i += supplierStep, ++k)
        type(PartyKinds::supplier(), supplierCode(i), supplierColumns[k % 3], k);
    ShopFolder::writeOpenings(AppPaths::root(), openings);
}

void Generator::purchase(const QDate& day)
{
    const int w = rnd.below(size.warehouses);
    // Counted before purchaseNo goes up, so the last purchase sees left = 1.
    const int left = size.purchases - purchaseNo;
    const qint64 serialsLeft = size.serials - serialCounter;
    // Spreads the remaining serials evenly with some play: 1000 serials over 100 purchases give
    // 10, moved by up to 5 either way. The last purchase takes all that is left, so the shop ends
    // with exactly size.serials bought in.
    const int want = left <= 1 ? int(serialsLeft)
                   : int(std::clamp<qint64>(serialsLeft / left + rnd.between(-5, 5), 0, serialsLeft));
    PurchaseDraft d;
    d.setWarehouse(warehouseCode(w), QStringLiteral("%1号仓").arg(w + 1));
    auto& h = d.header;
    const int s = rnd.below(size.suppliers);
    h.number = QStringLiteral("JH%1").arg(++purchaseNo, 8, 10, QLatin1Char('0'));
    h.date = day;
    h.supplierCode = supplierCode(s);
    h.supplierName = supplierNames[s];
    h.salespersonCode = salespersonCode(rnd.below(size.salespeople));
    h.accountCode = accountCode(rnd.below(size.accounts));

    QList<int> newPhones, newGoods;
    int remaining = want;
    // Not more lines than phones wanted, so that each line can have at least one.
    const int phoneLines = want == 0 ? 0 : std::min(want, rnd.between(1, 3));
    for (int l = 0; l < phoneLines; ++l) {
        // Shares out what is left and gives the last line the rest: 10 phones on 3 lines start
        // with 3, moved by up to 2.
        const int n = l == phoneLines - 1 ? remaining : std::max(1, remaining / (phoneLines - l) + rnd.between(-2, 2));
        // Leaves one phone for each line still to come: with 3 phones on 3 lines the first is held
        // to 1 whatever was drawn.
        const int n1 = std::min(n, remaining - (phoneLines - 1 - l));
        remaining -= n1;
        const int p = phones[rnd.below(phones.size())];
        QStringList serials;
        // The counter runs over the whole shop, so no serial made here repeats.
        for (int k = 0; k < n1; ++k)
            serials << QStringLiteral("86%1").arg(++serialCounter, 13, 10, QLatin1Char('0'));
        PurchaseLine line;
        line.productCode = products[p].code;
        line.warehouseCode = d.warehouse();
        line.price = products[p].cost;
        line.quantity = n1;
        line.subtotal = products[p].cost * double(n1);
        line.serials = serials.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        d.appendLine(line.toMap());
        d.addSerials(line.productCode, serials);
        newPhones << p;
    }
    // Without phones there is at least one goods line, so a purchase is never posted empty.
    for (int l = rnd.between(phoneLines ? 0 : 1, 2); l > 0; --l) {
        const int p = goods[rnd.below(goods.size())];
        PurchaseLine line;
        line.productCode = products[p].code;
        line.warehouseCode = d.warehouse();
        line.price = products[p].cost;
        line.quantity = rnd.between(5, 50);
        line.subtotal = products[p].cost * line.quantity;
        d.appendLine(line.toMap());
        newGoods << p;
        const QString key = stockKey(p, w);
        // Checked before the quantity is added, since only a product coming up from nothing needs
        // a new entry in goodsIn.
        if (quantity.value(key) <= 0)
            goodsIn[w].append(p);
        quantity[key] += line.quantity;
    }
    d.recomputeDue();
    const int pay = rnd.below(100);
    // About 75% are paid in full, 15% at 60%, and 10% are overpaid by 100.00, so that both arrears
    // and credit come about.
    h.paid = pay < 75 ? h.due : pay < 90 ? (h.due * 0.6).rounded(2) : h.due + cents(10000);

    // The posting makes the spch rows, and their row ids are needed for the pools. The highest id
    // from before marks where the new rows begin, so this must be read ahead of post().
    const qint64 before = Sql::scalar(db, QStringLiteral("SELECT COALESCE(max(rowid), 0) FROM spch")).toLongLong();
    PurchasePosting::post(d);
    QSqlQuery q = Sql::query(db, QStringLiteral("SELECT rowid, spbianhao, ch1 FROM spch WHERE rowid > ?"), {before});
    while (q.next()) {
        // The reverse of productCode(): SP000042 gives 42, less 1 is index 41.
        const int p = q.value(1).toString().mid(2).toInt() - 1;
        QVector<Unit>& pool = units[stockKey(p, w)];
        // Must come before the append: an empty pool means the product may be missing from
        // phonesIn, where sales, returns and transfers look for it.
        if (pool.isEmpty())
            phonesIn[w].append(p);
        pool.append({q.value(0).toLongLong(), q.value(2).toString()});
    }
}

void Generator::sale(const QDate& day)
{
    const int w = rnd.below(size.warehouses);
    const int left = size.sales - saleNo;
    // The count varies around what is left per sale: an average of 3 gives 1 to 5 lines, an
    // average of 1 exactly one. The last sale takes the remainder, so with saleLines not below
    // sales the total comes out exact.
    const int average = std::max(1, linesLeft / std::max(1, left));
    const int count = left <= 1 ? std::max(1, linesLeft) : std::max(1, average + rnd.between(-(average - 1), average - 1));
    linesLeft -= count;

    SaleDraft d;
    d.setWarehouse(warehouseCode(w), QStringLiteral("%1号仓").arg(w + 1));
    auto& h = d.header;
    const int c = rnd.below(size.customers);
    h.number = QStringLiteral("XS%1").arg(++saleNo, 8, 10, QLatin1Char('0'));
    h.date = day;
    h.customerCode = customerCode(c);
    h.customerName = customerNames[c];
    h.salespersonCode = salespersonCode(rnd.below(size.salespeople));
    h.accountCode = accountCode(rnd.below(size.accounts));

    // Takes a product with stock of a kind in the warehouse; -1 when there is none.
    const auto take = [&](QVector<int>& list, const std::function<bool(int)>& hasStock) {
        while (!list.isEmpty()) {
            const int i = rnd.below(list.size());
            const int p = list[i];
            if (hasStock(p))
                return p;
            // An entry without stock is dropped by moving the last one into its place, which
            // avoids shifting the list. This clears what returns and transfers left behind, and
            // each round returns or shortens the list, so the loop ends.
            list[i] = list.last();
            list.removeLast();
        }
        return -1;
    };
    for (int l = 0; l < count; ++l) {
        const int roll = rnd.below(100);
        SaleLine line;
        line.warehouseCode = d.warehouse();
        line.saleMode = h.saleMode;
        int p = -1;
        // About 45% of lines want a phone, 45% goods and 10% a service. A phone line that finds
        // none still passes the goods test, since its roll is below 90, and goods that are missing
        // end in a service, so each pass adds a line.
        if (roll < 45) {
            p = take(phonesIn[w], [&](int x) { return !units.value(stockKey(x, w)).isEmpty(); });
            if (p >= 0) {
                QVector<Unit>& pool = units[stockKey(p, w)];
                const int k = rnd.below(pool.size());
                const Unit u = pool[k];
                // Order in the pool does not matter, so the last unit fills the gap. The unit
                // leaves the pool at once and a later line of the same sale cannot draw it again.
                pool[k] = pool.last();
                pool.removeLast();
                line.serials = u.serial;
                line.quantity = 1;
                // Ties the serial on the line to its spch row; a serial without this mark would be
                // text alone to the draft.
                d.markTaken(u.rowId, u.serial);
                sold.append({u, p, w, c});
            }
        }
        if (p < 0 && roll < 90) {
            p = take(goodsIn[w], [&](int x) { return quantity.value(stockKey(x, w)) >= 1; });
            if (p >= 0) {
                double& have = quantity[stockKey(p, w)];
                // take() has checked that at least 1 is there, so the quantity is never 0: with 2
                // in stock and 3 drawn, 2 are sold.
                line.quantity = std::min<double>(have, rnd.between(1, 3));
                have -= line.quantity;
            }
        }
        if (p < 0) {
            p = services[rnd.below(services.size())];
            line.quantity = 1;
        }
        line.productCode = products[p].code;
        line.price = products[p].retail;
        line.subtotal = line.price * line.quantity;
        line.avgPrice = products[p].cost;
        line.unitPoints = products[p].kind == Kind::Service ? 0 : 1;
        d.lines.append(line);
    }
    d.recomputeDue();
    const int pay = rnd.below(100);
    // About 80% pay in full, 12% pay 70% and leave arrears, which ShopFinance later repays in
    // part, and 8% pay 50.00 too much.
    h.paid = pay < 80 ? h.due : pay < 92 ? (h.due * 0.7).rounded(2) : h.due + cents(5000);
    SalePosting::post(d);
}

void Generator::supplierReturn(const QDate& day)
{
    const int w = rnd.below(size.warehouses);
    SupplierReturnDraft d;
    d.setWarehouse(warehouseCode(w), QStringLiteral("%1号仓").arg(w + 1));
    auto& h = d.header;
    const int s = rnd.below(size.suppliers);
    h.number = QStringLiteral("GSTH%1").arg(++returnNo, 8, 10, QLatin1Char('0'));
    h.date = day;
    h.supplierCode = supplierCode(s);
    h.supplierName = supplierNames[s];
    h.salespersonCode = salespersonCode(rnd.below(size.salespeople));
    h.accountCode = accountCode(rnd.below(size.accounts));
    // phonesIn may list products whose pool is empty, so a few draws are allowed before giving up.
    // The loop stops at the first line, so a return has one product with 1 to 3 units.
    for (int tries = 0; tries < 5 && d.lines.isEmpty() && !phonesIn[w].isEmpty(); ++tries) {
        const int p = phonesIn[w][rnd.below(phonesIn[w].size())];
        QVector<Unit>& pool = units[stockKey(p, w)];
        if (pool.isEmpty())
            continue;
        const QList<StockLedger::SerialUnit> taken =
            takeFromPool(pool, std::min<int>(pool.size(), rnd.between(1, 3)), products[p].code, d.warehouse());
        SupplierReturnLine line;
        line.productCode = products[p].code;
        line.warehouseCode = d.warehouse();
        line.price = products[p].cost;
        line.avgPrice = products[p].cost;
        line.quantity = taken.size();
        line.subtotal = products[p].cost * line.quantity;
        d.addLine(line, taken);
    }
    if (d.lines.isEmpty()) {
        // Nothing was posted, so the number is given back and the next return uses it, leaving no
        // gap. run() sees the counter behind and tries again the next day.
        --returnNo;
        return;
    }
    d.recomputeDue();
    h.paid = rnd.chance(70) ? h.due : Money();
    SupplierReturnPosting::post(d);
}

// A customer brings back a phone sold lately: the unit returns to stock in the warehouse it left.
void Generator::customerReturn(const QDate& day)
{
    if (sold.isEmpty())
        return;
    // Draws from the last 500 sold: with 800 in the list the index lies between 300 and 799.
    const int i = sold.size() - 1 - rnd.below(std::min<int>(sold.size(), 500));
    const SoldUnit s = sold[i];
    // The last unit fills the gap, so the list stays in order of sale only roughly.
    sold[i] = sold.last();
    sold.removeLast();
    ReturnDraft d;
    d.setWarehouse(warehouseCode(s.warehouse), QStringLiteral("%1号仓").arg(s.warehouse + 1));
    auto& h = d.header;
    h.number = QStringLiteral("KHTH%1").arg(++customerReturnNo, 8, 10, QLatin1Char('0'));
    h.date = day;
    h.customerCode = customerCode(s.customer);
    h.customerName = customerNames[s.customer];
    h.salespersonCode = salespersonCode(rnd.below(size.salespeople));
    h.accountCode = accountCode(rnd.below(size.accounts));
    const Product& p = products[s.product];
    SaleLine line;
    line.productCode = p.code;
    line.warehouseCode = d.warehouse();
    line.price = p.retail;
    line.subtotal = p.retail;
    line.avgPrice = p.cost;
    line.quantity = 1;
    line.serials = s.unit.serial;
    line.unitPoints = 1;
    d.lines.append(line);
    d.markTaken(s.unit.rowId, s.unit.serial);
    d.recomputeDue();
    h.paid = rnd.chance(80) ? h.due : Money();
    ReturnPosting::post(d);
    // The unit goes back under the row id it was sold with, which lets a later sale, return or
    // transfer mark the same row again. As in purchase(), the product is listed before the pool
    // stops being empty.
    QVector<Unit>& pool = units[stockKey(s.product, s.warehouse)];
    if (pool.isEmpty())
        phonesIn[s.warehouse].append(s.product);
    pool.append(s.unit);
}

// Phones moved from one warehouse to another: one to three lines of one to three units each.
void Generator::transfer(const QDate& day)
{
    if (size.warehouses < 2)
        return;
    const int from = rnd.below(size.warehouses);
    // Adds 1 to W - 1 steps and wraps, so the target is never the source: from 2 of 3 warehouses
    // it gives 0 or 1. With one warehouse there would be no target, hence the return above.
    const int to = (from + 1 + rnd.below(size.warehouses - 1)) % size.warehouses;
    TransferDraft d;
    d.setSource(warehouseCode(from), QStringLiteral("%1号仓").arg(from + 1));
    d.setTarget(warehouseCode(to), QStringLiteral("%1号仓").arg(to + 1));
    d.header.date = day;
    d.header.salespersonCode = salespersonCode(rnd.below(size.salespeople));
    struct Moved {
        int product;
        QVector<Unit> units;
    };
    QVector<Moved> moved;
    // n counts the lines wanted and tries the draws, because a draw that meets an empty pool gives
    // no line. Ten draws bound the search when the source has little left.
    for (int n = rnd.between(1, 3), tries = 0; n > 0 && tries < 10 && !phonesIn[from].isEmpty(); ++tries) {
        const int p = phonesIn[from][rnd.below(phonesIn[from].size())];
        QVector<Unit>& pool = units[stockKey(p, from)];
        if (pool.isEmpty())
            continue;
        Moved m{p, {}};
        const QList<StockLedger::SerialUnit> taken =
            takeFromPool(pool, std::min<int>(pool.size(), rnd.between(1, 3)), products[p].code, d.source());
        for (const StockLedger::SerialUnit& su : taken)
            m.units << Unit{su.rowId, su.serial};
        d.addLine(products[p].code, taken.size(), taken);
        moved << m;
        --n;
    }
    if (d.lines.isEmpty())
        return;
    // Counted only once there is something to post; run() takes the gap to the number due as the
    // attempts for the next day.
    ++transferNo;
    TransferPosting::post(d);
    // The units left the source pool while the draft was filled and join the target's only after
    // the posting, under the same row ids.
    for (const Moved& m : moved) {
        QVector<Unit>& pool = units[stockKey(m.product, to)];
        if (pool.isEmpty())
            phonesIn[to].append(m.product);
        pool += m.units;
    }
}

void Generator::run()
{
    // Both steps must precede the first document: postings need the records, and an opening
    // balance is typed in before anything moves it.
    masterData();
    typedOpeningBalances();
    linesLeft = size.saleLines;
    const int days = size.years * 365;
    const QDate firstDay = size.lastDay.addDays(1 - days);
    // How many documents should exist by the end of day d. For 1000 over 365 days that is 2 after
    // the first day, 5 after the second and exactly 1000 after the last. The product is taken in
    // 64 bits so that it cannot overflow an int.
    const auto dueBy = [days](int total, int d) { return int(qint64(total) * (d + 1) / days); };
    std::unique_ptr<Transaction> batch;
    int inBatch = 0;
    for (int d = 0; d < days; ++d) {
        if (!batch)
            batch = std::make_unique<Transaction>(db);
        const QDate day = firstDay.addDays(d);
        // Purchases come first in the day, so the sales that follow can already draw on what they
        // brought in.
        while (purchaseNo < dueBy(size.purchases, d)) {
            purchase(day);
            ++inBatch;
        }
        // Returns to suppliers run in step with the purchases; one that finds no unit is skipped.
        for (int r = returnNo, due = dueBy(size.supplierReturns, d); r < due; ++r) {
            supplierReturn(day);
            ++inBatch;
        }
        while (saleNo < dueBy(size.sales, d)) {
            sale(day);
            ++inBatch;
        }
        // With nothing sold customerReturn() does not raise its counter, so without the second
        // test this would loop forever.
        while (customerReturnNo < dueBy(size.customerReturns, d) && !sold.isEmpty()) {
            customerReturn(day);
            ++inBatch;
        }
        // Transfers; one that finds no unit in its source is skipped.
        for (int r = transferNo, due = dueBy(size.transfers, d); r < due; ++r) {
            transfer(day);
            ++inBatch;
        }
        for (; repairNo < dueBy(size.repairs, d); ++repairNo, ++inBatch)
            repairs.make(day);
        // Big transactions: one commit for many documents, each posting a savepoint inside.
        if (inBatch >= 2000 || d == days - 1) {
            batch->commit();
            batch.reset();
            inBatch = 0;
            step(QStringLiteral("documents"), d + 1, days);
        }
    }
    // From here on the pools are no longer read or updated; the steps below look up stock in the
    // database or, like orders(), need none. A step that draws from the pools belongs inside the
    // loop over the days.
    ShopBundles::make(size.products / 2000 + 1, warehouseCode(0));
    ShopLoans::generate(rnd, size.lends, size.lastDay);
    orders();
    fillMissing();
}

// Purchase orders to suppliers and reservations for customers over the last half year, saved as
// the order form saves them, a third with a prepayment. A random source of their own, so the rest
// of the shop stays as it was generated before.
void Generator::orders()
{
    ShopRandom r(size.seed * 13 + 5);
    Transaction t(db);
    for (int i = 0; i < size.orders; ++i) {
        // Spreads the orders over the 180 days before the last one: 4 orders fall 180, 135, 90 and
        // 45 days before it. Each round saves one purchase order and one reservation, so twice
        // size.orders are made.
        const QDate day = size.lastDay.addDays(-180 + 180 * i / std::max(1, size.orders));
        for (const OrderKind kind : {OrderKind::Purchase, OrderKind::Reservation}) {
            OrderDraft d;
            // Drawn inside the loop, after the previous order was saved, so that the numbering can
            // take that order into account.
            d.number = NextBillNo(OrderBook::kindOf(kind).prefix);
            d.date = day;
            d.pickupDate = day.addDays(r.between(1, 14));
            if (kind == OrderKind::Purchase) {
                const int s = r.below(size.suppliers);
                d.partyCode = supplierCode(s);
                d.partyName = supplierNames[s];
            } else {
                const int c = r.below(size.customers);
                d.partyCode = customerCode(c);
                d.partyName = customerNames[c];
            }
            for (int n = r.between(1, 3); n > 0; --n) {
                // Half phones and half goods; services are not ordered.
                const Product& p = products[r.chance(50) ? phones[r.below(phones.size())] : goods[r.below(goods.size())]];
                OrderLine l;
                l.productCode = p.code;
                l.price = kind == OrderKind::Purchase ? p.cost : p.retail;
                l.quantity = r.between(1, 10);
                l.subtotal = l.price * l.quantity;
                d.lines << l;
            }
            d.due = d.linesTotal();
            if (r.chance(30))
                d.prepaid = (d.due * 0.2).rounded(2);
            OrderBook::save(kind, d);
        }
    }
    t.commit();
}

// A small shop may lack a kind by chance (its one lend never given back, no repair of a phone it
// sold): one of it is posted where the shop has none, so that every kind is there to check.
void Generator::fillMissing()
{
    using Documents::KindId;
    // Each maker stands alone: the two loan makers post a lend of their own to settle, so neither
    // relies on the other having run.
    const QList<std::pair<KindId, std::function<void()>>> makers{
        {KindId::AfterSalesRepair, [this] { repairOfSold(); }},
        {KindId::GiveBack, [this] { settledLend(LoanDraft::Kind::GiveBack); }},
        {KindId::LoanConversion, [this] { settledLend(LoanDraft::Kind::Conversion); }},
    };
    Transaction t(db);
    for (const auto& [id, make] : makers)
        if (!ShopGenerator::absentKinds(db, {&Documents::of(id)}).isEmpty())
            make();
    t.commit();
}

// The first phone in stock lent to the last customer, then given back or converted whole.
void Generator::settledLend(LoanDraft::Kind kind)
{
    const QDate day = size.lastDay.addDays(-1);
    QSqlQuery q = Sql::query(db, QStringLiteral("SELECT spbianhao, ckbianhao FROM spch WHERE sl = 1 ORDER BY rowid LIMIT 1"));
    if (!q.next())
        throw AppError(QStringLiteral("no phone in stock to lend"));
    const QString phone = q.value(0).toString(), warehouse = q.value(1).toString();
    // The query shares the connection with the postings below, so it is closed before they write.
    q.finish();
    LoanDraft lend(LoanDraft::Kind::Lend);
    lend.header.date = day;
    lend.header.customerCode = customerCode(size.customers - 1);
    lend.header.salespersonCode = salespersonCode(0);
    lend.setWarehouse(warehouse);
    // One unit out of the candidates, to match the quantity of 1.
    lend.addLine(phone, 1, lend.candidates(phone).mid(0, 1));
    const QString number = LoanPosting::postLend(lend);
    LoanDraft next(kind);
    next.header.date = day;
    next.header.salespersonCode = lend.header.salespersonCode;
    next.header.accountCode = accountCode(0);
    // The settling draft is filled from the lend just posted, found by its number, so the whole
    // loan is given back or converted and nothing stays open.
    next.handOver(LoanQueries::handedOver({0, number}));
    if (kind == LoanDraft::Kind::Conversion)
        LoanPosting::postConversion(next);
    else
        LoanPosting::postGiveBack(next);
}

// The latest phone sold that is not in for repair, brought in for one.
void Generator::repairOfSold()
{
    for (auto it = sold.crbegin(); it != sold.crend(); ++it) {
        const std::optional<Repairs::SoldUnit> u = Repairs::findSoldUnit(it->unit.serial);
        // Passes over a unit that is not found as sold, one whose sale has no number or no
        // customer, and one with a repair still open, since a repair after a sale is registered
        // against all three.
        if (!u || u->saleNumber.isEmpty() || u->customerCode.isEmpty()
            || Sql::exists(db, QStringLiteral("SELECT 1 FROM spwx WHERE sfqz = '否' AND sjch = ?"), {u->serial}))
            continue;
        Repairs::registerRepair(Repairs::RepairKind::AfterSales,
                                {u->serial, u->productCode, u->saleNumber, u->salePrice, u->customerCode, size.lastDay.addDays(-1)});
        return;
    }
    throw AppError(QStringLiteral("no sold phone to repair"));
}
} // namespace

namespace ShopGenerator {
void generate(const ShopSize& size, const Progress& progress)
{
    // The order matters: ShopFinance reads the parties and the sales with arrears that the
    // generator left, and the check for absent kinds comes last so that it counts what every step
    // made.
    Generator g(size, progress);
    g.run();
    ShopFinance::generate(size);
    ShopStates::make(size.lastDay);
    // a shop of one warehouse has nowhere to move a unit to
    QList<const Documents::Kind*> kinds = Documents::all();
    if (size.warehouses < 2)
        kinds.removeAll(&Documents::of(Documents::KindId::Transfer));
    if (const QStringList absent = absentKinds(dm().db(), kinds); !absent.isEmpty())
        throw AppError(QStringLiteral("the generator made no %1").arg(absent.join(QStringLiteral(", "))));
}

QStringList absentKinds(const QSqlDatabase& db, const QList<const Documents::Kind*>& kinds)
{
    QStringList out;
    for (const Documents::Kind* k : kinds) {
        // The count includes k itself, so more than 1 means another kind keeps its headers in the
        // same table. A row there then proves nothing about k, and the number's prefix has to tell
        // them apart.
        const bool shared = std::count_if(Documents::all().cbegin(), Documents::all().cend(),
                                          [k](const Documents::Kind* o) { return o->headerTable == k->headerTable; }) > 1;
        // For a prefix AB the pattern is AB%, or %AB% when the kind is numbered by branch and
        // something may stand before the prefix.
        const QString prefix = (k->branchNumbered ? QStringLiteral("%") : QString()) + k->prefix + QStringLiteral("%");
        const bool found = shared ? Sql::exists(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIKE ?").arg(k->headerTable, k->numberColumn),
                                                {prefix})
                                  : Sql::exists(db, QStringLiteral("SELECT 1 FROM %1").arg(k->headerTable));
        if (!found)
            out << k->name;
    }
    return out;
}
}

namespace ShopSamples {
SaleDraft serialSale(ShopRandom& rnd, int lines, const QDate& date)
{
    const QSqlDatabase db = dm().db();
    SaleDraft d;
    const int warehouses = Sql::scalar(db, QStringLiteral("SELECT count(*) FROM ck")).toInt();
    // Relies on the warehouses being coded as warehouseCode() does, from 1 without gaps; the code
    // also serves as the name.
    const QString w = warehouseCode(rnd.below(std::max(1, warehouses)));
    d.setWarehouse(w, w);
    auto& h = d.header;
    h.date = date;
    // A random customer by position, with the first salesperson and the first account. The offset
    // is kept below the number of customers, so a row is found whenever there is one.
    QSqlQuery pick = Sql::query(db, QStringLiteral(
        "SELECT (SELECT bianhao FROM khinfo ORDER BY rowid LIMIT 1 OFFSET ?), "
        "(SELECT bianhao FROM yewuyuan ORDER BY rowid LIMIT 1), (SELECT bianhao FROM gscc ORDER BY rowid LIMIT 1)"),
        {rnd.below(std::max(1, Sql::scalar(db, QStringLiteral("SELECT count(*) FROM khinfo")).toInt()))});
    pick.next();
    h.customerCode = pick.value(0).toString();
    h.customerName = h.customerCode;
    h.salespersonCode = pick.value(1).toString();
    h.accountCode = pick.value(2).toString();
    pick.finish();
    // Units in stock from a random point of the warehouse's serial rows.
    const qint64 top = Sql::scalar(db, QStringLiteral("SELECT COALESCE(max(rowid), 0) FROM spch")).toLongLong();
    // Starts at a random row id but leaves some 4000 ids ahead in which to find units in stock in
    // this warehouse: with a top of 10000 the start lies between 0 and 5999. At 4001 or less it is
    // always 0.
    QSqlQuery q = Sql::query(db, QStringLiteral(
        "SELECT s.rowid, s.spbianhao, s.ch1, p.lsjia, p.avgPrice FROM spch s JOIN sp p ON p.bianhao = s.spbianhao "
        "WHERE s.rowid >= ? AND s.sl = 1 AND s.ckbianhao = ? ORDER BY s.rowid LIMIT ?"),
        {qint64(rnd.next() % quint64(std::max<qint64>(1, top - 4000))), w, lines});
    while (q.next()) {
        SaleLine line;
        line.productCode = q.value(1).toString();
        line.warehouseCode = w;
        line.serials = q.value(2).toString();
        line.price = Money::fromVariant(q.value(3));
        line.subtotal = line.price;
        line.avgPrice = Money::fromVariant(q.value(4));
        line.saleMode = h.saleMode;
        line.unitPoints = 1;
        d.lines.append(line);
        d.markTaken(q.value(0).toLongLong(), line.serials);
    }
    // Too few units is told by a draft without lines, so the caller must check for that before
    // posting.
    if (d.lines.size() < lines)
        d.lines.clear();
    d.recomputeDue();
    h.paid = h.due;
    return d;
}

ReturnDraft returnOf(const SaleDraft& sale, const QString& into)
{
    ReturnDraft r;
    // Without `into` the units go back where they were sold from; otherwise the lines are moved to
    // that warehouse along with the draft, and its code serves as the name too.
    const QString warehouse = into.isEmpty() ? sale.warehouseCode() : into;
    r.setWarehouse(warehouse, into.isEmpty() ? sale.warehouseName() : into);
    r.header = sale.header;
    // The header comes from the sale, so its number is cleared: the return must not go under the
    // number of the sale.
    r.header.number.clear();
    r.lines = sale.lines;
    for (SaleLine& l : r.lines)
        l.warehouseCode = warehouse;
    // The marks carry row id and serial, so the return takes back the very rows that the sale took
    // out.
    for (auto it = sale.takenUnits().cbegin(); it != sale.takenUnits().cend(); ++it)
        r.markTaken(it.key(), it.value());
    // The paid amount copied from the sale is replaced once the due is worked out again, so the
    // return is settled in full.
    r.recomputeDue();
    r.header.paid = r.header.due;
    return r;
}

SaleDraft saleAgain(const SaleDraft& sale, const ReturnDraft& back, const QHash<qint64, QString>& renamed)
{
    SaleDraft d;
    // The units now lie where the return put them, which need not be where they were first sold.
    d.setWarehouse(back.warehouseCode(), back.warehouseName());
    d.header = sale.header;
    d.header.number.clear();
    d.lines = sale.lines;
    for (SaleLine& l : d.lines)
        l.warehouseCode = back.warehouseCode();
    for (auto it = sale.takenUnits().cbegin(); it != sale.takenUnits().cend(); ++it) {
        // `renamed` maps a row id to the unit's new text; a unit that is not in it keeps the text
        // it had.
        const QString text = renamed.value(it.key(), it.value());
        for (SaleLine& l : d.lines)
            if (l.serials == it.value())
                l.serials = text;
        d.markTaken(it.key(), text);
    }
    d.recomputeDue();
    d.header.paid = d.header.due;
    return d;
}
}
