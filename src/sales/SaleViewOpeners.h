#pragma once
#include <QString>
#include <QStringList>

// The forms that open the sale view without an argument. The view looks at them in this fixed
// order, each on its own, so that when several are open the last open one gives the number.
// A form joins by registering under its object name while open (the modal runner does it),
// standing in this table and implementing SaleNumberSource.
class SaleNumberSource {
public:
    virtual ~SaleNumberSource() = default;
    // The number of the sale the user has chosen (the current row ...); empty when none.
    virtual QString currentSaleNumber() const = 0;
};

namespace SaleViewOpeners {
// Object names in the order the view tests them: the sales list, the customer ledger, the
// account journal, the serial trace, the after-sales repair and the repair query.
inline const QStringList& order()
{
    static const QStringList names{QStringLiteral("xs_ck_frm"),   QStringLiteral("khhkmx_frm"),
                                   QStringLiteral("gsccmx_frm"),  QStringLiteral("spch_ck_frm"),
                                   QStringLiteral("spwx_frm"),    QStringLiteral("wxcx_ck_frm")};
    return names;
}
}
