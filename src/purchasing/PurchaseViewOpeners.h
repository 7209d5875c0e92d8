#pragma once
#include <QStringList>

// The forms that open the purchase view without an argument, as data for
// DocumentNumberSource::numberFor: tested in this fixed order, each on its own, so that when
// several are open the last open one gives the number.
namespace PurchaseViewOpeners {
// Object names in the order the view tests them: the purchase list, the supplier ledger, the
// account journal and the serial trace.
inline const QStringList& order()
{
    static const QStringList names{QStringLiteral("jinhuo_ck_frm"), QStringLiteral("ghshkmx_frm"),
                                   QStringLiteral("gsccmx_frm"), QStringLiteral("spch_ck_frm")};
    return names;
}
}
