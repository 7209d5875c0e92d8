#include "ShopCheck.h"

#include "core/AppError.h"
#include "core/MoneyInput.h"
#include "core/SchemaTotals.h"
#include "core/Sql.h"
#include "documents/DocumentKinds.h"
#include "finance/MoneyLedger.h"
#include "finance/OtherMoney.h"
#include "finance/Payments.h"
#include "sales/SaleDraft.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace ShopCheck {
namespace {
// Each query lists offending rows (at most a few are reported).
void listRows(const QSqlDatabase& db, QStringList& out, const QString& what, const QString& sql,
              const QVariantList& binds = {})
{
    QSqlQuery q = Sql::query(db, sql + QStringLiteral(" LIMIT 5"), binds);
    while (q.next()) {
        QStringList cells;
        for (int i = 0; q.value(i).isValid(); ++i)
            cells << q.value(i).toString();
        out << what + QStringLiteral(": ") + cells.join(QLatin1Char(' '));
    }
}

// "NOT EXISTS (a header of any of the kinds numbered as column)"; true when no kind qualifies.
QString underNoHeader(const QList<const Documents::Kind*>& kinds, const QString& column)
{
    QStringList parts;
    for (const Documents::Kind* k : kinds)
        parts << QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 h WHERE h.%2 = r.%3)")
                     .arg(k->headerTable, k->numberColumn, column);
    return parts.isEmpty() ? QStringLiteral("1") : parts.join(QStringLiteral(" AND "));
}

// The party ledger of a money kind's party, and what the checker calls it.
QString ledgerOf(MoneyLedger::Party party)
{
    return party == MoneyLedger::Party::Customer ? QStringLiteral("khhk") : QStringLiteral("gyhk");
}
QString ledgerName(MoneyLedger::Party party)
{
    return party == MoneyLedger::Party::Customer ? QStringLiteral("customer ledger") : QStringLiteral("supplier ledger");
}

// The sales summary's day totals (a file of the schema that keeps them) are what the lines give,
// every count included (the lines with a cost decide whether a group shows a gross profit): "+" a
// row kept that the lines do not give, "-" a row the lines give that is not kept.
void salesDayTotals(const QSqlDatabase& db, QStringList& out)
{
    if (!Sql::tableExists(db, SalesTotals::table()))
        return;
    if (!Sql::columnExists(db, SalesTotals::table(), QStringLiteral("nc"))) {
        out << QStringLiteral("sales day totals without the count of lines with a cost (file not upgraded)");
        return;
    }
    if (!SalesTotals::kept(db))
        out << QStringLiteral("sales day totals without their triggers");
    const QString kept = QStringLiteral("SELECT %1 FROM %2").arg(SalesTotals::columns(), SalesTotals::table());
    const QString counted = QStringLiteral("SELECT * FROM (") + SalesTotals::fromLinesSql() + QLatin1Char(')');
    listRows(db, out, QStringLiteral("sales day totals differ from the lines (+ kept, - counted: kind, key, no key, day, half, "
                                     "quantity, amount, cost, quantities, amounts, lines with a cost, lines)"),
             QStringLiteral("SELECT '+', * FROM (%1 EXCEPT %2) UNION ALL SELECT '-', * FROM (%2 EXCEPT %1)").arg(kept, counted));
}

// How each kind's postings move stock and units, from its descriptor: the tables, number and
// serial columns are the descriptor's; what it does not say (the direction, which rows of a shared
// table are the kind's) is given here per kind. The switch has no default, so a new kind does not
// build until the checker follows it; a kind whose descriptor moves stock or lists units without
// a flow here is reported.
struct UnitSource {
    static constexpr int NoState = -2;
    QString sql;           // number, product, warehouse, serial list
    int step = 0;          // each unit's effect on the units in stock of that warehouse
    int state = NoState;   // where the document leaves it (1 in stock, 0 out, -1 gone); NoState:
                           // not the document's result (a transfer's or give-back's source side)
    bool anyWarehouse = false;   // out of stock wherever it stood (a lend, a conversion)
    int mark = 0;          // sold once more (+1: a sale, a lend) or brought back (-1: a customer return)
    QString gl;            // the document as the unit history names it (its header table)
};
struct Flow {
    QStringList stock;     // SELECT product, warehouse, signed quantity
    QList<UnitSource> units;
};

const QString kConversion = QStringLiteral("'借货转销售'");
const QString kConversionRow = QStringLiteral("'是借货转销售'");

