#pragma once
#include <QStringList>

// The forms that open the supplier-return view without an argument, as data for
// DocumentNumberSource::numberFor: tested in this fixed order, each on its own, so that when
// several are open the last open one gives the number.
namespace SupplierReturnViewOpeners {
// The return list, the supplier ledger, the account journal and the serial trace.
inline const QStringList& order()
{
    static const QStringList names{QStringLiteral("gsth_ck_frm"), QStringLiteral("ghshkmx_frm"),
                                   QStringLiteral("gsccmx_frm"), QStringLiteral("spch_ck_frm")};
    return names;
}
}
