#pragma once
#include "core/Money.h"
#include "documents/DocumentEntry.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// One line of a sale (a yewuc row before it is stored).
struct SaleLine {
    QString productCode;      // spbianhao
    QString warehouseCode;    // ckbianhao
    Money price;              // danjia
    double discount = 1;      // zhekou
    double quantity = 1;      // shuliang
    Money subtotal;           // xjjine
    Money avgPrice;           // avgprice
    QString saleMode;         // sfpf
    QString serials;          // ch1: serial numbers separated by CR
    QString remark;           // zdyms
    double commission = 0;    // tcds
    double unitPoints = 0;    // the product's jifen; a line earns unitPoints * quantity

    double points() const { return unitPoints * quantity; }
    QVariantMap toMap() const;
    static SaleLine fromMap(const QVariantMap& line);
};

// The serials of a line's ch1 (SerialList::split: one per line, inner blanks kept).
QStringList splitSerials(const QString& ch1);

// The sales desk's document before "确定": header inputs, lines and the serial units this
// document takes (by spch rowid). Nothing here is written to the database; the scan only reads.
class SaleDraft : public DocumentEntry {
public:
    // Header inputs (the warehouse is set through setWarehouse).
    struct Header {
        QString branchCode;        // fdbianhao
        QString number;            // liushuihao; the posting draws one when empty
        QString paperNumber;       // zddanjuhao
        QDate date = QDate::currentDate();
        QString warehouseName;
        QString customerCode, customerName;
        int tier = 0;              // price tier of the customer's class, 0 retail .. 4
        QString salespersonCode, salespersonName;
        QString accountCode, accountName;
        double discount = 1;       // zk, the document's discount factor
        Money due;                 // yfjine
        Money paid;                // sfjine
        Money otherCharges;        // qita, paid by the shop for this sale
        QString remark;            // bz
        bool differenceIsDiscount = false;   // 差额为优惠
        QString saleMode = QStringLiteral("零售");
        QString orderNumber;       // yddh: the customer order (khyd) this sale delivers, if any
    };
    Header header;

    QList<SaleLine> lines;

    // The warehouse; a different code drops every line and every serial mark.
    QString warehouse() const { return m_warehouse; }
    void setWarehouse(const QString& code, const QString& name = {});

    // Serial marks: units (spch rowid) taken by this document, with the serial text.
    const QHash<qint64, QString>& takenUnits() const { return m_taken; }
    void markTaken(qint64 rowid, const QString& serial) { m_taken.insert(rowid, serial); }
    bool isTaken(qint64 rowid) const { return m_taken.contains(rowid); }
    void markFree(qint64 rowid) { m_taken.remove(rowid); }

    // Fills the draft from a customer order: the chosen warehouse, the order's customer, one line
    // per order line (product, price, discount, quantity, subtotal as ordered; sale mode "客户预定",
    // no serials, cost, commission and points from the product) and the order number.
    void prefillFromOrder(const QString& warehouseCode, const QString& warehouseName,
                          const QString& customerCode, const QString& customerName,
                          const QList<SaleLine>& orderLines, const QString& orderNumber);

    // The scan of a serial into the entry field (Enter).
    struct ScanResult {
        enum Kind {
            Nothing,     // empty text
            Refused,     // message shown, field cleared
            AskStock,    // stock too low: ask question with caption; on Yes scan again with accept
            Added        // one line appended, totals recomputed, field cleared
        };
        Kind kind = Nothing;
        QString message;
        QString caption;
    };
    static QString shortStockQuestion() { return QStringLiteral("库存数量不足是否继续添加?"); }
    virtual ScanResult scan(const QString& text, bool acceptShortStock = false);
    // The scan as the form runs it: refusals and the stock question through Prompt. Returns
    // whether the entry field is to be cleared.
    bool scanWithPrompt(const QString& text);

    // Removes a line and gives its serials back. False when the row does not exist.
    bool removeLine(int row);

    // "零售" becomes "批发", anything else "零售"; every line follows. Prices stay.
    void toggleSaleMode();

    // Totals.
    Money linesTotal() const;        // zjine: the sum of the lines' xjjine
    double totalQuantity() const;    // zshuliang
    double totalPoints() const;      // the sum of the lines' points
    QList<double> linePoints() const;   // each line's points, in line order (the points rule reads them)
    // After a change of lines or discount: due := lines total * discount.
    void recomputeDue();
    // The document's arrears (negative = credit); 0 when the difference is a discount.
    Money arrears() const;
    // zdyouhui: the lines total less paid (difference a discount) or less due.
    Money discountAmount() const;

    // Why the draft cannot be saved, in the order the form checks; empty when it can.
    virtual QString saveRefusal() const;

    // DocumentEntry: what line dialogs read and write.
    QString documentNumber() const override { return header.number; }
    QString warehouseCode() const override { return m_warehouse; }
    QString warehouseName() const override { return header.warehouseName; }
    QString partyCode() const override { return header.customerCode; }
    QString partyName() const override { return header.customerName; }
    int priceTier() const override { return header.tier; }
    QString salespersonCode() const override { return header.salespersonCode; }
    std::optional<QString> saleMode() const override { return header.saleMode; }
    QList<QVariantMap> documentLines() const override;
    // A line as a line dialog made it.
    void addLine(const SaleLine& line);
    void appendLine(const QVariantMap& line) override;

private:
    QString m_warehouse;
    QHash<qint64, QString> m_taken;
};