Flow flowOf(const Documents::Kind& k)
{
    using Documents::KindId;
    Flow f;
    const QString& n = k.numberColumn;
    const QString all = QStringLiteral("1");
    // Lines of the kind's line table: their quantities, and the units their serial column lists.
    const auto quantities = [&](const QString& sign, const QString& where) {
        f.stock << QStringLiteral("SELECT spbianhao, ckbianhao, %1shuliang FROM %2 WHERE %3").arg(sign, k.lineTable, where);
    };
    const auto listed = [&](const QString& warehouse, const QString& where) {
        return QStringLiteral("SELECT %1, spbianhao, %2, %3 FROM %4 WHERE %3 <> '' AND %5")
            .arg(n, warehouse, k.serialColumn, k.lineTable, where);
    };
    // The loans' rows (one table for the three kinds) hold signed quantities: a lend's out, a
    // give-back's (negative) back. A lend row lists the units it still has out, a give-back row
    // those it brought back, which had left the warehouse of the lend row it settled (jhid).
    const QString lendRows = QStringLiteral("jh = 'j'");
    const auto giveBackRows = [](const QString& t) {
        return QStringLiteral("%1jh = 'h' AND COALESCE(%1wc, '') <> %2").arg(t, kConversionRow);
    };
    switch (k.id) {
    case KindId::Purchase:
        quantities({}, all);
        f.units << UnitSource{listed(QStringLiteral("ckbianhao"), all), 1, 1, false, 0, k.headerTable};
        break;
    case KindId::CustomerReturn:
        quantities({}, all);
        f.units << UnitSource{listed(QStringLiteral("ckbianhao"), all), 1, 1, false, -1, k.headerTable};
        break;
    case KindId::SupplierReturn:
        quantities(QStringLiteral("-"), all);
        f.units << UnitSource{listed(QStringLiteral("ckbianhao"), all), -1, -1, false, 0, k.headerTable};
        break;
    case KindId::Sale: {
        // Service goods keep no stock; a conversion's lines are the conversion's.
        const QString own = QStringLiteral("COALESCE(sfpf, '') <> %1").arg(kConversion);
        quantities(QStringLiteral("-"),
                   own + QStringLiteral(" AND spbianhao IN (SELECT bianhao FROM sp WHERE COALESCE(sfjkc, '') <> '否')"));
        f.units << UnitSource{listed(QStringLiteral("ckbianhao"), own), -1, 0, false, 1, k.headerTable};
        break;
    }
    case KindId::Transfer:
        f.stock << QStringLiteral("SELECT spbianhao, ckbianhao0, -shuliang FROM %1").arg(k.lineTable)
                << QStringLiteral("SELECT spbianhao, ckbianhao1, shuliang FROM %1").arg(k.lineTable);
        f.units << UnitSource{listed(QStringLiteral("ckbianhao0"), all), -1, UnitSource::NoState, false, 0, k.headerTable}
                << UnitSource{listed(QStringLiteral("ckbianhao1"), all), 1, 1, false, 0, k.headerTable};
        break;
    case KindId::AfterSalesRepair:
    case KindId::ProfessionalRepair:
        // Parts of goods that keep stock leave it; both kinds share the parts table.
        f.stock << QStringLiteral("SELECT spbianhao, ckbianhao, -shuliang FROM %1 WHERE COALESCE(sfjkc, '') <> '否' "
                                  "AND %2 IN (SELECT %2 FROM %3)").arg(k.sharedLineTable, n, k.headerTable);
        break;
    case KindId::PurchaseOrder:
    case KindId::CustomerOrder:
        break;
    case KindId::Lend:
        f.stock << QStringLiteral("SELECT spbianhao, ckbianhao, -shuliang FROM %1 WHERE %2").arg(k.headerTable, lendRows);
        f.units << UnitSource{QStringLiteral("SELECT %1, spbianhao, ckbianhao, ch1 FROM %2 WHERE %3 AND ch1 <> ''")
                                  .arg(n, k.headerTable, lendRows), -1, 0, true, 1, k.headerTable};
        break;
    case KindId::GiveBack:
        f.stock << QStringLiteral("SELECT spbianhao, ckbianhao, -shuliang FROM %1 WHERE %2").arg(k.headerTable, giveBackRows({}));
        f.units << UnitSource{QStringLiteral("SELECT %1, spbianhao, ckbianhao, ch1 FROM %2 WHERE %3 AND ch1 <> ''")
                                  .arg(n, k.headerTable, giveBackRows({})), 1, 1, false, 0, k.headerTable}
                << UnitSource{QStringLiteral("SELECT g.%1, g.spbianhao, COALESCE(l.ckbianhao, g.ckbianhao), g.ch1 FROM %2 g "
                                             "LEFT JOIN %2 l ON l.id = g.jhid WHERE %3 AND g.ch1 <> ''")
                                  .arg(n, k.headerTable, giveBackRows(QStringLiteral("g."))),
                              -1, UnitSource::NoState, false, 0, k.headerTable};
        break;
    case KindId::LoanConversion: {
        // It moves no stock: its units, out on loan, become sold where they stood, listed by the
        // lines of its sale (the sale kind's tables, under its number), no longer by the lend rows.
        const Documents::Kind& sale = Documents::of(KindId::Sale);
        f.units << UnitSource{QStringLiteral("SELECT %1, spbianhao, ckbianhao, %2 FROM %3 WHERE %2 <> '' AND sfpf = %4")
                                  .arg(sale.numberColumn, sale.serialColumn, sale.lineTable, kConversion),
                              -1, 0, true, 1, sale.headerTable};
        break;
    }
    }
    return f;
}

