#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The serial numbers of a document line as the user types them: one per line in a memo,
// stored in the line's `ch1` as each serial followed by CR LF. Every form, dialog, save
// and delete of purchases and supplier returns reads and writes them through here.
namespace SerialMemo {

// The serials of a stored `ch1` (or a memo text): split at CR and LF only, each trimmed
// (inner blanks kept), blank lines dropped, order kept.
QStringList split(const QString& stored);

// The stored form: each serial followed by CR LF; empty without serials.
QString join(const QStringList& serials);

// Whether `serials` holds `serial`, regardless of case.
bool contains(const QStringList& serials, const QString& serial);

// Cleaning a memo when it is left: blank lines go, each line is read in its one form (trimmed,
// full-width forms as ASCII: core/SerialText; a line that is not one line is kept for the line
// dialog's check to refuse); the first line equal to an earlier one (regardless of case and form)
// stops the check and is named in
// `duplicate` ("<serial>有重复" is the message). The blank lines above the duplicate are gone
// by then; the lines from the duplicate on stay as typed (`rest`).
struct Cleaned {
    QStringList serials;   // the cleaned lines up to the end (or the duplicate)
    QString duplicate;     // empty when the memo is clean
    QStringList rest;      // the lines from the duplicate on, as typed
    QString text() const { return (serials + rest).join(QStringLiteral("\r\n")); }
    bool clean() const { return duplicate.isEmpty(); }
};
Cleaned clean(const QString& memoText);

// The Down key on the last line: when it reads as a whole 32-bit number, the next one
// (a run of consecutive serials); nothing when it is no such number or the next one
// would not fit.
std::optional<QString> nextAfter(const QString& lastLine);

}  // namespace SerialMemo
