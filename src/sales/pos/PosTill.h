#pragma once
#include <QChar>
#include <QString>
#include <optional>

// The till's own small rules (keys, value input, checkout texts, default customer).
namespace PosTill {

// A letter typed into the scan field while the till holds lines.
enum class Command { None, Checkout, ClearLines, DeleteLine, ChangePrice, ChangeDiscount };
Command letterCommand(QChar c);   // A C D P E, either case

// The value input's text as price or discount (core/TypedNumber): 1 when it is no number (the
// value dialog refuses such a text before it closes).
double valueOrOne(const QString& text);

// A number as the till shows it: general format, no trailing zeros ("14.5", "-3", "0").
QString generalText(double value);

// The change of the checkout: tendered - paid, both typed amounts (blank = 0); a text that is
// no amount throws AppError "“…”不是有效的数值".
QString changeText(const QString& tendered, const QString& paid);

// The receipt's checkout line, from the texts as they stand.
QString checkoutLine(const QString& discount, const QString& paid, const QString& tendered, const QString& change);

struct Customer {
    QString code, name;
};
// The till's default customer: the first customer row as stored.
std::optional<Customer> defaultCustomer();
}
