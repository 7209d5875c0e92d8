#pragma once
#include "core/Money.h"
#include "documents/DocumentEntry.h"
#include "stock/StockLedger.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// One line of a return to a supplier (a gsthc row before it is stored).
struct SupplierReturnLine {
    QString productCode;      // spbianhao
    QString warehouseCode;    // ckbianhao
    Money price;              // danjia, preset with the product's purchase price
    double discount = 1;      // zhekou
    double quantity = 1;      // shuliang
    Money subtotal;           // xjjine
    Money avgPrice;           // avgprice: the product's cost when the line was entered
    QStringList serials;      // ch1, stored separated by CR
    QList<qint64> units;      // the spch rows of those serials (not stored)

    // Stored as text, never NULL, also without serials.
    QString storedSerials() const { return serials.isEmpty() ? QStringLiteral("") : serials.join(QLatin1Char('\r')); }
    QVariantMap toMap() const;
    static SupplierReturnLine fromMap(const QVariantMap& line);
};

// The return form's document before "确定": header inputs, lines and the units (spch rowids)
// taken onto it. Only the taken units are held, never the serial table; candidates and scan
// checks are queries plus these marks. Nothing here writes to the database.
class SupplierReturnDraft : public DocumentEntry {
public:
    struct Header {
        QString branchCode;        // fdbianhao
        QString number;            // liushuihao; the posting draws one when empty
        QString paperNumber;       // zddanjuhao
        QDate date = QDate::currentDate();
        QString warehouseName;
        QString supplierCode, supplierName;
        QString salespersonCode, salespersonName;
        QString accountCode, accountName;
        double discount = 1;       // zk
        Money due;                 // yfjine: what the supplier owes for the goods
        Money paid;                // sfjine: what the supplier pays back now
        Money otherCharges;        // qita, kept out of the account movement
        QString remark;            // bz, at most RemarkLength characters
        bool differenceIsDiscount = false;   // 欠款为优惠
    };
    static constexpr int RemarkLength = 50;
    Header header;
    QList<SupplierReturnLine> lines;

    // The warehouse; a different code drops every line and gives every unit back.
    QString warehouse() const { return m_warehouse; }
    void setWarehouse(const QString& code, const QString& name = {});

    // The units on the return (spch rowids), over all lines.
    QList<qint64> takenUnits() const;
    bool isTaken(qint64 rowid) const;

    // Enter in the scan edit: a line of one unit, or the refusal (see UnitScan). A blank text
    // does nothing (empty refusal, false).
    struct ScanResult {
        bool added = false;
        QString refusal;
    };
    ScanResult scan(const QString& text);

    // Units of a product in stock in the warehouse that are not yet on the return, in the
    // order they came in (the line dialogs' candidates).
    QList<StockLedger::SerialUnit> candidates(const QString& productCode) const;

    // Appends a line taking the given units (the line dialog). Its serials are the units'.
    void addLine(SupplierReturnLine line, const QList<StockLedger::SerialUnit>& units);
    // Takes a line off and gives its units back. False when the row does not exist.
    bool removeLine(int row);
    // The modify dialog's exchange: the line's units go back, `units` are taken, the line's
    // serials become theirs. False when the row does not exist or a unit is taken elsewhere.
    bool replaceLineUnits(int row, const QList<StockLedger::SerialUnit>& units);
    // The serial texts the draft holds for a product.
    QStringList takenSerialsOf(const QString& productCode) const;
    // The serials of a product in the serial table (any warehouse) that the return has not
    // taken, in the order they came in: the status pane's listing.
    QStringList untakenSerialsOf(const QString& productCode) const;

    Money linesTotal() const;         // zjine
    double totalQuantity() const;     // zshuliang
    void recomputeDue();              // yfjine := lines total x discount
    Money arrears() const;            // qkjine: due - paid, 0 when the difference is a discount
    Money discountAmount() const;     // zdyouhui

    // Why the draft cannot be saved, in the form's order; empty when it can.
    QString saveRefusal() const;

    // DocumentEntry
    QString documentNumber() const override { return header.number; }
    QString warehouseCode() const override { return m_warehouse; }
    QString warehouseName() const override { return header.warehouseName; }
    QString partyCode() const override { return header.supplierCode; }
    QString partyName() const override { return header.supplierName; }
    int priceTier() const override { return 0; }
    QString salespersonCode() const override { return header.salespersonCode; }
    QList<QVariantMap> documentLines() const override;
    void appendLine(const QVariantMap& line) override;

private:
    QString m_warehouse;
};
