/*
 * Writes and edits the unit history in spchyd, where a row ties a serial text and a document
 * (table and number) to a unit's row in spch, with what the unit was before. Bulk rows go through
 * the Appender, which leaves the before columns unset; single rows are added complete. The row id
 * gives the order of a unit's moves, and taking a document back depends on it.
 */
#include "UnitHistory.h"

#include "DateUtil.h"
#include "Sql.h"

#include <QStringList>

namespace UnitHistory {
namespace {
// The columns of what the unit was before (qck, qzt, qrq), as every writer keeps them.
QVariantList beforeValues(const Before& before)
{
    // A created unit had no earlier state, so all three are NULL; otherwise qzt is set, which
    // tells the two cases apart.
    if (before.state == State::Created)
        return {QVariant(), QVariant(), QVariant()};
    return {before.warehouseCode.isEmpty() ? QVariant() : QVariant(before.warehouseCode), QVariant(int(before.state)),
            before.received.isValid() ? QVariant(DateUtil::toDb(before.received)) : QVariant()};
}
}

void Appender::add(const QString& text, const QString& table, const QString& number, qint64 unitRow)
{
    // An unknown unit is stored as NULL, which no "chid = ?" matches.
    m_values << text << table << number << (unitRow > 0 ? QVariant(unitRow) : QVariant());
    if (m_values.size() == Batch * Columns)
        writeBatch();
}

void Appender::writeBatch()
{
    // The text has a fixed number of row groups, so it may run only with exactly a full batch of
    // values.
    static const QString many = [] {
        const QStringList marks(Batch, QStringLiteral("(?, ?, ?, ?)"));
        return QStringLiteral("INSERT INTO spchyd (ch1, gl, lsh, chid) VALUES ") + marks.join(QStringLiteral(", "));
    }();
    Sql::exec(m_db, many, m_values);
    m_values.clear();
}

// Must be called after the last add: rows short of a full batch wait in memory until then.
void Appender::finish()
{
    static const QString one = QStringLiteral("INSERT INTO spchyd (ch1, gl, lsh, chid) VALUES (?, ?, ?, ?)");
    for (qsizetype i = 0; i < m_values.size(); i += Columns)
        Sql::exec(m_db, one, m_values.mid(i, Columns));
    m_values.clear();
}

void clear(const QSqlDatabase& db) { Sql::exec(db, QStringLiteral("DELETE FROM spchyd")); }

void nameCarriedUnits(const QSqlDatabase& db)
{
    // Where several units share a text, one with sl = 1 wins, then the highest rowid: of row 3
    // with sl 1 and row 9 with sl 0, row 3 is taken. The EXISTS keeps chid as it is where no unit
    // has the text; without it the update would set NULL.
    Sql::exec(db, QStringLiteral(
        "UPDATE spchyd SET chid = (SELECT s.rowid FROM spch s WHERE s.ch1 = spchyd.ch1 "
        "ORDER BY (s.sl = 1) DESC, s.rowid DESC LIMIT 1) WHERE EXISTS (SELECT 1 FROM spch s WHERE s.ch1 = spchyd.ch1)"));
}

void nameUnitOfText(const QSqlDatabase& db, const QString& text, qint64 unitRow)
{
    Sql::exec(db, QStringLiteral("UPDATE spchyd SET chid = ? WHERE ch1 = ?"), {unitRow, text});
}

void add(const QSqlDatabase& db, const QString& text, const QString& table, const QString& number, qint64 unitRow,
         const Before& before)
{
    static const QString sql =
        QStringLiteral("INSERT INTO spchyd (ch1, gl, lsh, chid, qck, qzt, qrq) VALUES (?, ?, ?, ?, ?, ?, ?)");
    Sql::exec(db, sql, QVariantList{text, table, number, unitRow > 0 ? QVariant(unitRow) : QVariant()}
                           + beforeValues(before));
}

// Deletes the document's rows for the unit only if the unit's newest row is that document's. With
// moves A then B, dropping A deletes nothing and answers LaterMove, while dropping B succeeds.
Dropped dropLast(const QSqlDatabase& db, const QString& table, const QString& number, qint64 unitRow)
{
    // Through the unit's index alone (its few rows): the unary + keeps the planner off the index
    // on the document's number, which would walk all the document's rows per unit.
    static const QString drop = QStringLiteral(
        "DELETE FROM spchyd WHERE chid = ? AND +lsh = ? AND +gl = ? "
        "AND (SELECT l.gl = ? AND l.lsh = ? FROM spchyd l WHERE l.chid = ? ORDER BY l.id DESC LIMIT 1)");
    if (unitRow <= 0)
        return Dropped::NoRows;
    if (Sql::exec(db, drop, {unitRow, number, table, table, number, unitRow}) > 0)
        return Dropped::Yes;
    // Nothing was deleted: remaining rows mean another document moved the unit last.
    return hasRows(db, unitRow) ? Dropped::LaterMove : Dropped::NoRows;
}

bool hasRows(const QSqlDatabase& db, qint64 unitRow)
{
    static const QString recorded = QStringLiteral("SELECT 1 FROM spchyd WHERE chid = ? LIMIT 1");
    return unitRow > 0 && Sql::exists(db, recorded, {unitRow});
}

void moveUnit(const QSqlDatabase& db, qint64 fromRow, qint64 toRow)
{
    // Rows toRow already has stay, and the two histories then interleave by id.
    Sql::exec(db, QStringLiteral("UPDATE spchyd SET chid = ? WHERE chid = ?"), {toRow, fromRow});
}

void setBefore(const QSqlDatabase& db, qint64 id, const Before& before)
{
    static const QString sql = QStringLiteral("UPDATE spchyd SET qck = ?, qzt = ?, qrq = ? WHERE id = ?");
    // The id is appended last to match the final placeholder.
    Sql::exec(db, sql, beforeValues(before) << id);
}

void setText(const QSqlDatabase& db, qint64 id, const QString& text)
{
    // chid stays, so the row still belongs to the same unit.
    Sql::exec(db, QStringLiteral("UPDATE spchyd SET ch1 = ? WHERE id = ?"), {text, id});
}
}
