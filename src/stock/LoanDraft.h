#pragma once
#include "core/Money.h"
#include "documents/DocumentEntry.h"
#include "stock/LoanLedger.h"
#include "stock/StockLedger.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One line of a loan document before it is stored: a product, its quantity and the units it takes
// or brings back. A give-back or conversion line settles the handed-over lend row it came from.
struct LoanLine {
    QString productCode;                   // spbianhao
    double quantity = 1;                   // shuliang as entered (positive); not compared with the units
    QList<StockLedger::SerialUnit> units;  // the units (spch rows) with their stored serials
    qint64 lendLineId = 0;                 // give-back, conversion: the lend row (khjiehuo.id) it settles
    double lent = 0;                       // conversion: that row's sysl when handed over
    // Conversion only: the sale line's figures.
    Money price;                           // danjia: the customer's tier price, changeable
    double discount = 1;                   // zhekou
    Money avgPrice;                        // the product's cost when handed over
    double commission = 0;                 // tcds: the product's ygtc

    QStringList serials() const;
    Money subtotal() const;                // LineTotal of price, quantity and discount
};

// The document a loan form edits before "确定": the lend (units out of the lend warehouse), the
// give-back (units back into the chosen warehouse) and the conversion into a sale. Lines and the
// units they hold live here only; nothing is written before the posting. A unit is used by at
// most one line: a line's delete, a modify, a lend warehouse change and the reset give back
// exactly its units.
class LoanDraft : public DocumentEntry {
public:
    enum class Kind { Lend, GiveBack, Conversion };
    explicit LoanDraft(Kind kind) : m_kind(kind) {}
    Kind kind() const { return m_kind; }

    struct Header {
        QString number;                    // shown on the form; the posting draws a fresh one
        QString paperNumber;               // zbianhao
        QDate date = QDate::currentDate();
        QString customerCode, customerName;
        int tier = 0;                      // the customer's price tier (conversion prices)
        QString salespersonCode, salespersonName;
        QString accountCode, accountName;  // conversion: the account paid into
        QString remark;                    // bz, at most RemarkLength characters
    };
    static constexpr int RemarkLength = 50;
    Header header;
    QList<LoanLine> lines;

    // The warehouse: a lend's lines (and their units) are dropped when it changes (they were taken
    // from the former one); a give-back's and a conversion's lines stay.
    QString warehouse() const { return m_warehouse; }
    void setWarehouse(const QString& code, const QString& name = {});

    // The handed-over lend rows become the lines (give-back and conversion): each row's
    // outstanding quantity and units; customer and warehouse from the rows, a conversion priced at
    // the customer's tier. Rows with nothing out (sysl not above 0) and rows of a product that is
    // gone are skipped.
    void handOver(const QList<LoanLedger::Outstanding>& rows);

    bool isUsed(qint64 rowId, int exceptRow = -1) const;

    // The line dialogs' candidates. Lend: the product's units in stock in the lend warehouse that
    // no line holds. Give-back and conversion (a row is given): the units the line's lend row still
    // lists as out that no other line holds.
    QList<StockLedger::SerialUnit> candidates(const QString& productCode) const;
    QList<StockLedger::SerialUnit> candidatesOfLine(int row) const;

    // A question the form asks before a line is added or changed (Yes goes on).
    struct Question {
        QString text;
        QString caption;
    };
    // Lend, add: with a stock row, its quantity less the product's lines below the quantity.
    std::optional<Question> addQuestion(const QString& productCode, double quantity) const;
    // Lend, modify: the quantity plus the product's other lines above the stock (0 without a row).
    // Give-back, modify: the quantity above what the customer still has on loan less the product's
    // other lines.
    std::optional<Question> modifyQuestion(int row, double quantity) const;
    // Give-back: what the customer still has on loan of the line's product less the other lines.
    double loanLeft(int row) const;

    // Lend: appends a line with the units (units in use are skipped); a product already on the
    // lend is refused ("已经添加过商品不能继续添加，请修改数量。"). Returns the refusal.
    QString addLine(const QString& productCode, double quantity, const QList<StockLedger::SerialUnit>& units);
    // Quantity and units of a line (its own units are free first). False without the row.
    bool modifyLine(int row, double quantity, const QList<StockLedger::SerialUnit>& units);
    // Conversion: price, quantity, discount as typed and the units. Refusals: no number, a
    // quantity not above 0, a quantity above the lend row's ("转销售数量不能大于借货数量").
    QString modifyConversionLine(int row, const QString& price, const QString& quantity, const QString& discount,
                                 const QList<StockLedger::SerialUnit>& units);
    bool removeLine(int row);
    // The product picker's "取消": the lines from `count` on are taken off.
    void removeLinesFrom(int count);

    double totalQuantity() const;
    Money total() const;   // conversion: the sum of the lines' subtotals

    // Why "确定" cannot post, in the form's order; empty when it can.
    QString saveRefusal() const;

    // The next lend: lines cleared, the number shown; warehouse, customer, salesperson, own
    // number, remark and date stay.
    void reset(const QString& nextNumber);

    // DocumentEntry (the product picker and the line dialogs)
    QString documentNumber() const override { return header.number; }
    QString warehouseCode() const override { return m_warehouse; }
    QString warehouseName() const override { return m_warehouseName; }
    QString partyCode() const override { return header.customerCode; }
    QString partyName() const override { return header.customerName; }
    int priceTier() const override { return header.tier; }
    QString salespersonCode() const override { return header.salespersonCode; }
    QList<QVariantMap> documentLines() const override;
    void appendLine(const QVariantMap& line) override;

private:
    double quantityOfProduct(const QString& productCode, int exceptRow = -1) const;
    QList<StockLedger::SerialUnit> freeUnits(const QList<StockLedger::SerialUnit>& units, int exceptRow) const;

    Kind m_kind;
    QString m_warehouse, m_warehouseName;
};
