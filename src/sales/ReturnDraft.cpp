/*
 * Turns a scanned serial of a sold unit into a line of a customer return, and reshapes the sale's
 * delivery note into the return note. A scan runs through its refusals first and only then marks
 * the unit and appends the line, so a refused scan leaves the draft as it was. Lines and marks
 * live in the SaleDraft base, which also recomputes the amount due when a line is appended. The
 * draft's note and the stored one share one reshaping step and differ only in where data and date
 * come from.
 */
#include "ReturnDraft.h"

#include "core/SerialText.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/ReportData.h"
#include "masterdata/ProductKind.h"
#include "sales/SaleLineEntry.h"
#include "sales/SaleSubmit.h"

namespace {
SaleDraft::ScanResult refused(const QString& message) { return {SaleDraft::ScanResult::Refused, message, {}}; }
}

SaleDraft::ScanResult ReturnDraft::scan(const QString& text, bool)
{
    const SerialText::Read typed = SerialText::read(text);
    const QString& serial = typed.serial;
    if (serial.isEmpty())
        return {};
    if (!typed.ok())
        return refused(typed.refusal);
    if (warehouse().isEmpty())
        return refused(QStringLiteral("请您先填写仓库信息"));

    // A unit in stock wins over an older sold row of the same serial; a text in another form (a
    // file of an earlier version) is read as its one form.
    const std::optional<StockLedger::SerialUnit> unit = StockLedger::unitOf(serial);
    if (!unit)
        return refused(QStringLiteral("仓库中没有此串号商品"));
    if (unit->inStock)
        return refused(QStringLiteral("仓库中此串号商品尚未销售出去"));
    if (isTaken(unit->rowId))
        return refused(serial + QStringLiteral("串号已经在刚才写过，不能够保存"));

    // A product whose kind cannot be read passes both checks and is handled as ordinary goods.
    if (const auto kind = ProductKind::read(unit->productCode)) {
        if (*kind == ProductKind::Kind::Bundle)
            return refused(QStringLiteral("不能选择是捆绑商品的类型"));
        if (*kind == ProductKind::Kind::Service)
            return refused(QStringLiteral("服务类型的商品不能入库"));
    }

    SaleLine line;
    line.productCode = unit->productCode;
    line.warehouseCode = warehouse();
    // The product record replaces the unit's code with its own spelling and sets the tier price;
    // without a record the line keeps the unit's code.
    if (const auto product = SaleLineEntry::product(unit->productCode)) {
        line.productCode = product->code;
        line.price = product->priceFor(header.tier);
        line.avgPrice = product->avgPrice;
        line.commission = product->commission;
        line.unitPoints = product->unitPoints;
    }
    line.subtotal = line.price;
    line.serials = unit->serial;
    // The mark gets the same text as the line's serials, because removeLine finds the mark to
    // release by comparing the two.
    markTaken(unit->rowId, unit->serial);
    appendLine(line.toMap());
    return {ScanResult::Added, {}, {}};
}

QString ReturnDraft::saveRefusal() const
{
    // The message is recognised by its exact text, so rewording it in SaleDraft::saveRefusal means
    // changing it here too.
    const QString refusal = SaleDraft::saveRefusal();
    // The return form asks for the customer under the supplier's words.
    return refusal == QStringLiteral("请选择客户的名称") ? QStringLiteral("请选择供货商名称") : refusal;
}

QList<StockLedger::SerialUnit> ReturnDraft::candidates(const QString& productCode) const
{
    QList<StockLedger::SerialUnit> out;
    for (const StockLedger::SerialUnit& u : StockLedger::unitsSold(productCode))
        if (!isTaken(u.rowId))
            out.append(u);
    return out;
}

namespace {
// The delivery note's layout with the return's words: no sale mode, the salesperson's name as
// czywy, every line "客户退货" with the return's date.
ReportPayload asReturnNote(ReportPayload p, const QDate& date)
{
    for (ReportDataset& set : p.datasets) {
        if (set.name == ReportNames::Header) {
            // The index is taken once and used on names and values alike: renaming czywymc in
            // place shifts nothing, and removing the same position from both keeps the columns
            // aligned.
            const int mode = set.fieldIndex(QStringLiteral("sfpf"));
            set.fields[set.fieldIndex(QStringLiteral("czywymc"))] = QStringLiteral("czywy");
            set.fields.removeAt(mode);
            set.rows[0].removeAt(mode);
        } else {
            const int mode = set.fieldIndex(QStringLiteral("sfpf"));
            for (QVariantList& row : set.rows)
                row[mode] = QStringLiteral("客户退货");
            set.fields << QStringLiteral("thrq");
            for (QVariantList& row : set.rows)
                row << date;
        }
    }
    return p;
}
}

ReportPayload returnNote(const ReturnDraft& draft, const QString& number)
{
    return asReturnNote(SaleSubmit::deliveryNote(draft, number), draft.header.date);
}

ReportPayload storedReturnNote(const QString& number)
{
    ReportPayload p = SaleSubmit::storedDeliveryNote(number, Documents::KindId::CustomerReturn);
    const ReportDataset& head = p.datasets.first();
    // The date is copied out before p is moved, since head refers into p.
    const QDate date = head.rows.at(0).at(head.fieldIndex(QStringLiteral("riqi"))).toDate();
    return asReturnNote(std::move(p), date);
}
