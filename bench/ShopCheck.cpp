#include "ShopCheck.h"

#include "core/SchemaTotals.h"
#include "core/Sql.h"
#include "documents/DocumentKinds.h"
#include "finance/OtherMoney.h"
#include "sales/SaleDraft.h"

#include <QSet>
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

// The last recorded move of every serial (upper-cased): the document's table and number.
using Moves = QHash<QString, std::pair<QString, QString>>;
Moves lastMoves(const QSqlDatabase& db)
{
    Moves last;
    QSqlQuery q = Sql::query(db, QStringLiteral("SELECT ch1, gl, lsh FROM spchyd ORDER BY id"));
    while (q.next())
        last.insert(q.value(0).toString().toUpper(), {q.value(1).toString(), q.value(2).toString().toUpper()});
    return last;
}

// Each unit stands as the last document that moved it left it: a purchase, a customer return, a
// transfer (its target) or a give-back in stock in the line's warehouse; a sale out of stock from
// the line's warehouse (a loan conversion's wherever it stood, as it never moved it) and not lent;
// a lend out of stock and still listed by the lend row; a return to the supplier gone. A unit
// without any recorded move, or whose last move names a document that does not list it, is wrong
// too: every posting writes the history with the unit.
void unitHistory(const QSqlDatabase& db, const Moves& last, QStringList& out)
{
    struct Expected {
        QString product, warehouse;   // warehouse empty: any
        bool exists = true, inStock = false;
    };
    QHash<QString, Expected> expected;   // by serial, for the units whose last mover lists them
    struct Source {
        const char* gl;
        const char* sql;   // number, product, warehouse, ch1, whether in stock (-1: gone), any warehouse
    };
    static const Source sources[] = {
        {"jh", "SELECT liushuihao, spbianhao, ckbianhao, ch1, 1, 0 FROM jhc WHERE ch1 <> ''"},
        {"yewuzhu", "SELECT liushuihao, spbianhao, ckbianhao, ch1, 0, COALESCE(sfpf, '') = '借货转销售' FROM yewuc "
                    "WHERE ch1 <> ''"},
        {"th", "SELECT liushuihao, spbianhao, ckbianhao, ch1, 1, 0 FROM thc WHERE ch1 <> ''"},
        {"gsth", "SELECT liushuihao, spbianhao, ckbianhao, ch1, -1, 0 FROM gsthc WHERE ch1 <> ''"},
        {"diaoboz", "SELECT liushuihao, spbianhao, ckbianhao1, ch1, 1, 0 FROM diaoboc WHERE ch1 <> ''"},
        {"khjiehuo", "SELECT bianhao, spbianhao, ckbianhao, ch1, CASE jh WHEN 'j' THEN 0 ELSE 1 END, jh = 'j' "
                     "FROM khjiehuo WHERE ch1 <> '' AND (jh = 'j' OR COALESCE(wc, '') <> '是借货转销售')"},
    };
    for (const Source& source : sources) {
        const QString gl = QString::fromLatin1(source.gl);
        QSqlQuery q = Sql::query(db, QString::fromUtf8(source.sql));
        while (q.next()) {
            const QString number = q.value(0).toString().toUpper();
            for (const QString& serial : splitSerials(q.value(3).toString())) {
                const QString key = serial.toUpper();
                const auto it = last.constFind(key);
                if (it == last.cend() || it->first != gl || it->second != number)
                    continue;
                const int state = q.value(4).toInt();
                expected.insert(key, {q.value(1).toString().toUpper(),
                                      q.value(5).toBool() ? QString() : q.value(2).toString().toUpper(), state >= 0,
                                      state == 1});
            }
        }
    }
    int wrong = 0;
    const auto report = [&](const QString& line) {
        if (++wrong <= 5)
            out << line;
    };
    QSet<QString> seen;
    QSqlQuery units = Sql::query(db, QStringLiteral("SELECT ch1, spbianhao, ckbianhao, COALESCE(sl, 0) FROM spch"));
    while (units.next()) {
        const QString serial = units.value(0).toString().toUpper();
        seen.insert(serial);
        const auto move = last.constFind(serial);
        if (move == last.cend()) {
            report(QStringLiteral("unit without a recorded move: %1").arg(serial));
            continue;
        }
        const auto e = expected.constFind(serial);
        if (e == expected.cend()) {
            report(QStringLiteral("unit's last move names a document that does not list it: %1 %2 %3")
                       .arg(serial, move->first, move->second));
            continue;
        }
        const bool inStock = units.value(3).toInt() == 1;
        if (!e->exists || e->inStock != inStock || e->product != units.value(1).toString().toUpper()
            || (!e->warehouse.isEmpty() && e->warehouse != units.value(2).toString().toUpper()))
            report(QStringLiteral("unit differs from its last document (serial, document, product, warehouse, in stock): "
                                  "%1 %2 %3 %4 %5 %6")
                       .arg(serial, move->second, units.value(1).toString(), units.value(2).toString())
                       .arg(inStock)
                       .arg(e->exists ? QString() : QStringLiteral("(returned to the supplier)")));
    }
    // A unit whose last move leaves it in the serial table is there.
    for (auto it = last.cbegin(); it != last.cend(); ++it)
        if (!seen.contains(it.key()) && it.value().first != QLatin1String("gsth"))
            report(QStringLiteral("unit of a recorded move missing: %1 %2 %3").arg(it.key(), it.value().first, it.value().second));
}

