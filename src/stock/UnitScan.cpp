#include "UnitScan.h"

#include "core/SerialText.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"

#include <QSqlQuery>

namespace UnitScan {

Outcome takeFromWarehouse(const QString& serialText, const QString& warehouseCode,
                          const std::function<bool(qint64)>& isTaken, const QString& serviceRefusal)
{
    Outcome out;
    out.serial = serialText.trimmed();
    if (out.serial.isEmpty())
        return out;
    auto refuse = [&out](const QString& message) {
        out.refusal = message;
        out.rowId = -1;
        out.productCode.clear();
        out.storedSerial.clear();
        return out;
    };
    if (!SerialText::isOneLine(out.serial))
        return refuse(SerialText::NotOneLineRefusal);   // before it could enter a line's list of serials
    if (warehouseCode.isEmpty())
        return refuse(QStringLiteral("请您先填写仓库信息"));

    const QSqlDatabase db = dm().db();
    // ch1 and ckbianhao compare regardless of case. A serial held twice in one warehouse
    // takes the first unit still free for this document.
    QSqlQuery units = Sql::query(db,
        QStringLiteral("SELECT rowid, spbianhao, COALESCE(sl, 0), ch1 FROM spch WHERE ch1 = ? AND ckbianhao = ? "
                       "ORDER BY rowid"),
        {out.serial, warehouseCode});
    bool found = false, inStockButTaken = false;
    while (units.next()) {
        found = true;
        if (units.value(2).toInt() == 0)
            continue;
        const qint64 rowid = units.value(0).toLongLong();
        if (isTaken && isTaken(rowid)) {
            inStockButTaken = true;
            continue;
        }
        out.rowId = rowid;
        out.productCode = units.value(1).toString();
        out.storedSerial = units.value(3).toString();
        break;
    }
    units.finish();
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