// The serials every document lists, one row each, in a table of the connection's temporary
// database (on disk, so a shop of millions of units is compared by SQL in bounded memory), and
// each unit's last recorded move (by the unit's row, with the text the document wrote): both
// dropped again when the check ends.
class SerialTables {
public:
    explicit SerialTables(const QSqlDatabase& db, QStringList& out) : m_db(db)
    {
        drop();
        Sql::exec(db, QStringLiteral("CREATE TEMP TABLE shopcheck_units (serial TEXT COLLATE NOCASE, gl TEXT, "
                                     "lsh TEXT COLLATE NOCASE, product TEXT COLLATE NOCASE, warehouse TEXT COLLATE NOCASE, "
                                     "step INTEGER, state INTEGER, anyw INTEGER, mark INTEGER, lend INTEGER)"));
        Sql::exec(db, QStringLiteral("SAVEPOINT shopcheck"));
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral("INSERT INTO temp.shopcheck_units VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (const Documents::Kind* k : Documents::all()) {
            const Flow f = flowOf(*k);
            if (k->movesStock != !f.stock.isEmpty())
                out << QStringLiteral("the checker follows the stock of %1 otherwise than its descriptor says").arg(k->name);
            if (!k->serialColumn.isEmpty() && f.units.isEmpty())
                out << QStringLiteral("the checker does not follow the units %1 lists").arg(k->name);
            for (const UnitSource& u : f.units) {
                QSqlQuery q = Sql::query(db, u.sql);
                while (q.next())
                    for (const QString& serial : splitSerials(q.value(3).toString())) {
                        const QVariantList row{serial, u.gl, q.value(0), q.value(1), q.value(2), u.step,
                                               u.state == UnitSource::NoState ? QVariant() : QVariant(u.state),
                                               int(u.anyWarehouse), u.mark, int(k->id == Documents::KindId::Lend)};
                        for (int i = 0; i < row.size(); ++i)
                            insert.bindValue(i, row[i]);
                        if (!insert.exec())
                            throw DbError(insert.lastError().text());
                    }
            }
        }
        insert.finish();
        Sql::exec(db, QStringLiteral("CREATE INDEX temp.shopcheck_units_serial ON shopcheck_units (serial, gl, lsh)"));
        Sql::exec(db, QStringLiteral("CREATE INDEX temp.shopcheck_units_document ON shopcheck_units (gl, lsh)"));
        // The row of the highest id of each unit: its last move.
        Sql::exec(db, QStringLiteral("CREATE TEMP TABLE shopcheck_last (chid INTEGER PRIMARY KEY, serial TEXT COLLATE NOCASE, "
                                     "gl TEXT, lsh TEXT COLLATE NOCASE)"));
        if (Sql::tableExists(db, QStringLiteral("spchyd")))
            Sql::exec(db, QStringLiteral("INSERT INTO temp.shopcheck_last SELECT chid, ch1, gl, lsh FROM "
                                         "(SELECT chid, ch1, gl, lsh, max(id) FROM spchyd WHERE chid IS NOT NULL GROUP BY chid)"));
        Sql::exec(db, QStringLiteral("RELEASE shopcheck"));
    }
    ~SerialTables() { drop(); }
    SerialTables(const SerialTables&) = delete;
    SerialTables& operator=(const SerialTables&) = delete;

private:
    void drop()
    {
        Sql::exec(m_db, QStringLiteral("DROP TABLE IF EXISTS temp.shopcheck_units"));
        Sql::exec(m_db, QStringLiteral("DROP TABLE IF EXISTS temp.shopcheck_last"));
    }
    QSqlDatabase m_db;
};

