#pragma once
#include "documents/DocumentEntry.h"
#include "stock/StockLedger.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One line of a transfer (a diaoboc row before it is stored): a product, the quantity moved and
// the units it carries.
struct TransferLine {
    QString productCode;      // spbianhao
    double quantity = 1;      // shuliang; not compared with the number of units
    QStringList serials;      // the units' serials as stored (ch1, joined by CR)
    QList<qint64> units;      // their spch rows (not stored)

    QString storedSerials() const { return serials.join(QLatin1Char('\r')); }
};

// The transfer form's document before "确定": source and target warehouse, header inputs, lines
// and the units they carry. The used units are exactly the units of the current lines, so a
// line's delete, the picker's take-back, a source change and the reset give back exactly theirs.
// Nothing here writes to the database.
class TransferDraft : public DocumentEntry {
public:
    struct Header {
        QString number;            // shown on the form; the posting draws a fresh one
        QString paperNumber;       // zddanjuhao
        QDate date = QDate::currentDate();
        QString salespersonCode, salespersonName;
        QString remark;            // beizhu, at most RemarkLength characters
    };
    static constexpr int RemarkLength = 50;
    Header header;
    QList<TransferLine> lines;

    // The source warehouse; a different code drops every line (and with them their units).
    QString source() const { return m_source; }
    QString sourceName() const { return m_sourceName; }
    void setSource(const QString& code, const QString& name = {});
    // The entry form's name for the source (its first warehouse edit).
    void setWarehouse(const QString& code, const QString& name = {}) { setSource(code, name); }
    // The target warehouse; the lines keep theirs (they take the header's at the save).
    QString target() const { return m_target; }
    QString targetName() const { return m_targetName; }
    void setTarget(const QString& code, const QString& name = {});

    // The units on the transfer (spch rowids) over all lines, in line order.
    QList<qint64> usedUnits() const;
    bool isUsed(qint64 rowid) const;

    // Enter in the scan edit: a line of its own with one unit, or the refusal (UnitScan's, with
    // "服务类型的商品不能调拨" for a service). A blank text does nothing (not added, no refusal).
    struct ScanResult {
        bool added = false;
        QString refusal;
    };
    ScanResult scan(const QString& text);

    // The line dialog's candidates: units of the product in stock in the source that are on no
    // line, in the order they came in.
    QList<StockLedger::SerialUnit> candidates(const QString& productCode) const;

    // A stock question the form asks before a line is added or changed (Yes goes on).
    struct Question {
        QString text;
        QString caption;
    };
    // Add: when the source has a stock row for the product and its stock less the quantities of
    // the product's lines is below the quantity. Without a row there is no question.
    std::optional<Question> addQuestion(const QString& productCode, double quantity) const;
    // Modify of a line: when the quantity plus the other lines of its product exceed the stock of
    // the source (0 without a row); the caption names that stock.
    std::optional<Question> modifyQuestion(int row, double quantity) const;

    // Appends a line with the given units (units already used are skipped).
    void addLine(const QString& productCode, double quantity, const QList<StockLedger::SerialUnit>& units);
    // Changes quantity and units of a line: its own units go back first. False when the row does
    // not exist.
    bool modifyLine(int row, double quantity, const QList<StockLedger::SerialUnit>& units);
    // Takes a line off and gives its units back. False when the row does not exist.
    bool removeLine(int row);
    // The product picker's "取消": the lines from `count` on are taken off, their units given back.
    void removeLinesFrom(int count);

    double totalQuantity() const;   // zshuliang

    // Why "确定" cannot post, in the form's order; empty when it can. A transfer without lines is
    // saved.
    QString saveRefusal() const;

    // The next transfer: lines (and their units), salesperson and remark cleared, the given number
    // shown and today's date; warehouses and own number stay.
    void reset(const QString& nextNumber);

    // DocumentEntry (the product picker and the line dialog read the source as the warehouse)
    QString documentNumber() const override { return header.number; }
    QString warehouseCode() const override { return m_source; }
    QString warehouseName() const override { return m_sourceName; }
    QString partyCode() const override { return {}; }
    QString partyName() const override { return {}; }
    int priceTier() const override { return 0; }
    QString salespersonCode() const override { return header.salespersonCode; }
    QList<QVariantMap> documentLines() const override;
    void appendLine(const QVariantMap& line) override;

private:
    double quantityOfProduct(const QString& productCode, int exceptRow = -1) const;

    QString m_source, m_sourceName, m_target, m_targetName;
};
