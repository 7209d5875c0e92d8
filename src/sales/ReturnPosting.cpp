#include "ReturnPosting.h"

#include "ReturnDraft.h"
#include "core/AppError.h"
#include "core/DateUtil.h"
#include "core/Numbers.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "core/Transaction.h"
#include "finance/MoneyLedger.h"
#include "masterdata/Points.h"
#include "masterdata/PointsRule.h"
#include "stock/StockLedger.h"

namespace ReturnPosting {
namespace {

QVariant nullable(const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(); }

// The customer's balances, the ledger row and the journal row. The journal and ledger rows are
// written in the order the ledgers read them back: the refund first unless the shop ends up
// owing the customer more (negative arrears), when the ledger row comes first.
void writeMoney(const ReturnDraft& d, const QString& number)
{
    const auto& h = d.header;
    const Money outflow = h.paid + h.otherCharges;
    MoneyLedger::JournalRow journal;
    journal.account = h.accountCode;
    journal.amount = -outflow;
    journal.salesperson = h.salespersonCode;
    journal.partyName = h.customerName;
    journal.partyCode = h.customerCode;
    journal.source = Source;
    journal.documentNo = number;
    journal.date = h.date;

    if (h.differenceIsDiscount) {
        // The difference is kept as a discount: no arrears, no ledger row, no netting.
        MoneyLedger::addToBalances(MoneyLedger::Party::Customer, h.customerCode, {-h.paid, Money(), Money()});
        journal.text = QStringLiteral("客户优惠退货");
        MoneyLedger::addJournalRow(journal);
    } else {
        // a > 0: less refunded than the goods are worth, the customer's arrears fall by a;
        // a < 0: more refunded, they rise by |a|.
        const Money a = d.arrears();
        MoneyLedger::addToBalances(MoneyLedger::Party::Customer, h.customerCode, {-h.paid, -a, Money()});
        MoneyLedger::PartyRow row;
        row.date = h.date;
        row.partyCode = h.customerCode;
        row.salesperson = h.salespersonCode;
        row.documentNo = number;
        row.documentKind = KindWord;
        journal.text = a.isZero() ? QStringLiteral("客户退货")
                     : a.isNegative() ? QStringLiteral("结余客户退货") : QStringLiteral("欠款客户退货");
        if (a.isNegative()) {
            MoneyLedger::addArrearsRow(MoneyLedger::Party::Customer, row, -a);
            MoneyLedger::addJournalRow(journal);
        } else {
            MoneyLedger::addJournalRow(journal);
            MoneyLedger::addArrearsRow(MoneyLedger::Party::Customer, row, -a);
        }
        MoneyLedger::applyBalanceRule(MoneyLedger::Party::Customer, h.customerCode);
    }
    MoneyLedger::addToAccount(h.accountCode, -outflow);
}

} // namespace

QString post(const ReturnDraft& draft)
{
    const ReturnDraft d = draft;   // the snapshot this posting reads
    const auto& h = d.header;
    const QString refusal = d.saveRefusal();
    if (!refusal.isEmpty())
        throw AppError(refusal);

    const QSqlDatabase db = dm().db();
    Transaction t(db);
    const QString number = h.number.trimmed().isEmpty() ? NextBillNo(QStringLiteral("KHTH")) : h.number.trimmed();
    if (Sql::exists(db, QStringLiteral("SELECT 1 FROM th WHERE liushuihao = ?"), {number}))
        throw AppError(QStringLiteral("单据号%1已经存在").arg(number));

    // Points taken off by the rule in force (booked also when 0).
    QList<double> linePoints;
    for (const SaleLine& l : d.lines)
        linePoints.append(l.points());
    const PointsRule::SalePoints points = PointsRule::salePoints(PointsRule::read(), linePoints, h.paid);
    if (points.book) {
        Points::book({h.customerCode, h.salespersonCode, h.date, -points.points, QStringLiteral("退货"), number,
                      QStringLiteral("减少"), number});
    }

    writeMoney(d, number);

    const Money total = d.linesTotal();
    const Money arrears = d.arrears();
    Sql::exec(db,
        QStringLiteral("INSERT INTO th (fdbianhao, liushuihao, zddanjuhao, riqi, khbianhao, ckbianhao, jbywybianhao, "
                       "zjine, zhekou, yfjine, sfjine, qkjine, beizhu, zshuliang, qita, gscc, chae, zdyouhui, jifen) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {h.branchCode, number, h.paperNumber, DateUtil::toDb(h.date), h.customerCode, d.warehouseCode(),
         h.salespersonCode, total.toDb(), h.discount, h.due.toDb(), h.paid.toDb(), arrears.toDb(), h.remark,
         d.totalQuantity(), h.otherCharges.toDb(), h.accountCode,
         h.differenceIsDiscount ? QStringLiteral("优惠") : QStringLiteral("处理"),
         (total - (h.differenceIsDiscount ? h.paid : h.due)).toDb(), nullable(points.headerPoints)});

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
