#pragma once
#include <QString>

// A text as SQLite's COLLATE NOCASE compares it: the ASCII letters folded to lower case, every
// other character as it is. Codes and serials are compared so in SQL; code that matches them in
// memory folds them with this.
inline QString noCaseFolded(const QString& text)
{
    QString folded = text;
    for (QChar& c : folded)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return folded;
}
