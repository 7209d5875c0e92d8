#pragma once
#include <QString>

#include <optional>

// What kind of goods a product is, read one way by every document: a bundle (sfkb "是"), else a
// service that keeps no stock (sfjkc "否"), else goods kept in stock.
namespace ProductKind {

enum class Kind { Stocked, Service, Bundle };

Kind of(const QString& sfkb, const QString& sfjkc);
// The kind of a stored product (the code regardless of case); none for an unknown code.
std::optional<Kind> read(const QString& productCode);
// Whether the product's units are kept by serial: it has a unit row (spch), in stock or not.
// Its stock must then move with its units, never by a quantity alone.
bool serialised(const QString& productCode);
}
