#pragma once
// A small shop and one-unit documents of every kind that moves units, each posted through its
// service the way its form posts it, for tests that follow one phone through its documents.
#include "core/Money.h"
#include "purchasing/PurchaseDraft.h"
#include "purchasing/PurchasePosting.h"
#include "purchasing/SupplierReturnDraft.h"
#include "purchasing/SupplierReturnPosting.h"
#include "sales/ReturnDraft.h"
#include "sales/ReturnPosting.h"
#include "sales/SaleDraft.h"
#include "sales/SalePosting.h"
#include "stock/LoanDraft.h"
#include "stock/LoanPosting.h"
#include "stock/LoanQueries.h"
#include "stock/TransferDraft.h"
#include "stock/TransferPosting.h"
#include "support/DbFixture.h"
#include "support/SampleShop.h"
#include "support/SerialUnits.h"

#include <QDate>
#include <functional>

namespace UnitDocuments {

inline const QDate Day(2024, 9, 2);

// Phone P1 with the units U-1..U-4 in stock in CK1 (stock 4, received 2024-09-01, moved before
// the history was kept), CK2 empty; customers KH1 and KH2, supplier GY1, account ZH1, salesperson Y1.
inline void loadShop() { SampleShop::load(); }

template <class Draft> void fillHeader(Draft& d, const QString& customer)
{
    auto& h = d.header;
    h.date = Day;
    h.customerCode = customer;
    h.customerName = Db::cell("SELECT mingcheng FROM khinfo WHERE bianhao = ?", {customer}).toString();
    h.salespersonCode = "Y1";
    h.accountCode = "ZH1";
}

// A document stored, and how it is deleted.
struct Stored {
    QString number;
    std::function<void(const QString&)> remove;
};

template <class Draft> Draft scanned(const QString& warehouse, const QString& customer, const QStringList& serials)
{
    Draft d;
    d.setWarehouse(warehouse);
    fillHeader(d, customer);
    for (const QString& s : serials)
        if (d.scan(s, true).kind != SaleDraft::ScanResult::Added)
            qFatal("scan of %s failed", qPrintable(s));
    d.recomputeDue();
    d.header.paid = d.header.due;
    return d;
}

inline Stored sell(const QString& serial, const QString& customer = "KH1", const QString& warehouse = "CK1")
{
    return {SalePosting::post(scanned<SaleDraft>(warehouse, customer, {serial})), SalePosting::remove};
}
inline Stored sellAtTill(const QString& serial)
{
    return {SalePosting::postWithFreshNumber(scanned<SaleDraft>("CK1", "KH1", {serial})), SalePosting::remove};
}
// Taken back into `warehouse`.
inline Stored takeBack(const QString& serial, const QString& customer = "KH1", const QString& warehouse = "CK1")
{
    return {ReturnPosting::post(scanned<ReturnDraft>(warehouse, customer, {serial})), ReturnPosting::remove};
}

inline Stored transfer(const QString& serial, const QString& from, const QString& to)
{
    TransferDraft d;
    d.setSource(from);
    d.setTarget(to);
    d.header.date = Day;
    d.header.salespersonCode = "Y1";
    d.addLine("P1", 1, unitsNamed(d.candidates("P1"), {serial}));
    return {TransferPosting::post(d), TransferPosting::remove};
}

inline Stored purchase(const QString& serial, const QString& warehouse = "CK1", const QDate& date = Day)
{
    PurchaseDraft d;
    d.setWarehouse(warehouse);
    auto& h = d.header;
    h.date = date;
    h.supplierCode = "GY1";
    h.supplierName = "供货甲";
    h.salespersonCode = "Y1";
    h.accountCode = "ZH1";
    PurchaseLine l;
    l.productCode = "P1";
    l.warehouseCode = warehouse;
    l.price = Money::fromDouble(80);
    l.quantity = 1;
    l.subtotal = l.price;
    l.serials = serial + "\r\n";
    d.appendLine(l.toMap());
    d.addSerials("P1", {serial});
    h.due = d.linesTotal();
    h.paid = h.due;
    return {PurchasePosting::post(d), PurchasePosting::remove};
}

inline Stored returnToSupplier(const QString& serial, const QString& warehouse = "CK1")
{
    SupplierReturnDraft d;
    d.setWarehouse(warehouse);
    auto& h = d.header;
    h.date = Day;
    h.supplierCode = "GY1";
    h.supplierName = "供货甲";
    h.salespersonCode = "Y1";
    h.accountCode = "ZH1";
    if (!d.scan(serial).added)
        qFatal("supplier-return scan of %s failed", qPrintable(serial));
    d.recomputeDue();
    h.paid = h.due;
    return {SupplierReturnPosting::post(d), SupplierReturnPosting::remove};
}

inline QString lend(const QString& serial, const QString& warehouse = "CK1", const QString& customer = "KH1")
{
    LoanDraft d(LoanDraft::Kind::Lend);
    d.header.date = Day;
    d.header.customerCode = customer;
    d.header.salespersonCode = "Y1";
    d.setWarehouse(warehouse);
    d.addLine("P1", 1, unitsNamed(d.candidates("P1"), {serial}));
    return LoanPosting::postLend(d);
}

inline LoanDraft handedOver(LoanDraft::Kind kind, const QString& lendNumber)
{
    LoanDraft d(kind);
    d.header.date = Day;
    d.header.salespersonCode = "Y1";
    d.header.accountCode = "ZH1";
    d.handOver(LoanQueries::handedOver({0, lendNumber}));
    return d;
}
inline Stored convert(const QString& lendNumber)
{
    return {LoanPosting::postConversion(handedOver(LoanDraft::Kind::Conversion, lendNumber)), SalePosting::remove};
}
inline void giveBack(const QString& lendNumber, const QString& into)
{
    LoanDraft d = handedOver(LoanDraft::Kind::GiveBack, lendNumber);
    d.setWarehouse(into);
    LoanPosting::postGiveBack(d);
}
}
