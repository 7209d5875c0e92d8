/*
 * Keeps two tables in step: the loan rows in khjiehuo and the running quantity per customer and
 * product in jiehuo. addLine and removeLine change both, while settle and reopen touch just sysl
 * and ch1 of a lend row and leave jiehuo alone. A give-back or conversion therefore needs addLine
 * for its own row and settle for the lend row it came from; undoing a conversion pairs reopen with
 * removeLine. Each of these four does its reads and writes under one Transaction, so a throw
 * midway leaves neither table half changed.
 */
#include "LoanLedger.h"

#include "SerialList.h"
#include "core/AppError.h"
#include "core/DateUtil.h"
#include "core/Quantity.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"

#include <QSqlQuery>

namespace LoanLedger {
namespace {

// The on-loan row of the pair: the first one found is changed, else a row is added.
void addOnLoan(const QSqlDatabase& db, const QString& customer, const QString& product, double quantity)
{
    // The subquery picks the lowest id, the same row onLoan() reads, so a duplicate pair never
    // gets the quantity twice. Rounding inside the UPDATE stops floating-point remainders from
    // building up over many movements.
    const int n = Sql::exec(db,
        QStringLiteral("UPDATE jiehuo SET shuliang = round(COALESCE(shuliang, 0) + ?, %1) WHERE id = "
                       "(SELECT id FROM jiehuo WHERE khbianhao = ? AND spbianhao = ? ORDER BY id LIMIT 1)")
            .arg(Quantity::Places),
        {quantity, customer, product});
    // No row was changed, so the pair has none yet. The quantity may be negative here, and the new
    // row then starts below zero.
    if (n == 0)
        Sql::exec(db, QStringLiteral("INSERT INTO jiehuo (khbianhao, spbianhao, shuliang) VALUES (?, ?, ?)"),
                  {customer, product, Quantity::stored(quantity)});
}

// The last serial gets its CR LF too: A and B become "A\r\nB\r\n", whereas a join would leave the
// end bare.
QString crLfEach(const QStringList& serials)
{
    QString text = QStringLiteral("");   // none left: an empty text, not NULL
    for (const QString& s : serials)
        text += s + QStringLiteral("\r\n");
    return text;
}
} // namespace

qint64 addLine(Kind kind, const Line& l)
{
    if (l.customerCode.trimmed().isEmpty())
        throw AppError(QStringLiteral("请先填写客户信息"));
    if (l.productCode.trimmed().isEmpty() || l.number.trimmed().isEmpty())
        throw AppError(QStringLiteral("借货记录缺少商品或单据编号"));
    if (const QString refusal = Quantity::refusal(l.quantity); !refusal.isEmpty())
        throw AppError(refusal);
    const bool lend = kind == Kind::Lend;
    // Three pieces lent count as +3, three given back or converted as -3. This one rounded value
    // goes into both the line and jiehuo, which keeps the sum invariant exact.
    const double signedQuantity = Quantity::stored(lend ? l.quantity : -l.quantity);
    const QSqlDatabase db = dm().db();
    // A lend of 2.5 stores shuliang 2.5 but sysl 2, since what is out is counted in whole pieces.
    // Other kinds leave sysl NULL, and jhid is NULL on a lend or when no lend row is given.
    Transaction t(db);
    // kept prepared, as every line of every loan document writes it
    const qint64 id = Sql::insert(db,
        QStringLiteral("INSERT INTO khjiehuo (khbianhao, ckbianhao, spbianhao, riqi, bianhao, zbianhao, shuliang, "
                       "ywybianhao, bz, jh, wc, sysl, ch1, jhid) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {l.customerCode, l.warehouseCode, l.productCode, DateUtil::toDb(l.date), l.number, l.ownNumber, signedQuantity,
         l.salesperson, l.remark, lend ? QStringLiteral("j") : QStringLiteral("h"),
         kind == Kind::Conversion ? QStringLiteral("是借货转销售") : QStringLiteral("否"),
         lend ? QVariant(double(Quantity::wholeToEven(l.quantity))) : QVariant(QMetaType(QMetaType::Double)),
         kind == Kind::Conversion ? QStringLiteral("") : QStringLiteral("") + l.serials.join(QLatin1Char('\r')),
         lend || l.lendLineId <= 0 ? QVariant(QMetaType(QMetaType::LongLong)) : QVariant(l.lendLineId)}).toLongLong();
    addOnLoan(db, l.customerCode, l.productCode, signedQuantity);
    t.commit();
    return id;
}

double onLoan(const QString& customerCode, const QString& productCode)
{
    return Sql::scalar(dm().db(),
                       QStringLiteral("SELECT COALESCE(shuliang, 0) FROM jiehuo WHERE khbianhao = ? AND spbianhao = ? "
                                      "ORDER BY id LIMIT 1"),
                       {customerCode, productCode})
        .toDouble();
}

std::optional<Outstanding> outstanding(qint64 lendLineId)
{
    // The jh condition makes the id of a give-back or conversion row count as not found, so
    // settle() and reopen() cannot change one by mistake.
    QSqlQuery q = Sql::query(dm().db(),
        QStringLiteral("SELECT id, khbianhao, ckbianhao, spbianhao, bianhao, COALESCE(sysl, 0), ch1 FROM khjiehuo "
                       "WHERE id = ? AND jh = 'j'"),
        {lendLineId});
    if (!q.next())
        return std::nullopt;
    Outstanding o{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                  q.value(4).toString(), q.value(5).toDouble(), SerialList::split(q.value(6).toString())};
    // Ends the SELECT before callers such as settle() update the same row.
    q.finish();
    return o;
}

void settle(qint64 lendLineId, double quantity, const QStringList& serials)
{
    if (const QString refusal = Quantity::refusal(quantity); !refusal.isEmpty())
        throw AppError(refusal);
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    // Read inside the transaction, because ch1 is rewritten as a whole from this list.
    const auto line = outstanding(lendLineId);
    if (!line)
        throw AppError(QStringLiteral("借货记录%1不存在").arg(lendLineId));
    // With A, B and C listed and B settled, "A\r\nC\r\n" remains. A serial the line does not list
    // is passed over silently; the posting checks for that beforehand.
    QStringList rest;
    for (const QString& s : line->serials)
        if (!SerialList::contains(serials, s))
            rest << s;
    Sql::exec(db, QStringLiteral("UPDATE khjiehuo SET sysl = round(COALESCE(sysl, 0) - ?, %1), ch1 = ? WHERE id = ?")
                      .arg(Quantity::Places),
              {quantity, crLfEach(rest), lendLineId});
    t.commit();
}

void reopen(qint64 lendLineId, double quantity, const QStringList& serials)
{
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    const auto line = outstanding(lendLineId);
    if (!line)
        throw AppError(QStringLiteral("借货记录%1不存在").arg(lendLineId));
    // Serials already listed are not added again, so the list gains no duplicates. The quantity is
    // expected positive: reverseConversion() negates the stored one first.
    QStringList out = line->serials;
    for (const QString& s : serials)
        if (!SerialList::contains(out, s))
            out << s;
    // A line that had nothing else out gets its list back as the lend wrote it (separated by CR);
    // else as settle() writes what stays out.
    const QString text = line->serials.isEmpty() ? out.join(QLatin1Char('\r')) : crLfEach(out);
    Sql::exec(db, QStringLiteral("UPDATE khjiehuo SET sysl = round(COALESCE(sysl, 0) + ?, %1), ch1 = ? WHERE id = ?")
                      .arg(Quantity::Places),
              {quantity, text, lendLineId});
    t.commit();
}

void removeLine(qint64 lineId)
{
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    // Customer, product and quantity must be read before the DELETE, as the balance correction
    // needs them. Removing a conversion stored as -2 adds 2 back to the balance.
    const QVariantList row = Sql::firstRow(db, QStringLiteral("SELECT khbianhao, spbianhao, COALESCE(shuliang, 0) FROM khjiehuo "
                                                              "WHERE id = ?"),
                                           {lineId});
    if (row.isEmpty())
        throw AppError(QStringLiteral("借货记录%1不存在").arg(lineId));
    Sql::exec(db, QStringLiteral("DELETE FROM khjiehuo WHERE id = ?"), {lineId});
    addOnLoan(db, row.value(0).toString(), row.value(1).toString(), -row.value(2).toDouble());
    t.commit();
}

bool isLent(const QString& productCode, const QString& serial, bool inStock)
{
    // The stock flag is tested first, so a unit in stock costs no lookup of the lent serials.
    return !inStock && SerialList::lentSerials(productCode).contains(SerialList::foldedSerial(serial.trimmed()));
}
}
