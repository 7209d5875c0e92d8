#pragma once
#include "core/Money.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The money amounts typed into a document's footer (due, paid, other charges, a prepayment),
// read one way for every document: a blank edit is 0, anything the typed-number rule does not
// take (core/TypedNumber: letters, a currency sign, grouping, beyond the range money can hold)
// is no amount and refuses the save.
namespace EntryAmounts {

std::optional<Money> read(const QString& text);
// read(), 0 for no amount: for figures shown while typing (the arrears); the save refuses first.
Money shown(const QString& text);

// The document's discount factor (zk): a blank edit is 1 (no discount), a text that is no
// number (core/TypedNumber) is nothing and refuses the save.
std::optional<double> discount(const QString& text);

// "<caption>“<text>”不是有效的数值" (caption without its colon): the typed-number refusal of every
// other edit, named by its caption.
QString refusal(const QString& caption, const QString& text);

// The same for a discount that is no number.
QString discountRefusal(const QString& caption, const QString& text);

// The refusal of the first (caption, text) that is no amount; empty when every one reads.
QString firstRefusal(const QList<std::pair<QString, QString>>& amounts);
}