// Each unit stands as the last document that moved it left it: a purchase, a customer return, a
// transfer (its target) or a give-back in stock in the line's warehouse; a sale out of stock from
// the line's warehouse (a loan conversion's wherever it stood, as it never moved it) and not lent;
// a lend out of stock and still listed by the lend row; a return to the supplier gone. The history
// names the unit by its row, whatever its text is now, and keeps the text the document wrote: a
// unit whose last move names a document that does not list that text is wrong, unless the upgrade
// left a text the document lists for none of its rows undecided (the fill of a file that kept its
// history under each unit's text now could not tell two renamed units of one document apart). A lend row is the
// list of what is still out, read by its text when given back or converted: it lists the unit's
// text now (a conversion's delete after a rename puts it back so). A unit without any
// recorded move (older than the history: opening stock of an upgraded file) is judged by its own
// rows: it is wrong where a document lists its text for no other unit (every posting writes the
// history with the unit), unless the upgrade left its text undecided (no order of its documents
// keeping their dates explained it: its deletes are refused); a line whose text another unit's
// history claims is that unit's (a phone renamed away from the text the line wrote, this unit
// renamed onto it since), and one no document lists was renamed before the history was kept.
void unitHistory(const QSqlDatabase& db, QStringList& out)
{
    int wrong = 0;
    const auto report = [&](const QString& line) {
        if (++wrong <= 5)
            out << line;
    };
    QSqlQuery q = Sql::query(db, QStringLiteral(
        "SELECT x.ch1, x.spbianhao, x.ckbianhao, x.sl, x.gl, x.lsh, e.product, e.warehouse, e.state, e.anyw, x.listed, "
        "  x.moved FROM ("
        "  SELECT s.ch1, s.spbianhao, s.ckbianhao, COALESCE(s.sl, 0) sl, l.gl, l.lsh, l.serial moved, "
        "    COALESCE((SELECT e.rowid FROM temp.shopcheck_units e WHERE e.serial = l.serial AND e.gl = l.gl "
        "     AND e.lsh = l.lsh AND e.state IS NOT NULL AND e.lend = 0 LIMIT 1), "
        "     (SELECT e.rowid FROM temp.shopcheck_units e WHERE e.serial = s.ch1 AND e.gl = l.gl AND e.lsh = l.lsh "
        "     AND e.state IS NOT NULL AND e.lend = 1 LIMIT 1)) eid, "
        "    l.chid IS NOT NULL OR (EXISTS (SELECT 1 FROM temp.shopcheck_units c WHERE c.serial = s.ch1 "
        "     AND NOT EXISTS (SELECT 1 FROM spchyd h WHERE h.ch1 = c.serial AND h.gl = c.gl AND h.lsh = c.lsh "
        "     AND h.chid IS NOT NULL AND h.chid <> s.rowid)) "
        "     AND NOT EXISTS (SELECT 1 FROM spchwd w WHERE w.ch1 = s.ch1)) listed "
        "  FROM spch s LEFT JOIN temp.shopcheck_last l ON l.chid = s.rowid) x "
        "LEFT JOIN temp.shopcheck_units e ON e.rowid = x.eid"));
    while (q.next() && wrong <= 5) {
        const QString serial = q.value(0).toString();
        if (q.value(4).isNull()) {
            if (q.value(10).toBool())
                report(QStringLiteral("unit without a recorded move: %1").arg(serial));
            continue;
        }
        const QString gl = q.value(4).toString();
        const QString number = q.value(5).toString();
        if (q.value(6).isNull()) {
            // Unless the upgrade could not give the row back the text its document wrote (a file
            // that kept its history under each unit's text now, two units of the document renamed
            // since) and left the texts the document lists for no row undecided.
            static const QString undecided = QStringLiteral(
                "SELECT 1 FROM temp.shopcheck_units e JOIN spchwd w ON w.ch1 = e.serial WHERE e.gl = ? AND e.lsh = ? "
                "AND NOT EXISTS (SELECT 1 FROM spchyd h WHERE h.gl = e.gl AND h.lsh = e.lsh AND h.ch1 = e.serial)");
            if (!Sql::exists(db, undecided, {gl, number}))
                report(QStringLiteral("unit's last move names a document that does not list it: %1 %2 %3 (as %4)")
                           .arg(serial, gl, number, q.value(11).toString()));
            continue;
        }
        const int state = q.value(8).toInt();
        const bool inStock = q.value(3).toInt() == 1;
        const QString product = q.value(1).toString();
        const QString warehouse = q.value(2).toString();
        if (state < 0 || (state == 1) != inStock || product.compare(q.value(6).toString(), Qt::CaseInsensitive) != 0
            || (!q.value(9).toBool() && warehouse.compare(q.value(7).toString(), Qt::CaseInsensitive) != 0))
            report(QStringLiteral("unit differs from its last document (serial, document, product, warehouse, in stock): "
                                  "%1 %2 %3 %4 %5 %6")
                       .arg(serial, number, product, warehouse)
                       .arg(inStock)
                       .arg(state < 0 ? QStringLiteral("(returned to the supplier)") : QString()));
    }
    q.finish();
    // A unit whose last move leaves it in the serial table is there, under its own row.
    listRows(db, out, QStringLiteral("unit of a recorded move missing"), QStringLiteral(
        "SELECT l.serial, l.gl, l.lsh FROM temp.shopcheck_last l WHERE NOT EXISTS (SELECT 1 FROM spch s WHERE s.rowid = l.chid) "
        "AND NOT EXISTS (SELECT 1 FROM temp.shopcheck_units e WHERE e.serial = l.serial AND e.gl = l.gl AND e.lsh = l.lsh "
        "AND e.state = -1)"));
    // A phone is one unit: no unit that left (its last move a return to the supplier) stands in
    // the serial table again under its text beside its own history.
    listRows(db, out, QStringLiteral("unit returned to the supplier stands again under another row (serial, return, row)"),
             QStringLiteral(
        "SELECT l.serial, l.lsh, s.rowid FROM temp.shopcheck_last l JOIN spch s ON s.ch1 = l.serial "
        "WHERE s.rowid <> l.chid AND NOT EXISTS (SELECT 1 FROM spch o WHERE o.rowid = l.chid) "
        "AND EXISTS (SELECT 1 FROM temp.shopcheck_units e WHERE e.serial = l.serial AND e.gl = l.gl AND e.lsh = l.lsh "
        "AND e.state = -1)"));
    // Each unit a lend row lists as still out is on loan: out of stock, the lend its last move.
    listRows(db, out, QStringLiteral("lend row lists a unit that is not on loan from it (lend, serial, out of stock, last move)"),
             QStringLiteral(
        "SELECT c.lsh, c.serial, COALESCE(s.sl, 1) = 0, COALESCE(l.lsh, '') FROM temp.shopcheck_units c "
        "LEFT JOIN spch s ON s.ch1 = c.serial LEFT JOIN temp.shopcheck_last l ON l.chid = s.rowid "
        "WHERE c.lend = 1 AND NOT (COALESCE(s.sl, 1) = 0 AND l.gl = c.gl AND l.lsh = c.lsh)"));
}

// The opening stock and the parties' opening balances as rows of temporary tables, dropped
// again when the check ends.
class OpeningTables {
public:
    OpeningTables(const QSqlDatabase& db, const Openings& openings) : m_db(db)
    {
        drop();
        Sql::exec(db, QStringLiteral("CREATE TEMP TABLE shopcheck_openings (product TEXT COLLATE NOCASE, "
                                     "warehouse TEXT COLLATE NOCASE, quantity REAL)"));
        for (const Openings::Stock& o : openings.stock)
            Sql::exec(db, QStringLiteral("INSERT INTO temp.shopcheck_openings VALUES (?, ?, ?)"),
                      {o.product, o.warehouse, o.quantity});
        Sql::exec(db, QStringLiteral("CREATE TEMP TABLE shopcheck_party_openings (tbl TEXT, code TEXT COLLATE NOCASE, "
                                     "col TEXT, amount REAL)"));
        for (const Openings::Party& o : openings.parties)
            Sql::exec(db, QStringLiteral("INSERT INTO temp.shopcheck_party_openings VALUES (?, ?, ?, ?)"),
                      {o.table, o.code, o.column, o.amount.toDb()});
    }
    ~OpeningTables() { drop(); }
    OpeningTables(const OpeningTables&) = delete;
    OpeningTables& operator=(const OpeningTables&) = delete;

private:
    void drop()
    {
        Sql::exec(m_db, QStringLiteral("DROP TABLE IF EXISTS temp.shopcheck_openings"));
        Sql::exec(m_db, QStringLiteral("DROP TABLE IF EXISTS temp.shopcheck_party_openings"));
    }
    QSqlDatabase m_db;
};

