/*
 * Turns report text with bracketed expressions into a list of literal and compiled parts, and
 * computes the value of a compiled expression. compileText finds the brackets, takes off a
 * trailing display format and hands the rest to parseExpression, which runs a recursive-descent
 * Parser and gets back a tree of Expr nodes. evaluate later walks such a tree and asks the
 * EvalContext for fields, names, aggregates and the current time, so a tree holds no data and can
 * be evaluated again for another row. Both stages report errors by throwing EvalError: during
 * parsing it is caught and becomes a null result with a message, during evaluation it reaches the
 * caller of evaluate.
 */
#include "ReportExpression.h"

#include "ReportFormat.h"

#include <cmath>

namespace report {

namespace {

using Op = Expr::Op;

// Deeply nested input must not exhaust the stack.
constexpr int MaxDepth = 64;

std::shared_ptr<Expr> node(Op op)
{
    auto e = std::make_shared<Expr>();
    e->op = op;
    return e;
}

// Recursive descent with one method per precedence level, from loosest to tightest: or, and,
// comparison, + and -, * / div mod, unary, primary. An object serves for one parse, since the
// position is not reset.
class Parser {
public:
    explicit Parser(const QString& s) : m_s(s) {}

    // Returns null on a syntax error. A complete expression followed by something else is an error
    // too: "1 2" parses the 1 and then stops at the 2.
    ExprPtr parse(QString* error)
    {
        try {
            ExprPtr e = parseOr(0);
            skipSpace();
            if (m_pos < m_s.size())
                fail(QStringLiteral("多余的内容“%1”").arg(m_s.mid(m_pos, 20)));
            return e;
        } catch (const EvalError& e) {
            if (error)
                *error = e.message();
            return nullptr;
        }
    }

private:
    // Unwinds through the nested parse methods to the catch in parse(). The noreturn mark lets
    // parsePrimary end on this call without returning a value.
    [[noreturn]] void fail(const QString& why) const { throw EvalError(why); }

    void skipSpace()
    {
        while (m_pos < m_s.size() && m_s[m_pos].isSpace())
            ++m_pos;
    }
    // Past the end this gives a null QChar, so callers can compare characters without checking the
    // length first; parsePrimary takes the null as the end of input.
    QChar peek(int ahead = 0) const
    {
        return m_pos + ahead < m_s.size() ? m_s[m_pos + ahead] : QChar();
    }
    // Leading spaces are consumed even when the symbol does not match. Near the end mid() returns
    // a shorter string, which simply fails the comparison.
    bool eat(const QString& sym)
    {
        skipSpace();
        if (m_s.mid(m_pos, sym.size()) == sym) {
            m_pos += int(sym.size());
            return true;
        }
        return false;
    }
    static bool identStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
    static bool identChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

    // A keyword operator (and, or, not, div, mod) not followed by an identifier character.
    bool eatWord(const char* word)
    {
        skipSpace();
        const QString w = QString::fromLatin1(word);
        // The check of the next character keeps a name such as "order" from being read as the
        // operator "or" followed by "der".
        if (m_s.mid(m_pos, w.size()).compare(w, Qt::CaseInsensitive) == 0
            && !identChar(peek(int(w.size())))) {
            m_pos += int(w.size());
            return true;
        }
        return false;
    }

    ExprPtr binary(Op op, ExprPtr a, ExprPtr b)
    {
        auto e = node(op);
        e->args = {std::move(a), std::move(b)};
        return e;
    }

    // Called in parseOr and parseUnary, the two places recursion passes through. A pair of
    // parentheses costs three levels (parseOr, parseUnary, parsePrimary), so 21 nested pairs reach
    // depth 64 and pass, while the 22nd enters parseOr at 66 and is refused.
    void enter(int depth) const
    {
        if (depth > MaxDepth)
            fail(QStringLiteral("表达式嵌套太深"));
    }

