#pragma once
// A small shop and documents of every kind that moves units, each posted through its service the
// way its form posts it, for tests that follow phones through their documents. Each builder
// takes the document's date (Day unless given); the number, where given, is one its form drew.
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
#include "support/SupplierDrafts.h"

#include <QDate>
#include <functional>

namespace UnitDocuments {

inline const QDate Day(2024, 9, 2);

// Phone P1 with the units U-1..U-4 in stock in CK1 (stock 4, received 2024-09-01, moved before
// the history was kept), CK2 empty; customers KH1 and KH2, supplier GY1, account ZH1, salesperson Y1.
inline void loadShop() { SampleShop::load(); }

// When a document is posted: its date, and the number its form drew ("": one drawn at the post).
struct When {
    QDate date = Day;
    QString number;
    When() = default;
    When(const QDate& date, const QString& number = {}) : date(date), number(number) {}
};

template <class Draft> void fillHeader(Draft& d, const QString& customer, const When& when = {})
{
    auto& h = d.header;
    h.number = when.number;
    h.date = when.date;
    h.customerCode = customer;
    h.customerName = Db::cell("SELECT mingcheng FROM khinfo WHERE bianhao = ?", {customer}).toString();
    h.salespersonCode = "Y1";
    h.accountCode = "ZH1";
}

// A document stored, and how it is deleted (none for a loan document).
struct Stored {
    QString number;
    std::function<void(const QString&)> remove;
};

// A sale or customer return of the units, scanned in order and paid in full.
template <class Draft>
Draft scanned(const QString& warehouse, const QString& customer, const QStringList& serials, const When& when = {})
{
    Draft d;
    d.setWarehouse(warehouse);
    fillHeader(d, customer, when);
    for (const QString& s : serials)
        if (d.scan(s, true).kind != SaleDraft::ScanResult::Added)
            qFatal("scan of %s failed", qPrintable(s));
    d.recomputeDue();
    d.header.paid = d.header.due;
    return d;
}
inline SaleDraft saleDraft(const QStringList& serials, const QString& customer = "KH1",
                           const QString& warehouse = "CK1")
{
    return scanned<SaleDraft>(warehouse, customer, serials);
}
// Taken back into `warehouse`.
inline ReturnDraft returnDraft(const QStringList& serials, const QString& customer = "KH1",
                               const QString& warehouse = "CK1")
{
    return scanned<ReturnDraft>(warehouse, customer, serials);
}

inline Stored sell(const QString& serial, const QString& customer = "KH1", const QString& warehouse = "CK1",
                   const When& when = {})
{
    return {SalePosting::post(scanned<SaleDraft>(warehouse, customer, {serial}, when)), SalePosting::remove};
}
inline Stored sellAtTill(const QString& serial)
{
    return {SalePosting::postWithFreshNumber(saleDraft({serial})), SalePosting::remove};
}
inline Stored takeBack(const QString& serial, const QString& customer = "KH1", const QString& warehouse = "CK1",
                       const When& when = {})
{
    return {ReturnPosting::post(scanned<ReturnDraft>(warehouse, customer, {serial}, when)), ReturnPosting::remove};
}

inline TransferDraft transferDraft(const QStringList& serials, const QString& from = "CK1", const QString& to = "CK2",
                                   const QDate& date = Day)
{
    TransferDraft d;
    d.setSource(from);
    d.setTarget(to);
    d.header.date = date;
    d.header.salespersonCode = "Y1";
    d.addLine("P1", serials.size(), unitsNamed(d.candidates("P1"), serials));
    return d;
}
inline Stored transfer(const QString& serial, const QString& from, const QString& to, const QDate& date = Day)
{
    return {TransferPosting::post(transferDraft({serial}, from, to, date)), TransferPosting::remove};
}

inline SupplierDrafts::Header supplierHeader(const QString& warehouse, const QDate& date)
{
    return {.warehouse = warehouse, .date = date, .supplier = "GY1", .supplierName = "供货甲", .salesperson = "Y1",
            .account = "ZH1"};
}
// The units received at 80 each, paid in full.
inline PurchaseDraft purchaseDraft(const QStringList& serials, const QString& warehouse = "CK1", const When& when = {})
{
    PurchaseDraft d = SupplierDrafts::purchase(supplierHeader(warehouse, when.date), "P1", Money::fromDouble(80),
                                               serials.size(), serials);
    d.header.number = when.number;
    d.header.due = d.linesTotal();
    d.header.paid = d.header.due;
    return d;
}
inline Stored purchase(const QString& serial, const QString& warehouse = "CK1", const When& when = {})
{
    return {PurchasePosting::post(purchaseDraft({serial}, warehouse, when)), PurchasePosting::remove};
}

// Paid back in full.
inline SupplierReturnDraft supplierReturnDraft(const QStringList& serials, const QString& warehouse = "CK1",
                                               const When& when = {})
{
    SupplierReturnDraft d = SupplierDrafts::supplierReturn(supplierHeader(warehouse, when.date), serials);
    d.header.number = when.number;
    d.recomputeDue();
    d.header.paid = d.header.due;
    return d;
}
inline Stored returnToSupplier(const QString& serial, const QString& warehouse = "CK1", const When& when = {})
{
    return {SupplierReturnPosting::post(supplierReturnDraft({serial}, warehouse, when)), SupplierReturnPosting::remove};
}

inline LoanDraft lendDraft(const QStringList& serials, const QString& warehouse = "CK1", const QString& customer = "KH1",
                           const QDate& date = Day)
{
    LoanDraft d(LoanDraft::Kind::Lend);
    d.header.date = date;
    d.header.customerCode = customer;
    d.header.salespersonCode = "Y1";
    d.setWarehouse(warehouse);
    d.addLine("P1", serials.size(), unitsNamed(d.candidates("P1"), serials));
    return d;
}
inline QString lend(const QString& serial, const QString& warehouse = "CK1", const QString& customer = "KH1",
                    const QDate& date = Day)
{
    return LoanPosting::postLend(lendDraft({serial}, warehouse, customer, date));
}

// A give-back or conversion of the whole lend, handed over by the loan list.
inline LoanDraft handedOver(LoanDraft::Kind kind, const QString& lendNumber, const QDate& date = Day)
{
    LoanDraft d(kind);
    d.header.date = date;
    d.header.salespersonCode = "Y1";
    d.header.accountCode = "ZH1";
    d.handOver(LoanQueries::handedOver({0, lendNumber}));
    return d;
}
inline Stored convert(const QString& lendNumber, const QDate& date = Day)
{
    return {LoanPosting::postConversion(handedOver(LoanDraft::Kind::Conversion, lendNumber, date)), SalePosting::remove};
}
inline QString giveBack(const QString& lendNumber, const QString& into, const QDate& date = Day)
{
    LoanDraft d = handedOver(LoanDraft::Kind::GiveBack, lendNumber, date);
    d.setWarehouse(into);
    return LoanPosting::postGiveBack(d);
}
}
