#pragma once
#include "core/TdmLookups.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

// Everything the record rules (MasterRecords) and the shared list and dialog need to know about
// one kind of master record, as data: a new kind is a new descriptor, not a new case in every
// rule. Table and column names are fixed in code here and never come from input.
struct RecordKind {
    // A field that must not be blank. The refusal is `refusal` when given, otherwise the
    // field's caption (captionSection, default `caption`) followed by "为必填项".
    struct Required {
        QString column;
        QString refusal;
        QString caption;
    };
    // Columns whose values together no other record of the kind may have.
    struct Unique {
        QStringList columns;
        QString refusal;
        bool onModify = true;    // false: only a new record is tested
        QStringList exempt;      // codes of records left out of the test (built-in rows)
    };

    QString table;
    QString codePrefix;          // new codes: prefix + the shared counter (NextRecordCode)
    bool branchPrefix = true;    // the run's branch code goes in front of new codes
    QString captionSection;      // field captions of the kind's list, dialog and refusals

    QStringList columns;         // editable columns in the order the dialog writes them; no bianhao
    QStringList moneyColumns;    // stored as money; 0 when no number
    QStringList dateColumns;     // stored as yyyy-MM-dd; today when no date
    QStringList numberColumns;   // stored as plain numbers; 0 when no number
    QHash<QString, QString> emptyAs;   // the text stored for a blank value
    QStringList offeredColumns;        // combos offering the values already stored
    QVariantMap defaults;        // values of a new record that the dialog leaves on hidden pages

    QList<Required> required;    // tested in order; the first blank one refuses
    QList<Unique> unique;

    // Left untouched on modify while the balances are locked: once anything has moved them, the
    // record is in use (a document names it, `inUse`) or a row of one of `balancesLockedBy` names
    // it in khbianhao (its documents' header table, its ledger of payments, repayments and
    // arrears). A typed value then could only part the balance from the rows behind it.
    QStringList balanceColumns;
    QStringList balancesLockedBy;

    // In use: the record may not be deleted. Null = never in use.
    std::function<bool(const QString& code)> inUse;
    QString inUseRefusal;

    std::optional<TdmLookups::Lookup> lookup;   // the data module's lookup re-read after a write

    bool hasColumn(const QString& column) const { return columns.contains(column, Qt::CaseInsensitive); }
};