    ExprPtr parseOr(int depth)
    {
        enter(depth);
        ExprPtr e = parseAnd(depth + 1);
        while (eatWord("or"))
            e = binary(Op::Or, e, parseAnd(depth + 1));
        return e;
    }
    ExprPtr parseAnd(int depth)
    {
        ExprPtr e = parseCompare(depth);
        while (eatWord("and"))
            e = binary(Op::And, e, parseCompare(depth));
        return e;
    }
    // Takes at most one comparison. In "a < b < c" the second "<" is left unread and parse()
    // reports it as extra content.
    ExprPtr parseCompare(int depth)
    {
        ExprPtr e = parseAdd(depth);
        skipSpace();
        // The two-character symbols must stay ahead of their one-character prefixes: with "<"
        // tried first, "<=" would be taken as "<" and the operand would then start at "=".
        static const std::pair<const char*, Op> ops[] = {{"<>", Op::Ne}, {"<=", Op::Le}, {">=", Op::Ge},
                                                         {"=", Op::Eq},  {"<", Op::Lt},  {">", Op::Gt}};
        for (const auto& [sym, op] : ops) {
            if (eat(QString::fromLatin1(sym)))
                return binary(op, e, parseAdd(depth));
        }
        return e;
    }
    // The loop folds to the left, so 10 - 3 - 2 becomes (10 - 3) - 2 = 5. parseMul, parseAnd and
    // parseOr build their trees the same way.
    ExprPtr parseAdd(int depth)
    {
        ExprPtr e = parseMul(depth);
        for (;;) {
            if (eat(QStringLiteral("+")))
                e = binary(Op::Add, e, parseMul(depth));
            else if (eat(QStringLiteral("-")))
                e = binary(Op::Sub, e, parseMul(depth));
            else
                return e;
        }
    }
    ExprPtr parseMul(int depth)
    {
        ExprPtr e = parseUnary(depth);
        for (;;) {
            if (eat(QStringLiteral("*")))
                e = binary(Op::Mul, e, parseUnary(depth));
            else if (eat(QStringLiteral("/")))
                e = binary(Op::Div, e, parseUnary(depth));
            else if (eatWord("div"))
                e = binary(Op::IntDiv, e, parseUnary(depth));
            else if (eatWord("mod"))
                e = binary(Op::Mod, e, parseUnary(depth));
            else
                return e;
        }
    }
    ExprPtr parseUnary(int depth)
    {
        // A run of signs such as "- - - 5" recurses here without going back through parseOr, so
        // the depth has to be checked here as well.
        enter(depth);
        if (eat(QStringLiteral("-"))) {
            auto e = node(Op::Neg);
            e->args = {parseUnary(depth + 1)};
            return e;
        }
        if (eat(QStringLiteral("+")))
            return parseUnary(depth + 1);
        // "not" binds tighter than the binary operators: "not a = b" means (not a) = b, and
        // negating the comparison takes parentheses.
        if (eatWord("not")) {
            auto e = node(Op::Not);
            e->args = {parseUnary(depth + 1)};
            return e;
        }
        return parsePrimary(depth + 1);
    }

    // Leaves m_pos just after the closing quote. 'it''s' gives it's; text that ends before the
    // closing quote is an error.
    QString readQuoted(QChar quote)
    {
        // m_pos at the opening quote; a doubled quote stands for one.
        QString out;
        ++m_pos;
        for (;;) {
            if (m_pos >= m_s.size())
                fail(QStringLiteral("字符串没有结束"));
            const QChar c = m_s[m_pos++];
            if (c == quote) {
                if (peek() == quote) {
                    out += quote;
                    ++m_pos;
                    continue;
                }
                return out;
            }
            out += c;
        }
    }

    // The caller has already checked the first character with identStart. One '#' directly after
    // the name becomes part of it.
    QString readIdent()
    {
        const int start = m_pos;
        while (m_pos < m_s.size() && identChar(m_s[m_pos]))
            ++m_pos;
        // Page#, TotalPages#, Line#
        if (peek() == QLatin1Char('#'))
            ++m_pos;
        return m_s.mid(start, m_pos - start);
    }

