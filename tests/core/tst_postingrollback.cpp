// All or nothing, for the money postings and the transfer: one table of cases over a small shop
// per kind, every case through the posting harness. A delete is the exact inverse of its post; a
// failure at the last write (or at a named write of a delete) changes nothing and leaves no
// transaction open; a retry after it writes what the first post wrote; a refusal writes nothing.
// What each kind writes is tested beside its service (tests/finance, tests/stock).
#include "core/AppError.h"
#include "core/Transaction.h"
#include "documents/DocumentMoney.h"
#include "finance/MoneyLedger.h"
#include "finance/OtherMoney.h"
#include "finance/PartyMoney.h"
#include "finance/Payments.h"
#include "stock/StockLedger.h"
#include "stock/TransferDraft.h"
#include "stock/TransferPosting.h"
#include "support/DbFixture.h"
#include "support/PostingHarness.h"

#include <QTest>
#include <functional>
#include <memory>

namespace {
using MoneyLedger::Party;
using Action = std::function<void()>;

// A kind of posting: its small shop, one sound posting with its inverse (none: the kind has no
// delete) and the actions it must refuse, each with what to prepare first.
struct Refusal {
    // Has to throw: an action that returns normally counts as not refused.
    Action act;
    // Run before the refusal is checked, so its own writes are not held against the action. Empty
    // when the loaded shop is preparation enough.
    Action prepare = {};
};
struct Kind {
    Action load;
    PostingHarness::Posting posting;
    // Keyed by the text that a Refused row carries in its detail column, so a key and its row must
    // be changed together.
    QMap<QString, Refusal> refusals;
    QStringList leftOut{QStringLiteral("tceshi")};   // the numbering table only grows
    // What the sound posting leaves (a query and its rows), checked before its delete.
    QString postedQuery = {};
    // One string per row with the columns joined by a bar, such as 0|20|570. An empty postedQuery
    // skips the comparison.
    QStringList posted = {};
};

// The result of parse is dereferenced at once, so the text must be a valid amount; the callers
// here pass literals only.
Money money(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

// --- payments on account and repayments: a customer owing 100 with sale XS1, a supplier, an
// account, a salesperson; points under "ze".
void loadPartyShop()
{
    Db::exec("INSERT INTO khinfo (bianhao, mingcheng, jiesuanje, qiankuanje, yucunje, jifen) VALUES ('KH1', '张三', 0, 100, 0, 10)");
    Db::exec("INSERT INTO gy (bianhao, mingcheng, jiesuanje, qiankuanje, yucunje) VALUES ('GHS1', '华强', 0, 0, 0)");
    Db::exec("INSERT INTO gscc (bianhao, leixing, kahao, jine) VALUES ('ZH1', '现金', '001', 1000)");
    Db::exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('YWY1', '李四')");
    // The sale carries the same 100 that the customer owes, so the sound repayment of 30 fits
    // within both.
    Db::exec("INSERT INTO yewuzhu (liushuihao, khbianhao, djzhuangtai, sfshangchuan) VALUES ('XS1', 'KH1', 100, '')");
    dm().settings().writeString("xtbl", "khjf", "ze");
    dm().settings().writeString("xtbl", "dh", "100");
}
// The sound entry: 30 paid by default, with a salesperson and an account that loadPartyShop has
// created. The refusal cases start from it and spoil one thing.
PartyMoney::Entry partyEntry(double amount = 30)
{
    // The quote, percent sign and underscore in the remark have a meaning in SQL strings and LIKE
    // patterns, so the text has to travel as plain data. The values go by position and must follow
    // the field order of PartyMoney::Entry.
    return {Money::fromDouble(amount), "YWY1", "ZH1", "月结'%_", QDate(2024, 9, 2)};
}
// The lower service the payment forms go through, called directly.
Payments::Payment payment(Party party, double amount)
{
    Payments::Payment p;
    p.party = party;
    // The direction follows the party: a customer pays the shop, the shop pays a supplier.
    p.direction = party == Party::Customer ? Payments::Direction::PartyPays : Payments::Direction::ShopPays;
    p.partyCode = party == Party::Customer ? "KH1" : "GHS1";
    p.partyName = party == Party::Customer ? "张三" : "华强";
    p.salesperson = "YWY1";
    p.account = "ZH1";
    p.date = QDate(2024, 9, 2);
    p.amount = Money::fromDouble(amount);
    return p;
}
// The direction is fixed at PartyPays, also for a supplier. The one supplier case built with it
// has an empty code and expects the refusal for that.
Action pays(Party party, const QString& code, const PartyMoney::Entry& e)
{
    // Everything is captured by value, because the action is stored in the refusal map and runs
    // after the function that built it has returned.
    return [=] { PartyMoney::pay(party, code, PartyMoney::Direction::PartyPays, e); };
}
// Gives a valid entry of 10 with one change made to it, so that a refusal can only come from that
// change. The parameter is a plain function pointer: the lambdas passed in cannot capture
// anything.
PartyMoney::Entry without(void (*change)(PartyMoney::Entry&))
{
    PartyMoney::Entry e = partyEntry(10);
    change(e);
    return e;
}

Kind paymentKind()
{
    // The posting has no second function, since this kind has no delete. The checks that undo a
    // post must therefore not be given to it, except FailLast, which tests for the delete first.
    Kind k{loadPartyShop,
           {[] {
                PartyMoney::pay(Party::Customer, "KH1", PartyMoney::Direction::PartyPays, partyEntry());
                // There is no document number to hand back, and without a delete nothing here
                // needs one.
                return QString();
            },
            {}},
           {}};
    // The cases marked ledger service skip PartyMoney and call Payments directly, to see that the
    // lower layer refuses by itself. For a zero amount the two layers even answer with different
    // texts, as the table below shows.
    k.refusals = {
        {"no customer chosen", {pays(Party::Customer, {}, partyEntry())}},
        {"no supplier chosen", {pays(Party::Supplier, {}, partyEntry())}},
        {"no salesperson", {pays(Party::Customer, "KH1", without([](PartyMoney::Entry& e) { e.salesperson.clear(); }))}},
        {"no account", {pays(Party::Customer, "KH1", without([](PartyMoney::Entry& e) { e.account.clear(); }))}},
        {"account deleted meanwhile", {pays(Party::Customer, "KH1", without([](PartyMoney::Entry& e) { e.account = "ZH9"; }))}},
        {"customer deleted meanwhile", {pays(Party::Customer, "KH9", partyEntry())}},
        {"zero amount", {pays(Party::Customer, "KH1", without([](PartyMoney::Entry& e) { e.amount = Money(); }))}},
        {"zero amount, ledger service", {[] { Payments::payOnAccount(payment(Party::Customer, 0)); }}},
        {"unknown account, ledger service", {[] {
             Payments::Payment p = payment(Party::Customer, 10);
             p.account = "NOPE";
             Payments::payOnAccount(p);
         }}},
        {"unknown supplier, ledger service", {[] {
             // The supplier form of payment() is valid apart from the code set next, so the
             // refusal must name G404.
             Payments::Payment p = payment(Party::Supplier, 10);
             p.partyCode = "G404";
             Payments::payOnAccount(p);
         }}},
    };
    return k;
}

Kind repaymentKind()
{
    Kind k{loadPartyShop,
           {[] {
                // The amount goes in twice, as Money inside the entry and as text in the last
                // argument; the two agree, here and in the refusals below (30 and "30", 10 and
                // "10").
                PartyMoney::repaySale("XS1", partyEntry(), "30");
                return QString();
            },
            {}},
           {}};
    // Nothing is posted before a refusal is tried, so XS1 still stands as loaded, and XS9 and
    // XS404 do not exist at all.
    k.refusals = {
        {"unknown sale", {[] { PartyMoney::repaySale("XS9", partyEntry(10), "10"); }}},
        {"no account", {[] { PartyMoney::repaySale("XS1", without([](PartyMoney::Entry& e) { e.account.clear(); }), "10"); }}},
        {"unknown sale, ledger service", {[] { Payments::repaySale("XS404", payment(Party::Customer, 10), "10"); }}},
    };
    return k;
}

// --- other income and expense: two accounts and a salesperson.
void loadOtherMoneyShop()
{
    Db::exec("INSERT INTO gscc (bianhao, leixing, kahao, jine) VALUES ('A', '现金', '001', 1000), ('B', '银行', '002', 0)");
    Db::exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('YWY1', '李四')");
}
// A sound entry on account A. Its text holds a line break besides the characters special to SQL,
// and must be stored like any other text.
OtherMoney::Entry otherEntry(double amount)
{
    return {0, "房租", "小店", Money::fromDouble(amount), "摘要'%_\n第二行", "YWY1", "A", QDate(2024, 9, 2)};
}
Kind otherMoneyKind(OtherMoney::Kind kind, double amount)
{
    // Serves income and expense alike; only the kind and the amount differ. book gives a numeric
    // id, which travels through the harness as a string and is turned back into a number for
    // remove.
    Kind k{loadOtherMoneyShop,
           {[=] { return QString::number(OtherMoney::book(kind, otherEntry(amount))); },
            [=](const QString& id) { OtherMoney::remove(kind, id.toLongLong()); }},
           {}};
    // Makes a booking of 10 with one field changed. The outer lambda returns an Action that copies
    // kind and change, so it can run long after this function is done.
    auto books = [kind](void (*change)(OtherMoney::Entry&)) {
        return Action([=] {
            OtherMoney::Entry e = otherEntry(10);
            change(e);
            OtherMoney::book(kind, e);
        });
    };
    // The account Z and the entry 42 are unknown because the shop has only A and B and no entry is
    // booked before a refusal is tried.
    k.refusals = {
        {"no salesperson", {books([](OtherMoney::Entry& e) { e.salesperson.clear(); })}},
        {"no account", {books([](OtherMoney::Entry& e) { e.account.clear(); })}},
        {"zero amount", {books([](OtherMoney::Entry& e) { e.amount = Money(); })}},
        {"account deleted meanwhile", {books([](OtherMoney::Entry& e) { e.account = "Z"; })}},
        {"unknown entry deleted", {[kind] { OtherMoney::remove(kind, 42); }}},
    };
    return k;
}

// --- a paying document's settlement (a sale on credit: 100 due, 60 paid, 5 other charges) by a
// customer owing 30; and the money ledgers composed as a posting does, for a customer holding 50
// credit.
void loadLedgerShop(double arrears, double credit)
{
    // The customer's balances are parameters because the two kinds start apart: the settlement
    // with 30 owed and no credit, the ledger booking with nothing owed and 50 credit.
    Db::exec("INSERT INTO khinfo (bianhao, mingcheng, jiesuanje, qiankuanje, yucunje) VALUES ('KH1', '张三', 0, ?, ?)",
             {arrears, credit});
    // Used only by the composed refusal in ledgerKind, which has to find a real supplier so that
    // it gets as far as its last step.
    Db::exec("INSERT INTO gy (bianhao, mingcheng, jiesuanje, qiankuanje, yucunje) VALUES ('GY1', '供应商甲', 0, 10, 0)");
    Db::exec("INSERT INTO gscc (bianhao, leixing, kahao, jine) VALUES ('ZH1', '现金', '001', 500)");
}
// Given to both settle and reverse, so that the two agree on the party, the sign and the source
// under which the rows are written and found again.
const DocumentMoney::Kind kSaleMoney{.party = Party::Customer,
                                     .sign = DocumentMoney::Sign::SaleLike,
                                     .texts = {"plain", "discount", "arrears", "credit"},
                                     .kindWord = "单据",
                                     .source = "src"};
// Gives the same document at each call, which lets the delete in settlementKind work out its
// amounts again instead of keeping them from the post. Only the account can be changed, for the
// case where it is missing.
DocumentMoney::Document sale(const QString& account = "ZH1")
{
    return {.partyCode = "KH1", .partyName = "名称", .salesperson = "YWY1", .account = account, .number = "D1",
            .date = QDate(2024, 5, 6), .due = money("100"), .paid = money("60"), .otherCharges = money("5"),
            .differenceIsDiscount = false};
}
// Commits only when the action returns. If it throws, commit is passed over and the transaction
// ends with its scope, which is what undoes the writes already made. The exception goes on to the
// caller.
void inTransaction(const Action& action)
{
    Transaction t(dm().db());
    action();
    t.commit();
}
Kind settlementKind()
{
    Kind k{[] { loadLedgerShop(30, 0); },
           {[] {
                inTransaction([] { DocumentMoney::settle(kSaleMoney, sale()); });
                return QStringLiteral("D1");
            },
            [](const QString& number) {
                // The amounts to take back come from the same document that was settled. The
                // arrears are computed by arrearsOf and not written as a number, so they follow
                // any change made to sale().
                const DocumentMoney::Document d = sale();
                inTransaction([&] {
                    DocumentMoney::reverse(kSaleMoney, {.partyCode = d.partyCode, .account = d.account, .number = number,
                                                        .paid = d.paid, .arrears = DocumentMoney::arrearsOf(d),
                                                        .otherCharges = d.otherCharges});
                });
            }},
           {}};
    // The account is missing only when the balances were written already.
    k.refusals = {{"missing account", {[] { inTransaction([] { DocumentMoney::settle(kSaleMoney, sale("ZH9")); }); }}}};
    return k;
}

// A sale-shaped booking (70 of 100 paid by a customer holding credit) and its inverse, written
// straight through the ledgers.
QString bookSale()
{
    using namespace MoneyLedger;
    // 70 paid and 30 owed make up the sale of 100. unbookSale repeats both figures and has to be
    // changed with them.
    const Money paid = money("70"), arrears = money("30");
    addToBalances(Party::Customer, "KH1", {paid, arrears, Money()});
    PartyRow p;
    p.date = QDate(2024, 5, 7);
    p.partyCode = "KH1";
    p.documentNo = "XS12";
    p.documentKind = "销售";
    addArrearsRow(Party::Customer, p, arrears);
    JournalRow j;
    j.account = "ZH1";
    j.amount = paid;
    j.text = SaleArrearsText;
    j.source = "yewuzhu";
    j.documentNo = "XS12";
    addJournalRow(j);
    // Comes after the arrears are added, as it nets them against the credit: 30 owed and 50 credit
    // become 0 owed and 20 credit.
    applyBalanceRule(Party::Customer, "KH1");
    addToAccount("ZH1", paid);
    return QStringLiteral("XS12");
}
void unbookSale(const QString& number)
{
    using namespace MoneyLedger;
    // These must equal the amounts in bookSale, since the balances and the account are restored by
    // adding the negated figures, not by reading what was booked.
    const Money paid = money("70"), arrears = money("30");
    removeJournalRows("yewuzhu", number);
    removePartyRows(Party::Customer, number);
    // Taking 30 from arrears already netted to 0 leaves -30 beside a credit of 20. The balance
    // rule on the next line brings this back to 0 owed and 50 credit, so it must run after this
    // one.
    addToBalances(Party::Customer, "KH1", {-paid, -arrears, Money()});
    applyBalanceRule(Party::Customer, "KH1");
    addToAccount("ZH1", -paid);
}
Kind ledgerKind()
{
    using namespace MoneyLedger;
    // bookSale and unbookSale open no transaction themselves, and the table has no failure rows
    // for this kind. All or nothing is checked by the first refusal instead, which wraps the
    // ledgers in one transaction.
    Kind k{[] { loadLedgerShop(0, 50); }, {bookSale, unbookSale}, {}};
    // Paid 70 of 100 with 50 credit: netted to 20 credit, the account up by 70.
    k.postedQuery = "SELECT qiankuanje, yucunje, (SELECT jine FROM gscc WHERE bianhao = 'ZH1') FROM khinfo";
    // Nothing owed, 50 - 30 = 20 credit, and 500 + 70 = 570 on the account.
    k.posted = {"0|20|570"};
    k.refusals = {
        // Every ledger joins the caller's transaction: a missing account at its end undoes all.
        {"missing account in the caller's transaction", {[] {
             inTransaction([] {
                 addToBalances(Party::Supplier, "GY1", {money("5"), Money(), money("25")});
                 applyBalanceRule(Party::Supplier, "GY1");
                 PartyRow p;
                 p.partyCode = "GY1";
                 p.documentNo = "JH1";
                 addArrearsRow(Party::Supplier, p, money("-25"));
                 JournalRow j;
                 j.account = "ZH1";
                 j.amount = money("5");
                 addJournalRow(j);
                 addToAccount("ZH1", money("-5"));
                 // ZH9 does not exist, so this call throws after all the others have done their
                 // work. It has to stay last: placed earlier, it would leave less to be undone and
                 // the case would prove less.
                 addToAccount("ZH9", money("1"));
             });
         }}},
        {"balance rule of a missing customer", {[] { applyBalanceRule(Party::Customer, "KH9"); }}},
        {"a customer's code as a supplier", {[] { addToBalances(Party::Supplier, "KH1", {}); }}},
        {"missing account", {[] { addToAccount("ZH9", money("10")); }}},
        {"negative ledger row", {[] {
             // Only the amount is wrong here. addArrearsRow takes -25 in the case above, but a row
             // given straight to addPartyRow must not be negative.
             PartyRow r;
             r.partyCode = "KH1";
             r.amount = money("-1");
             addPartyRow(Party::Customer, r);
         }}},
    };
    return k;
}

// --- the transfer: phone P1 with units A-1..A-3 in CK1 (stock 3) and B-1 in CK2 (stock 1);
// three warehouses and a salesperson.
void loadTransferShop()
{
    Db::exec("INSERT INTO sp (bianhao, mingcheng, guige, xinghao, yanse, tiaoxingma, sfjkc, sfkb) VALUES "
             "('P1', '手机', '128G', 'X9', '黑', '6901', '是', '否')");
    Db::exec("INSERT INTO ck (bianhao, mingcheng) VALUES ('CK1', '门店'), ('CK2', '后仓'), ('CK3', '分店')");
    Db::exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('Y1', '小王')");
    // The quantities match the units listed in spch below, three in CK1 and one in CK2. Keep the
    // two in step when a unit is added. CK3 starts empty and serves as the place a unit moves on
    // to.
    Db::exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P1', 3, 'CK1'), ('P1', 1, 'CK2')");
    Db::exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1, ch2) VALUES "
             "('P1', '2024-05-01', 1, 'CK1', 'A-1', ''), ('P1', '2024-05-01', 1, 'CK1', 'A-2', ''), "
             "('P1', '2024-05-01', 1, 'CK1', 'A-3', ''), ('P1', '2024-05-01', 1, 'CK2', 'B-1', '')");
}
// A draft with a complete header and no lines yet. Callers add the units, or leave them out when
// the header alone must be refused.
TransferDraft transferDraft(const QString& source = "CK1", const QString& target = "CK2")
{
    TransferDraft d;
    d.header.date = QDate(2024, 6, 3);
    d.header.salespersonCode = "Y1";
    d.header.remark = "到后仓";
    d.setSource(source);
    d.setTarget(target);
    return d;
}
// A-1 scanned, then a line of two picked: every unit of CK1 moves and its stock row
// falls to 0.
TransferDraft fullTransfer()
{
    TransferDraft d = transferDraft();
    // Stops with a clear message if the scan fails. Otherwise the test would go on with a smaller
    // transfer, and the source row would not fall to 0.
    if (!d.scan("A-1").added)
        throw AppError(QStringLiteral("A-1 not scanned"));
    // With A-1 on the draft already, A-2 and A-3 are left for this line, so 1 + 2 units use up the
    // stock of 3.
    d.addLine("P1", 2, d.candidates("P1"));
    return d;
}
// A transfer of is stored, then the change is made.
Refusal deleteAfter(const QString& change)
{
    // The number is known only once prepare has posted, while act is a separate lambda made
    // beforehand. Both hold the same shared string, also after the Refusal is copied into and out
    // of the map.
    auto number = std::make_shared<QString>();
    return {[number] { TransferPosting::remove(*number); },
            [number, change] {
                TransferDraft d = transferDraft();
                d.scan("A-1");
                d.scan("A-2");
                *number = TransferPosting::post(d);
                // Touches A-2 only, so A-1 could still be moved back. The delete must refuse as a
                // whole and not return the one unit that is still in place.
                Db::exec(change);
            }};
}
// A transfer stored and deleted is deleted again (its number shown as <number>).
Refusal deletedTwice()
{
    // Shared for the same reason as in deleteAfter: prepare fills it in and act reads it.
    auto number = std::make_shared<QString>();
    return {[number] {
                try {
                    TransferPosting::remove(*number);
                } catch (const AppError& e) {
                    // The number is given out at run time, so the table cannot hold it. It is
                    // replaced by a fixed word and thrown again as an AppError, which lets the
                    // message be compared exactly.
                    throw AppError(QString(e.message()).replace(*number, QStringLiteral("<number>")));
                }
            },
            [number] {
                *number = TransferPosting::post(fullTransfer());
                // The first delete belongs to the preparation and has to succeed; an exception
                // here fails the test before the refusal is tried.
                TransferPosting::remove(*number);
            }};
}
// The units scanned, then one of them leaves the source before the save.
Refusal postAfter(const QString& change)
{
    // The draft is shared because prepare scans into it and act posts it later. By then it holds
    // units that were in stock when scanned, so post must look at the database again and not rely
    // on the draft.
    auto d = std::make_shared<TransferDraft>(transferDraft());
    return {[d] { TransferPosting::post(*d); },
            [d, change] {
                d->scan("A-1");
                d->scan("A-2");
                // Comes after the scans: made before them, the change would be met by scan and not
                // by post.
                Db::exec(change);
            }};
}
// With the flag set, the delete finds no stock row for CK1 and has to create one. The flag changes
// only the delete; the post and the refusals are the same.
Kind transferKind(bool purgeBeforeDelete = false)
{
    Kind k{loadTransferShop,
           {[] { return TransferPosting::post(fullTransfer()); },
            [purgeBeforeDelete](const QString& number) {
                // The zero-stock purge removes the emptied source row between post and delete:
                // the delete makes it again.
                if (purgeBeforeDelete && StockLedger::purgeZeroRows() != 1)
                    throw AppError(QStringLiteral("no stock row purged"));
                TransferPosting::remove(number);
            }},
           {}};
    // These drafts have no lines. The expected texts are all about the header, so post has to
    // check the header before it could complain of an empty draft.
    auto draftWith = [](const QString& source, const QString& target, const QString& remark) {
        return Action([=] {
            TransferDraft d = transferDraft(source, target);
            d.header.remark = remark;
            TransferPosting::post(d);
        });
    };
    // ck1 is CK1 in small letters and must count as the same warehouse. The remark of 51
    // characters is the shortest that goes over the limit of 50.
    k.refusals = {
        {"no source", {draftWith("", "CK2", "")}},
        {"no target", {draftWith("CK1", "", "")}},
        {"same warehouse in another case", {draftWith("CK1", "ck1", "")}},
        {"remark over 50", {draftWith("CK1", "CK2", QString(51, 'x'))}},
        {"unit sold meanwhile", postAfter("UPDATE spch SET sl = 0 WHERE ch1 = 'A-2'")},
        {"unit moved meanwhile", postAfter("UPDATE spch SET ckbianhao = 'CK3' WHERE ch1 = 'A-2'")},
        {"delete after a unit was sold", deleteAfter("UPDATE spch SET sl = 0 WHERE ch1 = 'A-2'")},
        {"delete after a unit moved on", deleteAfter("UPDATE spch SET ckbianhao = 'CK3' WHERE ch1 = 'A-2'")},
        {"delete after a unit went back to its supplier", deleteAfter("DELETE FROM spch WHERE ch1 = 'A-2'")},
        {"delete twice", deletedTwice()},
    };
    return k;
}

