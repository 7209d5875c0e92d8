#pragma once
#include "GridColumn.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

// Pieces of the SQL that the list models wrap around a caller's SELECT. Identifiers come
// from code (column tables, result sets of fixed statements) and are still quoted.
namespace ListQuery {

QString quoteIdent(const QString& name);

// Search and filter texts: a NUL ends the text (the engine's LIKE would stop there anyway, so it
// ends there everywhere), and a text longer than MaxSearchLength characters is refused with
// searchTooLongText() before any query: nothing stored is that long, and the engine refuses
// patterns of some tens of thousands of bytes.
constexpr int MaxSearchLength = 200;
QString searchText(const QString& typed);   // cut at a NUL and trimmed
bool isTooLong(const QString& typed);
QString searchTooLongText();

// The statement without its own trailing ORDER BY (at the top level, outside brackets and
// quotes), for counts and sums over its rows, where an order only costs a sort. A statement
// whose order decides which rows come back (a LIMIT after it) is returned whole.
QString withoutTrailingOrder(const QString& sql);

// A condition typed into a grid's filter row.
struct FieldCondition {
    enum class Kind { None, Contains, Compare, Never };
    Kind kind = Kind::None;
    QString op;        // = <> < > <= >= for Compare
    QVariant value;    // text for Contains, number or text for Compare
};

// Text columns: the text anywhere in the value. Numeric columns: an optional operator and a
// number (no number: matches nothing). Date columns: an operator and a date text, or a bare
// date prefix ("2024-03" for that month).
FieldCondition parseCondition(const QString& text, GridColumn::Format format);

// The SQL of a condition on a quoted column; appends its bound values.
QString conditionSql(const QString& quotedColumn, const FieldCondition& c, QVariantList& binds);

// The same test in memory (in-memory rows).
bool matches(const QVariant& value, const FieldCondition& c);

}
