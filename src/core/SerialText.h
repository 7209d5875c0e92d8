#pragma once
#include <QString>

// What a unit's serial text may hold: one line of visible text. Every door that writes a unit's
// text (a rename, a scan, a typed serial, a purchase's new unit) asks here first; the upgrade's
// check reports a stored text that breaks it. A line break (CR, LF, U+2028, U+2029), NUL or any
// other control character would split one phone into two serials wherever a stored line list is
// read. A tab and the other blanks are left as each door treats them: a door asks about the text
// it would write or look up, after its own trimming (so a line break a paste leaves at the end is
// trimmed, as ever).
namespace SerialText {

// The refusal shown for a text holding a line break or another control character.
inline const QString NotOneLineRefusal = QStringLiteral("串号不能包含换行符或其他控制字符");

// True while the text holds no line break and no control character other than a tab.
bool isOneLine(const QString& serial);

// The last gate of the ledger: throws AppError(NotOneLineRefusal) for a text that is not one line.
void requireOneLine(const QString& serial);
}