// Each party's net position (arrears less credit) is its opening balance (typed into its dialog:
// arrears, qiankuanje, less credit, yucunje; the openings' party rows, temp.shopcheck_party_openings)
// plus what its ledger rows raised, to the ten-thousandth (each row states its amount in fen and
// its balance moved by exactly that; the balance rule only nets the two columns), and neither
// column is negative. A row raises the arrears (a document's arrears, a payment by the shop) or
// the credit (a document's credit, a payment by the party, a repayment of a sale); a row of any
// other kind, or of a party that is gone, moved nothing the checker can follow.
void partyBalances(const QSqlDatabase& db, QStringList& out)
{
    using MoneyLedger::Party;
    const QVariantList raising{MoneyLedger::ArrearsUp, Payments::operationText(Payments::Direction::ShopPays),
                               MoneyLedger::CreditUp, Payments::operationText(Payments::Direction::PartyPays),
                               Payments::RepaymentOperation};
    for (const Party party : {Party::Customer, Party::Supplier}) {
        const QString ledger = ledgerOf(party);
        const QString table = party == Party::Customer ? QStringLiteral("khinfo") : QStringLiteral("gy");
        const QString name = party == Party::Customer ? QStringLiteral("customer") : QStringLiteral("supplier");
        listRows(db, out, name + QStringLiteral(" balance differs from its ledger rows and opening "
                                                 "(party, arrears, credit, opening's net, rows' net)"),
                 QStringLiteral(
            "WITH r AS (SELECT khbianhao k, sum(CASE WHEN leixing IN (?, ?) THEN jine ELSE -jine END) n FROM %1 "
            "  WHERE leixing IN (?, ?, ?, ?, ?) GROUP BY khbianhao), "
            "o AS (SELECT code k, sum(CASE col WHEN 'qiankuanje' THEN amount WHEN 'yucunje' THEN -amount ELSE 0 END) n "
            "  FROM temp.shopcheck_party_openings WHERE tbl = ? GROUP BY code) "
            "SELECT p.bianhao, COALESCE(p.qiankuanje, 0), COALESCE(p.yucunje, 0), COALESCE(o.n, 0), COALESCE(r.n, 0) "
            "FROM %2 p LEFT JOIN r ON r.k = p.bianhao LEFT JOIN o ON o.k = p.bianhao "
            "WHERE COALESCE(p.qiankuanje, 0) < 0 OR COALESCE(p.yucunje, 0) < 0 "
            "OR round(COALESCE(p.qiankuanje, 0) - COALESCE(p.yucunje, 0) - COALESCE(o.n, 0) - COALESCE(r.n, 0), 4) <> 0")
                     .arg(ledger, table),
                 QVariantList{raising[0], raising[1]} + raising + QVariantList{table});
        listRows(db, out, ledgerName(party) + QStringLiteral(" row of no kind or no party (row, party, kind)"), QStringLiteral(
            "SELECT id, khbianhao, leixing FROM %1 WHERE COALESCE(leixing, '') NOT IN (?, ?, ?, ?, ?) "
            "OR NOT EXISTS (SELECT 1 FROM %2 p WHERE p.bianhao = khbianhao)").arg(ledger, table), raising);
    }
}

// A sale's open arrears (djzhuangtai) are in fen: its own ledger row's arrears (a credit row
// counts negative; a loan conversion's sale has none) less the repayments its history names
// (sfshangchuan: each "<day>还款<amount as typed>", booked in fen); and each customer's repayment
// rows are what the histories of its sales name. The own rows are read by SQL; only the sales with
// a history or an open amount that differs are read here.
void openArrears(const QSqlDatabase& db, QStringList& out)
{
    static const QRegularExpression entry(QStringLiteral("\\d{4}-\\d{1,2}-\\d{1,2}还款"));
    QHash<QString, Money> repaidByHistory;   // by customer
    int wrong = 0;
    QSqlQuery q = Sql::query(db, QStringLiteral(
        "WITH own AS (SELECT caozuo, sum(CASE WHEN leixing = ? THEN jine ELSE -jine END) a FROM khhk "
        "  WHERE leixing IN (?, ?) AND COALESCE(caozuo, '') <> '' GROUP BY caozuo) "
        "SELECT h.liushuihao, h.khbianhao, COALESCE(h.djzhuangtai, 0), COALESCE(own.a, 0), COALESCE(h.sfshangchuan, '') "
        "FROM yewuzhu h LEFT JOIN own ON own.caozuo = h.liushuihao "
        "WHERE COALESCE(h.sfshangchuan, '') <> '' OR round(COALESCE(h.djzhuangtai, 0) - COALESCE(own.a, 0), 4) <> 0"),
        {MoneyLedger::ArrearsUp, MoneyLedger::ArrearsUp, MoneyLedger::CreditUp});
    while (q.next()) {
        const QString number = q.value(0).toString();
        const Money open = Money::fromVariant(q.value(2));
        Money repaid;
        bool readable = true;
        const QString history = q.value(4).toString();
        QStringList amounts = history.split(entry);
        if (!amounts.isEmpty() && amounts.first().trimmed().isEmpty())
            amounts.removeFirst();
        else if (!history.isEmpty())
            readable = false;
        for (const QString& typed : std::as_const(amounts)) {
            const std::optional<Money> m = MoneyInput::read(typed);
            readable = readable && m.has_value();
            if (m)
                repaid += MoneyLedger::inFen(*m);
        }
        repaidByHistory[q.value(1).toString().toUpper()] += repaid;
        const Money expected = Money::fromVariant(q.value(3)) - repaid;
        if ((!readable || open != expected || open.rounded(2) != open) && ++wrong <= 5)
            out << QStringLiteral("sale's open arrears differ from its ledger row less its repayments "
                                  "(sale, open, own row, repaid by its history%1): %2 %3 %4 %5")
                       .arg(readable ? QString() : QStringLiteral(", unreadable"), number, open.toString(4),
                            Money::fromVariant(q.value(3)).toString(), repaid.toString());
    }
    q.finish();
    QSqlQuery rows = Sql::query(db, QStringLiteral("SELECT khbianhao, sum(jine) FROM khhk WHERE leixing = ? GROUP BY khbianhao"),
                                {Payments::RepaymentOperation});
    QHash<QString, Money> repaidByRows;
    while (rows.next())
        repaidByRows[rows.value(0).toString().toUpper()] += Money::fromVariant(rows.value(1));
    rows.finish();
    QStringList customers = repaidByRows.keys() + repaidByHistory.keys();
    customers.removeDuplicates();
    customers.sort();
    int differ = 0;
    for (const QString& c : std::as_const(customers))
        if (repaidByRows.value(c) != repaidByHistory.value(c) && ++differ <= 5)
            out << QStringLiteral("customer's repayment rows differ from its sales' repayment histories (customer, rows, histories): "
                                  "%1 %2 %3").arg(c, repaidByRows.value(c).toString(), repaidByHistory.value(c).toString());
}
}