    // <dataset."field"> or <variable>
    ExprPtr parseReference()
    {
        ++m_pos;  // '<'
        QString inner;
        QChar quote;
        // A '>' inside double quotes belongs to the field name and does not end the reference.
        for (;;) {
            if (m_pos >= m_s.size())
                fail(QStringLiteral("引用“<”没有结束"));
            const QChar c = m_s[m_pos++];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('"')) {
                quote = c;
            } else if (c == QLatin1Char('>')) {
                break;
            }
            // The quotes are kept in the collected text because referenceFrom recognises a field
            // by them.
            inner += c;
        }
        return referenceFrom(inner.trimmed());
    }

    // For Orders."Price" the dot is at 6 and the length is 14, so the field is the 14 - 6 - 3 = 5
    // characters from position 8: Price. Whatever lacks this shape becomes a Name as a whole,
    // which allows names with spaces that a bare identifier could not have.
    static ExprPtr referenceFrom(const QString& inner)
    {
        const int dot = int(inner.indexOf(QLatin1String(".\"")));
        if (dot > 0 && inner.endsWith(QLatin1Char('"'))) {
            auto e = node(Op::Field);
            e->dataSet = inner.left(dot).trimmed();
            e->field = inner.mid(dot + 2, inner.size() - dot - 3);
            return e;
        }
        auto e = node(Op::Name);
        e->text = inner;
        return e;
    }

    ExprPtr parsePrimary(int depth)
    {
        skipSpace();
        const QChar c = peek();
        // Reached when an operand is missing at the end, as in "1 +".
        if (c.isNull())
            fail(QStringLiteral("表达式不完整"));
        if (c == QLatin1Char('(')) {
            ++m_pos;
            ExprPtr e = parseOr(depth + 1);
            if (!eat(QStringLiteral(")")))
                fail(QStringLiteral("缺少“)”"));
            return e;
        }
        // At the start of an operand '<' opens a reference. The less-than sign is met after an
        // operand, in parseCompare, so the two do not collide and "a < <b>" is valid.
        if (c == QLatin1Char('<'))
            return parseReference();
        if (c == QLatin1Char('\'') || c == QLatin1Char('#')) {
            // 'text', #13#10 and their concatenations
            QString out;
            // The pieces must touch, as no spaces are skipped between them: 'a'#13#10'b' is one
            // string of four characters.
            while (peek() == QLatin1Char('\'') || peek() == QLatin1Char('#')) {
                if (peek() == QLatin1Char('\'')) {
                    out += readQuoted(QLatin1Char('\''));
                } else {
                    ++m_pos;
                    int code = 0;
                    int digits = 0;
                    // Six digits at most, so the code cannot overflow an int.
                    while (peek().isDigit() && digits < 6) {
                        code = code * 10 + peek().digitValue();
                        ++m_pos;
                        ++digits;
                    }
                    if (digits == 0)
                        fail(QStringLiteral("字符代码不完整"));
                    // A QChar holds one UTF-16 unit, so the code is cut to its low 16 bits.
                    out += QChar(char16_t(code & 0xFFFF));
                }
            }
            auto e = node(Op::String);
            e->text = out;
            return e;
        }
        if (c == QLatin1Char('"')) {
            auto e = node(Op::String);
            e->text = readQuoted(QLatin1Char('"'));
            return e;
        }
        if (c.isDigit() || (c == QLatin1Char('.') && peek(1).isDigit())) {
            const int start = m_pos;
            while (peek().isDigit() || peek() == QLatin1Char('.'))
                ++m_pos;
            // The exponent is taken only when a digit follows, with or without a sign, so the "e"
            // in "2e" is left unread.
            if ((peek() == QLatin1Char('e') || peek() == QLatin1Char('E'))
                && (peek(1).isDigit() || ((peek(1) == QLatin1Char('-') || peek(1) == QLatin1Char('+')) && peek(2).isDigit()))) {
                // Passes the "e" and the sign or first digit after it; the loop reads the
                // remaining digits.
                m_pos += 2;
                while (peek().isDigit())
                    ++m_pos;
            }
            bool ok = false;
            auto e = node(Op::Number);
            e->number = m_s.mid(start, m_pos - start).toDouble(&ok);
            if (!ok)
                fail(QStringLiteral("数字格式不对"));
            return e;
        }
        // An identifier leads to one of three nodes: a field when ." follows directly, a function
        // or aggregate when "(" follows, otherwise a plain name.
        if (identStart(c)) {
            const QString name = readIdent();
            // dataset."field"
            if (peek() == QLatin1Char('.') && peek(1) == QLatin1Char('"')) {
                // Steps over the dot, because readQuoted expects to start on the opening quote.
                ++m_pos;
                auto e = node(Op::Field);
                e->dataSet = name;
                e->field = readQuoted(QLatin1Char('"'));
                return e;
            }
            skipSpace();
            if (peek() == QLatin1Char('(')) {
                ++m_pos;
                QList<ExprPtr> args;
                skipSpace();
                if (peek() != QLatin1Char(')')) {
                    do {
                        args << parseOr(depth + 1);
                    } while (eat(QStringLiteral(",")));
                }
                if (!eat(QStringLiteral(")")))
                    fail(QStringLiteral("函数 %1 缺少“)”").arg(name));
                return call(name, args);
            }
            auto e = node(Op::Name);
            e->text = name;
            return e;
        }
        fail(QStringLiteral("无法识别的字符“%1”").arg(c));
    }

