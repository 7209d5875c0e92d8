#include "SchemaUpgrade.h"

#include "AppError.h"
#include "Database.h"
#include "DateUtil.h"
#include "Money.h"
#include "NoCase.h"
#include "Numbers.h"
#include "Schema.h"
#include "SchemaTotals.h"
#include "SerialText.h"
#include "Sql.h"
#include "TdmLookups.h"
#include "Transaction.h"
#include "UndecidedSerials.h"
#include "UnitHistory.h"
#include "platform/IniFile.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <iterator>
#include <limits>
#include <numeric>
#include <optional>
#include <tuple>

namespace {

// Tables introduced by later versions, in the order they are created, with their log lines.
struct AddedTable {
    const char* name;
    const char* logLine;
};
const AddedTable kAddedTables[] = {
    {"kcpd", "添加库存盘点表090307"},
    {"jfmx", "添加积分明细表090327"},
    {"temp_baobiao", "报表090330"},
    {"spfl", "分类表090402"},
    {"Pos_Setting", "小票打印设置表090505"},
    {"myole", "图片表090602"},
    {"tceshi", "编号表090609"},
    {"khjiehuo", "借货表090622"},
    {"jiehuo", "客户借货数量表090622"},
    {"ohterhytixing", "其它提醒"},
};

// Columns introduced by later versions, each with the update that initialises it.
struct AddedColumn {
    const char* table;
    const char* column;
    const char* update;   // nullptr: none
    const char* logLine;
};
const AddedColumn kAddedColumns[] = {
    {"sp", "pfjia2", nullptr, "***********sp,pfjia2,090307*************"},
    {"sp", "pfjia3", nullptr, "***********sp,pfjia3,090307*************"},
    {"sp", "pfjia4", nullptr, "***********sp,pfjia4,090307*************"},
    {"sp", "spfl", nullptr, "***********sp,spfl,090402*************"},
    {"thc", "sfpf", "UPDATE thc SET sfpf = '客户退货'", "***********thc,sfpf,090327*************"},
    {"yewuc", "jifen", "UPDATE yewuc SET jifen = 0", "***********yewuc,jifen,090327*************"},
    {"thc", "jifen", "UPDATE thc SET jifen = 0", "***********thc,jifen,090327*************"},
    {"thc", "tcds", "UPDATE thc SET tcds = 0", "***********thc,tcds,090331 员工提成点数*************"},
    {"yewuc", "tcds", "UPDATE yewuc SET tcds = 0", "***********yewuc,tcds,090331 员工提成点数*************"},
    {"myole", "pic", "UPDATE myole SET pic = '' WHERE pic IS NULL", "***********myole,pic,090624*************"},
    {"jfmx", "djh", "UPDATE jfmx SET djh = ''", "***********jfmx,djh,090327*************"},
};
constexpr int kSpColumnsEnd = 4;      // sp columns
constexpr int kLineColumnsEnd = 9;    // thc / yewuc columns
constexpr int kAllColumnsEnd = 11;    // myole, jfmx

// Text columns every writer fills, with empty text when there is nothing to say; earlier builds
// left NULL in some rows. Columns that a writer may leave unset (sp.spfl of a product from the
// quick dialog, gsccmx.khbianhao) are not listed.
struct TextColumn {
    const char* table;
    const char* column;
};
const TextColumn kEmptyTexts[] = {
    {"yewuzhu", "zddanjuhao"}, {"yewuzhu", "beizhu"},  {"yewuzhu", "yddh"},   {"yewuzhu", "sfshangchuan"},
    {"yewuc", "ch1"},          {"yewuc", "zdyms"},     {"th", "zddanjuhao"},  {"th", "beizhu"},
    {"thc", "ch1"},            {"thc", "zdyms"},       {"jh", "zddanjuhao"},  {"jh", "beizhu"},
    {"jhc", "ch1"},            {"gsth", "zddanjuhao"}, {"gsth", "beizhu"},    {"gsthc", "ch1"},
    {"jfmx", "djh"},           {"spfl", "parentid"},   {"sp", "zbianhao"},    {"sp", "mingcheng"},
    {"sp", "pinyin"},          {"sp", "danwei"},       {"sp", "xinghao"},     {"sp", "yanse"},
    {"sp", "guige"},           {"sp", "miaoshu"},      {"sp", "tiaoxingma"},  {"sp", "scchangjia"},
    {"sp", "candi"},           {"sp", "leixing"},      {"sp", "mc"},
};

bool isAddedColumn(const QString& table, const QString& column)
{
    for (const AddedColumn& c : kAddedColumns)
        if (table.compare(QLatin1String(c.table), Qt::CaseInsensitive) == 0
            && column.compare(QLatin1String(c.column), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

const Schema::Table& definition(const QString& name)
{
    const Schema::Table* t = Schema::table(name);
    if (!t)
        throw AppError(QStringLiteral("数据表 %1 没有定义").arg(name));
    return *t;
}
}

namespace {
// The conversions numbered by the schema version they bring a file to, in order. Each runs once:
// when the file's user_version is below its number, and the version is stamped with it.
// They write no log line: the log is the one the earlier versions wrote.
struct NumberedStep {
    int version;
    void (*run)(const QSqlDatabase& db);
};
// Step 4: the unit history (spchyd) of a file that did not keep it, rebuilt from the documents it
// holds. Purchases, sales (the loan conversions' among them), customer returns, returns to a
// supplier, transfers and the loan rows are the documents that move units; a line lists the
// serials it moved (a lend row those it still has out, a give-back row those it brought back).
//
// A document's number does not tell the order it was posted in: a form draws its number when it
// opens. So each unit's documents are put in an order that keeps their dates (a later day never
// before an earlier one; documents of one day in any order), could have happened and leaves the
// unit as it stands: a purchase brings it in, a sale takes it out of the warehouse it is in, a
// return brings a sold unit back, a transfer takes it from where it is, a return to the supplier
// ends it, a lend takes it out and its give-back or conversion follows. Where several orders fit,
// documents of one table go in the order their lines were written (posting order), and otherwise
// by date, then by the counter of the number, as far as the file tells it.
// A rename left the texts the documents wrote, so where only an order against the dates would fit,
// the documents may well be another phone's, or this phone's under another text: such an order is
// a guess that could make one phone two. So is one that makes a text no unit carries end gone
// (returned to the supplier) against the numbers of one day: it may have left under a rename. A
// text no order keeping the file's order so explains gets no history and is kept as undecided
// (UndecidedSerials): a delete that reads a unit by it is refused.
namespace HistoryRebuild {

// As COLLATE NOCASE compares.
QString folded(const QString& text) { return noCaseFolded(text); }

// The counter of a number: its digits after the prefix letters.
qint64 counterOf(const QString& number)
{
    qsizetype i = 0;
    while (i < number.size() && number.at(i).isLetter() && number.at(i).unicode() < 128)
        ++i;
    qint64 n = 0;
    for (; i < number.size() && number.at(i).isDigit() && number.at(i).unicode() < 128 && n < (qint64(1) << 58); ++i)
        n = n * 10 + (number.at(i).unicode() - '0');
    return n;
}

constexpr qint64 NoDay = std::numeric_limits<qint64>::min();
qint64 dayOf(const QString& date)
{
    const QDate d = DateUtil::dateFromDb(date);
    return d.isValid() ? d.toJulianDay() : NoDay;
}

// The moves as the scan numbers them.
enum class Move { Purchase, Sale, Conversion, Return, SupplierReturn, Transfer, Lend, GiveBack };

struct Event {
    Move move = Move::Purchase;
    QString gl, number, date;   // header table, number and date as stored
    qint64 day = NoDay;         // the date's day number; NoDay: no date the file tells
    qint64 counter = 0, row = 0;
    int piece = 0;
    QString serial;             // as the line writes it
    QString product, from, to;  // folded codes; empty: any
    QString lend;               // the lend (folded number) of a lend, give-back or conversion; empty: unknown
    qint64 lendRow = 0;         // the lend row a give-back or conversion settled; 0: not named
    bool listed = false;        // a lend row that still lists the unit
};

struct State {
    enum Where { Gone, InStock, Sold, Lent } where = Gone;
    QString product, warehouse, lend;   // folded; empty: unknown
};

// The unit as spch holds it (the row unitOf() would pick).
struct Unit {
    bool exists = false, inStock = false;
    QString serial;               // as stored
    QString product, warehouse;   // folded
    qint64 row = 0;               // its rowid
};

bool fits(const QString& a, const QString& b) { return a.isEmpty() || b.isEmpty() || a == b; }

// The order of the file as far as it tells it: date, then the counter of the number.
bool inFileOrder(const Event& x, const Event& y)
{
    return std::forward_as_tuple(x.date, x.counter, x.number, x.gl, x.row, x.piece)
           < std::forward_as_tuple(y.date, y.counter, y.number, y.gl, y.row, y.piece);
}

std::optional<State> apply(const Event& e, const State& s)
{
    if (e.move == Move::Purchase) {
        if (s.where != State::Gone)
            return std::nullopt;
        return State{State::InStock, e.product, e.to, {}};
    }
    if (s.where == State::Gone || !fits(e.product, s.product))
        return std::nullopt;
    State n{s.where, s.product.isEmpty() ? e.product : s.product, s.warehouse, {}};
    const bool inStockFrom = s.where == State::InStock && fits(e.from, s.warehouse);
    switch (e.move) {
    case Move::Purchase:
        break;
    case Move::Sale:
        if (!inStockFrom)
            return std::nullopt;
        n.where = State::Sold;
        if (!e.from.isEmpty())
            n.warehouse = e.from;
        return n;
    case Move::Return:
        if (s.where != State::Sold)
            return std::nullopt;
        n.where = State::InStock;
        n.warehouse = e.to;
        return n;
    case Move::SupplierReturn:
        if (!inStockFrom)
            return std::nullopt;
        return State{};
    case Move::Transfer:
        if (!inStockFrom)
            return std::nullopt;
        n.warehouse = e.to;
        return n;
    case Move::Lend:
        // A lend row of an earlier version may name another warehouse than its unit's.
        if (s.where != State::InStock)
            return std::nullopt;
        n.where = State::Lent;
        n.warehouse.clear();
        n.lend = e.lend;
        return n;
    case Move::GiveBack:
    case Move::Conversion: {
        // Without a known lend row the lend that took the unit out names it no more.
        const bool onLoan = s.where == State::Lent && (e.lend.isEmpty() || s.lend.isEmpty() || e.lend == s.lend);
        const bool lendUnknown = e.lend.isEmpty() && s.where == State::InStock;
        if (!onLoan && !lendUnknown)
            return std::nullopt;
        n.where = e.move == Move::GiveBack ? State::InStock : State::Sold;
        n.warehouse = e.move == Move::GiveBack ? e.to : QString();
        return n;
    }
    }
    return std::nullopt;
}

// Whether the state after the last document is where the unit stands. A unit out of stock that a
// lend row still lists is lent by it; a lend row that lists a unit not on loan is not explained.
bool standsAs(const State& s, const Unit& u, const QStringList& listedBy)
{
    if (!u.exists)
        return s.where == State::Gone;
    if (!fits(s.product, u.product))
        return false;
    if (u.inStock)
        return listedBy.isEmpty() && s.where == State::InStock && fits(s.warehouse, u.warehouse);
    if (!listedBy.isEmpty())
        return s.where == State::Lent && (s.lend.isEmpty() || listedBy.contains(s.lend));
    return s.where == State::Sold && fits(s.warehouse, u.warehouse);
}

// The search for an order: depth first, at each step the documents that can come next in the
// order of the file (date, counter) that keep the dates (mayFollow), documents of one table alike
// in what they do taken in the order of their lines. A dead end is remembered by where each kind
// stands, how far the order has come and the unit's state.
class Ordering {
public:
    Ordering(const QList<Event>& events, const Unit& unit, const QStringList& listedBy)
        : m_events(events), m_unit(unit), m_listedBy(listedBy)
    {
        QList<int> byFile(events.size());
        for (int i = 0; i < events.size(); ++i)
            byFile[i] = i;
        std::sort(byFile.begin(), byFile.end(), [&](int a, int b) { return inFileOrder(events[a], events[b]); });
        m_rank.resize(events.size());
        for (int i = 0; i < byFile.size(); ++i)
            m_rank[byFile[i]] = i;
        // A unit has few documents: its kinds are found by comparing each with the first of each.
        const auto alike = [](const Event& a, const Event& b) {
            return a.move == b.move && a.listed == b.listed && a.product == b.product && a.from == b.from
                   && a.to == b.to && a.lend == b.lend;
        };
        for (int i : byFile) {
            const auto c = std::find_if(m_classes.begin(), m_classes.end(),
                                        [&](const QList<int>& k) { return alike(events[k.constFirst()], events[i]); });
            if (c == m_classes.end())
                m_classes.append(QList<int>{i});
            else
                c->append(i);
        }
        for (QList<int>& c : m_classes)
            std::sort(c.begin(), c.end(), [&](int a, int b) {
                return std::pair(events[a].row, events[a].piece) < std::pair(events[b].row, events[b].piece);
            });
    }

    // The events in an order that explains the unit, or nothing.
    std::optional<QList<int>> find()
    {
        const bool bought = std::any_of(m_events.cbegin(), m_events.cend(),
                                        [](const Event& e) { return e.move == Move::Purchase; });
        // A unit its purchases do not explain (or that has none) may have come in before the
        // file's documents, or under a document cleared since: it starts in stock, somewhere.
        if (m_events.size() > MaxDocuments)
            return std::nullopt;
        for (const State& start : {State{}, State{State::InStock, {}, {}, {}}}) {
            if (start.where == State::Gone && !bought && !m_events.isEmpty())
                continue;
            m_pos.fill(0, m_classes.size());
            m_order.clear();
            m_failed.clear();
            if (search(start, {}))
                return m_order;
            if (m_nodes > NodeBudget)
                return std::nullopt;
        }
        return std::nullopt;
    }

    // A serial text on more lines than any unit's life holds (a placeholder typed on every line)
    // is no unit's.
    static constexpr int MaxDocuments = 1000;

private:
    static constexpr int NodeBudget = 20000;

    // How far the order has come in the file's order: the latest day placed (NoDay: none) and,
    // for a text no unit carries, the counter of the latest number placed on that day.
    struct Reached {
        qint64 day = NoDay, counter = 0;
    };
    // Whether e may come next. A later day never goes before an earlier one. A text no unit carries
    // now ends gone, by a return to the supplier: or left under a rename, which the file does not
    // tell, so the order keeps the counters of one day too (forms draw numbers as they open) rather
    // than make the text fit.
    bool mayFollow(const Event& e, const Reached& r) const
    {
        if (e.day == NoDay || r.day == NoDay || e.day > r.day)
            return true;
        if (e.day < r.day)
            return false;
        return m_unit.exists || e.counter == 0 || e.counter >= r.counter;
    }
    static Reached after(const Event& e, const Reached& r)
    {
        if (e.day == NoDay)
            return r;
        if (e.day != r.day)
            return {e.day, e.counter};
        return {r.day, e.counter == 0 ? r.counter : e.counter};
    }

    QByteArray keyOf(const State& s, const Reached& r) const
    {
        QByteArray key = QByteArray::number(r.day) + ',' + QByteArray::number(r.counter) + ';';
        for (int p : m_pos)
            key += QByteArray::number(p) + ',';
        key += QByteArray::number(int(s.where)) + '\n' + s.product.toUtf8() + '\n' + s.warehouse.toUtf8() + '\n'
               + s.lend.toUtf8();
        return key;
    }

    bool search(const State& s, const Reached& reached)
    {
        if (m_order.size() == m_events.size())
            return standsAs(s, m_unit, m_listedBy);
        if (++m_nodes > NodeBudget)
            return false;
        if (!m_failed.isEmpty() && m_failed.contains(keyOf(s, reached)))
            return false;
        QList<int> next;   // classes with a document left, by the file's order of their next one
        for (int c = 0; c < m_classes.size(); ++c)
            if (m_pos[c] < m_classes[c].size())
                next.append(c);
        std::sort(next.begin(), next.end(), [&](int a, int b) {
            return m_rank[m_classes[a][m_pos[a]]] < m_rank[m_classes[b][m_pos[b]]];
        });
        for (int c : next) {
            const int e = m_classes[c][m_pos[c]];
            if (!mayFollow(m_events[e], reached))
                continue;
            const std::optional<State> next = apply(m_events[e], s);
            if (!next)
                continue;
            ++m_pos[c];
            m_order.append(e);
            if (search(*next, after(m_events[e], reached)))
                return true;
            m_order.removeLast();
            --m_pos[c];
            if (m_nodes > NodeBudget)
                return false;
        }
        m_failed.insert(keyOf(s, reached));
        return false;
    }

    const QList<Event>& m_events;
    const Unit& m_unit;
    const QStringList& m_listedBy;
    QList<int> m_rank;
    QList<QList<int>> m_classes;
    QList<int> m_pos;
    QList<int> m_order;
    QSet<QByteArray> m_failed;
    int m_nodes = 0;
};

// A lend row: what a give-back or a conversion that settled it says of the lend.
struct LendRow {
    QString number, date, product, warehouse;
};

QHash<qint64, LendRow> lendRows(const QSqlDatabase& db)
{
    QHash<qint64, LendRow> rows;
    QSqlQuery q = Sql::query(db, QStringLiteral("SELECT id, bianhao, riqi, spbianhao, ckbianhao FROM khjiehuo WHERE jh = 'j'"));
    while (q.next())
        rows.insert(q.value(0).toLongLong(), {q.value(1).toString(), q.value(2).toString(),
                                              folded(q.value(3).toString()), folded(q.value(4).toString())});
    return rows;
}

// The lend row each line of a conversion's sale settled (by the line's rowid): its conversion rows
// are written one per line, in line order, naming the lend row (a conversion saved before they
// named it has none).
QHash<qint64, qint64> conversionLends(const QSqlDatabase& db, const QString& mark)
{
    QHash<QString, QList<std::pair<QString, qint64>>> rows;   // number -> (product, lend row id)
    QSqlQuery r = Sql::query(db, QStringLiteral("SELECT bianhao, spbianhao, COALESCE(jhid, 0) FROM khjiehuo "
                                                "WHERE jh = 'h' AND wc = ? ORDER BY id"),
                             {mark});
    while (r.next())
        rows[folded(r.value(0).toString())].append({folded(r.value(1).toString()), r.value(2).toLongLong()});
    r.finish();
    QHash<QString, QList<std::pair<QString, qint64>>> lines;   // number -> (product, line rowid)
    QSqlQuery l = Sql::query(db, QStringLiteral("SELECT liushuihao, spbianhao, rowid FROM yewuc WHERE liushuihao IN "
                                                "(SELECT bianhao FROM khjiehuo WHERE jh = 'h' AND wc = ?) ORDER BY rowid"),
                             {mark});
    while (l.next())
        lines[folded(l.value(0).toString())].append({folded(l.value(1).toString()), l.value(2).toLongLong()});
    l.finish();
    QHash<qint64, qint64> lends;
    for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
        const auto& settled = rows.value(it.key());
        if (settled.size() != it->size())
            continue;
        for (qsizetype i = 0; i < settled.size(); ++i)
            if (settled[i].first == it->at(i).first && settled[i].second > 0)
                lends.insert(it->at(i).second, settled[i].second);
    }
    return lends;
}

// The history rows, written many to a statement: a million units' rows one by one would spend
// most of the step binding single rows. Each names its unit: its row, or for a unit gone (returned
// to the supplier) a row above every unit's, its own while it is gone.
class RowWriter {
public:
    RowWriter(const QSqlDatabase& db, qint64 lastRow) : m_db(db), m_lastRow(lastRow) {}
    qint64 freshRow() { return ++m_lastRow; }
    void add(const QString& serial, const QString& gl, const QString& number, qint64 unitRow)
    {
        m_values << serial << gl << number << unitRow;
        if (m_values.size() == Batch * Columns)
            write();
    }
    // The rows still held, one at a time.
    void finish()
    {
        static const QString one = QStringLiteral("INSERT INTO spchyd (ch1, gl, lsh, chid) VALUES (?, ?, ?, ?)");
        for (qsizetype i = 0; i < m_values.size(); i += Columns)
            Sql::exec(m_db, one, m_values.mid(i, Columns));
        m_values.clear();
    }

private:
    static constexpr int Batch = 200;
    static constexpr int Columns = 4;
    void write()
    {
        static const QString many = [] {
            QStringList marks(Batch, QStringLiteral("(?, ?, ?, ?)"));
            return QStringLiteral("INSERT INTO spchyd (ch1, gl, lsh, chid) VALUES ") + marks.join(QStringLiteral(", "));
        }();
        Sql::exec(m_db, many, m_values);
        m_values.clear();
    }
    QSqlDatabase m_db;
    qint64 m_lastRow = 0;
    QVariantList m_values;
};

// What became of a text's documents.
enum class Written {
    History,     // the unit's history, in an order that explains it
    Undecided,   // no order keeping the dates explains it: no history, deletes refused
    NoUnits,     // a placeholder typed on more lines than a unit's life holds: no unit's
};

// Writes the history of one unit: its documents (one per document, give-backs and conversions
// with the lend they settled) in an order that keeps their dates and explains where it stands.
Written writeUnit(RowWriter& rows, QList<Event>& events, const Unit& unit, const QHash<qint64, LendRow>& lends)
{
    // The lend behind a give-back or conversion, from its lend row, when the row names it.
    const qsizetype read = events.size();
    for (qsizetype i = 0; i < read; ++i) {
        Event& e = events[i];
        if (e.move != Move::GiveBack && e.move != Move::Conversion)
            continue;
        const auto lend = lends.constFind(e.lendRow);
        if (lend == lends.cend() || !fits(lend->product, e.product))
            continue;
        Event l;
        l.move = Move::Lend;
        l.gl = QStringLiteral("khjiehuo");
        l.number = lend->number;
        l.date = lend->date;
        l.day = dayOf(l.date);
        l.counter = counterOf(lend->number);
        l.row = lend.key();
        l.serial = e.serial;
        l.product = lend->product;
        l.from = lend->warehouse;
        l.lend = folded(lend->number);
        e.lend = l.lend;
        events.append(l);
    }
    // One event per document: a unit listed twice by one document was moved once.
    QList<Event> unique;
    QHash<QString, qsizetype> seen;
    for (const Event& e : events) {
        const QString key = e.gl + QLatin1Char('\n') + folded(e.number);
        const auto it = seen.constFind(key);
        if (it == seen.cend()) {
            seen.insert(key, unique.size());
            unique.append(e);
        } else if (e.listed) {
            unique[*it].listed = true;
        }
    }
    if (unique.size() > Ordering::MaxDocuments)
        return Written::NoUnits;
    QStringList listedBy;
    for (const Event& e : unique)
        if (e.listed && fits(e.product, unit.product))
            listedBy << e.lend;
    std::optional<QList<int>> order = Ordering(unique, unit, listedBy).find();
    if (!order && unit.exists) {
        // A phone bought under the text of a unit renamed since (the rename left the documents'
        // texts): its documents are those from a later purchase on, the earlier ones the renamed
        // unit's. The longest such run that explains it, in the order of the file.
        QList<int> byFile(unique.size());
        std::iota(byFile.begin(), byFile.end(), 0);
        std::sort(byFile.begin(), byFile.end(), [&](int a, int b) { return inFileOrder(unique[a], unique[b]); });
        for (qsizetype from = 1; from < byFile.size() && !order; ++from) {
            if (unique[byFile[from]].move != Move::Purchase)
                continue;
            QList<Event> later;
            QStringList laterListed;
            for (qsizetype i = from; i < byFile.size(); ++i) {
                const Event& e = unique[byFile[i]];
                later.append(e);
                if (e.listed && fits(e.product, unit.product))
                    laterListed << e.lend;
            }
            order = Ordering(later, unit, laterListed).find();
            if (order)
                unique = later;
        }
    }
    if (!order)
        return Written::Undecided;
    const qint64 unitRow = unit.exists ? unit.row : rows.freshRow();
    for (int i : *order) {
        const Event& e = unique[i];
        rows.add(unit.exists ? unit.serial : e.serial, e.gl, e.number, unitRow);
    }
    return Written::History;
}

// The scan: every serial piece of every moving line and every unit row, ordered by serial
// (regardless of case) so that each unit comes together: its unit rows first (in stock, then the
// latest), then its pieces. Columns: serial, 1 for a piece (0 for a unit row), move (the unit
// row's sl), table, number, date, row, piece, product, from, to, reference (a give-back's lend
// row; a sale line's rowid).
// Every serial piece of every moving line (the three binds: the conversion's sale mode, the
// conversion's loan-row mark, the blanks a piece is trimmed of).
const char* const PiecesCte =
    "WITH RECURSIVE "
    "lines(m, gl, lsh, rq, r, list, p, w0, w1, ref) AS ("
    "  SELECT 0, 'jh', liushuihao, jhrq, rowid, ch1, spbianhao, '', ckbianhao, 0 FROM jhc"
    "  UNION ALL SELECT CASE WHEN COALESCE(sfpf, '') = ? THEN 2 ELSE 1 END, 'yewuzhu', liushuihao, xsrq, rowid, ch1,"
    "    spbianhao, ckbianhao, '', rowid FROM yewuc"
    "  UNION ALL SELECT 3, 'th', liushuihao, thrq, rowid, ch1, spbianhao, '', ckbianhao, 0 FROM thc"
    "  UNION ALL SELECT 4, 'gsth', liushuihao, rq, rowid, ch1, spbianhao, ckbianhao, '', 0 FROM gsthc"
    "  UNION ALL SELECT 5, 'diaoboz', c.liushuihao, z.riqi, c.rowid, c.ch1, c.spbianhao, c.ckbianhao0, c.ckbianhao1, 0"
    "    FROM diaoboc c LEFT JOIN diaoboz z ON z.liushuihao = c.liushuihao"
    "  UNION ALL SELECT CASE jh WHEN 'j' THEN 6 ELSE 7 END, 'khjiehuo', bianhao, riqi, id, ch1, spbianhao, ckbianhao,"
    "    ckbianhao, COALESCE(jhid, 0) FROM khjiehuo WHERE jh = 'j' OR (jh = 'h' AND COALESCE(wc, '') <> ?)), "
    "pieces(m, gl, lsh, rq, r, p, w0, w1, ref, n, serial, rest) AS ("
    "  SELECT m, gl, lsh, rq, r, p, w0, w1, ref, 0, '', replace(list, char(10), char(13)) || char(13) FROM lines"
    "    WHERE COALESCE(list, '') <> ''"
    "  UNION ALL SELECT m, gl, lsh, rq, r, p, w0, w1, ref, n + 1, trim(substr(rest, 1, instr(rest, char(13)) - 1), ?),"
    "    substr(rest, instr(rest, char(13)) + 1) FROM pieces WHERE rest <> '') ";
QVariantList piecesBinds()
{
    return {QStringLiteral("借货转销售"), QStringLiteral("是借货转销售"),
            QStringLiteral(" \t\v\f") + QChar(0x85) + QChar(0xA0) + QChar(0x3000)};
}
const char* const ScanSelect =
    "SELECT serial, 1, m, gl, lsh, rq, r, n, p, w0, w1, ref FROM pieces WHERE serial <> '' "
    "UNION ALL SELECT ch1, 0, COALESCE(sl, 0) = 1, '', '', '', rowid, 0, spbianhao, ckbianhao, '', 0 FROM spch "
    "  WHERE COALESCE(ch1, '') <> '' "
    "ORDER BY 1 COLLATE NOCASE, 2, 3 DESC, 7 DESC";

void rebuild(const QSqlDatabase& db)
{
    const QString conversionRow = QStringLiteral("是借货转销售");
    const QHash<qint64, LendRow> lends = lendRows(db);
    const QHash<qint64, qint64> converted = conversionLends(db, conversionRow);

    RowWriter rows(db, Sql::scalar(db, QStringLiteral("SELECT COALESCE(max(rowid), 0) FROM spch")).toLongLong());
    QString key;   // the unit being read, folded
    Unit unit;
    QList<Event> events;
    QStringList undecided;
    const auto flush = [&] {
        if (!events.isEmpty() && writeUnit(rows, events, unit, lends) == Written::Undecided)
            undecided << (unit.exists ? unit.serial : events.constFirst().serial);
        unit = Unit{};
        events.clear();
    };
    QSqlQuery q = Sql::query(db, QString::fromUtf8(PiecesCte) + QString::fromUtf8(ScanSelect), piecesBinds());
    while (q.next()) {
        const QString serial = q.value(0).toString();
        const QString k = folded(serial);
        if (k != key) {
            flush();
            key = k;
        }
        if (q.value(1).toInt() == 0) {
            if (!unit.exists)
                unit = {true, q.value(2).toInt() == 1, serial, folded(q.value(8).toString()), folded(q.value(9).toString()),
                        q.value(6).toLongLong()};
            continue;
        }
        Event e;
        e.move = Move(q.value(2).toInt());
        e.gl = q.value(3).toString();
        e.number = q.value(4).toString();
        e.date = q.value(5).toString();
        e.day = dayOf(e.date);
        e.counter = counterOf(e.number);
        e.row = q.value(6).toLongLong();
        e.piece = q.value(7).toInt();
        e.serial = serial;
        e.product = folded(q.value(8).toString());
        e.from = folded(q.value(9).toString());
        e.to = folded(q.value(10).toString());
        switch (e.move) {
        case Move::Lend:
            e.lend = folded(e.number);
            e.listed = true;
            e.from.clear();
            break;
        case Move::GiveBack:
            e.from.clear();
            e.lendRow = q.value(11).toLongLong();
            break;
        case Move::Conversion:
            e.from.clear();
            e.lendRow = converted.value(q.value(11).toLongLong());
            break;
        default:
            break;
        }
        events.append(e);
    }
    q.finish();
    flush();
    rows.finish();
    for (const QString& text : std::as_const(undecided))
        Sql::exec(db, QStringLiteral("INSERT OR IGNORE INTO spchwd (ch1) VALUES (?)"), {text});
}
}

void rebuildUnitHistory(const QSqlDatabase& db)
{
    // The history and the texts it leaves undecided (run alone, the step may find neither table).
    for (const QString& name : {QStringLiteral("spchyd"), UndecidedSerials::Table}) {
        const Schema::Table& t = definition(name);
        if (!Sql::tableExists(db, t.name))
            Sql::exec(db, Schema::createTableSql(t));
        for (const QString& sql : Schema::createIndexSql(t))
            Sql::exec(db, sql);
        Sql::exec(db, QStringLiteral("DELETE FROM ") + Schema::quoted(t.name));
    }
    HistoryRebuild::rebuild(db);
}

// Step 7: every history row names its unit (chid) and keeps what the unit was before the move.
// Until then a rename renamed the unit's rows, so the rows of one text (regardless of case) are one
// phone's, bought again after a return to the supplier included: they name the unit carrying the
// text (the row unitOf() picks), else, for a phone gone, the row its last move kept while no unit
// holds it and no other phone took it, else a row above every unit's. What the unit was before each
// move follows from the moves before it in posting order, each document's line giving the
// warehouse; before the first, from what the move takes (a sale a unit in stock where it sold it).
// The texts the documents wrote come back to the rows a rename renamed. Each row's text and what
// its unit was before are written through the history's row writer (core/UnitHistory), as the
// postings write them; the units' rows are named a text at a time, one statement each.
namespace HistoryFill {

enum State { Unknown = -3, Gone = -2, Created = -1, Sold = 0, InStock = 1, Lent = 2 };

void nameUnits(const QSqlDatabase& db)
{
    Sql::exec(db, QStringLiteral(
        "UPDATE spchyd SET chid = (SELECT s.rowid FROM spch s WHERE s.ch1 = spchyd.ch1 "
        "ORDER BY (s.sl = 1) DESC, s.rowid DESC LIMIT 1) WHERE EXISTS (SELECT 1 FROM spch s WHERE s.ch1 = spchyd.ch1)"));
    qint64 fresh = Sql::scalar(db, QStringLiteral("SELECT max(COALESCE((SELECT max(rowid) FROM spch), 0), "
                                                  "COALESCE((SELECT max(chid) FROM spchyd), 0))")).toLongLong();
    // The phones gone, each by its last row: the last taken first keeps its row.
    QSqlQuery q = Sql::query(db, QStringLiteral(
        "SELECT h.ch1, h.chid FROM spchyd h WHERE NOT EXISTS (SELECT 1 FROM spch s WHERE s.ch1 = h.ch1) "
        "AND h.id = (SELECT max(m.id) FROM spchyd m WHERE m.ch1 = h.ch1) ORDER BY h.id DESC"));
    QList<std::pair<QString, qint64>> gone;
    QSet<qint64> taken;
    while (q.next()) {
        const qint64 kept = q.value(1).isNull() ? 0 : q.value(1).toLongLong();
        const bool free = kept > 0 && !taken.contains(kept)
                          && !Sql::exists(db, QStringLiteral("SELECT 1 FROM spch WHERE rowid = ?"), {kept});
        const qint64 row = free ? kept : ++fresh;
        taken.insert(row);
        gone.append({q.value(0).toString(), row});
    }
    q.finish();
    for (const auto& [text, row] : gone)
        Sql::exec(db, QStringLiteral("UPDATE spchyd SET chid = ? WHERE ch1 = ?"), {row, text});
}

// A rename renamed the unit's rows too: a row whose document does not list its text gets back the
// text the document's line wrote, the first of the document's serials of the unit's product that
// none of the document's rows keeps. A lend row lists only the units it still has out: its rows
// keep their text.
void restoreTexts(const QSqlDatabase& db)
{
    Sql::exec(db, QStringLiteral("DROP TABLE IF EXISTS temp.fill_pieces"));
    Sql::exec(db, QStringLiteral("CREATE TEMP TABLE fill_pieces (gl TEXT, lsh TEXT COLLATE NOCASE, "
                                 "product TEXT COLLATE NOCASE, serial TEXT COLLATE NOCASE, r INTEGER, n INTEGER)"));
    Sql::exec(db, QString::fromUtf8(HistoryRebuild::PiecesCte)
                      + QStringLiteral("INSERT INTO temp.fill_pieces SELECT gl, lsh, p, serial, r, n FROM pieces "
                                       "WHERE serial <> ''"),
              HistoryRebuild::piecesBinds());
    Sql::exec(db, QStringLiteral("CREATE INDEX temp.fill_pieces_document ON fill_pieces (lsh, gl, serial)"));
    QSqlQuery q = Sql::query(db, QStringLiteral(
        "SELECT h.id, h.gl, h.lsh, s.spbianhao FROM spchyd h LEFT JOIN spch s ON s.rowid = h.chid "
        "WHERE h.gl <> 'khjiehuo' AND NOT EXISTS (SELECT 1 FROM temp.fill_pieces p "
        "WHERE p.lsh = h.lsh AND p.gl = h.gl AND p.serial = h.ch1) ORDER BY h.id"));
    QList<QVariantList> unlisted;
    while (q.next())
        unlisted.append({q.value(0), q.value(1), q.value(2), q.value(3)});
    q.finish();
    static const QString candidate = QStringLiteral(
        "SELECT p.serial FROM temp.fill_pieces p WHERE p.lsh = ? AND p.gl = ? AND (? IS NULL OR p.product = ?) "
        "AND NOT EXISTS (SELECT 1 FROM spchyd o WHERE o.lsh = p.lsh AND o.gl = p.gl AND o.ch1 = p.serial) "
        "ORDER BY p.r, p.n LIMIT 1");
    for (const QVariantList& row : unlisted) {
        const QVariant text = Sql::scalar(db, candidate, {row[2], row[1], row[3], row[3]});
        if (text.isValid())
            UnitHistory::setText(db, row[0].toLongLong(), text.toString());
    }
    Sql::exec(db, QStringLiteral("DROP TABLE temp.fill_pieces"));
}

// Each row with its document's warehouse (the line that lists the text, else any), the source of a
// transfer, whether a sale is a conversion, a loan row a lend, a purchase's day, the unit's day.
QString lineColumn(const char* column, const char* table, const char* number)
{
    const QString own = QStringLiteral("SELECT c.%1 FROM %2 c WHERE c.%3 = h.lsh")
                            .arg(QLatin1String(column), QLatin1String(table), QLatin1String(number));
    return QStringLiteral("COALESCE((%1 AND instr(upper(c.ch1), upper(h.ch1)) > 0 LIMIT 1), (%1 LIMIT 1))").arg(own);
}
QString rowsSql()
{
    return QStringLiteral(
        "SELECT h.id, h.chid, h.gl, CASE h.gl WHEN 'jh' THEN %1 WHEN 'yewuzhu' THEN %2 WHEN 'th' THEN %3 "
        "  WHEN 'gsth' THEN %4 WHEN 'diaoboz' THEN %5 WHEN 'khjiehuo' THEN %6 END, "
        "  CASE h.gl WHEN 'diaoboz' THEN %7 END, "
        "  h.gl = 'yewuzhu' AND EXISTS (SELECT 1 FROM yewuzhu z WHERE z.liushuihao = h.lsh AND z.sfpf = ?), "
        "  h.gl = 'khjiehuo' AND EXISTS (SELECT 1 FROM khjiehuo c WHERE c.bianhao = h.lsh AND c.jh = 'j'), "
        "  CASE h.gl WHEN 'jh' THEN (SELECT j.riqi FROM jh j WHERE j.liushuihao = h.lsh) END, "
        "  (SELECT s.rq FROM spch s WHERE s.rowid = h.chid) "
        "FROM spchyd h WHERE h.chid IS NOT NULL ORDER BY h.chid, h.id")
        .arg(lineColumn("ckbianhao", "jhc", "liushuihao"), lineColumn("ckbianhao", "yewuc", "liushuihao"),
             lineColumn("ckbianhao", "thc", "liushuihao"), lineColumn("ckbianhao", "gsthc", "liushuihao"),
             lineColumn("ckbianhao1", "diaoboc", "liushuihao"), lineColumn("ckbianhao", "khjiehuo", "bianhao"),
             lineColumn("ckbianhao0", "diaoboc", "liushuihao"));
}

struct Row {
    qint64 id = 0;
    QString gl, warehouse, source;
    bool conversion = false, lend = false;
    QVariant bought, unitDay;
};

// What the unit was before each of its moves, in order.
void replay(const QSqlDatabase& db, const QList<Row>& rows)
{
    const bool bought = std::any_of(rows.cbegin(), rows.cend(), [](const Row& r) { return r.gl == QLatin1String("jh"); });
    int state = Unknown;
    QString warehouse;
    // A unit older than its documents: the day its row keeps, unless a purchase later wrote it.
    QVariant received = bought || rows.isEmpty() ? QVariant() : rows.constFirst().unitDay;
    for (const Row& r : rows) {
        const bool purchase = r.gl == QLatin1String("jh");
        const bool sale = r.gl == QLatin1String("yewuzhu");
        const bool back = r.gl == QLatin1String("th");
        const bool loan = r.gl == QLatin1String("khjiehuo");
        if (purchase) {
            state = Created;
        } else if (state == Unknown || state == Gone) {
            // Before the first move kept: what the move takes.
            if ((sale && r.conversion) || (loan && !r.lend))
                state = Lent;
            else if (back)
                state = Sold;
            else
                state = InStock;
            warehouse = back || (loan && !r.lend) ? QString() : (r.gl == QLatin1String("diaoboz") ? r.source : r.warehouse);
        }
        UnitHistory::setBefore(db, r.id, {UnitHistory::State(state), warehouse, DateUtil::dateFromDb(received)});
        // After the move.
        if (purchase) {
            state = InStock;
            warehouse = r.warehouse;
            received = r.bought;
        } else if (sale) {
            state = Sold;
            if (!r.conversion && !r.warehouse.isEmpty())
                warehouse = r.warehouse;
        } else if (back) {
            state = InStock;
            warehouse = r.warehouse;
        } else if (r.gl == QLatin1String("gsth")) {
            state = Gone;
        } else if (r.gl == QLatin1String("diaoboz")) {
            warehouse = r.warehouse;
        } else if (loan && r.lend) {
            state = Lent;
        } else if (loan) {
            state = InStock;
            warehouse = r.warehouse;
        }
    }
}

void fill(const QSqlDatabase& db)
{
    nameUnits(db);
    restoreTexts(db);
    QSqlQuery q = Sql::query(db, rowsSql(), {QStringLiteral("借货转销售")});
    QList<Row> unit;
    qint64 current = 0;
    while (q.next()) {
        const qint64 chid = q.value(1).toLongLong();
        if (chid != current) {
            replay(db, unit);
            unit.clear();
            current = chid;
        }
        unit.append({q.value(0).toLongLong(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString(),
                     q.value(5).toBool(), q.value(6).toBool(), q.value(7), q.value(8)});
    }
    q.finish();
    replay(db, unit);
}
}

void fillUnitHistory(const QSqlDatabase& db)
{
    // A kept copy brought up by the numbered steps alone may lack the columns.
    const Schema::Table& t = definition(QStringLiteral("spchyd"));
    for (const QString& column : {QStringLiteral("chid"), QStringLiteral("qck"), QStringLiteral("qzt"), QStringLiteral("qrq")})
        if (!Sql::columnExists(db, t.name, column))
            Sql::exec(db, Schema::addColumnSql(t, *t.column(column)));
    for (const QString& sql : Schema::createIndexSql(t))
        Sql::exec(db, sql);
    HistoryFill::fill(db);
}

// A sale's open arrears (djzhuangtai) are kept in fen, as its ledger row states its arrears; a
// sale saved before kept four places (9.5095 repaid 9.51 left -0.0005). Brought to the fen as
// the sale would hold them now: its arrears in fen less what was repaid in fen (the arrears less
// the open amount). A value already in fen stays as it is.
void openArrearsInFen(const QSqlDatabase& db)
{
    QList<std::pair<qint64, Money>> fixed;
    QSqlQuery q = Sql::query(db, QStringLiteral("SELECT rowid, COALESCE(qkjine, 0), djzhuangtai FROM yewuzhu "
                                                "WHERE djzhuangtai <> round(djzhuangtai, 2)"));
    while (q.next()) {
        const Money arrears = Money::fromVariant(q.value(1));
        const Money open = Money::fromVariant(q.value(2));
        const Money inFen = arrears.rounded(2) - (arrears - open).rounded(2);
        if (inFen != open)
            fixed.append({q.value(0).toLongLong(), inFen});
    }
    q.finish();
    for (const auto& [row, open] : fixed)
        Sql::exec(db, QStringLiteral("UPDATE yewuzhu SET djzhuangtai = ? WHERE rowid = ?"), {open.toDb(), row});
}

// Step 9: the date index of each line table the business report sums holds the product and the
// warehouse too, so a period's lines are read by their date alone. The narrower index it replaces
// goes; the wider one is made from the table's declaration.
void widenLineDateIndexes(const QSqlDatabase& db)
{
    const struct {
        const char* table;
        const char* narrower;
    } lines[] = {{"yewuc", "ix_yewuc_xsrq_shuliang_xjjine_avgprice_tcds"}, {"thc", "ix_thc_thrq_shuliang_xjjine_avgprice_tcds"},
                 {"jhc", "ix_jhc_jhrq_shuliang_xjjine"}, {"gsthc", "ix_gsthc_rq_shuliang_xjjine"}};
    for (const auto& l : lines) {
        Sql::exec(db, QStringLiteral("DROP INDEX IF EXISTS ") + Schema::quoted(QLatin1String(l.narrower)));
        for (const QString& sql : Schema::createIndexSql(definition(QLatin1String(l.table))))
            Sql::exec(db, sql);
    }
}

constexpr NumberedStep kNumberedSteps[] = {
    {2, [](const QSqlDatabase& db) {
         for (const QString& sql : SalesTotals::createSql())
             Sql::exec(db, sql);
         SalesTotals::rebuild(db);
     }},
    {3, [](const QSqlDatabase& db) { Sql::exec(db, SalesTotals::coveringIndexSql()); }},
    {4, rebuildUnitHistory},
    // The day totals count the lines with a cost (a group without one shows no gross profit):
    // made again from the lines. A file whose totals step 2 made already has the count.
    {5, [](const QSqlDatabase& db) {
         if (Sql::columnExists(db, SalesTotals::table(), QStringLiteral("nc")))
             return;
         for (const QString& sql : SalesTotals::dropTriggerSql())
             Sql::exec(db, sql);
         Sql::exec(db, QStringLiteral("DROP TABLE IF EXISTS tjxsri"));
         for (const QString& sql : SalesTotals::createSql())
             Sql::exec(db, sql);
         SalesTotals::rebuild(db);
     }},
    // The unit history keeps each unit's spch rowid (chid), so a delete can give a removed unit
    // its own row back; the rows written before hold none.
    {6, [](const QSqlDatabase& db) {
         if (!Sql::columnExists(db, QStringLiteral("spchyd"), QStringLiteral("chid")))
             Sql::exec(db, QStringLiteral("ALTER TABLE spchyd ADD COLUMN chid INTEGER"));
     }},
    {7, fillUnitHistory},
    {8, openArrearsInFen},
    {9, widenLineDateIndexes},
    // The serial texts an upgrade could not give a history (spchwd): a file that came to version 9
    // before the table was defined gets it, empty (what its own rebuild decided stays as it is).
    {10, [](const QSqlDatabase& db) {
         const Schema::Table& t = definition(UndecidedSerials::Table);
         if (!Sql::tableExists(db, t.name))
             Sql::exec(db, Schema::createTableSql(t));
         for (const QString& sql : Schema::createIndexSql(t))
             Sql::exec(db, sql);
     }},
};
constexpr bool stepsInOrder()
{
    int last = 1;
    for (const NumberedStep& step : kNumberedSteps) {
        if (step.version <= last)
            return false;
        last = step.version;
    }
    return last == Schema::CurrentVersion;
}
static_assert(stepsInOrder(), "the numbered steps in rising order, the last one bringing the current version");
}

int SchemaUpgrade::runNumberedSteps(const QSqlDatabase& db)
{
    int done = 0;
    const int from = Schema::storedVersion(db);
    for (const NumberedStep& step : kNumberedSteps) {
        if (from >= step.version)
            continue;
        step.run(db);
        Sql::exec(db, QStringLiteral("PRAGMA user_version=%1").arg(step.version));
        ++done;
    }
    return done;
}

void SchemaUpgrade::dropUnitHistory(const QSqlDatabase& db)
{
    const Database::OlderFileWrites settingBack;
    Transaction t(db);
    for (const QString& table : {QStringLiteral("spchyd"), UndecidedSerials::Table})
        if (Sql::tableExists(db, table))
            Sql::exec(db, QStringLiteral("DELETE FROM ") + Schema::quoted(table));
    Sql::exec(db, QStringLiteral("PRAGMA user_version=3"));
    t.commit();
}

SchemaUpgrade::SchemaUpgrade() : m_db(dm().db()), m_settings(dm().settings()) {}

SchemaUpgrade::SchemaUpgrade(const QSqlDatabase& db) : m_db(db), m_settings(dm().settings()) {}

void SchemaUpgrade::upgradeFileAt(const QString& path, const LogSink& sink)
{
    const QString name = QStringLiteral("txl_upgrade_%1").arg(quintptr(QThread::currentThreadId()));
    struct Closed {
        QString name;
        ~Closed() { Database::close(name); }
    } closed{name};
    SchemaUpgrade(Database::openExisting(path, name)).upgradeFile(sink);
}

void SchemaUpgrade::write(const QString& line)
{
    m_log << line;
    if (m_sink)
        m_sink(line);
}

void SchemaUpgrade::run(const LogSink& sink)
{
    upgradeFile(sink);
    finish(sink);
}

void SchemaUpgrade::upgradeFile(const LogSink& sink)
{
    m_sink = sink;
    m_log.clear();
    write(startLine());
    try {
        const Database::OlderFileWrites upgrading;
        Transaction t(m_db);
        // An older file without a version is brought to the first by the steps that test first.
        const int version = Schema::storedVersion(m_db);
        m_tables = Schema::existingTables(m_db);
        bool categoriesCreated = false;
        createLaterTables(categoriesCreated);
        createOtherTables();
        addLaterColumns(0, kSpColumnsEnd);
        addLaterColumns(kSpColumnsEnd, kLineColumnsEnd);
        addLaterColumns(kLineColumnsEnd, kAllColumnsEnd);
        addOtherColumns();
        addRights(true);
        if (categoriesCreated)
            convertCategories();
        fixSalesHeaderColumns();
        fillEmptyTexts();
        addRights(false);
        seedReceiptLayout();
        createIndexes();
        reportSerialTexts();
        if (version < 1)
            Sql::exec(m_db, QStringLiteral("PRAGMA user_version=1"));
        runNumberedSteps(m_db);
        Schema::stampVersion(m_db);
        t.commit();
    } catch (...) {
        write(rolledBackLine());
        throw;
    }
}

void SchemaUpgrade::finish(const LogSink& sink)
{
    m_sink = sink;
    writeSettings();
    write(endLine());
}

void SchemaUpgrade::createLaterTables(bool& categoriesCreated)
{
    for (const AddedTable& added : kAddedTables) {
        const QString name = QString::fromUtf8(added.name);
        if (m_tables.contains(name.toLower()))
            continue;
        // Created as that version made it; the columns added later follow in their own step.
        Schema::Table t = definition(name);
        t.columns.removeIf([&](const Schema::Column& c) { return isAddedColumn(name, c.name); });
        Sql::exec(m_db, Schema::createTableSql(t));
        m_tables << name.toLower();
        if (name == QLatin1String("spfl"))
            categoriesCreated = true;
        write(QString::fromUtf8(added.logLine));
    }
}

void SchemaUpgrade::createOtherTables()
{
    for (const Schema::Table& t : Schema::tables()) {
        if (m_tables.contains(t.name.toLower()))
            continue;
        Sql::exec(m_db, Schema::createTableSql(t));
        m_tables << t.name.toLower();
        write(QStringLiteral("添加数据表 %1").arg(t.name));
    }
}

void SchemaUpgrade::addLaterColumns(int from, int to)
{
    for (int i = from; i < to; ++i) {
        const AddedColumn& added = kAddedColumns[i];
        const QString table = QString::fromUtf8(added.table);
        const QString column = QString::fromUtf8(added.column);
        const QStringList present = Schema::existingColumns(m_db, table);
        if (present.contains(column, Qt::CaseInsensitive))
            continue;
        const Schema::Table& t = definition(table);
        Sql::exec(m_db, Schema::addColumnSql(t, *t.column(column)));
        if (added.update)
            Sql::exec(m_db, QString::fromUtf8(added.update));
        write(QString::fromUtf8(added.logLine));
    }
}

void SchemaUpgrade::addOtherColumns()
{
    for (const Schema::Table& t : Schema::tables()) {
        const QStringList present = Schema::existingColumns(m_db, t.name);
        for (const Schema::Column& c : t.columns) {
            if (present.contains(c.name, Qt::CaseInsensitive))
                continue;
            Sql::exec(m_db, Schema::addColumnSql(t, c));
            write(QStringLiteral("添加字段 %1.%2").arg(t.name, c.name));
        }
    }
}

void SchemaUpgrade::addRights(bool byKey)
{
    // The rights tree's rows an older file may lack (Right::added), in the order they are added.
    QList<const Schema::Right*> rights;
    for (const Schema::Right& r : Schema::rightsTree())
        if (r.added > 0 && r.byName != byKey)
            rights << &r;
    std::sort(rights.begin(), rights.end(), [](const Schema::Right* a, const Schema::Right* b) { return a->added < b->added; });
    for (const Schema::Right* r : rights) {
        const bool present =
            byKey ? Sql::exists(m_db, QStringLiteral("SELECT 1 FROM pass WHERE compass = ?"), {r->key})
                  : Sql::exists(m_db, QStringLiteral("SELECT 1 FROM pass WHERE name = ?"), {r->name});
        if (!present)
            Sql::exec(m_db, QStringLiteral("INSERT INTO pass (pid, name, compass, beizhu) VALUES (?, ?, ?, ?)"),
                      {r->pid, r->name, r->key, r->key});
    }
}

void SchemaUpgrade::convertCategories()
{
    // Products without a type get no category: an unnamed root would be an empty node.
    QStringList types;
    QSqlQuery q = Sql::query(
        m_db, QStringLiteral("SELECT DISTINCT leixing FROM sp WHERE leixing IS NOT NULL AND leixing <> ''"));
    while (q.next())
        types << q.value(0).toString();
    q.finish();
    if (types.isEmpty())
        return;
    try {
        for (const QString& type : types) {
            const QString key = NextRecordCode(m_db, QStringLiteral("S"));
            Sql::exec(m_db, QStringLiteral("INSERT INTO spfl (keyid, parentid, CataName) VALUES (?, '', ?)"),
                      {key, type});
            Sql::exec(m_db, QStringLiteral("UPDATE sp SET spfl = ? WHERE leixing = ?"), {key, type});
        }
    } catch (...) {
        write(conversionFailedLine());
        throw;
    }
    write(conversionOkLine());
}

void SchemaUpgrade::fixSalesHeaderColumns()
{
    // The money type of this column is part of the current schema already.
    Sql::exec(m_db, QStringLiteral("UPDATE yewuzhu SET djzhuangtai = 0 WHERE djzhuangtai IS NULL"));
}

void SchemaUpgrade::fillEmptyTexts()
{
    for (const TextColumn& c : kEmptyTexts)
        Sql::exec(m_db, QStringLiteral("UPDATE %1 SET %2 = '' WHERE %2 IS NULL")
                            .arg(QLatin1String(c.table), QLatin1String(c.column)));
}

void SchemaUpgrade::seedReceiptLayout()
{
    if (!Sql::exists(m_db, QStringLiteral("SELECT 1 FROM Pos_Setting")))
        Schema::insertReceiptLayout(m_db);
}

void SchemaUpgrade::createIndexes()
{
    for (const Schema::Table& t : Schema::tables()) {
        for (const Schema::Index& index : t.indexes) {
            Schema::Table one = t;
            one.indexes = {index};
            const QString sql = Schema::createIndexSql(one).constFirst();
            if (!index.unique) {
                Sql::exec(m_db, sql);
                continue;
            }
            // Older data may hold a value twice: the unique index fails alone and the upgrade goes
            // on with a plain index of the same columns, so lookups stay fast. Once the rows are put
            // right, a later run builds the unique index and drops the plain one.
            Schema::Index plain = index;
            plain.unique = false;
            plain.name += QStringLiteral("_plain");
            // A database made before the index became unique holds a plain one of the same name,
            // which CREATE ... IF NOT EXISTS would leave as it is.
            if (Sql::exists(m_db, QStringLiteral("SELECT 1 FROM pragma_index_list(?) WHERE name = ? AND \"unique\" = 0"),
                            {t.name, index.name}))
                Sql::exec(m_db, QStringLiteral("DROP INDEX %1").arg(Schema::quoted(index.name)));
            try {
                Sql::exec(m_db, sql);
                Sql::exec(m_db, QStringLiteral("DROP INDEX IF EXISTS %1").arg(Schema::quoted(plain.name)));
            } catch (const DbError&) {
                one.indexes = {plain};
                Sql::exec(m_db, Schema::createIndexSql(one).constFirst());
                write(QStringLiteral("数据表 %1 的 %2 有重复值，未建立唯一索引")
                          .arg(t.name, index.columns.join(QLatin1Char(','))));
            }
        }
    }
}

namespace {
// A text as the log shows it: each control, separator and format character written out (\n, \r,
// \t, \0, \xHH, \uHHHH); a full-width form shows as it is.
QString visible(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (c.isSurrogate() || SerialText::isOneLine(QString(c))) {
            out += c;
            continue;
        }
        switch (c.unicode()) {
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        case 0: out += QStringLiteral("\\0"); break;
        default:
            out += c.unicode() < 0x100 ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                                       : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        }
    }
    return out;
}

// Whether a list of serials would read the text as two or more: a line break or another control
// character than a tab inside.
bool splitsLines(const QString& text)
{
    for (const QChar c : text) {
        const QChar::Category k = c.category();
        if ((k == QChar::Other_Control && c != QLatin1Char('\t')) || k == QChar::Separator_Line
            || k == QChar::Separator_Paragraph)
            return true;
    }
    return false;
}

// The rows whose text may hold a character the serial rule does not read as it is (GLOB over a
// class of them, and NUL, which no pattern holds), each read again against the rule itself
// (SerialText). A line list is separated by CR and LF, which the class then leaves out.
QString notInOneFormPattern(bool lineBreaks)
{
    static const QString ranges = [] {
        QString out;
        auto add = [&out](char32_t from, char32_t to) {
            out += QStringView(QChar::fromUcs4(from)).toString();
            if (to != from)
                out += QLatin1Char('-') + QStringView(QChar::fromUcs4(to)).toString();
        };
        std::optional<char32_t> runFrom;
        char32_t last = 0;
        for (char32_t c = 1; c <= 0x10FFFF; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            const bool odd = !SerialText::isInOneForm(c) && c != U'\n' && c != U'\r';
            if (odd && !runFrom)
                runFrom = c;
            if (!odd && runFrom) {
                add(*runFrom, last);
                runFrom.reset();
            }
            if (odd)
                last = c;
        }
        if (runFrom)
            add(*runFrom, last);
        return out;
    }();
    return QStringLiteral("*[") + ranges + (lineBreaks ? QStringLiteral("\n\r") : QString()) + QStringLiteral("]*");
}
const char* const HoldsControls = "(%1 GLOB ? OR instr(CAST(%1 AS BLOB), x'00') > 0)";

// Why the serial rule reads a stored text differently, in the log's words; empty when it does not.
QString differenceOf(const QString& text)
{
    if (SerialText::isOneForm(text))
        return {};
    if (splitsLines(text))
        return QStringLiteral("含有换行符或其他控制字符，单据会把它当作多个串号");
    if (!SerialText::isOneLine(text))
        return QStringLiteral("含有制表符或不可见的格式字符，无法照样输入或扫描");
    return QStringLiteral("含有全角字符或全角空格，输入和扫描都读作“%1”").arg(SerialText::oneForm(text));
}
}

void SchemaUpgrade::reportSerialTexts()
{
    // A unit's text: one line in its one form (core/SerialText). Read through a line list a line
    // break would make it two serials or more; a tab, a format character or a full-width form would
    // stand beside a text it looks like, read at every door as another. Reported, never changed:
    // the lookups find such a unit whichever form is typed, and the clerk renames it.
    QSqlQuery units = Sql::query(m_db,
                                 QStringLiteral("SELECT ch1, spbianhao, ckbianhao, COALESCE(sl, 0) FROM spch WHERE ")
                                     + QString::fromLatin1(HoldsControls).arg(QStringLiteral("ch1"))
                                     + QStringLiteral(" ORDER BY rowid"),
                                 {notInOneFormPattern(true)});
    QStringList lines;
    while (units.next()) {
        const QString text = units.value(0).toString();
        const QString difference = differenceOf(text);
        if (difference.isEmpty())
            continue;
        lines << QStringLiteral("串号“%1”（商品 %2，仓库 %3，%4）%5，请核对改正")
                     .arg(visible(text), units.value(1).toString(), units.value(2).toString(),
                          units.value(3).toInt() == 1 ? QStringLiteral("在库") : QStringLiteral("不在库"),
                          difference);
    }
    units.finish();
    // A document line's serials, one a line.
    const struct {
        const char* table;
        const char* number;
    } lists[] = {{"jhc", "liushuihao"},   {"yewuc", "liushuihao"},   {"thc", "liushuihao"},
                 {"gsthc", "liushuihao"}, {"diaoboc", "liushuihao"}, {"khjiehuo", "bianhao"}};
    for (const auto& l : lists) {
        const QString table = QString::fromLatin1(l.table);
        if (!Sql::tableExists(m_db, table))
            continue;
        QSqlQuery q = Sql::query(m_db,
                                 QStringLiteral("SELECT %1, ch1 FROM %2 WHERE ").arg(QLatin1String(l.number), table)
                                     + QString::fromLatin1(HoldsControls).arg(QStringLiteral("ch1"))
                                     + QStringLiteral(" ORDER BY rowid"),
                                 {notInOneFormPattern(false)});
        while (q.next()) {
            static const QRegularExpression lineBreak(QStringLiteral("[\r\n]"));
            for (const QString& piece : q.value(1).toString().split(lineBreak)) {
                const QString serial = piece.trimmed();
                if (serial.isEmpty() || SerialText::isOneForm(serial))
                    continue;
                if (splitsLines(serial))
                    lines << QStringLiteral("单据 %1 的串号“%2”含有控制字符，请核对改正")
                                 .arg(q.value(0).toString(), visible(serial));
                else
                    lines << QStringLiteral("单据 %1 的串号“%2”%3，请核对改正")
                                 .arg(q.value(0).toString(), visible(serial), differenceOf(serial));
            }
        }
    }
    for (const QString& line : std::as_const(lines))
        write(line);
}

void SchemaUpgrade::writeSettings()
{
    const bool ok = m_settings.writeString(QStringLiteral("sp"), QStringLiteral("pfjia"), QStringLiteral("批发价1"))
                    && m_settings.writeString(QStringLiteral("sp"), QStringLiteral("pfjia2"), QStringLiteral("批发价2"))
                    && m_settings.writeString(QStringLiteral("sp"), QStringLiteral("pfjia3"), QStringLiteral("批发价3"))
                    && m_settings.writeString(QStringLiteral("sp"), QStringLiteral("pfjia4"), QStringLiteral("批发价4"))
                    && m_settings.writeString(QStringLiteral("sjk"), QStringLiteral("zhengjianlx"),
                                              QStringLiteral("批发客户类型"))
                    && m_settings.writeBool(QStringLiteral("othertreeview"), QStringLiteral("tree2"), true);
    if (!ok)
        throw AppError(QStringLiteral("数据库已升级，但设置文件无法写入：%1").arg(m_settings.path()));
}
