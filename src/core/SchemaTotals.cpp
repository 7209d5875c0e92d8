#include "SchemaTotals.h"

#include "Sql.h"

namespace SalesTotals {
namespace {
// The halves of the sales facts: the line table, its date, th, and whether it counts negated.
struct Half {
    const char* table;
    const char* date;
    int th;
    bool negated;
};
const Half kHalves[] = {{"yewuc", "xsrq", 0, false}, {"thc", "thrq", 1, true}};

// The key columns by kind; the last kind is the date.
const char* const kKeys[] = {"khbianhao", "ckbianhao", "spbianhao", "ywybianhao"};
constexpr int kKinds = 5;

QString keyOf(const Half& h, int kind, const QString& row)
{
    return row + QLatin1String(kind < kKinds - 1 ? kKeys[kind] : h.date);
}

// A line's share of the measures, as the summary counts it in its work table: the returns'
// quantity and amount negated before they are rounded (the cost too). nc: whether the line has
// a cost (cost and quantity both known); a group where no line has one shows no gross profit.
struct Share {
    QString q, a, c, nq, na, nc;
};
Share shareOf(const Half& h, const QString& row)
{
    const QString s = h.negated ? QStringLiteral("(0 - %1shuliang)").arg(row) : row + QStringLiteral("shuliang");
    const QString x = h.negated ? QStringLiteral("(0 - %1xjjine)").arg(row) : row + QStringLiteral("xjjine");
    return {QStringLiteral("IFNULL(CAST(round(%1 * 10000) AS INTEGER), 0)").arg(s),
            QStringLiteral("IFNULL(CAST(round(%1 * 10000) AS INTEGER), 0)").arg(x),
            QStringLiteral("CAST(round(COALESCE(%1avgprice, 0) * COALESCE(%2, 0) * 10000) AS INTEGER)").arg(row, s),
            QStringLiteral("(%1shuliang IS NOT NULL)").arg(row), QStringLiteral("(%1xjjine IS NOT NULL)").arg(row),
            QStringLiteral("(%1avgprice IS NOT NULL AND %1shuliang IS NOT NULL)").arg(row)};
}

const QString kColumns = QStringLiteral("kind, k, kn, rq, th, q, a, c, nq, na, nc, n");

QString triggerName(const Half& h, char what)
{
    return QStringLiteral("tjxsri_%1_%2").arg(QLatin1String(h.table)).arg(QLatin1Char(what));
}

QString addStatements(const Half& h)
{
    const Share s = shareOf(h, QStringLiteral("NEW."));
    const QString date = QStringLiteral("NEW.") + QLatin1String(h.date);
    QString out;
    for (int kind = 0; kind < kKinds; ++kind) {
        const QString key = keyOf(h, kind, QStringLiteral("NEW."));
        out += QStringLiteral("INSERT INTO tjxsri (%1) SELECT %2, COALESCE(%3, ''), %3 IS NULL, %4, %5, %6, %7, %8, %9, %10, %11, 1 "
                              "WHERE %4 IS NOT NULL ON CONFLICT (kind, k, kn, rq, th) DO UPDATE SET "
                              "q = q + excluded.q, a = a + excluded.a, c = c + excluded.c, nq = nq + excluded.nq, "
                              "na = na + excluded.na, nc = nc + excluded.nc, n = n + 1; ")
                   .arg(kColumns).arg(kind).arg(key, date).arg(h.th).arg(s.q, s.a, s.c, s.nq, s.na, s.nc);
    }
    return out;
}

QString removeStatements(const Half& h)
{
    const Share s = shareOf(h, QStringLiteral("OLD."));
    const QString date = QStringLiteral("OLD.") + QLatin1String(h.date);
    QString out;
    for (int kind = 0; kind < kKinds; ++kind) {
        const QString key = keyOf(h, kind, QStringLiteral("OLD."));
        const QString row = QStringLiteral("kind = %1 AND k = COALESCE(%2, '') AND kn = (%2 IS NULL) AND rq = %3 AND th = %4")
                                .arg(kind).arg(key, date).arg(h.th);
        out += QStringLiteral("UPDATE tjxsri SET q = q - %1, a = a - %2, c = c - %3, nq = nq - %4, na = na - %5, "
                              "nc = nc - %6, n = n - 1 WHERE %7; ")
                   .arg(s.q, s.a, s.c, s.nq, s.na, s.nc, row);
        out += QStringLiteral("DELETE FROM tjxsri WHERE %1 AND n <= 0; ").arg(row);
    }
    return out;
}

QString groupedFromLines(const Half& h, int kind)
{
    const Share s = shareOf(h, QStringLiteral("l."));
    const QString key = keyOf(h, kind, QStringLiteral("l."));
    // COLLATE NOCASE: the codes group as the summary groups them (the table's key compares so).
    return QStringLiteral("SELECT %1 AS kind, COALESCE(%2, '') COLLATE NOCASE AS k, %2 IS NULL AS kn, l.%3 AS rq, %4 AS th, "
                          "SUM(%5) AS q, SUM(%6) AS a, SUM(%7) AS c, SUM(%8) AS nq, SUM(%9) AS na, SUM(%10) AS nc, "
                          "COUNT(*) AS n FROM %11 l WHERE l.%3 IS NOT NULL GROUP BY 1, 2, 3, 4")
        .arg(kind)
        .arg(key, QLatin1String(h.date))
        .arg(h.th)
        .arg(s.q, s.a, s.c, s.nq, s.na, s.nc, QLatin1String(h.table));
}
}

QString table() { return QStringLiteral("tjxsri"); }

QString columns() { return kColumns; }

QStringList triggerSql()
{
    QStringList out;
    for (const Half& h : kHalves) {
        const QString t = QLatin1String(h.table);
        out << QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER INSERT ON %2 BEGIN %3END")
                   .arg(triggerName(h, 'i'), t, addStatements(h));
        out << QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER DELETE ON %2 BEGIN %3END")
                   .arg(triggerName(h, 'd'), t, removeStatements(h));
        out << QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER UPDATE OF %3, khbianhao, ckbianhao, spbianhao, "
                              "ywybianhao, shuliang, xjjine, avgprice ON %2 BEGIN %4%5END")
                   .arg(triggerName(h, 'u'), t, QLatin1String(h.date), removeStatements(h), addStatements(h));
    }
    return out;
}

