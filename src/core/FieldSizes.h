#pragma once
#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

// The longest text each text column takes, in characters, and the one check every service runs
// on what a user typed before it writes. A column without a size (memo, plain text, numbers,
// dates) takes any length. The sizes stand with their columns in the table definitions
// (core/SchemaTables.cpp).
namespace FieldSizes {
// The size of table.column (names in any case); 0 when the column has none.
int maxLength(const QString& table, const QString& column);
// What a field is called in a refusal when the caller names no caption ("备注" for beizhu ...);
// empty when there is no usual word for it.
QString caption(const QString& column);
// "<caption>不能超过N个字符" when the text is longer than the column takes, else empty. Without a
// caption (given or usual) the text reads "输入的文字不能超过N个字符".
QString refusal(const QString& table, const QString& column, const QVariant& value, const QString& caption = {});
// Throws AppError with the refusal when the value is too long.
void check(const QString& table, const QString& column, const QVariant& value, const QString& caption = {});
// The first refusal among the values of a row to be written into `table` (column -> value).
QString rowRefusal(const QString& table, const QList<std::pair<QString, QVariant>>& row);
void checkRow(const QString& table, const QList<std::pair<QString, QVariant>>& row);
}
