#pragma once
#include "core/Money.h"
#include "core/ReportData.h"
#include "documents/DocumentEntry.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// One line of a purchase (a jhc row before it is stored).
struct PurchaseLine {
    QString productCode;      // spbianhao
    QString warehouseCode;    // ckbianhao: the document's warehouse
    Money price;              // jinjia
    double discount = 1;      // zhekou
    double quantity = 1;      // shuliang
    Money subtotal;           // xjjine
    QString serials;          // ch1: each serial followed by CR LF

    QVariantMap toMap() const;
    static PurchaseLine fromMap(const QVariantMap& line);
};

// One new unit of the document (a spch row before it is stored).
struct PurchaseSerial {
    QString productCode;
    QString serial;
    bool operator==(const PurchaseSerial&) const = default;
};

// The pure rules of the purchase money.
namespace PurchaseRules {
// Other charges spread over the units: other / quantity rounded to money, 0 without quantity.
Money otherChargesPerUnit(Money other, double totalQuantity);
// Whether the save shows the payment prompt, by the mode of jinhuo_ts_pas/ts (default 1).
bool shouldPromptPayment(const QString& dueText, const QString& paidText);
int promptMode();
void setPromptMode(int mode);

// One distinct price paid to a supplier for a product on stored purchases.
struct HistoricPrice {
    QString supplierName;
    Money price;
};
// For one supplier or, with an empty code, for every supplier.
QList<HistoricPrice> historicPrices(const QString& productCode, const QString& supplierCode = {});
}

// The purchase form's document before "确定": header inputs, lines and the new serial units.
// Nothing here is written to the database.
class PurchaseDraft : public DocumentEntry {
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
        Money due;                 // yfjine
        Money paid;                // sfjine
        Money otherCharges;        // qita, paid from the account and spread over the unit costs
        QString remark;            // bz
        bool arrearsAreDiscount = false;   // 欠款为优惠
        QString sourceOrder;       // the purchase order (gsydjh) this purchase delivers, if any
        Money prepayment;          // the order's paid amount, shown only
    };
    Header header;
    QList<PurchaseLine> lines;

    // The warehouse; a different code drops every line and every serial.
    QString warehouse() const { return m_warehouse; }
    void setWarehouse(const QString& code, const QString& name = {});

    // The new units, in the order they were entered.
    const QList<PurchaseSerial>& serials() const { return m_serials; }
    // Whether a serial is already on the document, regardless of case and form (core/SerialText).
    bool hasSerial(const QString& serial) const;
    // The new serials join the set in their one form (core/SerialText: "ＡＢ１２" as AB12).
    void addSerials(const QString& product, const QStringList& serials);
    // The refusal of the first new serial, read in its one form (core/SerialText), that is not one
    // line (SerialText::NotOneLineRefusal: a tab, a control or a format character inside the memo's
    // line), is stored already (a unit whose text reads as it, in any warehouse, in stock or not:
    // the serial followed by storedWords) or already on this document ("串号已经在刚才写过，不能够保存");
    // serials in `exempt` (a modified line's own, regardless of case and form) are not checked for
    // the last two. Empty when every serial may be added.
    QString newSerialRefusal(const QStringList& serials, const QStringList& exempt, const QString& storedWords) const;
    // Takes the given serials (in their one form) out of the set. Returns how many left.
    int removeSerials(const QStringList& serials);

    // Removes a line with exactly its serials. False when the row does not exist.
    bool removeLine(int row);
    // Removes every line after the first count (the picker's take-back), with their serials.
    void truncateLines(int count);
    // A line's serials replaced: the old ones leave the set, the new ones join it (in their one
    // form) and the line's ch1 and quantity follow.
    void replaceLineSerials(int row, const QStringList& serials);

    // Totals.
    Money linesTotal() const;        // zjine
    double totalQuantity() const;    // zshuliang
    // due := lines total * discount.
    void recomputeDue();
    // payable - paid; 0 when the arrears are a discount.
    Money arrears() const;
    // zdyouhui: the lines total less paid (arrears a discount) or less due.
    Money discountAmount() const;

    // Why the draft cannot be saved, in the order the form checks; empty when it can.
    QString saveRefusal() const;

    // After the commit: the draft never posts again.
    void markPosted(const QString& number) { m_posted = number; }
    bool isPosted() const { return !m_posted.isEmpty(); }
    QString postedNumber() const { return m_posted; }

    // Filled from a purchase order: warehouse first (it drops the lines), supplier, the order's
    // lines (no serials), the order number and its prepayment.
    void prefillFromOrder(const QString& warehouseCode, const QString& warehouseName,
                          const QString& supplierCode, const QString& supplierName,
                          const QList<PurchaseLine>& orderLines, Money prepayment, const QString& orderNumber);

    // DocumentEntry
    QString documentNumber() const override { return header.number; }
    QString warehouseCode() const override { return m_warehouse; }
    QString warehouseName() const override { return header.warehouseName; }
    QString partyCode() const override { return header.supplierCode; }
    QString partyName() const override { return header.supplierName; }
    int priceTier() const override { return 0; }
    QString salespersonCode() const override { return header.salespersonCode; }
    QList<QVariantMap> documentLines() const override;
    // A line of the document's warehouse (a line dialog's), its serials in their one form.
    void addLine(PurchaseLine line);
    void appendLine(const QVariantMap& line) override;

    // The printed purchase: header "frxDBDatasetz" with the names of warehouse, supplier,
    // salesperson and account, lines "frxDBDatasetc" with the product fields, and the variables
    // (field captions, paid and payable in words). number is the stored number.
    ReportPayload printout(const QString& number) const;

private:
    QString m_warehouse;
    QList<PurchaseSerial> m_serials;
    QString m_posted;
};

// The print of a stored purchase (进货单.fr3), read through its kind's reader: the print after the
// save, the same datasets and variables as the draft's printout. An unknown number is refused.
ReportPayload storedPurchasePrintout(const QString& number);

