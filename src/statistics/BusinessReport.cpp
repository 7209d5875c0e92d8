#include "BusinessReport.h"

#include "core/Database.h"
#include "core/DateUtil.h"
#include "core/NoCase.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"
#include "stock/StockQueries.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <exception>
#include <future>
#include <latch>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <thread>
#include <vector>

namespace BusinessReport {
namespace {

// One source: its table, its date column (none for the stock), its quantity, and the columns of
// temp_baobiao its quantity and amount (xjjine; none for the stock) go to.
struct Source {
    const char* table;
    const char* date;
    const char* quantity;
    int quantityColumn;
    int amountColumn;
};

// The work table's columns after the product's code, the names the result shows them by, and
// whether they hold money.
struct WorkColumn {
    const char* column;
    const char* shown;
    bool money;
};
constexpr int kColumns = 9;
const std::array<WorkColumn, kColumns> kWorkColumns{{{"gsjh", "进货", false},
                                                     {"gsjhje", "进货金额", true},
                                                     {"gsth", "公司退货", false},
                                                     {"gsthje", "退货金额", true},
                                                     {"khxf", "销售", false},
                                                     {"khxfje", "销售金额", true},
                                                     {"khth", "客户退货", false},
                                                     {"khthje", "客户退货金额", true},
                                                     {"kc", "库存", false}}};

QString workColumns(const QString& suffix = {})
{
    QStringList c;
    for (const WorkColumn& w : kWorkColumns)
        c << QLatin1String(w.column) + suffix;
    return c.join(QStringLiteral(", "));
}

const Source kStock{"kc", nullptr, "kcshuliang", 8, -1};
const Source kPurchases{"jhc", "jhrq", "shuliang", 0, 1};
const Source kPurchaseReturns{"gsthc", "rq", "shuliang", 2, 3};
const Source kSales{"yewuc", "xsrq", "shuliang", 4, 5};
const Source kSalesReturns{"thc", "thrq", "shuliang", 6, 7};

// A value as the statistics sum it: rounded to ten-thousandths (half away from zero, as SQL's
// round) and added as a whole number, so that no sum drifts by the order of its lines.
qint64 tenThousandths(double value)
{
    const double x = value * 10000;
    return x < 0 ? -qint64(-x + 0.5) : qint64(x + 0.5);
}

// A product code's bytes as COLLATE NOCASE compares them.
unsigned char folded(char c) { return static_cast<unsigned char>(noCaseFolded(c)); }

quint32 foldedHash(QByteArrayView code)
{
    quint32 h = 2166136261u;
    for (const char c : code)
        h = (h ^ folded(c)) * 16777619u;
    return h;
}
bool foldedEqual(QByteArrayView a, QByteArrayView b) { return std::ranges::equal(a, b, {}, folded, folded); }

// One row of the report: a product (as its first line writes the code) or the lines without one,
// each column's sum in ten-thousandths; a column no line reached stays empty.
struct ProductRow {
    std::string code;
    quint32 hash = 0;
    bool noCode = false;
    std::array<qint64, kColumns> sums{};
    std::bitset<kColumns> reached;
};

// The rows by product, codes compared as COLLATE NOCASE compares them. Looked up once for each
// line of a year: an open table of row numbers, a few hundred kilobytes that stay in the cache,
// costs a fraction of a map with a node per product.
class ProductRows {
public:
    ProductRows() { m_rows.reserve(m_slots.size() / 2); }

    ProductRow& of(const Sql::Statement& line) { return line.isNull(0) ? noCodeRow() : ofCode(line.text(0)); }

    // The rows of another read added to these, in their order.
    void add(const ProductRows& other)
    {
        for (const ProductRow& from : other.m_rows) {
            ProductRow& to = from.noCode ? noCodeRow() : ofCode(QByteArrayView(from.code));
            for (size_t c = 0; c < kColumns; ++c)
                to.sums[c] += from.sums[c];
            to.reached |= from.reached;
        }
    }

    // The lines without a code first, then by code (as ORDER BY sorts them). Each code is folded
    // once: the sort compares every code many times.
    std::vector<const ProductRow*> ordered() const
    {
        struct Keyed {
            bool code;
            std::string key;
            const ProductRow* row;
        };
        std::vector<Keyed> keyed;
        keyed.reserve(m_rows.size());
        for (const ProductRow& r : m_rows) {
            std::string key = r.code;
            std::ranges::transform(key, key.begin(), [](char c) { return noCaseFolded(c); });
            keyed.push_back({!r.noCode, std::move(key), &r});
        }
        std::ranges::sort(keyed, {}, [](const Keyed& k) { return std::tie(k.code, k.key); });
        std::vector<const ProductRow*> out;
        out.reserve(keyed.size());
        for (const Keyed& k : keyed)
            out.push_back(k.row);
        return out;
    }

private:
    static constexpr quint32 kEmpty = ~quint32(0);

