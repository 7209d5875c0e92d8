#pragma once
#include <QStringList>

// The forms that open the customer-return view without an argument, as data for
// DocumentNumberSource::numberFor: tested in this fixed order, each on its own, so that when
// several are open the last open one gives the number.
namespace ReturnViewOpeners {
// The return list, the customer ledger, the account journal and the serial trace.
inline const QStringList& order()
{
    static const QStringList names{QStringLiteral("khth_ck_frm"), QStringLiteral("khhkmx_frm"),
                                   QStringLiteral("gsccmx_frm"), QStringLiteral("spch_ck_frm")};
    return names;
}
}