    // Function names are stored in upper case, which makes them case-insensitive and is what
    // callFunction compares with. An unknown name is accepted here and reported when the call is
    // evaluated.
    ExprPtr call(const QString& name, const QList<ExprPtr>& args)
    {
        const QString up = name.toUpper();
        if (up == QLatin1String("SUM") || up == QLatin1String("AVG") || up == QLatin1String("MIN")
            || up == QLatin1String("MAX") || up == QLatin1String("COUNT")) {
            auto e = node(Op::Aggregate);
            e->text = up;
            // Position of the band name: second in SUM(value, band, flags), but first in
            // COUNT(band, flags), which has no value expression. The flags come right after the
            // band.
            int bandArg = 1;
            if (up == QLatin1String("COUNT")) {
                bandArg = 0;
            } else {
                if (args.isEmpty())
                    fail(QStringLiteral("%1 缺少参数").arg(up));
                // The expression is stored unevaluated; evaluate passes the whole node to the
                // context's aggregate().
                e->args = {args[0]};
            }
            if (bandArg < args.size()) {
                // The band was parsed like an ordinary argument and so arrived as a Name node. Its
                // text is taken and the name is not looked up as a variable.
                const ExprPtr& b = args[bandArg];
                if (b->op != Op::Name)
                    fail(QStringLiteral("%1 的第%2个参数应是数据带的名称").arg(up).arg(bandArg + 1));
                e->bandName = b->text;
            }
            if (bandArg + 1 < args.size()) {
                const ExprPtr& f = args[bandArg + 1];
                // Must be a literal number; "-1" is a Neg node and is refused.
                if (f->op != Op::Number)
                    fail(QStringLiteral("%1 的选项应是数字").arg(up));
                e->flags = int(f->number);
            }
            return e;
        }
        auto e = node(Op::Call);
        e->text = up;
        e->args = args;
        return e;
    }

