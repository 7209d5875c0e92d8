#pragma once
#include "core/Money.h"
#include "stock/StockLedger.h"

#include <QList>
#include <QString>
#include <optional>

class SaleDraft;

// What the sales line dialogs read from the database: the product's prices and costs, the
// member discount, the serial candidates and the stock question.
namespace SaleLineEntry {

struct Product {
    QString code;
    Money prices[5];          // lsjia, pfjia, pfjia2, pfjia3, pfjia4
    QString discountClass;    // mc
    Money avgPrice;
    double commission = 0;    // ygtc
    double unitPoints = 0;    // jifen

    // The price of a customer tier; a tier out of range takes the retail price.
    Money priceFor(int tier) const { return prices[(tier >= 0 && tier <= 4) ? tier : 0]; }
};
std::optional<Product> product(const QString& code);

// The discount factor of the member scheme (spdz) for the product's class and the member level;
// 1 when either is empty or no scheme row matches.
double memberDiscount(const QString& discountClass, const QString& memberLevel);

// The units of the product in stock in the warehouse that the draft has not taken.
QList<StockLedger::SerialUnit> candidates(const SaleDraft& draft, const QString& productCode,
                                          const QString& warehouseCode);

// The stock question: asked when the warehouse holds a stock row of the product and that stock
// less what the document already holds is below the quantity. No row (services) never asks.
// `stock` receives the row's quantity.
bool stockShort(const QString& productCode, const QString& warehouseCode, double onDocument, double quantity,
                double* stock = nullptr);

// The stock question of a changed line: asked when the quantity and what the document's other
// lines hold of the product exceed the warehouse's stock row. Without a row the stock counts as
// 0 (and the other lines are not counted), so any positive quantity asks. The question's
// caption when it asks: "库存数量：" and the stock, or "库存数量：" alone without a row.
std::optional<QString> changedLineStockCaption(const QString& productCode, const QString& warehouseCode,
                                               double otherLines, double quantity);

// One distinct price a customer paid for a product on stored sales.
struct HistoricPrice {
    Money price;
    QString customerCode;
    QString customerName;
};
// The distinct (price, customer) pairs of the product's stored sale lines, for one customer or,
// with an empty code, for all.
QList<HistoricPrice> historicPrices(const QString& productCode, const QString& customerCode = {});
}
