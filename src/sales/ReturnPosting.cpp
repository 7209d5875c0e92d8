#include "ReturnPosting.h"

#include "ReturnDraft.h"
#include "core/AppError.h"
#include "core/DateUtil.h"
#include "core/Numbers.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "core/Transaction.h"
#include "documents/DocumentKinds.h"
#include "finance/DocumentMoney.h"
#include "finance/DocumentTotals.h"
#include "masterdata/Points.h"
#include "masterdata/PointsRule.h"
#include "stock/StockLedger.h"

namespace ReturnPosting {
namespace {

QVariant nullable(const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(); }
} // namespace

// The journal and ledger rows are written in the order the ledgers read them back: the refund
// first unless the customer ends up owing the shop more (a ledger row raising the arrears),
// when the ledger row comes first.
const DocumentMoney::Kind& settlement()
{
    return Documents::customerReturnMoney();
}

QString post(const ReturnDraft& draft)
{
    const ReturnDraft d = draft;   // the snapshot this posting reads
    const auto& h = d.header;
    const QString refusal = d.saveRefusal();
    if (!refusal.isEmpty())
        throw AppError(refusal);

    const QSqlDatabase db = dm().db();
    Transaction t(db);
    const QString number = ClaimDocumentNumber(h.number, QStringLiteral("KHTH"), QStringLiteral("th"));

    // Points taken off by the rule in force (booked also when 0).
    const PointsRule::SalePoints points = PointsRule::salePoints(PointsRule::read(), d.linePoints(), h.paid);
    if (points.book) {
        Points::book({h.customerCode, h.salespersonCode, h.date, -points.points, QStringLiteral("退货"), number,
                      QStringLiteral("减少"), number});
    }

    DocumentMoney::settle(settlement(), DocumentMoney::documentOf(d, number, h.differenceIsDiscount));

    const Money total = d.linesTotal();
    const Money arrears = d.arrears();
    Sql::exec(db,
        QStringLiteral("INSERT INTO th (fdbianhao, liushuihao, zddanjuhao, riqi, khbianhao, ckbianhao, jbywybianhao, "
                       "zjine, zhekou, yfjine, sfjine, qkjine, beizhu, zshuliang, qita, gscc, chae, zdyouhui, jifen) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {h.branchCode, number, h.paperNumber, DateUtil::toDb(h.date), h.customerCode, d.warehouseCode(),
         h.salespersonCode, total.toDb(), h.discount, h.due.toDb(), h.paid.toDb(), arrears.toDb(), h.remark,
         d.totalQuantity(), h.otherCharges.toDb(), h.accountCode,
         DocumentTotals::differenceWord(h.differenceIsDiscount), d.discountAmount().toDb(),
         nullable(points.headerPoints)});

    // Every unit taken back must still be sold: a unit returned meanwhile is not returned twice.
    const QList<qint64> units = d.takenUnits().keys();
    if (StockLedger::returnToStock(units, d.warehouseCode()) != units.size())
        throw AppError(QStringLiteral("仓库中此串号商品尚未销售出去"));

    for (const SaleLine& l : d.lines) {
        Sql::exec(db,
            QStringLiteral("INSERT INTO thc (liushuihao, spbianhao, ckbianhao, danjia, xjjine, avgprice, ywybianhao, "
                           "khbianhao, sfpf, ch1, thrq, shuliang, zhekou, zdyms, tcds) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {number, l.productCode, l.warehouseCode, l.price.toDb(), l.subtotal.toDb(), l.avgPrice.toDb(),
             h.salespersonCode, h.customerCode, KindWord, l.serials, DateUtil::toDb(h.date), l.quantity,
             l.discount, l.remark, l.commission});
        StockLedger::move(l.productCode, d.warehouseCode(), l.quantity);
    }
    t.commit();
    return number;
}
}
