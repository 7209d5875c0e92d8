/*
 * Turns what a user types into a search box or filter cell into conditions, and prepares SQL text
 * for them. parseCondition reads the typed text according to the column's format into a
 * FieldCondition; conditionSql renders that as an SQL fragment with bound values, while matches
 * tests it against a value in memory. A change to the meaning of a condition therefore has to be
 * made in both.
 */
#include "ListQuery.h"

#include "Money.h"
#include "Sql.h"

#include <QRegularExpression>

namespace ListQuery {

// Embedded quotes are doubled, so a"b becomes "a""b" and stays one identifier.
QString quoteIdent(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QString searchText(const QString& typed)
{
    const qsizetype nul = typed.indexOf(QChar(0));
    return (nul < 0 ? typed : typed.left(nul)).trimmed();
}

// Scans once, tracking quotes and parentheses, so an ORDER BY inside a literal, a subquery or a
// window's OVER (...) is left alone. "SELECT a FROM t ORDER BY a" becomes "SELECT a FROM t".
QString withoutTrailingOrder(const QString& sql)
{
    int depth = 0;
    QChar quote;
    int orderAt = -1;
    auto keywordAt = [&sql](int i, QLatin1String word) {
        if (sql.mid(i, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        // Both neighbours are checked so that names such as BORDER or ORDER_ID do not count as the
        // keyword.
        const bool startOk = i == 0 || !(sql.at(i - 1).isLetterOrNumber() || sql.at(i - 1) == QLatin1Char('_'));
        const int end = i + int(word.size());
        return startOk && (end >= sql.size() || !(sql.at(end).isLetterOrNumber() || sql.at(end) == QLatin1Char('_')));
    };
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            // A doubled quote inside a literal closes it here and reopens it at the next
            // character, so the state stays right.
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (depth == 0 && keywordAt(i, QLatin1String("ORDER"))) {
            int j = i + 5;
            while (j < sql.size() && sql.at(j).isSpace())
                ++j;
            if (keywordAt(j, QLatin1String("BY")))
                orderAt = i;
        } else if (depth == 0 && orderAt >= 0 && keywordAt(i, QLatin1String("LIMIT"))) {
            // With a LIMIT the order decides which rows are returned, so it must stay.
            return sql;
        }
    }
    // An open quote or unbalanced parentheses mean the scan cannot be relied on, and the SQL goes
    // back unchanged.
    if (orderAt < 0 || !quote.isNull() || depth != 0)
        return sql;
    return sql.left(orderAt).trimmed();
}

// Measured after searchText, so surrounding blanks do not count, and a text of exactly
// MaxSearchLength passes.
bool isTooLong(const QString& typed) { return searchText(typed).size() > MaxSearchLength; }

QString searchTooLongText()
{
    return QStringLiteral("查询内容太长，最多%1个字。").arg(MaxSearchLength);
}

namespace {
// Splits "<=12" into the operator and the rest; "=" when no operator is given.
void splitOperator(const QString& text, QString* op, QString* rest)
{
    // Two-character operators come first; otherwise "<=12" would be split into "<" and "=12".
    static const char* ops[] = {"<=", ">=", "<>", "!=", "=", "<", ">"};
    for (const char* o : ops) {
        const QString s = QString::fromLatin1(o);
        if (text.startsWith(s)) {
            *op = s == QLatin1String("!=") ? QStringLiteral("<>") : s;
            *rest = text.mid(s.size()).trimmed();
            return;
        }
    }
    // An empty op tells the caller that none was typed: numeric columns then take "=", date
    // columns a prefix search.
    op->clear();
    *rest = text;
}
}

FieldCondition parseCondition(const QString& raw, GridColumn::Format format)
{
    FieldCondition c;
    const QString text = searchText(raw);
    if (text.isEmpty())
        return c;
    switch (format) {
    case GridColumn::Format::Text:
        c.kind = FieldCondition::Kind::Contains;
        c.value = text;
        return c;
    case GridColumn::Format::Money:
    case GridColumn::Format::Number:
    case GridColumn::Format::Integer: {
        QString op, rest;
        splitOperator(text, &op, &rest);
        const auto m = Money::parse(rest);
        if (!m) {
            // Text that is no number matches no row, rather than switching the filter off.
            c.kind = FieldCondition::Kind::Never;
            return c;
        }
        c.kind = FieldCondition::Kind::Compare;
        c.op = op.isEmpty() ? QStringLiteral("=") : op;
        // Stored as a double on purpose: conditionSql and matches recognise a numeric comparison
        // by this type.
        c.value = m->toDouble();
        return c;
    }
    case GridColumn::Format::Date:
    case GridColumn::Format::DateTime: {
        QString op, rest;
        splitOperator(text, &op, &rest);
        if (op.isEmpty()) {
            c.kind = FieldCondition::Kind::Contains;   // a prefix, see conditionSql
            c.op = QStringLiteral("prefix");
            c.value = rest;
            return c;
        }
        c.kind = FieldCondition::Kind::Compare;
        c.op = op;
        c.value = rest;
        return c;
    }
    }
    return c;
}

// Contains and Compare append one value for their single "?", the other kinds none, so fragments
// must appear in the statement in the order of these calls. col is inserted as it stands and must
// already be quoted.
QString conditionSql(const QString& col, const FieldCondition& c, QVariantList& binds)
{
    switch (c.kind) {
    case FieldCondition::Kind::None:
        return QStringLiteral("1=1");
    case FieldCondition::Kind::Never:
        return QStringLiteral("1=0");
    case FieldCondition::Kind::Contains:
        if (c.op == QLatin1String("prefix")) {
            QString p = Sql::containsPattern(c.value.toString());
            p.remove(0, 1);   // anchored at the start
            binds << p;
        } else {
            binds << Sql::containsPattern(c.value.toString());
        }
        return col + QStringLiteral(" LIKE ? ESCAPE '\\'");
    case FieldCondition::Kind::Compare:
        binds << c.value;
        if (c.value.typeId() == QMetaType::Double) {
            // Money and quantities are compared on their 4-decimal rounding, not as raw doubles.
            if (c.op == QLatin1String("="))
                return QStringLiteral("round(%1, 4) = round(?, 4)").arg(col);
            return QStringLiteral("round(%1, 4) %2 round(?, 4)").arg(col, c.op);
        }
        // The two-argument arg() fills both places in one pass, so a "%2" within col is not
        // replaced.
        return QStringLiteral("%1 %2 ?").arg(col, c.op);
    }
    return QStringLiteral("1=1");
}

bool matches(const QVariant& value, const FieldCondition& c)
{
    switch (c.kind) {
    case FieldCondition::Kind::None:
        return true;
    case FieldCondition::Kind::Never:
        return false;
    case FieldCondition::Kind::Contains: {
        const QString v = value.toString();
        if (c.op == QLatin1String("prefix"))
            return v.startsWith(c.value.toString(), Qt::CaseInsensitive);
        return v.contains(c.value.toString(), Qt::CaseInsensitive);
    }
    case FieldCondition::Kind::Compare: {
        int cmp = 0;
        if (c.value.typeId() == QMetaType::Double) {
            // A missing number fails every comparison, even "<>", just as a comparison with NULL
            // does in SQL.
            if (value.isNull() || !value.isValid())
                return false;
            std::optional<Money> a;
            if (value.typeId() == QMetaType::QString)
                a = Money::parse(value.toString());
            else if (value.canConvert<double>())
                a = Money::fromVariant(value);
            if (!a)
                return false;
            // Both sides are compared as Money rather than raw doubles, the counterpart of
            // round(…, 4) in conditionSql.
            const Money b = Money::fromDouble(c.value.toDouble());
            cmp = *a < b ? -1 : (*a > b ? 1 : 0);
        } else {
            // Dates are compared as plain text, so "<" and ">" follow time only for forms that
            // sort that way, such as zero-padded with the year first.
            cmp = value.toString().compare(c.value.toString());
        }
        if (c.op == QLatin1String("="))
            return cmp == 0;
        if (c.op == QLatin1String("<>"))
            return cmp != 0;
        if (c.op == QLatin1String("<"))
            return cmp < 0;
        if (c.op == QLatin1String(">"))
            return cmp > 0;
        if (c.op == QLatin1String("<="))
            return cmp <= 0;
        if (c.op == QLatin1String(">="))
            return cmp >= 0;
        return false;
    }
    }
    return true;
}

}
