#pragma once
#include "RecordKind.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

// Loading, saving and deleting master records by their kind's descriptor (RecordKind). A record
// travels as a map of column name -> value (the dialogs name their controls after the columns);
// only the columns of the kind's fixed list are ever written.
namespace MasterRecords {
enum class Mode { Add = 0, Modify = 1 };
using Record = QVariantMap;

struct Saved {
    QString refusal;   // the text shown when the rule refuses; nothing was written
    QString code;      // the record's code (new on add)
    bool ok() const { return refusal.isEmpty(); }
};

// Loads one record by code; empty when there is none.
Record load(const RecordKind& kind, const QString& code);

// Adds (mode Add; currentCode ignored) or modifies the record `currentCode`. Required fields
// and uniqueness refusals come back as text; database failures throw. New codes carry the
// run's branch code in front where the kind asks for it. The pinyin code is made from the name.
Saved save(const RecordKind& kind, Mode mode, const QString& currentCode, const Record& values);

// The refusal text when a record may not be deleted (still in use), empty when it may.
QString deleteRefusal(const RecordKind& kind, const QString& code);
// Deletes the record; refuses (returns the refusal) when it is still in use. The in-use test and
// the delete are one write transaction: a document written meanwhile by another desk either
// comes first (the delete is refused) or waits for the delete.
QString remove(const RecordKind& kind, const QString& code);

// True when the balances of a record are locked: a document names it (a purchase or a return, a
// sale, a repair, a lend) or a row of its ledger does (a payment on account either way, a
// repayment). Modifying it leaves the balance columns untouched; save() asks inside its write
// transaction, so a payment posted on another desk while the dialog was open locks them too.
bool balancesLocked(const RecordKind& kind, const QString& code);

// Distinct values of one of the kind's columns (group trees and combo boxes), in stored order.
QStringList distinctValues(const RecordKind& kind, const QString& column);
}
