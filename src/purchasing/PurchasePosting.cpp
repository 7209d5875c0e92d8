#include "PurchasePosting.h"

#include "Order.h"
#include "PurchaseDraft.h"
#include "SerialMemo.h"
#include "core/AppError.h"
#include "core/DateUtil.h"
#include "core/Numbers.h"
#include "core/SharedRoutines.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "core/Transaction.h"
#include "documents/DocumentKinds.h"
#include "finance/DocumentMoney.h"
#include "stock/StockLedger.h"

#include <QSet>
#include <QSqlQuery>

namespace PurchasePosting {
namespace {

const DocumentMoney::Kind& Settlement = Documents::purchaseMoney();

QString storedRefusal(const QString& serial) { return serial + QStringLiteral("串号已经存保存过，不能够保存"); }

// Whether a purchase other than `number` carries the serial in one of its lines.
bool otherPurchaseCarries(const QSqlDatabase& db, const QString& number, const QString& serial)
{
    QSqlQuery q = Sql::query(db,
                             QStringLiteral("SELECT ch1 FROM jhc WHERE liushuihao <> ? AND ch1 LIKE ? ESCAPE '\\'"),
                             {number, Sql::containsPattern(serial)});
    while (q.next())
        if (SerialMemo::contains(SerialMemo::split(q.value(0).toString()), serial))
            return true;
    return false;
}

} // namespace

QString post(const PurchaseDraft& draft)
{
    const PurchaseDraft d = draft;   // the snapshot this posting reads
    const auto& h = d.header;
    const QString refusal = d.saveRefusal();
    if (!refusal.isEmpty())
        throw AppError(refusal);

    const QSqlDatabase db = dm().db();
    Transaction t(db);
    const QString number = ClaimDocumentNumber(h.number, QStringLiteral("JH"), QStringLiteral("jh"));

    DocumentMoney::settle(Settlement, DocumentMoney::documentOf(d, number, h.arrearsAreDiscount));

    const Money total = d.linesTotal();
    const Money arrears = d.arrears();
    const PurchaseMoneyCase c = PurchaseRules::moneyCase(h.arrearsAreDiscount, arrears);
    Sql::exec(db,
        QStringLiteral("INSERT INTO jh (fdbianhao, liushuihao, zddanjuhao, riqi, khbianhao, ckbianhao, jbywybianhao, "
                       "zshuliang, zjine, zhekou, yfjine, sfjine, qkjine, zdyouhui, chae, gscc, qita, beizhu) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {h.branchCode, number, h.paperNumber, DateUtil::toDb(h.date), h.supplierCode, d.warehouseCode(),
         h.salespersonCode, d.totalQuantity(), total.toDb(), h.discount, h.due.toDb(), h.paid.toDb(),
         arrears.toDb(), d.discountAmount().toDb(), c.chae, h.accountCode,
         h.otherCharges.toDb(), h.remark});

    // New units only: a serial stored meanwhile (or twice on the document) is not received twice.
    QStringList seen;
    for (const PurchaseSerial& s : d.serials()) {
        if (SerialMemo::contains(seen, s.serial))
            throw AppError(s.serial + QStringLiteral("串号已经在刚才写过，不能够保存"));
        if (StockLedger::unitOf(s.serial))
            throw AppError(storedRefusal(s.serial));
        seen << s.serial;
        StockLedger::addUnit(s.productCode, d.warehouseCode(), s.serial, h.date);
    }

    const Money perUnit = PurchaseRules::otherChargesPerUnit(h.otherCharges, d.totalQuantity());
    const QString order = h.sourceOrder.trimmed();
    for (const PurchaseLine& l : d.lines) {
        Sql::exec(db,
            QStringLiteral("INSERT INTO jhc (liushuihao, spbianhao, ckbianhao, jinjia, zhekou, shuliang, xjjine, "
                           "ywybianhao, khbianhao, jhrq, ch1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {number, l.productCode, d.warehouseCode(), l.price.toDb(), l.discount, l.quantity, l.subtotal.toDb(),
             h.salespersonCode, h.supplierCode, DateUtil::toDb(h.date), l.serials});
        // The cost first: it averages over the stock before this line's receipt.
        UpdateAvgPrice(l.productCode, l.quantity, l.price * l.discount + perUnit);
        StockLedger::move(l.productCode, d.warehouseCode(), l.quantity);
        OrderBook::deliver(OrderKind::Purchase, order, l.productCode, l.quantity);
    }
    t.commit();
    return number;
}

void remove(const QString& number)
{
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    QSqlQuery hq = Sql::query(db,
        QStringLiteral("SELECT ") + DocumentMoney::SettledColumns
            + QStringLiteral(", zshuliang FROM jh WHERE liushuihao = ?"),
        {number});
    if (!hq.next())
        throw AppError(QStringLiteral("单据%1不存在").arg(number));
    const DocumentMoney::Settled settled = DocumentMoney::settledFrom(hq, number);
    const double quantity = hq.value(5).toDouble();
    hq.finish();

    struct Line {
        QString product, warehouse, serials;
        Money price;
        double discount, quantity;
    };
    QList<Line> lines;
    QSqlQuery lq = Sql::query(db,
        QStringLiteral("SELECT spbianhao, ckbianhao, ch1, jinjia, zhekou, shuliang FROM jhc "
                       "WHERE liushuihao = ? ORDER BY rowid"),
        {number});
    while (lq.next())
        lines.append({lq.value(0).toString(), lq.value(1).toString(), lq.value(2).toString(),
                      Money::fromVariant(lq.value(3)), lq.value(4).isNull() ? 1.0 : lq.value(4).toDouble(),
                      lq.value(5).toDouble()});
    lq.finish();

    // Every unit must still be as the purchase left it; nothing else's serial row is touched.
    QList<qint64> units;
    QSet<qint64> taken;
    for (const Line& l : lines) {
        for (const QString& serial : SerialMemo::split(l.serials)) {
            const auto unit = StockLedger::unitOf(serial);
            if (!unit || !unit->inStock || unit->warehouseCode.compare(l.warehouse, Qt::CaseInsensitive) != 0
                || taken.contains(unit->rowId) || otherPurchaseCarries(db, number, serial))
                throw AppError(serial + QStringLiteral("串号已有后续业务，不能删除此进货单"));
            taken.insert(unit->rowId);
            units.append(unit->rowId);
        }
    }

    DocumentMoney::reverse(Settlement, settled);

    // Last line first, so that a product on two lines comes back through the same averages.
    const Money perUnit = PurchaseRules::otherChargesPerUnit(settled.otherCharges, quantity);
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        UpdateAvgPrice(it->product, -it->quantity, it->price * it->discount + perUnit);
        StockLedger::move(it->product, it->warehouse, -it->quantity);
    }
    StockLedger::removeUnits(units);

    Sql::exec(db, QStringLiteral("DELETE FROM jh WHERE liushuihao = ?"), {number});
    Sql::exec(db, QStringLiteral("DELETE FROM jhc WHERE liushuihao = ?"), {number});
    t.commit();
}

} // namespace PurchasePosting
