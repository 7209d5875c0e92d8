#include "ShopCheck.h"

#include "core/Sql.h"
#include "sales/SaleDraft.h"

#include <QSet>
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
const DocumentKind kinds[] = {{"yewuzhu", "yewuc", "yewuzhu"}, {"jh", "jhc", "jh"}, {"gsth", "gsthc", "gsth"}};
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
        "SELECT caozuo FROM khhk r WHERE NOT EXISTS (SELECT 1 FROM yewuzhu h WHERE h.liushuihao = r.caozuo)"));
    listRows(db, out, QStringLiteral("supplier ledger row without document"), QStringLiteral(
        "SELECT caozuo FROM gyhk r WHERE NOT EXISTS (SELECT 1 FROM jh h WHERE h.liushuihao = r.caozuo) "
        "AND NOT EXISTS (SELECT 1 FROM gsth h WHERE h.liushuihao = r.caozuo)"));
    listRows(db, out, QStringLiteral("points row without document"), QStringLiteral(
        "SELECT djh FROM jfmx r WHERE NOT EXISTS (SELECT 1 FROM yewuzhu h WHERE h.liushuihao = r.djh)"));

    // Serial marks: every serial sold is a unit out of stock in the sale's warehouse, each once,
    // and no other unit is out (sold units are the only ones the shop's documents take out).
    QSet<qint64> sold;
    QSqlQuery lines = Sql::query(db, QStringLiteral("SELECT liushuihao, ckbianhao, ch1 FROM yewuc WHERE ch1 <> ''"));
    QSqlQuery unit(db);
    unit.prepare(QStringLiteral("SELECT rowid, sl, ckbianhao FROM spch WHERE ch1 = ? ORDER BY sl, rowid DESC"));
    int unmarked = 0;
    while (lines.next()) {
        for (const QString& serial : splitSerials(lines.value(2).toString())) {
            unit.bindValue(0, serial);
            unit.exec();
            bool found = false;
            while (unit.next() && !found) {
                if (unit.value(1).toInt() == 0
                    && unit.value(2).toString().compare(lines.value(1).toString(), Qt::CaseInsensitive) == 0
                    && !sold.contains(unit.value(0).toLongLong())) {
                    sold.insert(unit.value(0).toLongLong());
                    found = true;
                }
            }
            unit.finish();
            if (!found && ++unmarked <= 5)
                out << QStringLiteral("sold serial still in stock or missing: %1 %2").arg(lines.value(0).toString(), serial);
        }
    }
    const qint64 out0 = Sql::scalar(db, QStringLiteral("SELECT count(*) FROM spch WHERE sl = 0")).toLongLong();
    if (out0 != sold.size())
        out << QStringLiteral("units out of stock: %1, units sold: %2").arg(out0).arg(sold.size());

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
