#include "UnitHistoryRebuild.h"

#include "DateUtil.h"
#include "NoCase.h"
#include "Sql.h"
#include "UndecidedSerials.h"
#include "UnitHistory.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <iterator>
#include <limits>
#include <numeric>
#include <optional>
#include <tuple>

namespace UnitHistoryRebuild {
namespace {
// The unit history (spchyd) of a file that did not keep it, rebuilt from the documents it holds.
// Purchases, sales (the loan conversions' among them), customer returns, returns to a supplier,
// transfers and the loan rows are the documents that move units; a line lists the serials it moved
// (a lend row those it still has out, a give-back row those it brought back).
//
// A document's number does not tell the order it was posted in: a form draws its number when it
// opens. So each unit's documents are put in the order that keeps their dates (a later day never
// before an earlier one; documents of one day in any order), could have happened and leaves the
// unit as it stands: a purchase brings it in, a sale takes it out of the warehouse it is in, a
// return brings a sold unit back, a transfer takes it from where it is, a return to the supplier
// ends it, a lend takes it out and its give-back or conversion follows. Documents of one table
// alike in what they do go in the order their lines were written (posting order). Where more than
// one order fits, only the numbers of one day would choose: the text is undecided. So is a text no
// unit carries whose documents share a day (or one has none): it ends gone by its return to the
// supplier, or it left under a rename, which the file does not tell, so where it stands is no
// witness of their order. A rename left the texts the documents wrote, so where only an order
// against the dates would fit, the documents may well be another phone's, or this phone's under
// another text: such an order is a guess that could make one phone two. A text no order so decided
// explains gets no history and is kept as undecided (UndecidedSerials): a delete that reads a unit
// by it is refused. (The search tries the documents in the order of the file, date then number,
// which only makes it quick: an order it finds is the only one.)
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

    // What the search found: the one order that explains the unit, or that none does, or that
    // more than one does (their dates leave documents of one day in either order, and only their
    // numbers would choose).
    enum class Found { One, None, Several };

    // The events in the one order that explains the unit (order() after One).
    Found find()
    {
        const bool bought = std::any_of(m_events.cbegin(), m_events.cend(),
                                        [](const Event& e) { return e.move == Move::Purchase; });
        // A unit its purchases do not explain (or that has none) may have come in before the
        // file's documents, or under a document cleared since: it starts in stock, somewhere.
        if (m_events.size() > MaxDocuments)
            return Found::None;
        for (const State& start : {State{}, State{State::InStock, {}, {}, {}}}) {
            if (start.where == State::Gone && !bought && !m_events.isEmpty())
                continue;
            m_pos.fill(0, m_classes.size());
            m_order.clear();
            m_failed.clear();
            m_found = 0;
            search(start, NoDay);
            // A search cut short after the first order cannot tell there is no second.
            if (m_found > 1 || (m_found == 1 && m_nodes > NodeBudget))
                return Found::Several;
            if (m_found == 1)
                return Found::One;
            if (m_nodes > NodeBudget)
                return Found::None;
        }
        return Found::None;
    }
    const QList<int>& order() const { return m_first; }

    // A serial text on more lines than any unit's life holds (a placeholder typed on every line)
    // is no unit's.
    static constexpr int MaxDocuments = 1000;

private:
    static constexpr int NodeBudget = 20000;

    // Whether e may come next, after documents up to the day `reached` (NoDay: none yet): a later
    // day never goes before an earlier one. Documents of one day, and one without a day, may come
    // in any order: their numbers were drawn as their forms opened.
    static bool mayFollow(const Event& e, qint64 reached) { return e.day == NoDay || reached == NoDay || e.day >= reached; }
    static qint64 after(const Event& e, qint64 reached) { return e.day == NoDay ? reached : e.day; }

    QByteArray keyOf(const State& s, qint64 reached) const
    {
        QByteArray key = QByteArray::number(reached) + ';';
        for (int p : m_pos)
            key += QByteArray::number(p) + ',';
        key += QByteArray::number(int(s.where)) + '\n' + s.product.toUtf8() + '\n' + s.warehouse.toUtf8() + '\n'
               + s.lend.toUtf8();
        return key;
    }

