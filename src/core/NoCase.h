#pragma once
#include <QString>

// A text as SQLite's COLLATE NOCASE compares it: the ASCII letters folded to lower case, every
// other character as it is. Codes and serials are compared so in SQL; code that matches them in
// memory folds them with this.
inline char noCaseFolded(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

inline QString noCaseFolded(const QString& text)
{
    QString folded = text;
    for (QChar& c : folded)
        if (c.unicode() < 0x80)
            c = QChar(noCaseFolded(char(c.unicode())));
    return folded;
}