    ProductRow& noCodeRow()
    {
        if (!m_noCode) {
            m_noCode = m_rows.size();
            m_rows.push_back(ProductRow{{}, 0, true, {}, {}});
        }
        return m_rows[*m_noCode];
    }

    ProductRow& ofCode(QByteArrayView code)
    {
        // a read in product order gives one product's lines one after another
        if (m_last && QByteArrayView(m_rows[*m_last].code) == code)
            return m_rows[*m_last];
        const quint32 hash = foldedHash(code);
        for (size_t slot = hash & (m_slots.size() - 1);; slot = (slot + 1) & (m_slots.size() - 1)) {
            if (m_slots[slot] == kEmpty) {
                m_slots[slot] = quint32(m_rows.size());
                m_rows.push_back(ProductRow{std::string(code.data(), size_t(code.size())), hash, false, {}, {}});
                m_last = m_rows.size() - 1;
                if (m_rows.size() * 2 > m_slots.size())
                    grow();
                return m_rows[*m_last];
            }
            const ProductRow& r = m_rows[m_slots[slot]];
            if (r.hash == hash && foldedEqual(QByteArrayView(r.code), code)) {
                m_last = m_slots[slot];
                return m_rows[*m_last];
            }
        }
    }

    void grow()
    {
        m_slots.assign(m_slots.size() * 2, kEmpty);
        for (size_t i = 0; i < m_rows.size(); ++i) {
            if (m_rows[i].noCode)
                continue;
            size_t slot = m_rows[i].hash & (m_slots.size() - 1);
            while (m_slots[slot] != kEmpty)
                slot = (slot + 1) & (m_slots.size() - 1);
            m_slots[slot] = quint32(i);
        }
    }

