#include "ShopCheck.h"

#include "core/Sql.h"
#include "sales/SaleDraft.h"

#include <QSqlQuery>

namespace ShopCheck {
namespace {
// Each query lists offending rows (at most a few are reported).
void listRows(const QSqlDatabase& db, QStringList& out, const QString& what, const QString& sql)
{
    QSqlQuery q = Sql::query(db, sql + QStringLiteral(" LIMIT 5"));
    while (q.next()) {
        QStringList cells;
        for (int i = 0; q.value(i).isValid(); ++i)
            cells << q.value(i).toString();
        out << what + QStringLiteral(": ") + cells.join(QLatin1Char(' '));
    }
}

struct DocumentKind {
    const char* header;
    const char* lines;
    const char* journalSource;   // gl of its gsccmx rows
};
const DocumentKind kinds[] = {{"yewuzhu", "yewuc", "yewuzhu"}, {"th", "thc", "th"}, {"jh", "jhc", "jh"},
                              {"gsth", "gsthc", "gsth"}};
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

    // Documents: no line, journal row or ledger row without its header; no header without its
    // lines or its journal row; header quantity equal to its lines'.
    for (const DocumentKind& k : kinds) {
        const QString h = QString::fromLatin1(k.header), l = QString::fromLatin1(k.lines);
        const QString gl = QString::fromLatin1(k.journalSource);
        listRows(db, out, l + QStringLiteral(" without header"), QStringLiteral(
            "SELECT DISTINCT liushuihao FROM %1 c WHERE NOT EXISTS (SELECT 1 FROM %2 h WHERE h.liushuihao = c.liushuihao)")
            .arg(l, h));
        listRows(db, out, h + QStringLiteral(" without lines or with other quantities"), QStringLiteral(
            "SELECT h.liushuihao, h.zshuliang, (SELECT round(sum(shuliang), 4) FROM %2 c WHERE c.liushuihao = h.liushuihao) q "
            "FROM %1 h WHERE q IS NULL OR round(h.zshuliang, 4) <> q").arg(h, l));
        listRows(db, out, h + QStringLiteral(" without journal row"), QStringLiteral(
            "SELECT liushuihao FROM %1 h WHERE NOT EXISTS (SELECT 1 FROM gsccmx m WHERE m.gl = '%2' AND m.lsh = h.liushuihao)")
            .arg(h, gl));
        listRows(db, out, QStringLiteral("journal row without ") + h, QStringLiteral(
            "SELECT lsh FROM gsccmx m WHERE m.gl = '%2' AND NOT EXISTS (SELECT 1 FROM %1 h WHERE h.liushuihao = m.lsh)")
            .arg(h, gl));
    }
    listRows(db, out, QStringLiteral("customer ledger row without document"), QStringLiteral(
        "SELECT caozuo FROM khhk r WHERE NOT EXISTS (SELECT 1 FROM yewuzhu h WHERE h.liushuihao = r.caozuo) "
        "AND NOT EXISTS (SELECT 1 FROM th h WHERE h.liushuihao = r.caozuo)"));
    listRows(db, out, QStringLiteral("supplier ledger row without document"), QStringLiteral(
        "SELECT caozuo FROM gyhk r WHERE NOT EXISTS (SELECT 1 FROM jh h WHERE h.liushuihao = r.caozuo) "
        "AND NOT EXISTS (SELECT 1 FROM gsth h WHERE h.liushuihao = r.caozuo)"));
    listRows(db, out, QStringLiteral("points row without document"), QStringLiteral(
        "SELECT djh FROM jfmx r WHERE NOT EXISTS (SELECT 1 FROM yewuzhu h WHERE h.liushuihao = r.djh) "
        "AND NOT EXISTS (SELECT 1 FROM th h WHERE h.liushuihao = r.djh)"));

    // Serial marks: a unit is out of stock exactly when it was sold once more than it was
    // brought back (sales and customer returns are the only documents that mark units).
    QHash<QString, int> net;
    for (const auto& [table, step] : {std::pair{"yewuc", 1}, std::pair{"thc", -1}}) {
        QSqlQuery q = Sql::query(db, QStringLiteral("SELECT ch1 FROM %1 WHERE ch1 <> ''").arg(QString::fromLatin1(table)));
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

    // Accounts: opening balance plus the journal.
    QHash<QString, Money> expected = openings;
    QSqlQuery journal = Sql::query(db, QStringLiteral("SELECT kahao, jine FROM gsccmx"));
    while (journal.next())
        expected[journal.value(0).toString().toUpper()] += Money::fromVariant(journal.value(1));
    QSqlQuery acc = Sql::query(db, QStringLiteral("SELECT bianhao, jine FROM gscc"));
    while (acc.next()) {
        const Money balance = Money::fromVariant(acc.value(1));
        const Money sum = expected.value(acc.value(0).toString().toUpper());
        if (balance != sum)
            out << QStringLiteral("account %1: balance %2, opening plus journal %3")
                       .arg(acc.value(0).toString(), balance.toString(), sum.toString());
    }
    return out;
}
}
