#pragma once
#include "core/Money.h"

#include <QList>
#include <QString>
#include <QVariantMap>

// The totals every document draft shows in its footer, over lines that carry `subtotal`
// (xjjine) and `quantity` (shuliang), and the rules of the header amounts.
namespace DocumentTotals {

// zjine: the sum of the lines' subtotals.
template <class Lines>
Money linesTotal(const Lines& lines)
{
    Money sum;
    for (const auto& l : lines)
        sum += l.subtotal;
    return sum;
}

// zshuliang: the sum of the lines' quantities.
template <class Lines>
double totalQuantity(const Lines& lines)
{
    double sum = 0;
    for (const auto& l : lines)
        sum += l.quantity;
    return sum;
}

// yfjine after a change of lines or discount: lines total x the document's discount factor.
template <class Lines>
Money due(const Lines& lines, double discount)
{
    return linesTotal(lines) * discount;
}

// The lines as the line dialogs and the product picker read them (each line's toMap()).
template <class Lines>
QList<QVariantMap> toMaps(const Lines& lines)
{
    QList<QVariantMap> out;
    out.reserve(lines.size());
    for (const auto& l : lines)
        out.append(l.toMap());
    return out;
}

// qkjine: due - paid (negative: a credit), 0 when the difference is a discount.
inline Money arrears(bool differenceIsDiscount, Money due, Money paid)
{
    return differenceIsDiscount ? Money() : due - paid;
}

// zdyouhui: what the document gives away, the lines total less what was paid when the
// difference is a discount, else less what is due.
template <class Lines>
Money discountAmount(const Lines& lines, bool differenceIsDiscount, Money due, Money paid)
{
    return linesTotal(lines) - (differenceIsDiscount ? paid : due);
}

// chae: how the difference was handled.
inline QString differenceWord(bool differenceIsDiscount)
{
    return differenceIsDiscount ? QStringLiteral("优惠") : QStringLiteral("处理");
}

// The discount factor of the zk edit: a text that is not a finite number counts as 1.
double discountOf(const QString& text);
}
