#pragma once
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <utility>

// The skeleton every posting service follows, written once: post(draft) claims the number,
// writes header and lines and moves through the ledgers in one transaction; amend(number) changes
// a stored document in one transaction; remove(number) is the inverse of both in one transaction.
// A posting service supplies only what differs (its rows and its ledgers); the form marks its
// draft posted with the returned number after the commit.
namespace DocumentPosting {

// Where a kind of document is stored: from its kind descriptor (fixed names in code).
struct Tables {
    QString prefix;        // a fresh number: prefix + the shared counter
    // One row per document keyed by numberColumn; for a kind without a line table every row of
    // the document (the loans: one khjiehuo row per line, all under the document's number).
    QString headerTable;
    QString lineTable;     // its lines, keyed by the same number; empty: the kind has none
    QString numberColumn = QStringLiteral("liushuihao");
    bool branchNumbered = false;   // a fresh number starts with the current branch's code (repairs)

    // A column of the stored rows that names a master record (keyed by bianhao). Another desk
    // may have deleted the record since the draft was made: post and amend refuse then with
    // "<word>“code”不存在", before the commit.
    struct Named {
        QString table;         // headerTable or lineTable
        QString column;
        QString masterTable;   // sp, ck, khinfo, gy, yewuyuan, gscc
        QString word;          // 商品, 仓库, 客户, 供应商, 业务员, 账号
    };
    QList<Named> named = {};
};

// A row to write: column -> value, columns only from fixed lists in code, every value bound.
// A text longer than its column takes is refused (FieldSizes) before anything is written.
using Row = QList<std::pair<QString, QVariant>>;
void insert(const QString& table, const Row& row);

// The draft's refusal (non-empty: AppError, nothing written); then one transaction: the number
// (the draft's own, or a fresh one with the prefix; one the header table holds is refused),
// write(number) writing header, lines and ledger moves, the named records checked, commit.
// Returns the stored number.
QString post(const Tables& tables, const QString& draftNumber, const QString& refusal,
             const std::function<void(const QString& number)>& write);

// One transaction over a stored document: AppError `missing` ("单据<number>不存在" when empty)
// when the header table has no such document; write() checks what must hold and changes the
// stored rows through the ledgers; the named records checked; commit (a repair recorded or
// collected).
void amend(const Tables& tables, const QString& number, const std::function<void()>& write,
           const QString& missing = {});

// One transaction: AppError `missing` ("单据<number>不存在" when empty) when the header table has
// no such document; reverse() checks what must still hold (throwing AppError changes nothing) and
// undoes the ledgers; the header and its lines deleted; commit.
void remove(const Tables& tables, const QString& number, const std::function<void()>& reverse,
            const QString& missing = {});

// Inside the caller's transaction: AppError "<word>“code”不存在" for the first code the stored
// rows of the document name (tables.named) that has no master record; codes compare regardless
// of case, an empty code names nothing. One statement per named column, whatever the line count.
void requireNamedRecords(const Tables& tables, const QString& number);
}
