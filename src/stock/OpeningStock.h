#pragma once
#include <QList>
#include <QString>

#include "masterdata/ProductService.h"

// The opening stock of one product: a quantity per warehouse, written as new stock rows (kc)
// through the stock ledger. It makes no serial numbers, no document and no cost.
namespace OpeningStock {

struct Warehouse {
    QString code;   // ck.bianhao
    QString name;   // ck.mingcheng
};
// Every warehouse, in the order they were made.
QList<Warehouse> warehouses();

// A warehouse's edit: code, name (for the messages) and what the user typed (blank: nothing
// for this warehouse); the same entry as the product dialog's opening-stock edits.
using Entry = ProductService::OpeningStock;

// Refusal texts.
// "<仓库名称>的库存数量“x”不是有效的数值": the shared wording, with the text as typed
QString notANumberText(const QString& warehouseName, const QString& typed);
QString existingStockText(const QStringList& warehouseNames);

// Checks every filled entry and writes them in one transaction: a refusal (returned as text)
// writes nothing. An entry that is not a plain number is refused, never stored as 0; a
// warehouse that already holds a stock row of the product refuses the whole save. Each
// quantity is stored with two decimals (Quantity::OpeningPlaces). Returns an empty text when saved
// (also when every entry was blank: nothing to write). A failed statement throws DbError and leaves nothing.
QString save(const QString& productCode, const QList<Entry>& entries);
}
