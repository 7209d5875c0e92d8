#pragma once
#include "RepairDraft.h"
#include "RepairKinds.h"
#include "core/Money.h"

#include <QDate>
#include <QString>
#include <optional>

// The repair services, GUI-free, for both kinds: find, register, record with parts, collect and
// the deletes. Each writing service is one transaction of the posting skeleton (core/
// DocumentPosting: register posts, record and collect amend, the deletes remove the row and its
// spwxc parts): it checks first (AppError with the refusal, nothing written), writes through the
// stock and money ledgers and commits; any failure leaves the database as it was, so a retry
// writes once.
namespace Repairs {

// States of a repair (kb).
inline const QString Registered = QStringLiteral("送修");
inline const QString Repaired = QStringLiteral("修好");
inline const QString Collected = QStringLiteral("取走");

// The sale a sold unit came from.
struct SoldUnit {
    QString serial;        // trimmed, as typed
    QString productCode;
    QString saleNumber;    // empty: the unit is sold but no sale line lists it
    QString saleDate;
    Money salePrice;       // danjia of the line
    QString customerCode, customerName;
};
// The unit sold under a serial (a spch row with sl 0, any case): nothing when none is. Its sale is
// the latest (date, then the line written last) whose line of the product lists the serial as a
// whole item.
std::optional<SoldUnit> findSoldUnit(const QString& serial);

// An outside good found by its serial (exact after trimming; the first registered).
struct OutsideGood {
    QString code, serial, name, spec, model, colour, remark, customerCode, customerName;
    QString date;
    double warranty = 0;
};
std::optional<OutsideGood> findOutsideGood(const QString& serial);

// A registration: after-sales from a found sale, professional from an outside good.
struct Registration {
    QString serial;
    QString productCode;   // sjbh: the product code / the outside good's name
    QString saleNumber;    // xsbh: the sale / the outside good's code
    std::optional<Money> salePrice;   // xsjg (after-sales only)
    QString customerCode;
    QDate date;
};
// "没有查找到符合记录的商品,不能添加" without a sale or good, "请添加维修商品的客户信息" (professional)
// without a customer, the kind's refusal while the serial has an uncollected repair. Returns the
// number (branch + prefix + counter).
QString registerRepair(RepairKind kind, const Registration& r);

// The state of a repair; empty when there is none.
QString stateOf(RepairKind kind, const QString& number);

// Why the product may not be a repair part, empty when it may: a part leaves stock by a quantity
// alone, so a product kept by serial ("串号商品不能作为维修配件") or a bundle
// ("捆绑商品不能作为维修配件") is refused; service goods and plain goods are taken. A product
// that is gone: "此商品已经被删除，请重新选择".
QString partRefusal(const QString& productCode);

// Why the draft cannot be recorded as the database stands, empty when it can: a negative fee, a
// quantity that stores as nothing, a registration no longer waiting ("请选择要维修的商品在进行维修"),
// a part's product or warehouse gone, a part no longer allowed (partRefusal). The window asks
// before it records; record() asks again inside its transaction.
QString recordRefusal(RepairKind kind, const RepairDraft& draft);

// Record the repair of the draft's registration: stock out for every line that moves stock, the
// lines, fees (zjje = parts + labour), texts and the state 修好. Each line's product is read as
// stored now (partRefusal; whether it is a service that moves no stock).
void record(RepairKind kind, const RepairDraft& draft);

// Deletes a registration (送修, no parts).
void removeRegistration(RepairKind kind, const QString& number);
// Deletes a repaired repair (修好): stock back for exactly the lines that took it, lines and row.
void removeRepaired(RepairKind kind, const QString& number);

// A collection of a repaired repair.
struct Collection {
    QString number;
    double discount = 1;
    Money due;         // yfjine
    Money paid;        // sfjine
    QString account;   // jbr: required when money is paid
    QDate date;        // qzrq
};
// Payable and paid to the cent; qkjine = due - paid.
Money arrearsOf(const Collection& c);
// Why the collection cannot be booked, empty when it can: money paid without an account
// ("请选择卡号": the paid money would reach no account), a negative amount or discount.
QString collectRefusal(const Collection& c);
// Settles through DocumentMoney with the kind's money (no netting), the repair to 取走. Without
// money paid no account is needed: jbr stays empty and no account moves.
void collect(RepairKind kind, const Collection& c);
// Deletes a collected repair: the money reversed (balances netted, the account back through jbr,
// an empty jbr moves none), stock back as removeRepaired, lines and row deleted. Another state is
// refused with "此维修尚未取走，不能在此删除".
void removeCollected(RepairKind kind, const QString& number);
}
