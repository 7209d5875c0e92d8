/*
 * Draws numbers by inserting a row into tceshi and putting the prefix before the id that the
 * insert returns, so bills and record codes share one sequence. A document claim keeps the shown
 * number or draws one, then looks it up in the header table.
 */
#include "Numbers.h"

#include "AppError.h"
#include "ListQuery.h"
#include "Sql.h"
#include "TdmLookups.h"


namespace {
QString drawNumber(const QSqlDatabase& db, const QString& prefix)
{
    // Id 42 with prefix "A" gives "A42".
    const QVariant id = Sql::insert(db, QStringLiteral("INSERT INTO tceshi (t) VALUES (?)"), {QStringLiteral("1")});
    if (!id.isValid() || id.isNull())
        throw DbError(QStringLiteral("无法生成新的编号"));
    return prefix + QString::number(id.toLongLong());
}
}

QString NextBillNo(const QString& prefix)
{
    return drawNumber(dm().db(), prefix);
}

QString NextRecordCode(const QString& prefix)
{
    return drawNumber(dm().db(), prefix);
}

QString NextRecordCode(const QSqlDatabase& db, const QString& prefix)
{
    return drawNumber(db, prefix);
}

QString ClaimDocumentNumber(const QString& shown, const QString& prefix, const QString& headerTable,
                            const QString& numberColumn)
{
    const QString number = shown.trimmed().isEmpty() ? NextBillNo(prefix) : shown.trimmed();
    // A freshly drawn number is checked too. Names cannot be bound, so they are quoted into the
    // text.
    if (Sql::exists(dm().db(),
                    QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?")
                        .arg(ListQuery::quoteIdent(headerTable), ListQuery::quoteIdent(numberColumn)),
                    {number}))
        throw AppError(QStringLiteral("单据号%1已经存在").arg(number));
    return number;
}
