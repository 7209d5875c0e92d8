#include "SerialText.h"

#include "AppError.h"
#include "FullWidth.h"
#include "NoCase.h"

#include <QStringList>

#include <algorithm>
#include <iterator>

namespace SerialText {
namespace {
// A character no serial holds: a control (tab, CR, LF, NUL ...), a line or paragraph separator, or
// a format character (zero-width blanks and joiners, the byte order mark, the soft hyphen ...).
bool isRefused(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:         // C0 and C1 controls: tab, CR, LF, NUL, NEL ...
    case QChar::Other_Format:          // U+200B..200F, U+2060, U+FEFF, U+00AD ...
    case QChar::Separator_Line:        // U+2028
    case QChar::Separator_Paragraph:   // U+2029
        return true;
    default:
        return false;
    }
}

// The stored characters that are not in one form are a tab, or lie in one of these two ranges of
// code points (the folded blanks, the format characters and the full-width forms); the common
// Chinese characters (U+3001..FEFD) lie between them, so the serials that start with one are not
// read again for nothing. After a prefix the two ranges are read as one: few texts go on from a
// prefix with a Chinese character. Each range ends before `to`. The last starts one below the byte
// order mark: a bound text starting with the mark would lose it on its way into the engine (it
// reads a UTF-16 text's first U+FEFF as the mark of its byte order).
struct Span {
    char32_t from, to;
};
constexpr Span kNotInOneFormFirst[] = {{0x0009, 0x000A}, {0x0080, 0x3001}, {0xFEFE, 0xE0080}};
constexpr Span kNotInOneFormAfter[] = {{0x0009, 0x000A}, {0x0080, 0xE0080}};

// The code points of a text (QString::toUcs4 would drop a byte order mark at its start).
QList<char32_t> codePoints(const QString& text)
{
    QList<char32_t> out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out << QChar::surrogateToUcs4(c, text.at(i + 1));
            ++i;
        } else {
            out << c.unicode();
        }
    }
    return out;
}
}

QString oneForm(const QString& typed) { return FullWidth::ascii(typed.trimmed()); }

bool isOneLine(const QString& serial)
{
    for (const char32_t c : codePoints(serial))
        if (isRefused(c))
            return false;
    return true;
}

Read read(const QString& typed)
{
    Read r;
    r.serial = oneForm(typed);
    if (!isOneLine(r.serial))
        r.refusal = NotOneLineRefusal;
    return r;
}

QString required(const QString& serial)
{
    const Read r = read(serial);
    if (!r.ok())
        throw AppError(r.refusal);
    return r.serial;
}

bool isInOneForm(char32_t c)
{
    if (isRefused(c))
        return false;
    if (c > 0xFFFF)
        return true;
    return FullWidth::ascii(QChar(char16_t(c))) == QChar(char16_t(c));
}

bool isOneForm(const QString& stored) { return isOneLine(stored) && oneForm(stored) == stored; }

QString key(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const char32_t c : codePoints(text)) {
        if (c == U'\t')
            kept += QLatin1Char(' ');
        else if (QChar::category(c) != QChar::Other_Format)
            kept += QStringView(QChar::fromUcs4(c)).toString();
    }
    return noCaseFolded(oneForm(kept));
}

QString readAsCondition(const QString& column, const QString& serial, QVariantList& binds, Reach reach)
{
    const QString k = key(serial);
    QStringList terms{column + QStringLiteral(" = ?"), column + QStringLiteral(" = ?")};
    binds << serial << k;
    if (reach == Reach::Exact)
        return QStringLiteral("(") + terms.join(QStringLiteral(" OR ")) + QStringLiteral(")");
    // A stored text whose key is k agrees with k up to its first character not in one form (the
    // ones before it are their own key), so it goes on from one of k's prefixes with such a
    // character. Every prefix of k, the empty one and k itself too, up to the length of any serial
    // (a text of thousands of characters would pass the engine's bound on a statement's terms).
    const QList<char32_t> codes = codePoints(k);
    const auto text = [](char32_t c) { return QStringView(QChar::fromUcs4(c)).toString(); };
    QString prefix;
    for (qsizetype i = 0; i <= std::min(codes.size(), LookAlikeLength); ++i) {
        for (const Span& s : i == 0 ? QList<Span>(std::begin(kNotInOneFormFirst), std::end(kNotInOneFormFirst))
                                    : QList<Span>(std::begin(kNotInOneFormAfter), std::end(kNotInOneFormAfter))) {
            terms << QStringLiteral("(%1 >= ? AND %1 < ?)").arg(column);
            binds << prefix + text(s.from) << prefix + text(s.to);
        }
        if (i < codes.size())
            prefix += text(codes.at(i));
    }
    return QStringLiteral("(") + terms.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}
}
