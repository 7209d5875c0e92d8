#pragma once
// Purchase and supplier-return drafts filled the way their forms fill them, for tests that
// post or delete them.
#include "core/Money.h"
#include "purchasing/PurchaseDraft.h"
#include "purchasing/SupplierReturnDraft.h"

#include <QDate>
#include <QStringList>

namespace SupplierDrafts {

// What the form's header holds before the lines; the number stays empty (drawn at the post). Each
// member has an initializer so that a header given by a few designated members builds warning-free.
struct Header {
    QString warehouse{};
    QString warehouseName{};
    QDate date{};
    QString supplier{};
    QString supplierName{};
    QString salesperson{};
    QString account{};
};

template <class Draft> Draft headed(const Header& h)
{
    Draft d;
    d.setWarehouse(h.warehouse, h.warehouseName);
    d.header.date = h.date;
    d.header.supplierCode = h.supplier;
    d.header.supplierName = h.supplierName;
    d.header.salespersonCode = h.salesperson;
    d.header.accountCode = h.account;
    return d;
}

// One line of `quantity` of `product` at `price` each, received with the serials (the quantity
// need not be their count). Nothing paid.
inline PurchaseDraft purchase(const Header& h, const QString& product, Money price, double quantity,
                              const QStringList& serials)
{
    PurchaseDraft d = headed<PurchaseDraft>(h);
    PurchaseLine l;
    l.productCode = product;
    l.price = price;
    l.quantity = quantity;
    l.subtotal = price * quantity;
    l.serials = serials.join("\r\n") + "\r\n";
    d.appendLine(l.toMap());
    d.addSerials(product, serials);
    return d;
}

// The units scanned onto a return, in order; a scan refused stops the test. Nothing paid.
inline SupplierReturnDraft supplierReturn(const Header& h, const QStringList& serials)
{
    SupplierReturnDraft d = headed<SupplierReturnDraft>(h);
    for (const QString& s : serials)
        if (!d.scan(s).added)
            qFatal("supplier-return scan of %s failed", qPrintable(s));
    return d;
}
}