    // A reference, so the text has to outlive the parser.
    const QString& m_s;
    int m_pos = 0;
};

// Decides conditions for IIF, and, or, not. For text, an empty string, "0" and "false" in either
// case count as false and the rest as true, including "0.0". An invalid value converts to an empty
// string and is false.
bool truthy(const QVariant& v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (isNumberType(v))
        return v.toDouble() != 0;
    const QString s = v.toString().trimmed();
    return !s.isEmpty() && s != QLatin1String("0") && s.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}

// Strict conversion for arithmetic: a value that does not convert throws instead of counting as
// zero.
double number(const QVariant& v)
{
    bool ok = false;
    const double d = toNumber(v, &ok);
    if (!ok)
        throw EvalError(QStringLiteral("“%1”不是数字").arg(plainText(v)));
    return d;
}

int sign(double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

// Numbers compare as numbers (numeric text against a number too); everything else as text.
int compareValues(const QVariant& a, const QVariant& b)
{
    const bool na = isNumberType(a) || a.typeId() == QMetaType::Bool;
    const bool nb = isNumberType(b) || b.typeId() == QMetaType::Bool;
    // One numeric side is enough to try numbers; if the other does not convert, the comparison
    // falls through to text. Two texts are compared as text even when both look numeric, and there
    // "10" sorts before "9".
    if (na || nb) {
        bool oa = false, ob = false;
        const double x = toNumber(a, &oa), y = toNumber(b, &ob);
        if (oa && ob)
            return sign(x - y);
    }
    return QString::compare(plainText(a), plainText(b));
}

// Arguments are evaluated on demand through arg(), so need() has to come first: it guarantees that
// the index exists. Surplus arguments are ignored.
QVariant callFunction(const Expr& e, EvalContext& ctx)
{
    const QString& f = e.text;
    const int n = int(e.args.size());
    auto arg = [&](int i) { return evaluate(*e.args.at(i), ctx); };
    auto need = [&](int count) {
        if (n < count)
            throw EvalError(QStringLiteral("函数 %1 的参数不够").arg(f));
    };
    if (f == QLatin1String("IIF")) {
        need(3);
        // Only the chosen branch is evaluated, so IIF(b = 0, 0, a / b) does not raise the division
        // error when b is 0.
        return truthy(arg(0)) ? arg(1) : arg(2);
    }
    if (f == QLatin1String("FORMATFLOAT")) {
        need(2);
        return formatFloat(arg(0).toString(), number(arg(1)));
    }
    if (f == QLatin1String("FORMATDATETIME")) {
        need(2);
        bool ok = false;
        const QDateTime dt = toDateTime(arg(1), &ok);
        // A value that is not a date gives empty text, unlike the numeric functions, which throw.
        return ok ? formatDateTime(arg(0).toString(), dt) : QString();
    }
    if (f == QLatin1String("FORMAT")) {
        need(2);
        return formatPercent(arg(0).toString(), arg(1));
    }
    // The comma operator runs need() before the argument is touched and then yields the value; the
    // one-line functions below rely on the same order.
    if (f == QLatin1String("TRIM"))
        return need(1), plainText(arg(0)).trimmed();
    if (f == QLatin1String("UPPERCASE"))
        return need(1), plainText(arg(0)).toUpper();
    if (f == QLatin1String("LOWERCASE"))
        return need(1), plainText(arg(0)).toLower();
    // Counts become double so that later arithmetic and comparisons treat them as numbers.
    if (f == QLatin1String("LENGTH"))
        return need(1), double(plainText(arg(0)).size());
    if (f == QLatin1String("COPY")) {
        need(3);
        const QString s = plainText(arg(0));
        // Positions count from 1: COPY('abcdef', 2, 3) calls mid(1, 3) and gives "bcd". A start
        // below 1 is raised to 1 and a negative count becomes 0; a start past the end gives empty
        // text.
        const int from = std::max(1, int(number(arg(1))));
        const int count = std::max(0, int(number(arg(2))));
        return s.mid(from - 1, count);
    }
    if (f == QLatin1String("POS")) {
        need(2);
        // The text to find comes first and the text to search second. indexOf gives -1 when
        // nothing is found, so the result is 0 then, and otherwise a position counted from 1.
        return double(plainText(arg(1)).indexOf(plainText(arg(0))) + 1);
    }
    if (f == QLatin1String("INTTOSTR"))
        return need(1), QString::number(qint64(std::llround(number(arg(0)))));
    if (f == QLatin1String("FLOATTOSTR") || f == QLatin1String("VARTOSTR") || f == QLatin1String("DATETOSTR")
        || f == QLatin1String("DATETIMETOSTR"))
        return need(1), plainText(arg(0));
    if (f == QLatin1String("STRTOFLOAT") || f == QLatin1String("STRTOINT"))
        return need(1), number(arg(0));
    // llround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    if (f == QLatin1String("ROUND"))
        return need(1), double(std::llround(number(arg(0))));
    if (f == QLatin1String("TRUNC") || f == QLatin1String("INT"))
        return need(1), std::trunc(number(arg(0)));
    if (f == QLatin1String("ABS"))
        return need(1), std::fabs(number(arg(0)));
    // The sign is kept: -2.75 gives -0.75.
    if (f == QLatin1String("FRAC")) {
        need(1);
        const double d = number(arg(0));
        return d - std::trunc(d);
    }
    // The clock comes from the context, not the system, so whoever supplies the context decides
    // the moment shown.
    if (f == QLatin1String("DATE"))
        return ctx.now().date();
    if (f == QLatin1String("TIME"))
        return ctx.now().time();
    if (f == QLatin1String("NOW"))
        return ctx.now();
    throw EvalError(QStringLiteral("不支持的函数 %1").arg(f));
}

}  // namespace

// Returns null on failure and then fills error if it is given; on success error is left untouched,
// so callers should test the result and not the message.
ExprPtr parseExpression(const QString& text, QString* error)
{
    if (text.trimmed().isEmpty()) {
        if (error)
            *error = QStringLiteral("空表达式");
        return nullptr;
    }
    Parser p(text);
    return p.parse(error);
}

// The first switch handles leaves, calls, unary operators and the logical ones; the operators that
// need both operands fall out of it to the code below. Errors in nested nodes propagate as
// EvalError.
QVariant evaluate(const Expr& e, EvalContext& ctx)
{
    switch (e.op) {
    case Op::Number:
        return e.number;
    case Op::String:
        return e.text;
    case Op::Field:
        return ctx.field(e.dataSet, e.field);
    case Op::Name:
        return ctx.name(e.text);
    case Op::Aggregate:
        return ctx.aggregate(e);
    case Op::Call:
        return callFunction(e, ctx);
    case Op::Neg:
        return -number(evaluate(*e.args[0], ctx));
    case Op::Not:
        return !truthy(evaluate(*e.args[0], ctx));
    case Op::And:
        // Kept apart from the other binary operators because the right side must not be evaluated
        // when the left one settles the result.
        return truthy(evaluate(*e.args[0], ctx)) && truthy(evaluate(*e.args[1], ctx));
    case Op::Or:
        return truthy(evaluate(*e.args[0], ctx)) || truthy(evaluate(*e.args[1], ctx));
    default:
        break;
    }
    const QVariant a = evaluate(*e.args[0], ctx);
    const QVariant b = evaluate(*e.args[1], ctx);
    switch (e.op) {
    case Op::Add:
        // Text joins; numbers add; numeric text added to a number adds.
        if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString) {
            // At least one side is text here, so equal types mean both are: '1' + '2' gives "12",
            // while 1 + '2' gives 3 and 'No ' + 5 gives "No 5".
            if (a.typeId() == b.typeId())
                return plainText(a) + plainText(b);
            bool oa = false, ob = false;
            const double x = toNumber(a, &oa), y = toNumber(b, &ob);
            // One side must really be a number; text added to a value of another kind, such as a
            // date, is joined.
            if (oa && ob && (isNumberType(a) || isNumberType(b)))
                return x + y;
            return plainText(a) + plainText(b);
        }
        return number(a) + number(b);
    case Op::Sub:
        return number(a) - number(b);
    case Op::Mul:
        return number(a) * number(b);
    case Op::Div: {
        const double d = number(b);
        if (d == 0)
            throw EvalError(QStringLiteral("除数为零"));
        return number(a) / d;
    }
    case Op::IntDiv:
    case Op::Mod: {
        // Operands are cut towards zero before the division: 7.9 div 2 is 7 / 2 = 3, and -7 mod 2
        // is -1. The zero test follows the cut, so a divisor of 0.5 also counts as zero.
        const qint64 x = qint64(number(a));
        const qint64 y = qint64(number(b));
        if (y == 0)
            throw EvalError(QStringLiteral("除数为零"));
        return double(e.op == Op::IntDiv ? x / y : x % y);
    }
    case Op::Eq:
        return compareValues(a, b) == 0;
    case Op::Ne:
        return compareValues(a, b) != 0;
    case Op::Lt:
        return compareValues(a, b) < 0;
    case Op::Gt:
        return compareValues(a, b) > 0;
    case Op::Le:
        return compareValues(a, b) <= 0;
    case Op::Ge:
        return compareValues(a, b) >= 0;
    default:
        break;
    }
    return {};
}