    // Depth first, until a second order is found (true) or every order is seen. A position no
    // order goes on from is remembered.
    bool search(const State& s, qint64 reached)
    {
        if (m_order.size() == m_events.size()) {
            if (!standsAs(s, m_unit, m_listedBy))
                return false;
            if (m_found++ == 0)
                m_first = m_order;
            return m_found > 1;
        }
        if (++m_nodes > NodeBudget)
            return false;
        const QByteArray key = keyOf(s, reached);
        if (!m_failed.isEmpty() && m_failed.contains(key))
            return false;
        const int foundBefore = m_found;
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
            const bool done = search(*next, after(m_events[e], reached));
            m_order.removeLast();
            --m_pos[c];
            if (done)
                return true;
            if (m_nodes > NodeBudget)
                return false;
        }
        if (m_found == foundBefore)
            m_failed.insert(key);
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
    QList<int> m_first;
    int m_found = 0;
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

// The history rows, written many to a statement (UnitHistory::Appender). Each names its unit: its
// row, or for a unit gone (returned to the supplier) a row above every unit's, its own while it is
// gone.
class RowWriter {
public:
    RowWriter(const QSqlDatabase& db, qint64 lastRow) : m_rows(db), m_lastRow(lastRow) {}
    qint64 freshRow() { return ++m_lastRow; }
    void add(const QString& serial, const QString& gl, const QString& number, qint64 unitRow)
    {
        m_rows.add(serial, gl, number, unitRow);
    }
    void finish() { m_rows.finish(); }

private:
    UnitHistory::Appender m_rows;
    qint64 m_lastRow = 0;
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
    // A text no unit carries ends gone, by a return to the supplier, or it left under a rename,
    // which the file does not tell: the unit's state after its last document is no witness then,
    // and documents of one day (or one without a day) would be ordered by their numbers alone.
    if (!unit.exists && unique.size() > 1) {
        QSet<qint64> days;
        for (const Event& e : unique) {
            if (e.day == NoDay || days.contains(e.day))
                return Written::Undecided;
            days.insert(e.day);
        }
    }
    Ordering whole(unique, unit, listedBy);
    Ordering::Found found = whole.find();
    QList<int> order = whole.order();
    if (found == Ordering::Found::None && unit.exists) {
        // A phone bought under the text of a unit renamed since (the rename left the documents'
        // texts): its documents are those from a later purchase on, the earlier ones the renamed
        // unit's. The longest such run that explains it, split where the dates alone part it
        // (every document before the purchase of an earlier day).
        QList<int> byFile(unique.size());
        std::iota(byFile.begin(), byFile.end(), 0);
        std::sort(byFile.begin(), byFile.end(), [&](int a, int b) { return inFileOrder(unique[a], unique[b]); });
        const bool dated = std::none_of(unique.cbegin(), unique.cend(), [](const Event& e) { return e.day == NoDay; });
        for (qsizetype from = 1; dated && from < byFile.size() && found == Ordering::Found::None; ++from) {
            const Event& purchase = unique[byFile[from]];
            if (purchase.move != Move::Purchase || unique[byFile[from - 1]].day >= purchase.day)
                continue;
            QList<Event> later;
            QStringList laterListed;
            for (qsizetype i = from; i < byFile.size(); ++i) {
                const Event& e = unique[byFile[i]];
                later.append(e);
                if (e.listed && fits(e.product, unit.product))
                    laterListed << e.lend;
            }
            Ordering run(later, unit, laterListed);
            found = run.find();
            if (found == Ordering::Found::One) {
                order = run.order();
                unique = later;
            }
        }
    }
    if (found != Ordering::Found::One)
        return Written::Undecided;
    const qint64 unitRow = unit.exists ? unit.row : rows.freshRow();
    for (int i : order) {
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
        UndecidedSerials::mark(db, text);
}
}

// A file that kept the history by text (until version 7): a rename renamed the unit's rows, so the
// rows of one text (regardless of case) are one phone's, bought again after a return to the
// supplier included. Every row names its unit (chid): the unit carrying the text (the row unitOf()
// picks), else, for a phone gone, the row its last move kept while no unit holds it and no other
// phone took it, else a row above every unit's. The texts the documents wrote come back to the rows
// a rename renamed (a text a document leaves open is undecided). What the unit was before each move
// follows from the moves before it in posting order, each document's line giving the warehouse;
// before the first, from what the move takes (a sale a unit in stock where it sold it). Every row is
// written through the history's row writer (core/UnitHistory), as the postings write them.
namespace HistoryFill {

enum State { Unknown = -3, Gone = -2, Created = -1, Sold = 0, InStock = 1, Lent = 2 };

void nameUnits(const QSqlDatabase& db)
{
    UnitHistory::nameCarriedUnits(db);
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
        UnitHistory::nameUnitOfText(db, text, row);
}

// A rename renamed the unit's rows too: a row whose document does not list its text gets back the
// text the document's line wrote, the one serial of the document that none of its rows keeps: of
// the unit's product where the unit stands and the document has such a serial, else of any product
// (a phone gone tells no product; one bought back as another product wrote another product's line
// before). A row its document leaves more than one such text for keeps its text, and the
// document's texts no row keeps are undecided (UndecidedSerials): a delete reading a unit by one
// is refused. A lend row lists only the units it still has out: its rows keep their text.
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
    // The document's serials no row of it keeps (two at most: one is the text, two leave it open).
    const auto unkept = [&db](const QVariant& number, const QVariant& table, const QVariant& product) {
        static const QString any = QStringLiteral(
            "SELECT p.serial FROM temp.fill_pieces p WHERE p.lsh = ? AND p.gl = ? "
            "AND NOT EXISTS (SELECT 1 FROM spchyd o WHERE o.lsh = p.lsh AND o.gl = p.gl AND o.ch1 = p.serial) "
            "ORDER BY p.r, p.n LIMIT 2");
        static const QString ofProduct = QStringLiteral(
            "SELECT p.serial FROM temp.fill_pieces p WHERE p.lsh = ? AND p.gl = ? AND p.product = ? "
            "AND NOT EXISTS (SELECT 1 FROM spchyd o WHERE o.lsh = p.lsh AND o.gl = p.gl AND o.ch1 = p.serial) "
            "ORDER BY p.r, p.n LIMIT 2");
        QList<QVariantList> found;
        if (!product.isNull())
            found = Sql::rows(db, ofProduct, {number, table, product});
        return found.isEmpty() ? Sql::rows(db, any, {number, table}) : found;
    };
    // Again while a pass brings a text back: a row the document left two texts for may have one
    // left once another row took its own.
    for (bool progress = true; progress && !unlisted.isEmpty();) {
        progress = false;
        for (qsizetype i = 0; i < unlisted.size();) {
            const QVariantList& row = unlisted[i];
            const QList<QVariantList> texts = unkept(row[2], row[1], row[3]);
            if (texts.size() != 1) {
                ++i;
                continue;
            }
            UnitHistory::setText(db, row[0].toLongLong(), texts.constFirst().value(0).toString());
            unlisted.removeAt(i);
            progress = true;
        }
    }
    QSet<QString> documents;
    for (const QVariantList& row : std::as_const(unlisted)) {
        const QString document = row[1].toString() + QLatin1Char('\n') + row[2].toString();
        if (documents.contains(document))
            continue;
        documents.insert(document);
        static const QString open = QStringLiteral(
            "SELECT p.serial FROM temp.fill_pieces p WHERE p.lsh = ? AND p.gl = ? "
            "AND NOT EXISTS (SELECT 1 FROM spchyd o WHERE o.lsh = p.lsh AND o.gl = p.gl AND o.ch1 = p.serial)");
        for (const QVariantList& text : Sql::rows(db, open, {row[2], row[1]}))
            UndecidedSerials::mark(db, text.value(0).toString());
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
}

void fromDocuments(const QSqlDatabase& db) { HistoryRebuild::rebuild(db); }

void fillKeptRows(const QSqlDatabase& db) { HistoryFill::fill(db); }
}