// Each unit a lend row lists as still out is on loan: out of stock, the lend its last move.
void loanUnits(const QSqlDatabase& db, const Moves& last, QStringList& out)
{
    int wrong = 0;
    QSqlQuery q = Sql::query(db, QStringLiteral(
        "SELECT k.bianhao, k.ch1 FROM khjiehuo k WHERE k.jh = 'j' AND COALESCE(k.ch1, '') <> ''"));
    while (q.next()) {
        const QString number = q.value(0).toString();
        for (const QString& serial : splitSerials(q.value(1).toString())) {
            const bool isOut = Sql::exists(db, QStringLiteral("SELECT 1 FROM spch WHERE ch1 = ? AND COALESCE(sl, 0) = 0"), {serial});
            const auto move = last.value(serial.toUpper());
            if ((!isOut || move.first != QLatin1String("khjiehuo") || move.second != number.toUpper()) && ++wrong <= 5)
                out << QStringLiteral("lend row lists a unit that is not on loan from it (lend, serial, out of stock, last move): "
                                      "%1 %2 %3 %4")
                           .arg(number, serial)
                           .arg(isOut)
                           .arg(move.second);
        }
    }
}
}

QStringList problems(const QSqlDatabase& db, const QHash<QString, Money>& openings)
{
    QStringList out;
    const QString integrity = Sql::scalar(db, QStringLiteral("PRAGMA integrity_check")).toString();
    if (integrity != QStringLiteral("ok"))
        return {QStringLiteral("integrity_check: ") + integrity};

    // Serialised goods: a product with serial rows has stock equal to its units in stock, per
    // warehouse, missing rows counting as zero on either side.
    listRows(db, out, QStringLiteral("stock differs from units in stock"), QStringLiteral(
        "WITH units AS (SELECT spbianhao, ckbianhao, sum(sl) n FROM spch GROUP BY spbianhao, ckbianhao), "
        "serialised AS (SELECT DISTINCT spbianhao FROM spch) "
        "SELECT k.spbianhao, k.ckbianhao, k.kcshuliang, COALESCE(u.n, 0) FROM kc k "
        "JOIN serialised s ON s.spbianhao = k.spbianhao "
        "LEFT JOIN units u ON u.spbianhao = k.spbianhao AND u.ckbianhao = k.ckbianhao "
        "WHERE k.kcshuliang <> COALESCE(u.n, 0) "
        "UNION ALL SELECT u.spbianhao, u.ckbianhao, NULL, u.n FROM units u "
        "WHERE u.n > 0 AND NOT EXISTS (SELECT 1 FROM kc k WHERE k.spbianhao = u.spbianhao AND k.ckbianhao = u.ckbianhao)"));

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

    // Serial marks: a unit is out of stock exactly when it was sold once more than it was
    // brought back, or is on loan (listed by a lend row as still out). Sales, customer returns and
    // the loans are the only documents that mark units.
    QHash<QString, int> net;
    for (const auto& [from, step] : {std::pair{"yewuc WHERE", 1}, std::pair{"thc WHERE", -1},
                                     std::pair{"khjiehuo WHERE jh = 'j' AND", 1}}) {
        QSqlQuery q = Sql::query(db, QStringLiteral("SELECT ch1 FROM %1 ch1 <> ''").arg(QString::fromLatin1(from)));
        while (q.next())
            for (const QString& serial : splitSerials(q.value(0).toString()))
                net[serial.toUpper()] += step;
    }
    int wrong = 0;
    QSqlQuery units = Sql::query(db, QStringLiteral("SELECT ch1, sl FROM spch"));
    while (units.next()) {
        const QString serial = units.value(0).toString().toUpper();
        const int expected = units.value(1).toInt() == 0 ? 1 : 0;
        const auto it = net.find(serial);
        const int have = it == net.end() ? 0 : *it;
        if (it != net.end())
            net.erase(it);
        if (have != expected && ++wrong <= 5)
            out << QStringLiteral("serial %1: %2 in stock, sold %3 times more than returned")
                       .arg(serial, units.value(1).toString()).arg(have);
    }
    for (auto it = net.cbegin(); it != net.cend(); ++it)
        if (it.value() != 0 && ++wrong <= 5)
            out << QStringLiteral("serial %1 without its unit, sold %2 times more than returned").arg(it.key()).arg(it.value());

    if (Sql::tableExists(db, QStringLiteral("spchyd"))) {
        const Moves last = lastMoves(db);
        unitHistory(db, last, out);
        loanUnits(db, last, out);
    }

    // Goods (sfjkc not "否"): the stock of a generated shop comes only from its documents, its
    // bundles and its ordinary splits. Per warehouse, the stock equals what the stored lines moved
    // there: purchases, returns both ways, transfers (out of one, into the other), the loan rows
    // (a lend's quantity out, a give-back's negative quantity back; a conversion moves none) and,
    // for goods that keep stock, the sale lines (not a conversion's) and the repair parts. A
    // product split into details is left out (its split writes no row).
    const QString moves = QStringLiteral(
        "moves(p, w, q) AS ("
        "SELECT spbianhao, ckbianhao, shuliang FROM jhc "
        "UNION ALL SELECT spbianhao, ckbianhao, -shuliang FROM gsthc "
        "UNION ALL SELECT spbianhao, ckbianhao, shuliang FROM thc "
        "UNION ALL SELECT spbianhao, ckbianhao0, -shuliang FROM diaoboc "
        "UNION ALL SELECT spbianhao, ckbianhao1, shuliang FROM diaoboc "
        "UNION ALL SELECT spbianhao, ckbianhao, -shuliang FROM khjiehuo WHERE COALESCE(wc, '') <> '是借货转销售' "
        "UNION ALL SELECT c.spbianhao, c.ckbianhao, -c.shuliang FROM yewuc c JOIN sp ON sp.bianhao = c.spbianhao "
        "  WHERE COALESCE(sp.sfjkc, '') <> '否' AND COALESCE(c.sfpf, '') <> '借货转销售' "
        "UNION ALL SELECT spbianhao, ckbianhao, -shuliang FROM spwxc WHERE COALESCE(sfjkc, '') <> '否'), "
        "goods AS (SELECT bianhao p FROM sp WHERE COALESCE(sfjkc, '') <> '否' "
        "  AND bianhao NOT IN (SELECT spbianhao FROM cfptsp UNION SELECT sp FROM cfptsp)), "
        "bundled AS (SELECT sp p FROM dbsp UNION SELECT spbianhao FROM dbsp) ");
    listRows(db, out, QStringLiteral("stock differs from its documents (product, warehouse, stock, moved)"),
             QStringLiteral("WITH ") + moves + QStringLiteral(
        "SELECT p, w, round(sum(s), 4), round(sum(q), 4) FROM ("
        "SELECT spbianhao p, ckbianhao w, kcshuliang s, 0 q FROM kc UNION ALL SELECT p, w, 0, q FROM moves) "
        "WHERE p IN (SELECT p FROM goods) AND p NOT IN (SELECT p FROM bundled) "
        "GROUP BY p, w HAVING round(sum(s) - sum(q), 4) <> 0"));
    // Bundles (dbsp): a split or an assembly moves the bundle, its components and every component
    // row's count (chushi) together, in the warehouse it names; the definition writes the count
    // the bundle's opening stock holds. So the rows of a bundle agree on the count, and over all
    // warehouses a bundle's stock less what its documents moved is its count, a component's is
    // minus its units times the count of every bundle it is in.
    listRows(db, out, QStringLiteral("bundle rows disagree on the count made (bundle, least, most)"), QStringLiteral(
        "SELECT sp, min(COALESCE(chushi, 0)), max(COALESCE(chushi, 0)) FROM dbsp GROUP BY sp "
        "HAVING round(min(COALESCE(chushi, 0)) - max(COALESCE(chushi, 0)), 4) <> 0"));
    listRows(db, out, QStringLiteral("bundle or component stock differs from the counts made (product, stock, moved, by bundles)"),
             QStringLiteral("WITH ") + moves + QStringLiteral(
        ", made(p, n) AS (SELECT sp, max(COALESCE(chushi, 0)) FROM dbsp GROUP BY sp "
        "  UNION ALL SELECT spbianhao, -COALESCE(spshuliang, 0) * COALESCE(chushi, 0) FROM dbsp) "
        "SELECT p, round(sum(s), 4), round(sum(q), 4), round(sum(n), 4) FROM ("
        "SELECT spbianhao p, kcshuliang s, 0 q, 0 n FROM kc UNION ALL SELECT p, 0, q, 0 FROM moves "
        "UNION ALL SELECT p, 0, 0, n FROM made) "
        "WHERE p IN (SELECT p FROM bundled) AND p IN (SELECT p FROM goods) "
        "GROUP BY p HAVING round(sum(s) - sum(q) - sum(n), 4) <> 0"));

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

    // Accounts: opening balance plus the journal, to the ten-thousandth (a row states its amount
    // in fen and its account moves by exactly that); no journal row of an account that is gone.
    QHash<QString, Money> expected = openings;
    QHash<QString, Money> journalled;
    QSqlQuery journal = Sql::query(db, QStringLiteral("SELECT kahao, jine FROM gsccmx"));
    while (journal.next()) {
        const QString account = journal.value(0).toString().toUpper();
        expected[account] += Money::fromVariant(journal.value(1));
        journalled[account] += Money::fromVariant(journal.value(1));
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