// Turns the kind column of the table into its Kind. It is built anew for each row, so the strings
// and drafts shared inside a refusal never carry over from one row to the next.
Kind kindNamed(const QString& name)
{
    if (name == "payment")
        return paymentKind();
    if (name == "repayment")
        return repaymentKind();
    if (name == "expense")
        return otherMoneyKind(OtherMoney::Kind::Expense, 120.5);
    if (name == "income")
        return otherMoneyKind(OtherMoney::Kind::Income, 80);
    if (name == "income in fen")   // booked as 0.13: the delete gives back what was booked
        return otherMoneyKind(OtherMoney::Kind::Income, 0.125);
    if (name == "settlement")
        return settlementKind();
    if (name == "ledger booking")
        return ledgerKind();
    if (name == "transfer")
        return transferKind();
    if (name == "transfer, source row purged")
        return transferKind(true);
    // A misspelt name in the table ends here and fails its row, instead of passing without having
    // tested anything.
    throw AppError(QStringLiteral("no kind %1").arg(name));
}

// Picks the path taken in allOrNothing, and with it the meaning of the detail column: the name of
// a write, a key of the refusal map, or nothing.
enum class Check {
    Undo,           // the delete leaves every table as before the post
    FailLast,       // a failure at the last write of the post (detail: that write) changes nothing
    FailLastOf,     // so does a failure at the last write of one kind to one table (detail)
    Retry,          // after that failure the post writes again exactly what it wrote
    FailDeleteAt,   // a failure at one write of the delete (detail) changes nothing; a later delete works
    Refused,        // the refusal (detail) writes nothing (expected: its text)
};
}
// Lets QTest::addColumn and QFETCH carry a Check. It has to stand at global scope, outside the
// unnamed namespace, and before the first use of the type in the table.
Q_DECLARE_METATYPE(Check)