QStringList problems(const QSqlDatabase& db, const Openings& openings)
{
    QStringList out;
    const QString integrity = Sql::scalar(db, QStringLiteral("PRAGMA integrity_check")).toString();
    if (integrity != QStringLiteral("ok"))
        return {QStringLiteral("integrity_check: ") + integrity};

    // Documents, kind by kind: no line, journal row, ledger row or points row without its header;
    // no header without its lines (unless the kind may be saved without) or its journal row;
    // header quantity equal to its lines'.
    for (const Documents::Kind* k : Documents::all()) {
        const QString& h = k->headerTable;
        const QString& n = k->numberColumn;
        if (!k->lineTable.isEmpty()) {
            const QString& l = k->lineTable;
            listRows(db, out, l + QStringLiteral(" without header"), QStringLiteral(
                "SELECT DISTINCT %3 FROM %1 c WHERE NOT EXISTS (SELECT 1 FROM %2 h WHERE h.%3 = c.%3)")
                .arg(l, h, n));
            const QString lines = QStringLiteral(
                "(SELECT round(sum(shuliang), 4) FROM %1 c WHERE c.%2 = h.%2)").arg(l, n);
            listRows(db, out, h + QStringLiteral(" without lines or with other quantities"),
                     k->mayHaveNoLines
                         ? QStringLiteral("SELECT h.%2, h.zshuliang, q FROM (SELECT h.*, %3 q FROM %1 h) h "
                                          "WHERE round(COALESCE(h.zshuliang, 0), 4) <> COALESCE(q, 0)").arg(h, n, lines)
                         : QStringLiteral("SELECT h.%2, h.zshuliang, q FROM (SELECT h.*, %3 q FROM %1 h) h "
                                          "WHERE q IS NULL OR round(h.zshuliang, 4) <> q").arg(h, n, lines));
        }
        if (!k->journalSource.isEmpty()) {
            listRows(db, out, h + QStringLiteral(" without journal row"), QStringLiteral(
                "SELECT %2 FROM %1 h WHERE (%3) AND NOT EXISTS (SELECT 1 FROM gsccmx m WHERE m.gl = ? AND m.lsh = h.%2)")
                .arg(h, n, k->settledWhen.isEmpty() ? QStringLiteral("1") : k->settledWhen), {k->journalSource});
            listRows(db, out, QStringLiteral("journal row without ") + h, QStringLiteral(
                "SELECT lsh FROM gsccmx r WHERE r.gl = ? AND %1").arg(underNoHeader({k}, QStringLiteral("lsh"))),
                {k->journalSource});
        }
    }
    for (const MoneyLedger::Party party : {MoneyLedger::Party::Customer, MoneyLedger::Party::Supplier}) {
        QList<const Documents::Kind*> kinds;
        for (const Documents::Kind* k : Documents::all())
            if (k->money && k->money->party == party)
                kinds << k;
        const QString ledger = ledgerOf(party);
        // payments on account and repayments name no document
        listRows(db, out, ledgerName(party) + QStringLiteral(" row without document"), QStringLiteral(
            "SELECT caozuo FROM %1 r WHERE COALESCE(caozuo, '') <> '' AND %2")
            .arg(ledger, underNoHeader(kinds, QStringLiteral("caozuo"))));
    }
    // Repairs: the parts lines (shared by both kinds) belong to a repaired or collected repair.
    listRows(db, out, QStringLiteral("spwxc without its repair"), QStringLiteral(
        "SELECT DISTINCT bianhao FROM spwxc c WHERE NOT EXISTS (SELECT 1 FROM spwx h WHERE h.bianhao = c.bianhao "
        "AND h.kb <> '送修') AND NOT EXISTS (SELECT 1 FROM wlspwx h WHERE h.bianhao = c.bianhao AND h.kb <> '送修')"));
    // Other income and expense: each entry with its one journal row (mx and lsh = the id, the
    // signed amount), no such journal row without its entry.
    for (const OtherMoney::Kind kind : {OtherMoney::Kind::Expense, OtherMoney::Kind::Income}) {
        const OtherMoney::Descriptor& d = OtherMoney::of(kind);
        listRows(db, out, d.table + QStringLiteral(" without its journal row"), QStringLiteral(
            "SELECT e.id FROM %1 e WHERE (SELECT count(*) FROM gsccmx m WHERE m.mx = ? AND m.lsh = CAST(e.id AS TEXT) "
            "AND round(m.jine, 2) = round(? * e.jine, 2)) <> 1").arg(d.table), {d.journalText, d.sign});
        listRows(db, out, QStringLiteral("journal row without ") + d.table, QStringLiteral(
            "SELECT lsh FROM gsccmx m WHERE m.mx = ? AND NOT EXISTS (SELECT 1 FROM %1 e WHERE CAST(e.id AS TEXT) = m.lsh)")
            .arg(d.table), {d.journalText});
    }

    // A points document has no number of its own.
    QList<const Documents::Kind*> pointed;
    for (const Documents::Kind* k : Documents::all())
        if (k->pointsRows)
            pointed << k;
    listRows(db, out, QStringLiteral("points row without document"), QStringLiteral(
        "SELECT djh FROM jfmx r WHERE COALESCE(djh, '') <> '' AND %1").arg(underNoHeader(pointed, QStringLiteral("djh"))));

    // Every serial the documents list, and each serial's last recorded move, by SQL over tables of
    // the temporary database.
    const SerialTables serials(db, out);

    // Serial marks: a unit is out of stock exactly when it was sold once more than it was
    // brought back, or is on loan (listed by a lend row as still out). Sales, customer returns and
    // the loans are the only documents that mark units. A document's serial is its unit's through
    // the document's history row of that text (a unit renamed since, put back by a delete, is out
    // under its new text while its sale lists the old one), else the unit carrying the text.
    const bool history = Sql::tableExists(db, QStringLiteral("spchyd"));
    const QString byHistory = history ? QStringLiteral("(SELECT min(h.chid) FROM spchyd h WHERE h.ch1 = u.serial "
                                                       "AND h.gl = u.gl AND h.lsh = u.lsh AND h.chid IS NOT NULL), ")
                                      : QString();
    // Each unit's marks summed into a table of their own with an index on the unit: joined to
    // every unit as a subquery, the planner walked all the marks for each unit (a full-size shop's
    // million units never finished).
    Sql::exec(db, QStringLiteral("DROP TABLE IF EXISTS temp.shopcheck_marks"));
    // Typed columns: a table made by CREATE … AS has none, and then the index is not used for
    // the join with the units' rowid.
    Sql::exec(db, QStringLiteral("CREATE TEMP TABLE shopcheck_marks (unit INTEGER, serial TEXT COLLATE NOCASE, m INTEGER)"));
    Sql::exec(db, QStringLiteral(
        "INSERT INTO temp.shopcheck_marks "
        "WITH e AS (SELECT u.serial, u.mark, COALESCE(%1(SELECT s.rowid FROM spch s WHERE s.ch1 = u.serial)) unit "
        "  FROM temp.shopcheck_units u WHERE u.mark <> 0) "
        "SELECT unit, min(serial) serial, sum(mark) m FROM e GROUP BY unit, CASE WHEN unit IS NULL THEN serial END")
                      .arg(byHistory));
    Sql::exec(db, QStringLiteral("CREATE INDEX temp.shopcheck_marks_unit ON shopcheck_marks (unit)"));
    listRows(db, out, QStringLiteral("serial marks (serial, in stock, sold times more than returned; in stock empty: no unit)"),
             QStringLiteral(
        "SELECT s.ch1, COALESCE(s.sl, 0), COALESCE(n.m, 0) FROM spch s LEFT JOIN temp.shopcheck_marks n ON n.unit = s.rowid "
        "WHERE COALESCE(n.m, 0) <> CASE WHEN COALESCE(s.sl, 0) = 0 THEN 1 ELSE 0 END "
        "UNION ALL SELECT n.serial, '', n.m FROM temp.shopcheck_marks n "
        "WHERE n.m <> 0 AND NOT EXISTS (SELECT 1 FROM spch s WHERE s.rowid = n.unit)"));
    Sql::exec(db, QStringLiteral("DROP TABLE temp.shopcheck_marks"));

    if (history)
        unitHistory(db, out);

    // The stock rule. Goods (sfjkc not "否", a product split into details left out: its split
    // writes no row) and every product with units: per product and warehouse, the stock equals
    // what moved it: the quantities the stored lines moved there (each kind's flow, flowOf), the
    // stocktakes' differences, the opening stock (the openings: the opening-stock dialog writes bare
    // stock rows), the counts made of bundles (a split or an assembly moves the bundle, its
    // components and every component row's count (chushi) together; the definition writes the
    // count its opening stock holds: a bundle's count, minus a component's units times the count of
    // every bundle it is in), and the units in stock less the units the documents moved (a unit
    // moved or made without its stock, or stock without its unit, shows). A product a bundle
    // definition names is compared over all its warehouses, as a definition's count is.
    const OpeningTables openingRows(db, openings);
    QStringList stockSources;
    for (const Documents::Kind* k : Documents::all())
        stockSources += flowOf(*k).stock;
    stockSources << QStringLiteral("SELECT spbianhao, ckbianhao, slcha FROM kcpd")
                 << QStringLiteral("SELECT product, warehouse, quantity FROM temp.shopcheck_openings");
    listRows(db, out, QStringLiteral("stock differs from what moved it (product, warehouse or * over all, stock, "
                                     "documents with counts and openings, made by bundles, units in stock, units moved)"),
             QStringLiteral("WITH moves(p, w, q) AS (") + stockSources.join(QStringLiteral(" UNION ALL ")) + QStringLiteral("), "
        "bundled AS (SELECT sp p FROM dbsp UNION SELECT spbianhao FROM dbsp), "
        "made(p, n) AS (SELECT sp, max(COALESCE(chushi, 0)) FROM dbsp GROUP BY sp "
        "  UNION ALL SELECT spbianhao, -COALESCE(spshuliang, 0) * COALESCE(chushi, 0) FROM dbsp), "
        "checked AS (SELECT bianhao p FROM sp WHERE COALESCE(sfjkc, '') <> '否' "
        "  AND bianhao NOT IN (SELECT spbianhao FROM cfptsp UNION SELECT sp FROM cfptsp) "
        "  UNION SELECT spbianhao FROM spch UNION SELECT product FROM temp.shopcheck_units), "
        "rows(p, w, s, q, n, u, m) AS ("
        "  SELECT spbianhao, ckbianhao, kcshuliang, 0, 0, 0, 0 FROM kc "
        "  UNION ALL SELECT p, w, 0, q, 0, 0, 0 FROM moves "
        "  UNION ALL SELECT p, '*', 0, 0, n, 0, 0 FROM made "
        "  UNION ALL SELECT spbianhao, ckbianhao, 0, 0, 0, COALESCE(sl, 0), 0 FROM spch "
        "  UNION ALL SELECT product, warehouse, 0, 0, 0, 0, step FROM temp.shopcheck_units) "
        "SELECT p, CASE WHEN p IN (SELECT p FROM bundled) THEN '*' ELSE w END at, round(sum(s), 4), round(sum(q), 4), "
        "round(sum(n), 4), sum(u), sum(m) FROM rows WHERE p IN (SELECT p FROM checked) GROUP BY p, at "
        "HAVING round(sum(s) - sum(q) - sum(n) - (sum(u) - sum(m)), 4) <> 0"));
    // The rows of a bundle agree on the count made.
    listRows(db, out, QStringLiteral("bundle rows disagree on the count made (bundle, least, most)"), QStringLiteral(
        "SELECT sp, min(COALESCE(chushi, 0)), max(COALESCE(chushi, 0)) FROM dbsp GROUP BY sp "
        "HAVING round(min(COALESCE(chushi, 0)) - max(COALESCE(chushi, 0)), 4) <> 0"));
    // A bundle moves by quantities alone: no unit of a product marked as one or named by a
    // definition (as bundle or component).
    listRows(db, out, QStringLiteral("unit of a bundle or a component (serial, product)"), QStringLiteral(
        "SELECT ch1, spbianhao FROM spch WHERE spbianhao IN (SELECT sp FROM dbsp UNION SELECT spbianhao FROM dbsp "
        "UNION SELECT bianhao FROM sp WHERE sfkb = ?)"), {QStringLiteral("是")});

    // Loans: a customer's loan balance of a product (jiehuo) is the sum of its loan rows (lends
    // out, give-backs and conversions back, negative); a conversion's sale has its conversion rows.
    listRows(db, out, QStringLiteral("loan balance differs from its rows (customer, product, balance, rows)"), QStringLiteral(
        "WITH r AS (SELECT khbianhao k, spbianhao p, sum(shuliang) q FROM khjiehuo GROUP BY 1, 2), "
        "b AS (SELECT khbianhao k, spbianhao p, sum(shuliang) q FROM jiehuo GROUP BY 1, 2), "
        "keys AS (SELECT k, p FROM r UNION SELECT k, p FROM b) "
        "SELECT keys.k, keys.p, COALESCE(b.q, 0), COALESCE(r.q, 0) FROM keys "
        "LEFT JOIN r ON r.k = keys.k AND r.p = keys.p LEFT JOIN b ON b.k = keys.k AND b.p = keys.p "
        "WHERE round(COALESCE(b.q, 0) - COALESCE(r.q, 0), 4) <> 0"));
    listRows(db, out, QStringLiteral("conversion sale without its loan rows"), QStringLiteral(
        "SELECT liushuihao FROM yewuzhu h WHERE sfpf = '借货转销售' AND NOT EXISTS "
        "(SELECT 1 FROM khjiehuo r WHERE r.bianhao = h.liushuihao AND r.wc = '是借货转销售')"));

    salesDayTotals(db, out);
    partyBalances(db, out);
    openArrears(db, out);

    // Accounts: opening balance plus the journal, to the ten-thousandth (a row states its amount
    // in fen and its account moves by exactly that); no journal row of an account that is gone.
    QHash<QString, Money> expected = openings.accounts;
    QHash<QString, Money> journalled;
    int unaccounted = 0;
    QSqlQuery journal = Sql::query(db, QStringLiteral("SELECT kahao, jine, gl, lsh FROM gsccmx"));
    while (journal.next()) {
        const QString account = journal.value(0).toString().trimmed().toUpper();
        const Money amount = Money::fromVariant(journal.value(1));
        // A row that moved no money may name no account (a repair collected with nothing paid).
        if (account.isEmpty()) {
            if (amount != Money() && ++unaccounted <= 5)
                out << QStringLiteral("journal row names no account: %1 %2 %3")
                           .arg(amount.toString(), journal.value(2).toString(), journal.value(3).toString());
            continue;
        }
        expected[account] += amount;
        journalled[account] += amount;
    }
    QSqlQuery acc = Sql::query(db, QStringLiteral("SELECT bianhao, jine FROM gscc"));
    while (acc.next()) {
        const Money balance = Money::fromVariant(acc.value(1));
        const QString account = acc.value(0).toString().toUpper();
        const Money sum = expected.value(account);
        journalled.remove(account);
        // Shown to the fen, or to the ten-thousandth where that is where they differ.
        const int places = balance.rounded(2) == balance && sum.rounded(2) == sum ? 2 : 4;
        if (balance != sum)
            out << QStringLiteral("account %1: balance %2, opening plus journal %3")
                       .arg(acc.value(0).toString(), balance.toString(places), sum.toString(places));
    }
    for (auto it = journalled.cbegin(); it != journalled.cend(); ++it)
        out << QStringLiteral("account %1: no such account, journal %2").arg(it.key(), it.value().toString());
    return out;
}
}
