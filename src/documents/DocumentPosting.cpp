/*
 * Runs each document change as one transaction: post claims a number and has the caller write
 * under it, while amend and remove first check that the header row is stored. The caller's
 * callback does the kind-specific writing or undoing. Post and amend then look up the codes in the
 * rows just written, so a missing master record throws before the commit is reached.
 */
#include "DocumentPosting.h"

#include "core/AppError.h"
#include "core/FieldSizes.h"
#include "core/Numbers.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"

#include <QStringList>

namespace DocumentPosting {

namespace {
// Table and column names come from the kind descriptors only; the number is bound.
void requireStored(const Tables& tables, const QString& number, const QString& missing)
{
    if (!Sql::exists(dm().db(),
                     QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(tables.headerTable, tables.numberColumn),
                     {number}))
        throw AppError(missing.isEmpty() ? QStringLiteral("单据%1不存在").arg(number) : missing);
}
}

void insert(const QString& table, const Row& row)
{
    FieldSizes::checkRow(table, row);
    QStringList columns, marks;
    QVariantList binds;
    // Column, mark and value are appended together, so the nth ? binds the nth column's value:
    // columns a and b give "(a, b) VALUES (?, ?)".
    for (const auto& [column, value] : row) {
        columns << column;
        marks << QStringLiteral("?");
        binds << value;
    }
    Sql::exec(dm().db(),
              QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
              binds);
}

QString post(const Tables& tables, const QString& draftNumber, const QString& refusal,
             const std::function<void(const QString& number)>& write)
{
    // Thrown before the transaction opens, so a refused draft claims no number.
    if (!refusal.isEmpty())
        throw AppError(refusal);
    Transaction t(dm().db());
    // With branchNumbered set, branch code "01" and prefix "WX" make "01WX".
    const QString prefix = tables.branchNumbered ? dm().CurrentBranchCode + tables.prefix : tables.prefix;
    const QString number = ClaimDocumentNumber(draftNumber, prefix, tables.headerTable, tables.numberColumn);
    write(number);
    // Must follow write(), because it queries the stored rows rather than the draft.
    requireNamedRecords(tables, number);
    t.commit();
    return number;
}

void amend(const Tables& tables, const QString& number, const std::function<void()>& write, const QString& missing)
{
    Transaction t(dm().db());
    requireStored(tables, number, missing);
    write();
    requireNamedRecords(tables, number);
    t.commit();
}

void remove(const Tables& tables, const QString& number, const std::function<void()>& reverse, const QString& missing)
{
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    requireStored(tables, number, missing);
    // Runs while header and lines are still stored, so the callback can read from them what it has
    // to undo.
    reverse();
    Sql::exec(db, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(tables.headerTable, tables.numberColumn), {number});
    // A kind without a line table keeps all its rows in headerTable, and the delete above has
    // removed them.
    if (!tables.lineTable.isEmpty())
        Sql::exec(db, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(tables.lineTable, tables.numberColumn),
                  {number});
    t.commit();
}

void requireNamedRecords(const Tables& tables, const QString& number)
{
    // Names come from the kind descriptors only; the number is bound. The master tables are
    // unique on bianhao and the document tables indexed on their number column.
    const QSqlDatabase db = dm().db();
    for (const Tables::Named& n : tables.named) {
        // The query returns a row only for a non-empty code that has no master record, so a valid
        // result is itself the failure and supplies the code for the message.
        const QVariant code = Sql::scalar(db,
            QStringLiteral("SELECT r.%2 FROM %1 r WHERE r.%3 = ? AND COALESCE(r.%2, '') <> '' "
                           "AND NOT EXISTS (SELECT 1 FROM %4 m WHERE m.bianhao = r.%2) LIMIT 1")
                .arg(n.table, n.column, tables.numberColumn, n.masterTable),
            {number});
        if (code.isValid())
            throw AppError(QStringLiteral("%1“%2”不存在").arg(n.word, code.toString()));
    }
}
}