class TestPostingRollback : public DbFixture {
    Q_OBJECT

private slots:
    // Each row starts from its own freshly loaded shop and makes one check. To add a case, add a
    // row; a new refusal also needs an entry under the same key in its kind.
    void allOrNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Check>("check");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("expected");
        auto row = [](const QString& kind, Check check, const QString& detail = {}, const QString& expected = {}) {
            const char* what = check == Check::Undo           ? "delete restores"
                               : check == Check::FailLast     ? "fails at its last write, "
                               : check == Check::FailLastOf   ? "fails at the last "
                               : check == Check::Retry        ? "retry after a failure"
                               : check == Check::FailDeleteAt ? "delete fails at "
                                                              : "refused: ";
            // Builds names such as "transfer: delete fails at UPDATE kc", which tell from the
            // output alone what went wrong. Kind, check and detail together keep the names apart.
            QTest::addRow("%s: %s%s", qPrintable(kind), what, qPrintable(detail)) << kind << check << detail << expected;
        };
        // The detail is also an assertion: the test first checks that this really is the last
        // write of the post. A write added after it makes the row fail until the table is changed.
        row("payment", Check::FailLast, "UPDATE khinfo");   // the netting
        row("payment", Check::Refused, "no customer chosen", "请先选择客户");
        row("payment", Check::Refused, "no supplier chosen", "请先选择供货商");
        row("payment", Check::Refused, "no salesperson", "请填写经办人");
        row("payment", Check::Refused, "no account", "请填写往来帐户卡号");
        row("payment", Check::Refused, "account deleted meanwhile", "账号“ZH9”不存在");
        row("payment", Check::Refused, "customer deleted meanwhile", "客户“KH9”不存在");
        row("payment", Check::Refused, "zero amount", "打款金额必须大于0");
        row("payment", Check::Refused, "zero amount, ledger service", "请填写本次打款金额");
        row("payment", Check::Refused, "unknown account, ledger service", "账号“NOPE”不存在");
        row("payment", Check::Refused, "unknown supplier, ledger service", "供应商“G404”不存在");

