#pragma once
#include <QStringList>

// The forms that open the sale view without an argument, as data for
// DocumentNumberSource::numberFor: tested in this fixed order, each on its own, so that when
// several are open the last open one gives the number.
namespace SaleViewOpeners {
// Object names in the order the view tests them: the sales list, the customer ledger, the
// account journal and the serial trace. The repairs above (the after-sales repair, then the
// repair query) follow as they declare themselves (ViewOpener).
inline const QStringList& order()
{
    static const QStringList names{QStringLiteral("xs_ck_frm"), QStringLiteral("khhkmx_frm"),
                                   QStringLiteral("gsccmx_frm"), QStringLiteral("spch_ck_frm")};
    return names;
}
}
