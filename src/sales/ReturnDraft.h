#pragma once
#include "sales/SaleDraft.h"
#include "stock/StockLedger.h"

struct ReportPayload;

// The customer return before "确定": the sale draft's lines, serial marks and totals, with the
// money flowing the other way. A mark here is a sold unit taken back (any warehouse); the
// posting puts it into stock in the return's warehouse. `header.differenceIsDiscount` is the box
// "欠款为优惠"; `header.due` is what the shop owes for the goods, `header.paid` the refund.
class ReturnDraft : public SaleDraft {
public:
    // The scan of a serial sold from any warehouse, read in its one form (core/SerialText). Refusals
    // carry their message (a text that is not one line first); a taken serial appends one line at
    // the customer tier's price, under the unit's text as stored.
    ScanResult scan(const QString& text, bool acceptShortStock = false) override;

    QString saveRefusal() const override;

    // Returns have no sale mode.
    std::optional<QString> saleMode() const override { return std::nullopt; }

    // The sold units of a product that the line dialogs offer: every warehouse, less the units
    // this return has taken back already.
    QList<StockLedger::SerialUnit> candidates(const QString& productCode) const;
};

// The return note's data for "提货退货单.fr3": header "frxDBDatasetz" (the th fields with the
// names czkhmc, czckmc, czywy), lines "frxDBDatasetc" with the product fields, and the
// variables of the delivery note. number is the stored number.
ReportPayload returnNote(const ReturnDraft& draft, const QString& number);
// The same read from the stored return through its kind's reader: the print after the save.
ReportPayload storedReturnNote(const QString& number);