namespace {

// " #n%2.2f" at the end of a bracket expression (outside quotes).
bool splitInlineFormat(const QString& expr, QString* body, DisplayFormat* fmt)
{
    QChar quote;
    for (int i = 0; i < expr.size(); ++i) {
        const QChar c = expr[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            continue;
        }
        // The space before '#' keeps names like Page# whole. A character code after a space, as in
        // 'a' + #13, passes this test but is skipped below because a digit is none of the three
        // letters.
        if (c == QLatin1Char('#') && i > 0 && expr[i - 1].isSpace() && i + 1 < expr.size()) {
            const QChar k = expr[i + 1].toLower();
            DisplayFormat f;
            if (k == QLatin1Char('n'))
                f.kind = DisplayFormat::Kind::Numeric;
            else if (k == QLatin1Char('d'))
                f.kind = DisplayFormat::Kind::DateTime;
            else if (k == QLatin1Char('b'))
                f.kind = DisplayFormat::Kind::Boolean;
            else
                continue;
            // Must be read before *body is assigned: compileText passes the same string as expr
            // and body, so that assignment overwrites expr.
            f.format = expr.mid(i + 2);
            *body = expr.left(i).trimmed();
            *fmt = f;
            return true;
        }
    }
    return false;
}

}  // namespace

