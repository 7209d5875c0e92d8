/*
 * Writes and deletes documents made of a header row and line rows. post and remove each open one
 * transaction and run the caller's callback inside it, so the caller's work and the steps here
 * share one commit.
 */
#include "DocumentPosting.h"

#include "AppError.h"
#include "FieldSizes.h"
#include "Numbers.h"
#include "Sql.h"
#include "TdmLookups.h"
#include "Transaction.h"

#include <QStringList>

namespace DocumentPosting {

void insert(const QString& table, const Row& row)
{
    FieldSizes::checkRow(table, row);
    QStringList columns, marks;
    QVariantList binds;
    // Names, marks and values grow together, so the nth mark gets the nth value. The row needs at
    // least one column, or the statement has empty lists.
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
    if (!refusal.isEmpty())
        throw AppError(refusal);
    Transaction t(dm().db());
    // Claimed inside the transaction, so an exception from write skips the commit for the number
    // and the rows alike.
    const QString number = ClaimDocumentNumber(draftNumber, tables.prefix, tables.headerTable);
    write(number);
    t.commit();
    return number;
}

void remove(const Tables& tables, const QString& number, const std::function<void()>& reverse)
{
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    if (!Sql::exists(db, QStringLiteral("SELECT 1 FROM %1 WHERE liushuihao = ?").arg(tables.headerTable), {number}))
        throw AppError(QStringLiteral("单据%1不存在").arg(number));
    // Runs while the header and line rows still exist, so it can read what it has to undo.
    // Removing a number twice throws above, before anything is reversed again.
    reverse();
    Sql::exec(db, QStringLiteral("DELETE FROM %1 WHERE liushuihao = ?").arg(tables.headerTable), {number});
    Sql::exec(db, QStringLiteral("DELETE FROM %1 WHERE liushuihao = ?").arg(tables.lineTable), {number});
    t.commit();
}
}
