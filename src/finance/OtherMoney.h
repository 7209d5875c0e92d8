#pragma once
#include "core/DocumentQuery.h"
#include "core/Money.h"
#include "core/ReportData.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <utility>

// Other income and expense of the shop (rent paid, a commission received): one row in gsqtsr /
// gsqtzc keyed by its id, one journal row (mx "公司其他收入" / "公司其他支出", lsh = the id, gl
// empty, khmc = the item) and the account's balance moved, each booking and each delete one
// transaction through MoneyLedger. The two kinds are twins told apart by a descriptor.
namespace OtherMoney {

enum class Kind { Expense, Income };

struct Descriptor {
    QString table;          // gsqtzc / gsqtsr
    QString itemColumn;     // zcxm / srxm
    QString journalText;    // mx
    int sign;               // -1: the account loses the amount; +1: it gains it
    QString voucher;        // 公司其他支出.fr3 / 公司其他收入.fr3
    QString listTemplate;   // 公司其他支出列表.fr3 / 公司其他收入列表.fr3
};
const Descriptor& of(Kind kind);

struct Entry {
    qint64 id = 0;          // set by book()
    QString item;           // zcxm / srxm
    QString company;        // gsmc
    Money amount;
    QString remark;         // bz
    QString salesperson;    // ywybh; empty: "业务员数据必须添加"
    QString account;        // gscc; empty: "公司收支帐号必须添加"
    QDate date;             // rq
};

// The amount as typed: a number above 0 within the money range, else AppError with the reason.
Money amountOf(const QString& typed);

// Books an entry; returns its id. Refusals (salesperson, account, amount not above 0) and
// failures throw AppError and write nothing; a missing account is refused by the ledger.
qint64 book(Kind kind, const Entry& entry);

// Deletes an entry with its journal row (by mx and lsh) and gives the amount back to the account
// it was booked on. An unknown id throws AppError ("记录不存在").
void remove(Kind kind, qint64 id);

// The list of a date range (both end days included), with the salesperson's name (ywymc) and the
// account's leixing (gsccmc) and kahao (gscckh) by sub-selects; newest first.
DocumentQuery::Select list(Kind kind, const QDate& from, const QDate& to);

// The items used before, for the item combo.
QStringList items(Kind kind);

// The "日期段" menu: 0 "当天" (today-today), 1 "一个月" (one month before today-today), 2 "1号到当天"
// (the first of today's month-today).
enum class Shortcut { Today, OneMonth, MonthToDate };
std::pair<QDate, QDate> dateShortcut(Shortcut which, const QDate& today);

// The voucher of one entry: the entry's row of list() as frxDBDataset1, and the variables ywymc
// (the salesperson's name) and dxjine (the amount in capital words).
ReportDataset voucherRows(Kind kind, qint64 id);
ReportVariables voucherVariables(Kind kind, qint64 id);
}