        row("repayment", Check::FailLast, "UPDATE yewuzhu");   // the sale's mark
        row("repayment", Check::Refused, "unknown sale", "单据XS9不存在");
        row("repayment", Check::Refused, "no account", "请填写往来帐户卡号");
        row("repayment", Check::Refused, "unknown sale, ledger service", "单据XS404不存在");

        for (const char* kind : {"expense", "income", "income in fen"}) {
            row(kind, Check::Undo);
            row(kind, Check::FailLast, "UPDATE gscc");
            // Income and expense live in different tables, so the delete is stopped at a different
            // write. Both income kinds share gsqtsr.
            row(kind, Check::FailDeleteAt, QString(kind) == "expense" ? "DELETE gsqtzc" : "DELETE gsqtsr");   // its last
        }
        // Given for expense only, though otherMoneyKind builds the same refusals for income as
        // well.
        row("expense", Check::Refused, "no salesperson", "业务员数据必须添加");
        row("expense", Check::Refused, "no account", "公司收支帐号必须添加");
        row("expense", Check::Refused, "zero amount", "金额必须大于0");
        row("expense", Check::Refused, "account deleted meanwhile", "账号“Z”不存在");
        row("expense", Check::Refused, "unknown entry deleted", "记录不存在");

        row("settlement", Check::Undo);
        row("settlement", Check::FailLast, "UPDATE gscc");
        row("settlement", Check::Refused, "missing account", "账号“ZH9”不存在");

