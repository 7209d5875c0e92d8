#pragma once
#include <QSqlDatabase>
#include <QString>

// Document numbers and generated master-record codes: the prefix followed by the next value
// of the one counter that every kind shares (table tceshi). Numbers are unique across kinds
// and increase; within one kind they are not consecutive. Callers of master codes put the
// current branch code in front themselves. Throws DbError (a file not yet upgraded: the
// older-file refusal, nothing drawn).
QString NextBillNo(const QString& prefix);
// The number a document is posted under, inside the posting's transaction: the number shown on
// the form (trimmed), or a fresh one with the prefix when none is shown. A number the header
// table already holds in its number column (fixed names from code) is refused ("单据号…已经存在").
QString ClaimDocumentNumber(const QString& shown, const QString& prefix, const QString& headerTable,
                            const QString& numberColumn);
QString NextRecordCode(const QString& prefix);
// The same on the given connection (the upgrade's own, on a worker thread).
QString NextRecordCode(const QSqlDatabase& db, const QString& prefix);

