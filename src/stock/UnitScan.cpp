#include "UnitScan.h"

#include "StockLedger.h"
#include "core/NoCase.h"
#include "core/SerialText.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"

#include <QSqlQuery>
#include <algorithm>

namespace UnitScan {

Outcome takeFromWarehouse(const QString& serialText, const QString& warehouseCode,
                          const std::function<bool(qint64)>& isTaken, const QString& serviceRefusal)
{
    Outcome out;
    const SerialText::Read typed = SerialText::read(serialText);
    out.serial = typed.serial;
    if (out.serial.isEmpty())
        return out;
    auto refuse = [&out](const QString& message) {
        out.refusal = message;
        out.rowId = -1;
        out.productCode.clear();
        out.storedSerial.clear();
        return out;
    };
    if (!typed.ok())
        return refuse(typed.refusal);   // before it could enter a line's list of serials
    if (warehouseCode.isEmpty())
        return refuse(QStringLiteral("请您先填写仓库信息"));

    const QSqlDatabase db = dm().db();
    // The units whose text reads as the serial (regardless of case, and in another form a file of
    // an earlier version holds), those carrying it as scanned first; ckbianhao compares regardless
    // of case. A serial held twice in one warehouse takes the first unit still free for this document.
    bool found = false, inStockButTaken = false;
    // The units carrying the text as scanned first; the others only where none of those is free.
    QList<StockLedger::SerialUnit> units = StockLedger::unitsReadAs(out.serial, SerialText::Reach::Exact);
    const bool freeAsScanned = std::any_of(units.cbegin(), units.cend(), [&](const StockLedger::SerialUnit& u) {
        return u.inStock && noCaseFolded(u.serial) == noCaseFolded(out.serial)
            && noCaseFolded(u.warehouseCode) == noCaseFolded(warehouseCode) && !(isTaken && isTaken(u.rowId));
    });
    if (!freeAsScanned)
        units = StockLedger::unitsReadAs(out.serial);
    for (const StockLedger::SerialUnit& u : std::as_const(units)) {
        if (noCaseFolded(u.warehouseCode) != noCaseFolded(warehouseCode))
            continue;
        found = true;
        if (!u.inStock)
            continue;
        if (isTaken && isTaken(u.rowId)) {
            inStockButTaken = true;
            continue;
        }
        out.rowId = u.rowId;
        out.productCode = u.productCode;
        out.storedSerial = u.serial;
        // Read in another form: the document writes the text the unit carries, which its posting
        // checks the unit by.
        if (noCaseFolded(u.serial) != noCaseFolded(out.serial))
            out.serial = u.serial;
        break;
    }
    if (!found)
        return refuse(QStringLiteral("仓库中没有此串号商品"));
    if (out.rowId < 0) {
        return refuse(inStockButTaken ? out.serial + QStringLiteral("串号已经在刚才写过，不能够保存")
                                      : QStringLiteral("仓库中此串号商品已经销售出去"));
    }

    QSqlQuery sp = Sql::query(db, QStringLiteral("SELECT sfkb, sfjkc FROM sp WHERE bianhao = ?"), {out.productCode});
    if (sp.next()) {
        if (sp.value(0).toString() == QStringLiteral("是"))
            return refuse(QStringLiteral("不能选择是捆绑商品的类型"));
        if (sp.value(1).toString() == QStringLiteral("否"))
            return refuse(serviceRefusal);
    }
    return out;
}
}
