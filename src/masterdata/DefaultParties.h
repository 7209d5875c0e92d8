#pragma once
#include <QList>
#include <QString>
#include <optional>

// The records that document forms preselect: warehouses, the company account and the supplier
// marked as default ("是" in sfmr).
namespace DefaultParties {
struct Ref {
    QString code;
    QString text;   // warehouse name; account type immediately followed by number
};
// Every default warehouse, in stored order (the first is preselected; Up/Down step through them).
QList<Ref> warehouses();
// The first default account.
std::optional<Ref> account();
// The first default supplier (text = name).
std::optional<Ref> supplier();
}
