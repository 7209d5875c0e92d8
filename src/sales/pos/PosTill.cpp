/*
 * Holds the till's rules as free functions without state: key letters to commands, typed texts to
 * numbers and back, and the lookup of a starting customer. Only defaultCustomer touches the
 * database.
 */
#include "PosTill.h"

#include "core/Money.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/MoneyInput.h"
#include "core/TypedNumber.h"

namespace PosTill {

Command letterCommand(QChar c)
{
    switch (c.toUpper().unicode()) {
    case 'A': return Command::Checkout;
    case 'C': return Command::ClearLines;
    case 'D': return Command::DeleteLine;
    case 'P': return Command::ChangePrice;
    case 'E': return Command::ChangeDiscount;
    default: return Command::None;
    }
}

double valueOrOne(const QString& text)
{
    return TypedNumber::parseQuantity(text).value_or(1.0);
}

QString generalText(double value)
{
    // Fifteen significant digits hide binary noise, so 0.1 + 0.2 shows as 0.3; from 1e15 on the
    // format switches to an exponent.
    const QString s = QString::number(value, 'g', 15);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

QString changeText(const QString& tendered, const QString& paid)
{
    // Through Money so that 100 - 85.5 is exactly 14.5.
    const Money change = MoneyInput::amount(tendered) - MoneyInput::amount(paid);
    // Negative when too little was tendered: blank against 85.5 gives "-85.5".
    return generalText(change.toDouble());
}

QString checkoutLine(const QString& discount, const QString& paid, const QString& tendered, const QString& change)
{
    return QStringLiteral("整单折扣") + discount + QStringLiteral("  应收：") + paid + QStringLiteral("  收款：")
         + tendered + QStringLiteral("  找零：") + change;
}

std::optional<Customer> defaultCustomer()
{
    // Without the ORDER BY, SQL promises no particular row for LIMIT 1.
    QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT bianhao, mingcheng FROM khinfo ORDER BY rowid LIMIT 1"));
    if (!q.next())
        return std::nullopt;
    return Customer{q.value(0).toString(), q.value(1).toString()};
}
}
