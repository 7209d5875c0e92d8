#pragma once
#include <QString>
#include <QStringList>

// The forms that open the customer-return view without an argument, tested in this fixed order,
// each on its own, so that when several are open the last open one gives the number. A form
// joins by registering under its object name while open, standing in this table and
// implementing ReturnNumberSource.
class ReturnNumberSource {
public:
    virtual ~ReturnNumberSource() = default;
    // The number of the return the user has chosen (the current row ...); empty when none.
    virtual QString currentReturnNumber() const = 0;
};

namespace ReturnViewOpeners {
// The return list, the customer ledger, the account journal and the serial trace.
inline const QStringList& order()
{
    static const QStringList names{QStringLiteral("khth_ck_frm"), QStringLiteral("khhkmx_frm"),
                                   QStringLiteral("gsccmx_frm"), QStringLiteral("spch_ck_frm")};
    return names;
}
}
