#include "Numbers.h"

#include "AppError.h"
#include "ListQuery.h"
#include "Sql.h"
#include "Tdm.h"

#include <QSqlQuery>

#include <initializer_list>

namespace {
QString drawNumber(const QString& prefix)
{
    QSqlQuery q = Sql::query(dm().db(), QStringLiteral("INSERT INTO tceshi (t) VALUES (?)"),
                             {QStringLiteral("1")});
    const QVariant id = q.lastInsertId();
    q.finish();
    if (!id.isValid() || id.isNull())
        throw DbError(QStringLiteral("无法生成新的编号"));
    return prefix + QString::number(id.toLongLong());
}

// Table and column names reach SQL text only from these lists.
bool unusedIn(std::initializer_list<const char*> tables, std::initializer_list<const char*> columns,
              const QString& column, const QString& value)
{
    const char* col = nullptr;
    for (const char* c : columns) {
        if (column.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
            col = c;
    }
    if (!col)
        throw AppError(QStringLiteral("无法检查数据是否被使用：不支持的字段“%1”").arg(column));
    for (const char* table : tables) {
        const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1")
                                .arg(QLatin1String(table), QLatin1String(col));
        if (Sql::exists(dm().db(), sql, {value}))
            return false;
    }
    return true;
}
}

QString NextBillNo(const QString& prefix)
{
    return drawNumber(prefix);
}

QString NextRecordCode(const QString& prefix)
{
    return drawNumber(prefix);
}

bool UnusedInMovements(const QString& column, const QString& value)
{
    return unusedIn({"yewuc", "jhc", "thc", "gsthc", "kc"}, {"spbianhao", "ckbianhao"}, column, value);
}

bool UnusedInSales(const QString& column, const QString& value)
{
    return unusedIn({"yewuc", "thc"}, {"spbianhao", "ckbianhao", "ywybianhao", "khbianhao"}, column, value);
}

bool UnusedInPurchases(const QString& column, const QString& value)
{
    return unusedIn({"jhc", "gsthc"}, {"spbianhao", "ckbianhao", "ywybianhao", "khbianhao"}, column, value);
}

bool UnusedInBills(const QString& column, const QString& value)
{
    return unusedIn({"yewuzhu", "jh", "th", "gsth"}, {"gscc", "khbianhao", "ckbianhao"}, column, value);
}

QString ClaimDocumentNumber(const QString& shown, const QString& prefix, const QString& headerTable)
{
    const QString number = shown.trimmed().isEmpty() ? NextBillNo(prefix) : shown.trimmed();
    if (Sql::exists(dm().db(),
                    QStringLiteral("SELECT 1 FROM %1 WHERE liushuihao = ?").arg(ListQuery::quoteIdent(headerTable)),
                    {number}))
        throw AppError(QStringLiteral("单据号%1已经存在").arg(number));
    return number;
}
