#pragma once
#include <QString>

class LoanDraft;

// Posting the three loan documents: the lend, the give-back and the conversion of lent goods into
// a sale. Each runs in one transaction under a fresh number drawn inside it (the number shown on
// the form is a preview; the prefixes are the kinds' in documents/DocumentKinds), through the loan, stock and money ledgers, and throws AppError / DbError
// with the reason, leaving the database as it was. No loan document has a delete; a conversion's
// sale is deleted from the sales list like any sale (the loan is not reopened).
namespace LoanPosting {

inline const QString ConversionSaleMode = QStringLiteral("借货转销售");

// The draft's refusal as the posting checks it: its kind, the form's refusal, each line's
// quantity (Quantity::usable); a conversion line above what its lend row had out.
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
// out of stock in the lend warehouse, refuses the post ("串号<serial>已不在借货记录中").
QString postGiveBack(const LoanDraft& draft);

// Conversion ("JHXS"): a sale (yewuzhu / yewuc, sale mode "借货转销售", paid in full), per line a
// conversion row (negative quantity, no serials), the loan balance down and the lend row settled;
// the account raised by the total with its journal row as a sale's (gsccmx: the total, mx
// "借货转销售", salesperson, customer name, gl "yewuzhu" and lsh the number, the date), the
// customer's jiesuanje raised by the total. No stock row, no unit mark, no ledger or points row,
// no netting. A quantity above what the lend row still has out refuses the post
// ("转销售数量不能大于借货数量"); so does a unit no longer on the lend row or no longer out of stock
// in the lend warehouse ("串号<serial>已不在借货记录中").
QString postConversion(const LoanDraft& draft);
}
