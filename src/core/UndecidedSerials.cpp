/*
 * Keeps the list of undecided serial texts in spchwd and checks a delete's serials against it. The
 * lookup gathers the matches from the table in chunks, then walks the caller's list.
 */
#include "UndecidedSerials.h"

#include "NoCase.h"
#include "Sql.h"

#include <QSet>
#include <QSqlQuery>

namespace UndecidedSerials {

void mark(const QSqlDatabase& db, const QString& text)
{
    Sql::exec(db, QStringLiteral("INSERT OR IGNORE INTO spchwd (ch1) VALUES (?)"), {text});
}

void clear(const QSqlDatabase& db) { Sql::exec(db, QStringLiteral("DELETE FROM spchwd")); }

QString deleteRefusal(const QSqlDatabase& db, const QStringList& serials)
{
    // A file without the table has nothing marked, so it refuses nothing.
    if (serials.isEmpty() || !Sql::tableExists(db, Table))
        return {};
    QSet<QString> undecided;
    // Bounds the placeholders of one statement: 1200 serials take three queries of 500, 500 and
    // 200.
    constexpr qsizetype Chunk = 500;
    for (qsizetype from = 0; from < serials.size(); from += Chunk) {
        const QStringList part = serials.mid(from, Chunk);
        QVariantList binds;
        for (const QString& s : part)
            binds << s;
        QSqlQuery q = Sql::query(db,
                                 QStringLiteral("SELECT ch1 FROM spchwd WHERE ch1 IN (%1)")
                                     .arg(QStringList(part.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                                 binds);
        while (q.next())
            undecided.insert(noCaseFolded(q.value(0).toString()));
    }
    // Walking the caller's list, not the matches, names the first undecided serial in the caller's
    // order and spelling; folding both sides lets the stored case differ.
    for (const QString& s : serials)
        if (undecided.contains(noCaseFolded(s)))
            return Refusal.arg(s);
    return {};
}
}
