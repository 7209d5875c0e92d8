#include "LoanPosting.h"

#include "LoanDraft.h"
#include "LoanLedger.h"
#include "SerialList.h"
#include "StockLedger.h"
#include "core/AppError.h"
#include "core/DateUtil.h"
#include "core/Numbers.h"
#include "core/Quantity.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"
#include "documents/DocumentKinds.h"
#include "documents/SaleRows.h"
#include "finance/MoneyLedger.h"

#include <functional>

namespace LoanPosting {
namespace {

// A give-back or conversion line against its lend row as stored now: the row exists and still
// lists every serial of the line. Returns what it has out.
LoanLedger::Outstanding lendRowOf(const LoanLine& l)
{
    const auto lend = LoanLedger::outstanding(l.lendLineId);
    if (!lend || lend->productCode.compare(l.productCode, Qt::CaseInsensitive) != 0)
        throw AppError(QStringLiteral("借货记录%1不存在").arg(l.lendLineId));
    for (const QString& s : l.serials())
        if (!SerialList::contains(lend->serials, s))
            throw AppError(QStringLiteral("串号%1已不在借货记录中").arg(s));
    return *lend;
}

LoanLedger::Line ledgerLine(const LoanDraft& d, const LoanLine& l, const QString& number)
{
    const auto& h = d.header;
    return {h.customerCode, d.warehouse(), l.productCode, h.date, number, h.paperNumber, h.salespersonCode,
            h.remark, l.quantity, l.serials()};
}

// One transaction under a fresh number; the refusal first (nothing written).
QString post(const LoanDraft& draft, const QString& prefix, const std::function<void(const LoanDraft&, const QString&)>& write)
{
    const LoanDraft d = draft;   // the snapshot this posting reads
    if (const QString refusal = draftRefusal(d); !refusal.isEmpty())
        throw AppError(refusal);
    Transaction t(dm().db());
    const QString number = NextBillNo(prefix);
    write(d, number);
    t.commit();
    return number;
}

void requireKind(const LoanDraft& d, LoanDraft::Kind kind)
{
    if (d.kind() != kind)
        throw AppError(QStringLiteral("单据类型不符"));
}
} // namespace

QString draftRefusal(const LoanDraft& d)
{
    if (const QString refusal = d.saveRefusal(); !refusal.isEmpty())
        return refusal;
    for (const LoanLine& l : d.lines) {
        if (const QString refusal = Quantity::refusal(l.quantity); !refusal.isEmpty())
            return refusal;
        if (l.quantity <= 0)
            return QStringLiteral("数量必须大于0");
        if (d.kind() == LoanDraft::Kind::Conversion && l.quantity > l.lent)
            return QStringLiteral("转销售数量不能大于借货数量");
    }
    return {};
}

QString postLend(const LoanDraft& draft)
{
    requireKind(draft, LoanDraft::Kind::Lend);
    return post(draft, Documents::of(Documents::KindId::Lend).prefix, [](const LoanDraft& d, const QString& number) {
        for (const LoanLine& l : d.lines) {
            LoanLedger::addLine(LoanLedger::Kind::Lend, ledgerLine(d, l, number));
            StockLedger::move(l.productCode, d.warehouse(), -l.quantity);
            StockLedger::takeOut(StockLedger::heldAs(l.units, l.productCode, d.warehouse()),
                                 QStringLiteral("串号%1已不在借货仓库的库存中"));
        }
    });
}

QString postGiveBack(const LoanDraft& draft)
{
    requireKind(draft, LoanDraft::Kind::GiveBack);
    return post(draft, Documents::of(Documents::KindId::GiveBack).prefix, [](const LoanDraft& d, const QString& number) {
        for (const LoanLine& l : d.lines) {
            const LoanLedger::Outstanding lend = lendRowOf(l);
            LoanLedger::addLine(LoanLedger::Kind::GiveBack, ledgerLine(d, l, number));
            StockLedger::move(l.productCode, d.warehouse(), l.quantity);
            LoanLedger::settle(l.lendLineId, l.quantity, l.serials());
            // Out of the lend warehouse's stock, back into the give-back's warehouse: stock row
            // and units together.
            StockLedger::putBack(StockLedger::heldAs(l.units, l.productCode, lend.warehouseCode), d.warehouse(),
                                 QStringLiteral("串号%1已不在借货记录中"));
        }
    });
}

QString postConversion(const LoanDraft& draft)
{
    requireKind(draft, LoanDraft::Kind::Conversion);
    return post(draft, Documents::of(Documents::KindId::LoanConversion).prefix, [](const LoanDraft& d, const QString& number) {
        const auto& h = d.header;
        const Money total = d.total();
        for (const LoanLine& l : d.lines) {
            const LoanLedger::Outstanding lend = lendRowOf(l);
            if (l.quantity > lend.quantity)
                throw AppError(QStringLiteral("转销售数量不能大于借货数量"));
            // The sale takes the lent units as they are: still out of the lend warehouse's stock.
            StockLedger::requireUnits(StockLedger::heldAs(l.units, l.productCode, lend.warehouseCode), false,
                                      QStringLiteral("串号%1已不在借货记录中"));
            LoanLedger::Line row = ledgerLine(d, l, number);
            row.serials.clear();   // a conversion row lists none: its sale line does
            LoanLedger::addLine(LoanLedger::Kind::Conversion, row);
            SaleRows::insertLine({number, l.productCode, d.warehouse(), l.price, l.subtotal(), l.avgPrice,
                                  h.salespersonCode, h.customerCode, ConversionSaleMode,
                                  l.serials().join(QLatin1Char('\r')), h.date, l.quantity, l.discount, QString(),
                                  l.commission});
            LoanLedger::settle(l.lendLineId, l.quantity, l.serials());
        }
        SaleRows::insertHeader({
            {QStringLiteral("fdbianhao"), QString()},
            {QStringLiteral("liushuihao"), number},
            {QStringLiteral("zddanjuhao"), h.paperNumber},
            {QStringLiteral("riqi"), DateUtil::toDb(h.date)},
            {QStringLiteral("khbianhao"), h.customerCode},
            {QStringLiteral("ckbianhao"), d.warehouse()},
            {QStringLiteral("jbywybianhao"), h.salespersonCode},
            {QStringLiteral("zshuliang"), Quantity::stored(d.totalQuantity())},
            {QStringLiteral("zjine"), total.toDb()},
            {QStringLiteral("yfjine"), total.toDb()},
            {QStringLiteral("sfjine"), total.toDb()},
            {QStringLiteral("qkjine"), 0.0},
            {QStringLiteral("djzhuangtai"), 0.0},
            {QStringLiteral("sfshangchuan"), QString()},
            {QStringLiteral("beizhu"), h.remark},
            {QStringLiteral("zhekou"), 1.0},
            {QStringLiteral("qita"), 0.0},
            {QStringLiteral("gscc"), h.accountCode},
            {QStringLiteral("sfpf"), ConversionSaleMode},
        });
        // Paid in full: the account with its journal row, written as a sale's (so the sale's delete
        // removes it), and the customer's turnover; no ledger or points row and no netting of the
        // customer's balances.
        MoneyLedger::addJournalRow({h.accountCode, total, ConversionSaleMode, h.salespersonCode, h.customerName,
                                    Documents::saleMoney().source, number, h.date});
        MoneyLedger::addToAccount(h.accountCode, total);
        MoneyLedger::addToBalances(MoneyLedger::Party::Customer, h.customerCode, {total, Money(), Money()});
    });
}
}
