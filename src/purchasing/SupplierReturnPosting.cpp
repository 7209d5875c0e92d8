#include "SupplierReturnPosting.h"

#include "SupplierReturnDraft.h"
#include "core/AppError.h"
#include "core/DateUtil.h"
#include "core/Numbers.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "core/Transaction.h"
#include "documents/DocumentKinds.h"
#include "finance/DocumentMoney.h"
#include "finance/DocumentTotals.h"
#include "purchasing/SerialMemo.h"
#include "stock/StockLedger.h"

#include <QSqlQuery>

namespace SupplierReturnPosting {
namespace {

const DocumentMoney::Kind& Settlement = Documents::supplierReturnMoney();

} // namespace

QString post(const SupplierReturnDraft& draft)
{
    const SupplierReturnDraft d = draft;   // the snapshot this posting reads
    const auto& h = d.header;
    const QString refusal = d.saveRefusal();
    if (!refusal.isEmpty())
        throw AppError(refusal);

    const QSqlDatabase db = dm().db();
    Transaction t(db);
    const QString number = ClaimDocumentNumber(h.number, QStringLiteral("GSTH"), QStringLiteral("gsth"));

    DocumentMoney::settle(Settlement, DocumentMoney::documentOf(d, number, h.differenceIsDiscount));

    const Money total = d.linesTotal();
    Sql::exec(db,
        QStringLiteral("INSERT INTO gsth (fdbianhao, liushuihao, zddanjuhao, riqi, khbianhao, ckbianhao, "
                       "jbywybianhao, zjine, zhekou, yfjine, sfjine, qkjine, zshuliang, qita, beizhu, gscc, chae, "
                       "zdyouhui) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {h.branchCode, number, h.paperNumber, DateUtil::toDb(h.date), h.supplierCode, d.warehouseCode(),
         h.salespersonCode, total.toDb(), h.discount, h.due.toDb(), h.paid.toDb(), d.arrears().toDb(),
         d.totalQuantity(), h.otherCharges.toDb(), h.remark, h.accountCode,
         DocumentTotals::differenceWord(h.differenceIsDiscount), d.discountAmount().toDb()});

    // Every unit taken must still be in stock in the warehouse: none leaves twice.
    const QList<qint64> units = d.takenUnits();
    if (StockLedger::removeUnits(units, d.warehouseCode()) != units.size())
        throw AppError(QStringLiteral("仓库中此串号商品已经不在库存中，请重新选择"));

    for (const SupplierReturnLine& l : d.lines) {
        Sql::exec(db,
            QStringLiteral("INSERT INTO gsthc (liushuihao, spbianhao, ckbianhao, danjia, zhekou, shuliang, xjjine, "
                           "avgprice, ywybianhao, khbianhao, ch1, rq) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {number, l.productCode, l.warehouseCode, l.price.toDb(), l.discount, l.quantity, l.subtotal.toDb(),
             l.avgPrice.toDb(), h.salespersonCode, h.supplierCode, l.storedSerials(), DateUtil::toDb(h.date)});
        StockLedger::move(l.productCode, l.warehouseCode, -l.quantity);   // no stock test
    }
    t.commit();
    return number;
}

namespace {
struct StoredLine {
    QString product, warehouse;
    double quantity = 0;
    QStringList serials;
};

QList<StoredLine> linesOf(const QSqlDatabase& db, const QString& number)
{
    QList<StoredLine> lines;
    QSqlQuery q = Sql::query(db,
        QStringLiteral("SELECT spbianhao, ckbianhao, shuliang, ch1 FROM gsthc WHERE liushuihao = ? ORDER BY rowid"),
        {number});
    while (q.next())
        lines.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(),
                      SerialMemo::split(q.value(3).toString())});
    return lines;
}
} // namespace

QString removeRefusal(const QString& number)
{
    const QSqlDatabase db = dm().db();
    if (!Sql::exists(db, QStringLiteral("SELECT 1 FROM gsth WHERE liushuihao = ?"), {number}))
        return QStringLiteral("单据%1不存在").arg(number);
    // Bringing a unit back that is in the serial table again would make two rows of it.
    for (const StoredLine& l : linesOf(db, number))
        for (const QString& serial : l.serials)
            if (StockLedger::unitOf(serial))
                return serial + QStringLiteral("串号已经重新入库，不能删除此退货单");
    return {};
}

void remove(const QString& number)
{
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    const QString refusal = removeRefusal(number);
    if (!refusal.isEmpty())
        throw AppError(refusal);

    QSqlQuery hq = Sql::query(db,
        QStringLiteral("SELECT ") + DocumentMoney::SettledColumns + QStringLiteral(" FROM gsth WHERE liushuihao = ?"),
        {number});
    hq.next();
    const DocumentMoney::Settled settled = DocumentMoney::settledFrom(hq, number);
    hq.finish();

    // The delete nets always, also for a return whose difference was written off.
    DocumentMoney::reverse(Settlement, settled);

    const QDate today = QDate::currentDate();
    for (const StoredLine& l : linesOf(db, number)) {
        StockLedger::move(l.product, l.warehouse, l.quantity);
        for (const QString& serial : l.serials)
            StockLedger::addUnit(l.product, l.warehouse, serial, today);
    }

    Sql::exec(db, QStringLiteral("DELETE FROM gsth WHERE liushuihao = ?"), {number});
    Sql::exec(db, QStringLiteral("DELETE FROM gsthc WHERE liushuihao = ?"), {number});
    t.commit();
}

} // namespace SupplierReturnPosting
