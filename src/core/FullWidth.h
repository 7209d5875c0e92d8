#pragma once
#include <QChar>
#include <QString>

// The characters a Chinese input method types in its full-width mode, as the typed texts read
// them (core/TypedNumber for numbers, core/SerialText for serials): a full-width letter, digit or
// sign (U+FF01..FF5E, at a fixed distance from ASCII) is its ASCII form, and the ideographic blank
// (U+3000) and the no-break blank (U+00A0) are a blank.
namespace FullWidth {

inline QChar ascii(QChar c)
{
    constexpr char16_t Offset = 0xFEE0;
    const char16_t u = c.unicode();
    if (u >= 0xFF01 && u <= 0xFF5E)
        return QChar(char16_t(u - Offset));
    if (u == 0x3000 || u == 0x00A0)
        return QLatin1Char(' ');
    return c;
}

inline QString ascii(QString text)
{
    for (QChar& c : text)
        c = ascii(c);
    return text;
}
}