QStringList dropTriggerSql()
{
    QStringList out;
    for (const Half& h : kHalves)
        for (const char what : {'i', 'd', 'u'})
            out << QStringLiteral("DROP TRIGGER IF EXISTS ") + triggerName(h, what);
    return out;
}

QStringList createSql()
{
    // A table with rowids (every shop table has them; the tests and tools read rows by rowid). The
    // summary's grouping reads a kind through the covering index, in key order without a sort.
    return QStringList{QStringLiteral(
               "CREATE TABLE IF NOT EXISTS tjxsri (kind INTEGER NOT NULL, k TEXT COLLATE NOCASE NOT NULL, "
               "kn INTEGER NOT NULL, rq TEXT NOT NULL, th INTEGER NOT NULL, q INTEGER NOT NULL, a INTEGER NOT NULL, "
               "c INTEGER NOT NULL, nq INTEGER NOT NULL, na INTEGER NOT NULL, nc INTEGER NOT NULL, n INTEGER NOT NULL, "
               "UNIQUE (kind, k, kn, rq, th))"),
                       coveringIndexSql()}
           + triggerSql();
}

QString coveringIndexSql()
{
    return QStringLiteral("CREATE INDEX IF NOT EXISTS tjxsri_sums ON tjxsri (kind, k, kn, rq, th, q, a, c, nq, na, nc, n)");
}

QString fromLinesSql()
{
    QStringList parts;
    for (const Half& h : kHalves)
        for (int kind = 0; kind < kKinds; ++kind)
            parts << groupedFromLines(h, kind);
    return parts.join(QStringLiteral(" UNION ALL "));
}

void rebuild(const QSqlDatabase& db)
{
    Sql::exec(db, QStringLiteral("DELETE FROM tjxsri"));
    // a kind at a time, both halves, in key order: the rowids follow the key index
    for (int kind = 0; kind < kKinds; ++kind) {
        QStringList halves;
        for (const Half& h : kHalves)
            halves << groupedFromLines(h, kind);
        Sql::exec(db, QStringLiteral("INSERT INTO tjxsri (%1) SELECT * FROM (%2) ORDER BY 2, 3, 4, 5")
                          .arg(kColumns, halves.join(QStringLiteral(" UNION ALL "))));
    }
}

bool kept(const QSqlDatabase& db)
{
    QStringList names{table()};
    for (const Half& h : kHalves)
        for (const char what : {'i', 'd', 'u'})
            names << triggerName(h, what);
    // a file not yet upgraded keeps totals without the count of lines with a cost: not these
    return Sql::scalar(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN ('%1')")
                               .arg(names.join(QStringLiteral("', '"))))
                   .toInt()
               == names.size()
           && Sql::columnExists(db, table(), QStringLiteral("nc"));
}
}