        row("ledger booking", Check::Undo);
        row("ledger booking", Check::Refused, "missing account in the caller's transaction", "账号“ZH9”不存在");
        row("ledger booking", Check::Refused, "balance rule of a missing customer", "客户“KH9”不存在");
        row("ledger booking", Check::Refused, "a customer's code as a supplier", "供应商“KH1”不存在");
        row("ledger booking", Check::Refused, "missing account", "账号“ZH9”不存在");
        row("ledger booking", Check::Refused, "negative ledger row", "往来账金额不能为负数");

        row("transfer", Check::Undo);
        row("transfer, source row purged", Check::Undo);
        row("transfer", Check::FailLast, "UPDATE kc");
        row("transfer", Check::FailLastOf, "UPDATE spch");   // the last unit moved
        // Only a kind with a delete can have this check, as the path removes the document before
        // the failure and again after the retry.
        row("transfer", Check::Retry);
        // One row per write, so that the delete is stopped at several stages of its work: at the
        // stock, at the units and at the two tables of the transfer itself.
        for (const char* write : {"UPDATE kc", "UPDATE spch", "DELETE diaoboz", "DELETE diaoboc"})
            row("transfer", Check::FailDeleteAt, write);
        row("transfer", Check::Refused, "no source", "请选择调出仓库名称");
        row("transfer", Check::Refused, "no target", "请选择调入仓库名称");
        row("transfer", Check::Refused, "same warehouse in another case", "调出仓库 和调入仓库不能是同一个仓库");
        row("transfer", Check::Refused, "remark over 50", "备注不能超过50个字");
        row("transfer", Check::Refused, "unit sold meanwhile", "串号A-2已不在调出仓库的库存中");
        row("transfer", Check::Refused, "unit moved meanwhile", "串号A-2已不在调出仓库的库存中");
        row("transfer", Check::Refused, "delete after a unit was sold", "A-2串号已有后续业务，不能删除此调拨单");
        row("transfer", Check::Refused, "delete after a unit moved on", "A-2串号已有后续业务，不能删除此调拨单");
        row("transfer", Check::Refused, "delete after a unit went back to its supplier",
            "A-2串号已有后续业务，不能删除此调拨单");
        // The word in angle brackets is what deletedTwice puts in place of the real number.
        row("transfer", Check::Refused, "delete twice", "单据<number>不存在");
    }
    void allOrNothing()
    {
        QFETCH(QString, kind);
        QFETCH(Check, check);
        QFETCH(QString, detail);
        QFETCH(QString, expected);
        const Kind k = kindNamed(kind);
        // Must come before the post and before any prepare, which need the parties, accounts and
        // stock it inserts.
        k.load();
        QString error;
        if (check == Check::Refused) {
            // An unknown key would give an empty Refusal from value(), whose act cannot be called.
            // This check names the missing key instead.
            QVERIFY2(k.refusals.contains(detail), qPrintable(detail));
            const Refusal r = k.refusals.value(detail);
            if (r.prepare)
                r.prepare();
            // The differences are joined into one string and compared with an empty one, so a
            // failure prints the rows themselves. The text of the refusal is compared apart, as a
            // refusal for another reason would also leave the tables alone.
            QCOMPARE(PostingHarness::refused(r.act, k.leftOut, &error).join(QLatin1Char('\n')), QString());
            QCOMPARE(error, expected);
            return;
        }
        // Nothing is posted for a refusal, which has returned above. The other checks all start
        // from one sound post.
        PostingHarness h(k.posting, k.leftOut);
        const QString number = h.post();
        switch (check) {
        case Check::Undo:
            // Looked at before the delete, because a post and a delete that both did nothing would
            // also pass the comparison after it.
            if (!k.postedQuery.isEmpty())
                QCOMPARE(Db::rows(k.postedQuery), k.posted);
            QCOMPARE(h.removeAndCompare().join(QLatin1Char('\n')), QString());
            break;
        case Check::FailLast:
            QCOMPARE(h.writes().last(), detail);
            // With a delete, the failing post runs on the shop as it was loaded. Without one the
            // first post stays, and the failing one is made on top of it: a second payment of 30
            // from the same customer.
            if (k.posting.remove)
                QCOMPARE(h.removeAndCompare().join(QLatin1Char('\n')), QString());
            QCOMPARE(h.failAtLastWrite(&error).join(QLatin1Char('\n')), QString());
            // Makes sure the post stopped at the planned failure. Some other error could also
            // leave the tables unchanged.
            QVERIFY2(error.contains("failure injected"), qPrintable(error));
            break;
        case Check::FailLastOf:
            QCOMPARE(h.removeAndCompare().join(QLatin1Char('\n')), QString());
            // failAt counts from 0, so the last of n writes has the index n - 1: three writes of
            // this name would give 2. The count comes from the first post, which the failing one
            // repeats.
            QCOMPARE(h.failAt(detail, static_cast<int>(h.writes().count(detail)) - 1, &error).join(QLatin1Char('\n')),
                     QString());
            QVERIFY2(error.contains("failure injected"), qPrintable(error));
            break;
        case Check::Retry:
            QCOMPARE(h.removeAndCompare().join(QLatin1Char('\n')), QString());
            QCOMPARE(h.failAtLastWrite().join(QLatin1Char('\n')), QString());
            // The retry has to write the same rows as the first post, so the failure may leave
            // nothing behind that changes them. The document then stands again, and the last line
            // deletes it to show that a retried post can be undone too.
            QCOMPARE(h.retry().join(QLatin1Char('\n')), QString());
            QCOMPARE(h.removeAndCompare().join(QLatin1Char('\n')), QString());
            break;
        case Check::FailDeleteAt: {
            // A second harness that treats the delete as its posting, so that a failure can be put
            // inside it. Its own remove stays empty, because nothing here undoes a delete.
            PostingHarness removal({[&] {
                                        k.posting.remove(number);
                                        return number;
                                    },
                                    {}},
                                   k.leftOut);
            // Index 0 stops the delete at its first write of this name. The document must then
            // stand complete, with no part of it taken away.
            QCOMPARE(removal.failAt(detail, 0, &error).join(QLatin1Char('\n')), QString());
            QVERIFY2(error.contains("failure injected"), qPrintable(error));
            // The first harness still knows the state before the post. The same delete, now
            // undisturbed, has to lead back to it.
            QCOMPARE(h.removeAndCompare().join(QLatin1Char('\n')), QString());
            break;
        }
        // Already handled above the switch; the case is listed so that the switch names every
        // value of Check.
        case Check::Refused:
            break;
        }
    }
};

// Starts the tests with a core application and no window system. The moc file is included below
// because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestPostingRollback)
#include "tst_postingrollback.moc"
