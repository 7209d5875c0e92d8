#pragma once
#include "core/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// What the repair window edits before "确定": the parts lines of one registration and the record's
// two fees (parts and repair) and texts. Nothing reaches the database before Repairs::record().
// The window saves it by the entry forms' sequence (refusal, record, posted mark, print, reset).
struct RepairPart {
    QString productCode;     // spbianhao
    QString warehouseCode;   // ckbianhao: where the part is taken from
    Money price;             // danjia
    double discount = 1;     // zhekou
    double quantity = 1;     // shuliang
    Money total;             // xjjine: price x quantity x discount
    Money cost;              // avgprice when the line was added
    QString stockFlag;       // sfjkc of the product: "否" = service goods, moving no stock
    bool movesStock() const { return stockFlag != QStringLiteral("否"); }
};

struct RepairDraft {
    QString repairNumber;    // the registration the lines belong to
    QList<RepairPart> lines;
    QString warehouseCode;   // ck of the record
    QString salespersonCode; // wxr, and ywybianhao of every line
    Money partsFee, labourFee;
    QDate date;              // xhrq
    QString fault, handling, remark;
    bool posted = false;     // recorded; a second "确定" records nothing until clear()

    // The sum of the lines' totals: the parts fee the window proposes.
    Money linesTotal() const;
    // The draft's quantity of a product over its lines.
    double quantityOf(const QString& productCode) const;
    // What the warehouse still has of a product for this draft: its stock row less the draft's
    // lines of it; nothing without a stock row.
    std::optional<double> available(const QString& productCode, const QString& warehouseCode) const;
    // Starts the next record (same registration unless given): no lines, fees 0, texts empty.
    void clear();

    // Why "确定" cannot record: no registration chosen; empty when it can.
    QString saveRefusal() const;
    // A parts line from the picker's dialog (the line table's fields; the draft's warehouse
    // when the line names none); removeLine is false for no such line.
    void appendLine(const QVariantMap& line);
    bool removeLine(int row);
    // The lines as the line dialogs read them.
    QList<QVariantMap> documentLines() const;
};