// Returns false at the first bad bracket; parts may then already hold the pieces before it. Text
// without brackets gives a single literal, and empty text gives no parts.
bool compileText(const QString& text, QList<TextPart>* parts, QString* error)
{
    parts->clear();
    QString literal;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        const QChar c = text[i];
        // Only '[' is special outside an expression; a lone ']' or a quote there is ordinary text.
        if (c != QLatin1Char('[')) {
            literal += c;
            ++i;
            continue;
        }
        // Find the matching ']' with nesting, skipping quoted text.
        int depth = 0;
        int j = i;
        QChar quote;
        // Starts on the '[' itself, so depth is 1 from the first step. Counting keeps a reference
        // such as <Qty[1]> whole, and a ']' inside quotes does not close the expression.
        for (; j < n; ++j) {
            const QChar d = text[j];
            if (!quote.isNull()) {
                if (d == quote)
                    quote = QChar();
                continue;
            }
            if (d == QLatin1Char('\'') || (d == QLatin1Char('"') && depth > 0)) {
                quote = d;
            } else if (d == QLatin1Char('[')) {
                ++depth;
            } else if (d == QLatin1Char(']')) {
                if (--depth == 0)
                    break;
            }
        }
        if (j >= n) {
            if (error)
                *error = QStringLiteral("“[”没有对应的“]”");
            return false;
        }
        QString inner = text.mid(i + 1, j - i - 1);
        // The text collected so far has to go in before the expression to keep the parts in
        // reading order.
        if (!literal.isEmpty()) {
            TextPart lit;
            lit.literal = literal;
            parts->append(lit);
            literal.clear();
        }
        TextPart part;
        // Keeps the bracket's content as written, including the inline format that is cut from
        // body below.
        part.source = inner;
        QString body = inner.trimmed();
        DisplayFormat fmt;
        if (splitInlineFormat(body, &body, &fmt)) {
            part.hasInlineFormat = true;
            part.inlineFormat = fmt;
        }
        QString why;
        // Empty brackets, or brackets with nothing but spaces, arrive here as a blank body, which
        // parseExpression refuses, so the whole text fails to compile.
        part.expr = parseExpression(body, &why);
        if (!part.expr) {
            if (error)
                *error = QStringLiteral("表达式 [%1] 有误：%2").arg(inner, why);
            return false;
        }
        parts->append(part);
        i = j + 1;
    }
    // Text after the last bracket has no following expression to flush it.
    if (!literal.isEmpty()) {
        TextPart lit;
        lit.literal = literal;
        parts->append(lit);
    }
    return true;
}

}  // namespace report
