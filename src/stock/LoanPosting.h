#pragma once
#include "stock/StockLedger.h"

#include <QString>

class LoanDraft;

// Posting the three loan documents: the lend, the give-back and the conversion of lent goods into
// a sale. Each runs in one transaction under a fresh number drawn inside it (the number shown on
// the form is a preview; the prefixes are the kinds' in documents/DocumentKinds), through the loan, stock and money ledgers, and throws AppError / DbError
// with the reason, leaving the database as it was. No loan document has a delete of its own; a
// conversion goes back through its sale's delete (SalePosting::remove), which calls
// reverseConversion().
namespace LoanPosting {

inline const QString ConversionSaleMode = QStringLiteral("借货转销售");
inline const QString ConversionRowMark = QStringLiteral("是借货转销售");   // wc of a conversion row

// The draft's refusal as the posting checks it: its kind, the form's refusal, each line's
// quantity above 0 at the stock's places (PlainQuantity::aboveZeroRefusal); a conversion line
// above what its lend row had out.
QString draftRefusal(const LoanDraft& draft);

// Lend ("KHJH"): per line a lend row (sysl the whole pieces, a half to the even neighbour; ch1
// its serials separated by CR), the customer's loan balance up, the lend warehouse's stock down
// (a missing row created negative), the units out of stock. A unit no longer in stock in the
// lend warehouse refuses the post ("串号<serial>已不在借货仓库的库存中").
QString postLend(const LoanDraft& draft);

// Give-back ("KHHH"): per line a give-back row (negative quantity, ch1 the serials given back),
// the loan balance down, the stock of the give-back's warehouse up, the lend row settled (sysl
// down, may go below 0; its serials less those given back, each followed by CR LF) and the units
// back in stock in the give-back's warehouse. A unit no longer listed on its lend row, or no longer
// out of stock where the hand-over read it (its own warehouse, which a lend row of an earlier
// version may not name), refuses the post ("串号<serial>已不在借货记录中").
QString postGiveBack(const LoanDraft& draft);

// Conversion ("JHXS"): a sale (yewuzhu / yewuc, sale mode "借货转销售", paid in full), per line a
// conversion row (negative quantity, no serials), the loan balance down and the lend row settled;
// the account raised by the total with its journal row as a sale's (gsccmx: the total, mx
// "借货转销售", salesperson, customer name, gl "yewuzhu" and lsh the number, the date), the
// customer's jiesuanje raised by the total. No stock row, no unit mark, no ledger or points row,
// no netting. A quantity above what the lend row still has out refuses the post
// ("转销售数量不能大于借货数量"); so does a unit no longer on the lend row or no longer out of stock
// where the hand-over read it ("串号<serial>已不在借货记录中").
QString postConversion(const LoanDraft& draft);

// The loan side of a conversion's delete, inside the sale's delete transaction (`by` its deleting
// mover): the exact inverse of postConversion's loan rows. Each lend row it settled gets its
// quantity and units back (listed as out again), the customer's loan balance rises again, the
// conversion rows go. The units stay where they are (the conversion never moved them), but each
// must still be sold as the conversion left it and the conversion must be its last move, else
// AppError ("串号<serial>的商品已经不是此单据售出的状态，不能删除", or by's later refusal). A
// conversion whose rows do not name their lend rows (saved by an earlier version) is refused
// ("此借货转销售单没有记下所转的借货记录，不能删除"). Stock rows, units and money are not touched here.
void reverseConversion(const StockLedger::Mover& by);
}
