/*
 * Fills combo boxes from one SELECT run through dm().OpenTempQuery, either with the distinct
 * values of a column or with a fixed first entry plus value and text pairs. The query is opened
 * before the combo is cleared, so an exception thrown up to then leaves the old items standing.
 */
#include "ComboFillers.h"

#include "core/AppError.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSqlQuery>

namespace {
QString quotedName(const QString& name)
{
    // An identifier cannot be bound as an SQL parameter, so the names go into the statement text
    // and pass this check first.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,63}$"));
    if (!plain.match(name).hasMatch())
        throw AppError(QStringLiteral("无效的字段或表名：“%1”").arg(name));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

void fillAllAnd(QComboBox* combo, const QString& sql)
{
    QSqlQuery q = dm().OpenTempQuery(sql);
    const QSignalBlocker quiet(combo);
    combo->clear();
    combo->addItem(QStringLiteral("全部"), QStringLiteral("all"));
    while (q.next())
        combo->addItem(q.value(1).toString(), q.value(0).toString());
    q.finish();
    combo->setCurrentIndex(0);
}
}

void FillComboDistinct(QComboBox* combo, const QString& column, const QString& table)
{
    const QString col = quotedName(column);
    const QString tab = quotedName(table);
    // SQLite would read a quoted name it does not know as a text literal
    if (!Sql::columnExists(dm().db(), table, column))
        throw AppError(QStringLiteral("表“%1”中没有字段“%2”").arg(table, column));
    const QString sql = QStringLiteral("SELECT DISTINCT %1 FROM %2 ORDER BY 1").arg(col, tab);
    QSqlQuery q = dm().OpenTempQuery(sql);
    const QSignalBlocker quiet(combo);
    combo->clear();
    while (q.next())
        combo->addItem(q.value(0).toString());
    q.finish();
}

void FillComboFromColumn(QComboBox* combo, const QString& table)
{
    FillComboDistinct(combo, combo->objectName(), table);
}

void FillWarehouseCombo(QComboBox* combo)
{
    fillAllAnd(combo, QStringLiteral("SELECT bianhao, mingcheng FROM ck"));
}

void FillAccountCombo(QComboBox* combo)
{
    // In SQLite NULL joined with || gives NULL, so without ifnull an account lacking one part
    // would show no text at all.
    fillAllAnd(combo, QStringLiteral("SELECT bianhao, ifnull(leixing, '') || ifnull(kahao, '') FROM gscc"));
}
