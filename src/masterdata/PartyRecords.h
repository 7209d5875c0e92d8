#pragma once
#include "core/PartyKind.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// Save and delete rules of the master records kept by the party lists: warehouses, suppliers,
// customers, salespeople, company fund accounts and branches. A record travels as a map of
// column name -> value (the dialogs name their controls after the columns); only the columns
// of the kind's fixed list are ever written.
namespace PartyRecords {
enum class Mode { Add = 0, Modify = 1 };
using Record = QVariantMap;

struct Saved {
    QString refusal;   // the text shown when the rule refuses; nothing was written
    QString code;      // the record's code (new on add)
    bool ok() const { return refusal.isEmpty(); }
};

QString tableOf(PartyKind kind);
// The editable columns of a kind, in the order the dialog writes them (bianhao excluded).
QStringList columnsOf(PartyKind kind);

// The built-in account, shown only while a sales document is open.
inline constexpr const char* BuiltInAccount = "FD000001KH000000";

// Loads one record by code; empty when there is none.
Record load(PartyKind kind, const QString& code);

// Adds (mode Add; currentCode ignored) or modifies the record `currentCode`. Validation and
// uniqueness refusals come back as text; database failures throw. New codes carry the run's
// branch code in front where the kind asks for it. The pinyin code is made from the name.
Saved save(PartyKind kind, Mode mode, const QString& currentCode, const Record& values);

// The refusal text when a record may not be deleted (still in use), empty when it may.
QString deleteRefusal(PartyKind kind, const QString& code);
// Deletes the record; refuses (returns the refusal) when it is still in use.
QString remove(PartyKind kind, const QString& code);

// True when the balances of a party are locked: a supplier with a purchase, a customer with a
// sale. Modifying such a party leaves its three balance columns untouched.
bool balancesLocked(PartyKind kind, const QString& code);

// Distinct values of a column of a kind's table (group trees and combo boxes), in stored order.
QStringList distinctValues(PartyKind kind, const QString& column);

// The text shown for a company account: type immediately followed by number.
QString accountText(const QString& leixing, const QString& kahao);
}
