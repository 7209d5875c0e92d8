#include "SalePosting.h"

#include "SaleDraft.h"
#include "core/AppError.h"
#include "core/DateUtil.h"
#include "core/Numbers.h"
#include "core/Rights.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "core/Transaction.h"
#include "documents/DocumentKinds.h"
#include "finance/DocumentMoney.h"
#include "finance/DocumentTotals.h"
#include "masterdata/Points.h"
#include "masterdata/PointsRule.h"
#include "purchasing/Order.h"
#include "stock/StockLedger.h"

namespace SalePosting {
namespace {

const QString KindWord = QStringLiteral("销售");       // beizhu of ledger rows, shiyou of points

QVariant nullable(const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(); }

// Service goods (sfjkc "否") keep no stock.
bool keepsStock(const QSqlDatabase& db, const QString& product)
{
    return Sql::scalar(db, QStringLiteral("SELECT sfjkc FROM sp WHERE bianhao = ?"), {product}).toString()
        != QStringLiteral("否");
}

const DocumentMoney::Kind& Settlement = Documents::saleMoney();

// A sale converted from a customer order delivers the order's lines of the same product.
void deliverOrder(const QString& order, const QString& product, double quantity)
{
    OrderBook::deliver(OrderKind::Reservation, order, product, quantity);
}

} // namespace

QString post(const SaleDraft& draft)
{
    const SaleDraft d = draft;   // the snapshot this posting reads
    const auto& h = d.header;
    const QString refusal = d.saveRefusal();
    if (!refusal.isEmpty())
        throw AppError(refusal);

    const QSqlDatabase db = dm().db();
    Transaction t(db);
    const QString number = ClaimDocumentNumber(h.number, QStringLiteral("XS"), QStringLiteral("yewuzhu"));

    // Points by the rule in force.
    const PointsRule::SalePoints points = PointsRule::salePoints(PointsRule::read(), d.linePoints(), h.paid);
    if (points.book) {
        Points::book({h.customerCode, h.salespersonCode, h.date, points.points, KindWord, number,
                      QStringLiteral("增加"), number});
    }

    DocumentMoney::settle(Settlement, DocumentMoney::documentOf(d, number, h.differenceIsDiscount));

    const Money total = d.linesTotal();
    const Money arrears = d.arrears();
    Sql::exec(db,
        QStringLiteral("INSERT INTO yewuzhu (fdbianhao, liushuihao, zddanjuhao, riqi, khbianhao, ckbianhao, "
                       "jbywybianhao, zjine, zhekou, yfjine, sfjine, qkjine, zshuliang, qita, beizhu, gscc, chae, "
                       "zdyouhui, sfpf, jifen, djzhuangtai, sfshangchuan, yddh) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {h.branchCode, number, h.paperNumber, DateUtil::toDb(h.date), h.customerCode, d.warehouseCode(),
         h.salespersonCode, total.toDb(), h.discount, h.due.toDb(), h.paid.toDb(), arrears.toDb(),
         d.totalQuantity(), h.otherCharges.toDb(), h.remark, h.accountCode,
         DocumentTotals::differenceWord(h.differenceIsDiscount), d.discountAmount().toDb(), h.saleMode,
         nullable(points.headerPoints), arrears.toDb(), QString(), h.orderNumber.trimmed()});

    // Every unit the draft took must still be in stock: a unit sold meanwhile is not sold twice.
    const QList<qint64> units = d.takenUnits().keys();
    if (StockLedger::setInStock(units, false) != units.size())
        throw AppError(QStringLiteral("仓库中此串号商品已经销售出去"));

    for (const SaleLine& l : d.lines) {
        Sql::exec(db,
            QStringLiteral("INSERT INTO yewuc (liushuihao, spbianhao, ckbianhao, danjia, xjjine, avgprice, "
                           "ywybianhao, khbianhao, sfpf, ch1, xsrq, shuliang, zhekou, zdyms, tcds) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {number, l.productCode, l.warehouseCode, l.price.toDb(), l.subtotal.toDb(), l.avgPrice.toDb(),
             h.salespersonCode, h.customerCode, l.saleMode, l.serials, DateUtil::toDb(h.date), l.quantity,
             l.discount, l.remark, l.commission});
        deliverOrder(h.orderNumber.trimmed(), l.productCode, l.quantity);
        if (keepsStock(db, l.productCode))
            StockLedger::move(l.productCode, l.warehouseCode, -l.quantity);
    }
    t.commit();
    return number;
}

QString postWithFreshNumber(const SaleDraft& draft)
{
    SaleDraft d = draft;
    d.header.number.clear();
    d.header.orderNumber.clear();
    return post(d);
}

QString removeRefusal(const QString& number)
{
    if (!HasPermission(dm().CurrentUserId, PermissionIdOf(QStringLiteral("xs_xsckdelete_frm"))))
        return QStringLiteral("您没有删除销售单的权限");
    const QSqlDatabase db = dm().db();
    QSqlQuery q = Sql::query(db, QStringLiteral("SELECT sfshangchuan FROM yewuzhu WHERE liushuihao = ?"), {number});
    if (!q.next())
        return QStringLiteral("单据%1不存在").arg(number);
    if (!q.value(0).toString().isEmpty())
        return QStringLiteral("此单据有还款记录，不能删除");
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
        QStringLiteral("SELECT ") + DocumentMoney::SettledColumns
            + QStringLiteral(", yddh FROM yewuzhu WHERE liushuihao = ?"),
        {number});
    hq.next();
    const DocumentMoney::Settled settled = DocumentMoney::settledFrom(hq, number);
    const QString order = hq.value(5).toString().trimmed();
    hq.finish();

    DocumentMoney::reverse(Settlement, settled);
    Points::removeDocument(number);   // the points its jfmx rows booked

    struct Line {
        QString product, warehouse, serials;
        double quantity;
    };
    QList<Line> lines;
    QSqlQuery lq = Sql::query(db,
        QStringLiteral("SELECT spbianhao, ckbianhao, shuliang, ch1 FROM yewuc WHERE liushuihao = ? ORDER BY rowid"),
        {number});
    while (lq.next())
        lines.append({lq.value(0).toString(), lq.value(1).toString(), lq.value(3).toString(), lq.value(2).toDouble()});
    lq.finish();

    QList<qint64> units;
    for (const Line& l : lines) {
        if (keepsStock(db, l.product))
            StockLedger::move(l.product, l.warehouse, l.quantity);
        deliverOrder(order, l.product, -l.quantity);
        for (const QString& serial : splitSerials(l.serials)) {
            const auto unit = StockLedger::unitOf(serial);
            if (!unit || unit->inStock || unit->warehouseCode.compare(l.warehouse, Qt::CaseInsensitive) != 0
                || units.contains(unit->rowId))
                throw AppError(QStringLiteral("串号%1的商品已经不是此单据售出的状态，不能删除").arg(serial));
            units.append(unit->rowId);
        }
    }
    StockLedger::setInStock(units, true);

    Sql::exec(db, QStringLiteral("DELETE FROM yewuzhu WHERE liushuihao = ?"), {number});
    Sql::exec(db, QStringLiteral("DELETE FROM yewuc WHERE liushuihao = ?"), {number});
    t.commit();
}

} // namespace SalePosting
