#pragma once
#include <QString>
#include <QStringList>

// The forms that open the purchase view without an argument. The view looks at them in this
// fixed order, each on its own, so that when several are open the last open one gives the
// number. A form joins by registering under its object name while open (the modal runner does
// it), standing in this table and implementing PurchaseNumberSource.
class PurchaseNumberSource {
public:
    virtual ~PurchaseNumberSource() = default;
    // The number of the purchase the user has chosen (the current row ...); empty when none.
    virtual QString currentPurchaseNumber() const = 0;
};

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
