#pragma once
#include "masterdata/ProductService.h"

#include <QString>
#include <optional>

// Split of an ordinary product into detail units (one box into twelve pieces) and back: one unit
// of the product P becomes M units of its detail product S in one warehouse; a negative count
// recombines. The first split makes the detail product (a product of its own, sp.cfptsp "是")
// and records the pair (table cfptsp); later splits reuse both. No serial, document or money moves.
namespace ProductSplit {

// The recorded pair of a product: its detail product and the detail units in one unit.
struct Pair {
    QString detail;   // cfptsp.sp
    double perUnit = 0;   // mxsl
};
std::optional<Pair> recordedPair(const QString& product);

// The detail units typed into mxsl: a typed number above 0 once kept to the stock's places
// (N is kept so too), else "请填写正确的明细数量".
double perUnit(const QString& text);

// The texts the detail-product dialog starts with: the product's row, the barcode empty, the
// seven prices divided by perUnit.
ProductService::Texts detailTexts(const QString& product, double perUnit);
// The refusal of the detail-product dialog's "确定": required fields (caption + "为必填项"),
// then a price or number that is no number ("“x”不是有效的数值"); empty when it may be kept.
QString detailRefusal(const ProductService::Texts& texts);

// What the split form posts.
struct Request {
    QString warehouse;       // W
    QString product;         // P
    QString countText;       // N as typed: negative recombines
    QString perUnitText;     // M as typed (the recorded one wins once P has a pair)
    QString detail;          // the grid's stored detail product, or empty
    std::optional<ProductService::Texts> newDetail;   // the detail product entered for P, not yet stored
};

// The refusals in order, empty when the request may post: product and warehouse, N a number,
// P or its recorded detail product kept by serial ("串号商品不能拆分"), the grid holding P's
// detail product, then recombination (S stored, its stock row, M, enough
// detail units) and both (P's stock row, M above 0, enough stock when splitting).
QString refusal(const Request& request);

// One transaction: the new detail product (through the product rules, code drawn inside it,
// cfptsp "是"), P -N and S +N x M in the warehouse, the pair when missing; the product lookups
// are refreshed after. Refusals and failures throw AppError / DbError; nothing is then written.
// Returns the detail product's code.
QString post(const Request& request);
}
