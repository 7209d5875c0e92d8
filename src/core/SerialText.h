#pragma once
#include <QString>

// What a unit's serial text may hold: one line of visible text. Every door that writes a unit's
// text (a rename, a scan, a typed serial, the import) asks here first; the upgrade's check reports
// a stored text that breaks it. A line break (CR, LF, U+2028, U+2029), NUL or any other control
// character would split one phone into two serials wherever a stored line list is read. A tab and
// the other blanks are left as each door treats them (trimmed at the ends).
namespace SerialText {

// The refusal shown for a text holding a line break or another control character.
inline const QString NotOneLineRefusal = QStringLiteral("串号不能包含换行符或其他控制字符");

// True while the text holds no line break and no control character other than a tab.
bool isOneLine(const QString& serial);

// Empty for a text that is one line; else NotOneLineRefusal.
QString refusal(const QString& serial);
}
