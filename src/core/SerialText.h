#pragma once
#include <QString>
#include <QVariantList>

// The one form of a unit's serial text. Every door that looks a serial up, checks it for a
// duplicate or writes it (a rename, a scan, a typed serial, a purchase's new units, the ledger's
// own gates) reads the typed text through here first:
// - the ends are trimmed as ever (blanks, and a scanner's CR or CR LF, which stays Enter);
// - the full-width letters, digits and signs (U+FF01..FF5E) read as their ASCII forms and the
//   ideographic and no-break blanks (U+3000, U+00A0) as a blank, as typed numbers read them
//   (core/FullWidth), so "ＡＢ１２" is AB12;
// - what is left must be one line of visible text: a line break (CR, LF, U+2028, U+2029), a tab,
//   NUL or another control character and every format character (U+200B..200F, U+2060, U+FEFF,
//   U+00AD, the rest of that class) is refused (NotOneLineRefusal). Such a text would split one
//   phone into two serials wherever a line list is read, or stand beside a text it looks like.
// A file of an earlier version may hold texts in another form (the upgrade's check reports them):
// the lookups compare stored texts through key(), so such a unit is still found, and is a
// duplicate, whichever form is typed.
namespace SerialText {

// The refusal shown for a text holding a line break, a tab, another control or a format character.
inline const QString NotOneLineRefusal = QStringLiteral("串号不能包含换行符或其他控制字符");

// The typed text in its one form: trimmed, full-width forms and the two blanks folded. Nothing is
// refused here: a text that is not one line keeps the characters that make it so.
QString oneForm(const QString& typed);

// True while the text holds no line break, tab, control or format character.
bool isOneLine(const QString& serial);

// A typed serial as a door takes it: its one form, and the refusal when it is not one line
// (empty otherwise). A blank entry gives an empty serial and no refusal: each door refuses a
// blank in its own words or ignores it.
struct Read {
    QString serial;
    QString refusal;
    bool ok() const { return refusal.isEmpty(); }
};
Read read(const QString& typed);

// The last gate of the ledger: the one form of the text, or AppError(NotOneLineRefusal).
QString required(const QString& serial);

// Whether the rule reads the character as it is (no line break, tab, control, separator or format
// character, no full-width form, neither of the two folded blanks).
bool isInOneForm(char32_t c);

// Whether a stored text is in its one form already (one line, nothing folded); the upgrade's check
// reports those that are not.
bool isOneForm(const QString& stored);

// How two texts compare as one phone's serial: the one form with the format characters dropped and
// a tab read as a blank, ASCII letters regardless of case (as the serial columns compare). Never
// refuses: it reads texts a file already holds. Equal keys are the same phone.
QString key(const QString& text);
inline bool sameSerial(const QString& a, const QString& b) { return key(a) == key(b); }

// The condition on a text column (`column`, a name from the caller's fixed list, holding serials
// under COLLATE NOCASE) that holds for every stored text whose key is key(serial), and for a few
// more that the caller reads again through sameSerial(). Each term is a match or a short range on
// the column's index: the text (regardless of ASCII case), its key, and (LookAlikes) for each of
// its prefixes the texts that go on there with a character that is not in one form (a tab, a
// format character, a full-width form or one of the blanks), so a million serials in one form cost
// a few seeks. Exact reads the first two only: the caller that finds what it asks for there (the
// text as given) needs no more. The binds are appended in order. A stored text that first differs
// past LookAlikeLength characters (far beyond any serial) is not looked at.
constexpr qsizetype LookAlikeLength = 64;
enum class Reach { Exact, LookAlikes };
QString readAsCondition(const QString& column, const QString& serial, QVariantList& binds,
                        Reach reach = Reach::LookAlikes);
}
