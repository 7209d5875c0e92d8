#pragma once
#include <QString>
#include <functional>

// The scan of a serial number that takes a unit out of a warehouse (a sale, a return to the
// supplier): which unit it is, or why it cannot be taken. Only reads.
namespace UnitScan {

struct Outcome {
    QString refusal;        // the message; empty when a unit was found
    qint64 rowId = -1;      // spch rowid of the unit
    QString productCode;
    QString serial;         // the serial as scanned in its one form (core/SerialText); the unit's
                            // text as stored where it reads as the scan in another form only
    QString storedSerial;   // ch1 of the unit as stored (its case may differ)
    bool ok() const { return refusal.isEmpty(); }
};

// The first unit of the serial (regardless of case, its one form: StockLedger::unitsReadAs, those
// carrying it as scanned first) that is in stock in the warehouse and not yet taken by the
// document, with the refusals in this order: SerialText::NotOneLineRefusal (a line break, a tab,
// another control or a format character inside the trimmed text), "请您先填写仓库信息" (no
// warehouse), "仓库中没有此串号商品", "<serial>串号已经在刚才写过，不能够保存" (its units in
// stock are all on the document), "仓库中此串号商品已经销售出去", "不能选择是捆绑商品的类型",
// and for a service the document's own refusal (by default "服务类型的商品不能入库"). A blank
// serial gives an empty outcome with rowId -1 and no refusal.
Outcome takeFromWarehouse(const QString& serial, const QString& warehouseCode,
                          const std::function<bool(qint64)>& isTaken,
                          const QString& serviceRefusal = QStringLiteral("服务类型的商品不能入库"));
}
