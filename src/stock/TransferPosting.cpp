#include "TransferPosting.h"

#include "TransferDraft.h"
#include "BundleService.h"
#include "core/AppError.h"
#include "core/DateUtil.h"
#include "core/Quantity.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "documents/DocumentKinds.h"
#include "stock/PlainQuantity.h"
#include "stock/SerialList.h"
#include "stock/StockLedger.h"

#include <QSqlQuery>

namespace TransferPosting {

const DocumentPosting::Tables& tables() { return Documents::postingTables(Documents::KindId::Transfer); }

QString draftRefusal(const TransferDraft& d)
{
    if (const QString refusal = d.saveRefusal(); !refusal.isEmpty())
        return refusal;
    for (const TransferLine& l : d.lines) {
        // Above 0 at the stock's places, as the line dialog holds it: a count that rounds to 0
        // would move units but no stock.
        if (const QString refusal = PlainQuantity::aboveZeroRefusal(l.quantity); !refusal.isEmpty())
            return refusal;
        // The serials written are the units that move: the delete moves back exactly these.
        if (l.serials.size() != l.units.size())
            return QStringLiteral("明细的串号和所选商品不一致");
    }
    return {};
}

QString post(const TransferDraft& draft)
{
    const TransferDraft d = draft;   // the snapshot this posting reads
    const auto& h = d.header;
    // The number shown is a preview: a fresh one is drawn inside the transaction.
    return DocumentPosting::post(tables(), QString(), draftRefusal(d), [&](const QString& number) {
        // No unit of a bundle or a component moves (the product may have been marked or defined
        // since the draft took it).
        BundleService::refuseUnitsOf(BundleService::productsWithUnits(d.lines));
        DocumentPosting::insert(tables().headerTable, {
            {QStringLiteral("liushuihao"), number},
            {QStringLiteral("zddanjuhao"), h.paperNumber},
            {QStringLiteral("riqi"), DateUtil::toDb(h.date)},
            {QStringLiteral("jbywybianhao"), h.salespersonCode},
            {QStringLiteral("zshuliang"), Quantity::stored(d.totalQuantity())},
            {QStringLiteral("beizhu"), h.remark},
            {QStringLiteral("ckbianhao0"), d.source()},
            {QStringLiteral("ckbianhao1"), d.target()},
        });
        for (const TransferLine& l : d.lines) {
            DocumentPosting::insert(tables().lineTable, {
                {QStringLiteral("liushuihao"), number},
                {QStringLiteral("spbianhao"), l.productCode},
                {QStringLiteral("ckbianhao0"), d.source()},
                {QStringLiteral("ckbianhao1"), d.target()},
                {QStringLiteral("shuliang"), l.quantity},
                {QStringLiteral("ywybianhao"), h.salespersonCode},
                {QStringLiteral("ch1"), l.storedSerials()},
            });
            QList<StockLedger::SerialUnit> units;
            for (qsizetype i = 0; i < l.units.size(); ++i) {
                StockLedger::SerialUnit u;
                u.rowId = l.units[i];
                u.serial = l.serials.value(i);
                units << u;
            }
            StockLedger::transfer(StockLedger::postedBy(tables().headerTable, number), l.productCode, d.source(),
                                  d.target(), l.quantity, units);
        }
    });
}

void remove(const QString& number)
{
    const QSqlDatabase db = dm().db();
    DocumentPosting::remove(tables(), number, [&] {
        struct Stored {
            QString product, source, target;
            double quantity = 0;
            QStringList serials;
        };
        QList<Stored> lines;
        QSqlQuery q = Sql::query(db,
            QStringLiteral("SELECT spbianhao, ckbianhao0, ckbianhao1, shuliang, ch1 FROM diaoboc "
                           "WHERE liushuihao = ? ORDER BY rowid"),
            {number});
        while (q.next())
            lines.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toDouble(),
                          SerialList::split(q.value(4).toString())});
        q.finish();

        // Every unit must still be in stock in the target (none listed twice), checked before
        // anything is written.
        QList<StockLedger::LineUnits> asMoved;
        for (const Stored& l : lines)
            asMoved.append({l.product, l.target, l.serials});
        const QString later = QStringLiteral("%1串号已有后续业务，不能删除此调拨单");
        const StockLedger::Mover by = StockLedger::deletedBy(tables().headerTable, number, later);
        QList<StockLedger::MovedUnit> units =
            StockLedger::unitsAsLeft(by, asMoved, true, StockLedger::UnitState::InStock, later);

        // Each unit back where the transfer found it (a unit without history: the line's source).
        qsizetype from = 0;
        for (const Stored& l : lines) {
            for (qsizetype i = from; i < from + l.serials.size(); ++i)
                if (units[i].before.warehouseCode.isEmpty())
                    units[i].before.warehouseCode = l.source;
            from += l.serials.size();
            if (l.target.compare(l.source, Qt::CaseInsensitive) == 0)
                throw AppError(QStringLiteral("调出仓库 和调入仓库不能是同一个仓库"));
            StockLedger::move(l.product, l.target, -l.quantity);
            StockLedger::move(l.product, l.source, l.quantity);
        }
        StockLedger::putBackAsFound(by, units, QStringLiteral("串号%1已不在调出仓库的库存中"));
    });
}

} // namespace TransferPosting