    std::vector<ProductRow> m_rows;
    std::vector<quint32> m_slots = std::vector<quint32>(size_t(1) << 16, kEmpty);   // a power of two
    std::optional<size_t> m_noCode, m_last;
};

// One read: a source's lines of the period or of a part of it.
struct Read {
    const Source* source;
    Statistics::Period period;
};

// A period of up to a year reads its lines through the date index, which holds the product,
// warehouse and sums; a longer one (全部) every line in product order through the product index,
// where the unary + keeps the planner off the date index and a product's lines come one after
// another.
bool readsByDate(const Statistics::Period& period)
{
    return period.from.isValid() && period.to.isValid() && period.from.daysTo(period.to) <= 366;
}

// A search's narrowing and how its lines are read.
struct Search {
    // The read's statement: the product, the quantity and the amount of each line (the stock: the
    // product and its quantity).
    Statistics::Select statement(const Read& r) const
    {
        const Source& s = *r.source;
        Statistics::Select out;
        QStringList where;
        QString order;
        if (s.date) {
            where << Statistics::periodCondition((byDate ? QString() : QStringLiteral("+")) + QLatin1String(s.date), r.period,
                                                 out.binds);
            if (!byDate)
                order = QStringLiteral(" ORDER BY spbianhao");
        }
        if (warehouse != AllWarehouses) {
            where << (s.date ? QStringLiteral("+ckbianhao = ?") : QStringLiteral("ckbianhao = ?"));
            out.binds << warehouse;
        }
        const QString amount = s.amountColumn >= 0 ? QStringLiteral(", xjjine") : QString();
        out.sql = QStringLiteral("SELECT spbianhao, %1%2 FROM %3%4%5")
                      .arg(QLatin1String(s.quantity), amount, QLatin1String(s.table),
                           where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")), order);
        return out;
    }

    // Each line of the read summed into its product's row.
    void read(ProductRows& rows, const QSqlDatabase& db, const Read& r) const
    {
        const Source& s = *r.source;
        const Statistics::Select select = statement(r);
        Sql::Statement line(db, select.sql, select.binds);
        while (line.next()) {
            ProductRow& row = rows.of(line);
            // SUM leaves out an empty value; the column still shows 0 for the product
            row.reached.set(size_t(s.quantityColumn));
            if (!line.isNull(1))
                row.sums[size_t(s.quantityColumn)] += tenThousandths(line.number(1));
            if (s.amountColumn >= 0) {
                row.reached.set(size_t(s.amountColumn));
                if (!line.isNull(2))
                    row.sums[size_t(s.amountColumn)] += tenThousandths(line.number(2));
            }
        }
    }

    QString warehouse;
    bool byDate;
};

// Which reads run where: each list on a reader of its own (the first on the calling thread, each
// other on a thread beside it), when the machine has more than one core and the file can be read
// beside; else every read on the report's own connection. The sales lines, the most by far, are
// read in two halves of a period read by date. The lists take the sources in their order, so that
// the rows are added up as one read would.
std::vector<std::vector<Read>> readPlan(const Statistics::Period& period, bool beside)
{
    if (!beside || std::thread::hardware_concurrency() < 2)
        return {{{&kStock, period}, {&kPurchases, period}, {&kPurchaseReturns, period}, {&kSales, period}, {&kSalesReturns, period}}};
    std::vector<std::vector<Read>> plan{{{&kStock, period}}, {{&kPurchases, period}, {&kPurchaseReturns, period}}};
    if (readsByDate(period) && period.from < period.to) {
        const QDate middle = period.from.addDays(period.from.daysTo(period.to) / 2);
        plan.push_back({{&kSales, {period.from, middle}}});
        plan.push_back({{&kSales, {middle.addDays(1), period.to}}, {&kSalesReturns, period}});
    } else {
        plan.push_back({{&kSales, period}, {&kSalesReturns, period}});
    }
    return plan;
}

// The sums of the plan's lists read side by side, each list on a reader of its own, all of them
// one state of the file: the readers begin their reads while the report's connection holds the
// file's write lock, which it gives back as soon as the last has begun (a few milliseconds:
// a posting on another desk waits no longer, whatever the reading costs after).
std::vector<ProductRows> readBeside(const QSqlDatabase& db, const QString& file, const Search& search,
                                    const std::vector<std::vector<Read>>& plan)
{
    std::vector<ProductRows> sums(plan.size());
    Transaction lock(db);
    std::latch begun(std::ptrdiff_t(plan.size()));
    // Each reader counts down once, begun or failed, so that the lock is never held waiting.
    const auto begin = [&](std::optional<Database::Reader>& reader) {
        try {
            reader.emplace(file);
            reader->beginRead();
        } catch (...) {
            begun.count_down();
            throw;
        }
        begun.count_down();
    };
    const auto readList = [&](const Database::Reader& reader, size_t list) {
        for (const Read& r : plan[list])
            search.read(sums[list], reader.db(), r);
    };
    std::vector<std::future<void>> beside;
    for (size_t i = 1; i < plan.size(); ++i)
        beside.push_back(std::async(std::launch::async, [&, i] {
            std::optional<Database::Reader> reader;
            begin(reader);
            readList(*reader, i);
        }));
    // The first list on this thread, once every reader has begun and the lock is given back.
    std::exception_ptr failed;
    std::optional<Database::Reader> first;
    try {
        begin(first);
    } catch (...) {
        failed = std::current_exception();
    }
    begun.wait();
    lock.rollback();
    try {
        if (!failed)
            readList(*first, 0);
    } catch (...) {
        failed = std::current_exception();
    }
    for (std::future<void>& f : beside) {
        try {
            f.get();
        } catch (...) {
            if (!failed)
                failed = std::current_exception();
        }
    }
    if (failed)
        std::rethrow_exception(failed);
    return sums;
}
}

QList<Choice> warehouseChoices()
{
    QList<Choice> c{{QStringLiteral("全部"), AllWarehouses}};
    for (const StockQueries::Warehouse& w : StockQueries::warehousesWithStock())
        c << Choice{w.name, w.code};
    return c;
}

Statistics::Select build(const Statistics::Period& period, const QString& warehouse)
{
    const QSqlDatabase db = dm().db();
    // On the connection's own TEMP table: a query writes nothing to the shop's file (no commit to
    // wait for, no checkpoint). It hides the file's temp_baobiao from this connection;
    // shareForPrint() hands the rows to that table for the print.
    Sql::exec(db, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 (id INTEGER PRIMARY KEY, cpbh TEXT COLLATE NOCASE, %2)")
                      .arg(workTable(), workColumns(QStringLiteral(" REAL"))));
    // Readers of their own see what this connection sees only when it has nothing uncommitted.
    const QString file = Database::fileForReaders(db);
    const Search search{warehouse, readsByDate(period)};
    const std::vector<std::vector<Read>> plan = readPlan(period, !file.isEmpty());
    ProductRows rows;
    if (plan.size() > 1)
        for (const ProductRows& list : readBeside(db, file, search, plan))
            rows.add(list);
    // The work table is written under a savepoint: outside a transaction of the caller it begins
    // one that writes the connection's TEMP database alone and takes no lock of the shop's file
    // (the reads of a plan of one list run in it, one state of the file).
    Sql::exec(db, QStringLiteral("SAVEPOINT business_report"));
    struct Undo {
        QSqlDatabase db;
        bool done = false;
        ~Undo()
        {
            if (!done) {
                Sql::tryExec(db, QStringLiteral("ROLLBACK TO business_report"));
                Sql::tryExec(db, QStringLiteral("RELEASE business_report"));
            }
        }
    } undo{db};
    if (plan.size() == 1)
        for (const Read& r : plan.front())
            search.read(rows, db, r);
    Sql::exec(db, QStringLiteral("DELETE FROM temp.") + workTable());
    // Many rows a statement: a row's own statement step costs as much again as its values.
    constexpr size_t kRowsAStatement = 50;
    const auto insert = [&](size_t count) {
        const QString row = QStringLiteral("(?") + QStringLiteral(", ?").repeated(kColumns) + QLatin1Char(')');
        QStringList values(qsizetype(count), row);
        return std::make_unique<Sql::Statement>(db, QStringLiteral("INSERT INTO temp.%1 (cpbh, %2) VALUES %3")
                                                        .arg(workTable(), workColumns(), values.join(QLatin1Char(','))));
    };
    const std::vector<const ProductRow*> ordered = rows.ordered();
    std::unique_ptr<Sql::Statement> add;
    for (size_t first = 0; first < ordered.size(); first += kRowsAStatement) {
        const size_t count = std::min(kRowsAStatement, ordered.size() - first);
        if (!add || count < kRowsAStatement)
            add = insert(count);
        for (size_t i = 0; i < count; ++i) {
            const ProductRow* r = ordered[first + i];
            const int at = int(i * (kColumns + 1));
            if (r->noCode)
                add->bindNull(at);
            else
                add->bind(at, QByteArrayView(r->code));
            for (size_t c = 0; c < kColumns; ++c) {
                if (r->reached.test(c))
                    add->bind(at + int(c) + 1, double(r->sums[c]) / 10000.0);
                else
                    add->bindNull(at + int(c) + 1);
            }
        }
        add->run();
    }
    Sql::exec(db, QStringLiteral("RELEASE business_report"));
    undo.done = true;
    Statistics::Select s = result();
    // the grid's count and footer from the sums at hand: the engine would add up every row again
    SqlListModel::Totals totals;
    totals.count = int(ordered.size());
    for (size_t c = 0; c < kColumns; ++c) {
        qint64 sum = 0;
        for (const ProductRow* r : ordered)
            sum += r->sums[c];
        const WorkColumn& w = kWorkColumns[c];
        totals.sums.insert(QString::fromUtf8(w.shown), w.money ? QVariant(sum) : QVariant(double(sum) / 10000.0));
    }
    s.totals = totals;
    return s;
}

QList<QList<Statistics::Select>> readerStatements(const Statistics::Period& period, const QString& warehouse)
{
    const Search search{warehouse, readsByDate(period)};
    QList<QList<Statistics::Select>> out;
    for (const std::vector<Read>& list : readPlan(period, true)) {
        QList<Statistics::Select> reads;
        for (const Read& r : list)
            reads << search.statement(r);
        out << reads;
    }
    return out;
}

QString workTable() { return QStringLiteral("temp_baobiao"); }

void shareForPrint()
{
    const QSqlDatabase db = dm().db();
    if (!Sql::exists(db, QStringLiteral("SELECT 1 FROM temp.sqlite_master WHERE name = ?"), {workTable()}))
        return;
    const QString columns = QStringLiteral("cpbh, ") + workColumns();
    Transaction t(db);
    Sql::exec(db, QStringLiteral("DELETE FROM main.") + workTable());
    Sql::exec(db, QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM temp.%1 ORDER BY id").arg(workTable(), columns));
    t.commit();
}

Statistics::Select result()
{
    // a row per product already, each sum a whole number of ten-thousandths: shown as it is, 0 where
    // no line was summed
    Statistics::Select s;
    s.keyColumn = QStringLiteral("cpbh");
    // the name outside: the grid's COUNT and footer look no name up
    s.sql = QStringLiteral("SELECT g.*, (SELECT p.mingcheng FROM sp p WHERE p.bianhao = g.cpbh) AS czspmc "
                           "FROM (SELECT b.cpbh AS cpbh");
    for (const WorkColumn& w : kWorkColumns)
        s.sql += QStringLiteral(", COALESCE(b.%1, 0.0) AS \"%2\"").arg(QLatin1String(w.column), QString::fromUtf8(w.shown));
    s.sql += QStringLiteral(" FROM ") + workTable() + QStringLiteral(" b) g");
    return s;
}

ReportVariables reportVariables(const Statistics::Period& period, const QString& warehouseText)
{
    ReportVariables v;
    v.insert(QStringLiteral("开始日期"), QStringLiteral("从： ") + DateUtil::toDb(period.from));
    v.insert(QStringLiteral("结束日期"), QStringLiteral("到： ") + DateUtil::toDb(period.to));
    v.insert(QStringLiteral("公司名称"), QStringLiteral("仓库：") + warehouseText);
    return v;
}
}
