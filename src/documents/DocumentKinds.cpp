/*
 * Builds a fixed table of twelve document descriptors and answers from it where a kind of document
 * is stored, how it settles money and which master codes its rows name. The descriptors are made
 * once, on first use, by build() with the helpers paying(), order() and the repair lambda; all()
 * hands out pointers into that list. of(), documentTables() and postingTables() walk all(), so a
 * descriptor added to build()'s returned list reaches them without further edits. load() uses a
 * descriptor to read one stored document, and installClearingTables() copies the table names into
 * the data clearing.
 */
#include "DocumentKinds.h"

#include <algorithm>
#include <map>

#include "core/DataClearing.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace Documents {

// postingTables() pairs this with masterWord(), so a new master needs a case in both. A value
// without a case gives an empty table name, which would end up in the named columns of a posting.
QString masterTable(Master master)
{
    switch (master) {
    case Master::Product: return QStringLiteral("sp");
    case Master::Warehouse: return QStringLiteral("ck");
    case Master::Salesperson: return QStringLiteral("yewuyuan");
    case Master::Customer: return QStringLiteral("khinfo");
    case Master::Supplier: return QStringLiteral("gy");
    case Master::Account: return QStringLiteral("gscc");
    }
    return {};
}

QString masterWord(Master master)
{
    switch (master) {
    case Master::Product: return QStringLiteral("商品");
    case Master::Warehouse: return QStringLiteral("仓库");
    case Master::Salesperson: return QStringLiteral("业务员");
    case Master::Customer: return QStringLiteral("客户");
    case Master::Supplier: return QStringLiteral("供应商");
    case Master::Account: return QStringLiteral("账号");
    }
    return {};
}

// Takes the first match in lineCodes, so the order of that list matters where a master appears
// twice: a transfer asked for Warehouse gives ckbianhao0, not ckbianhao1. A sale asked for
// Supplier gives an empty string, because its khbianhao is listed under Customer.
QString Kind::lineColumnOf(Master master) const
{
    for (const CodeColumn& c : lineCodes)
        if (c.master == master)
            return c.column;
    return {};
}

// The descriptors keep the address of this object (Kind::money), so it must be a static and not a
// value built per call. The same holds for the five functions below. In each of the six the source
// equals the header table's name, here yewuzhu, and becomes the kind's journalSource.
const DocumentMoney::Kind& saleMoney()
{
    static const DocumentMoney::Kind k{
        .party = MoneyLedger::Party::Customer,
        .sign = DocumentMoney::Sign::SaleLike,
        .texts = {MoneyLedger::SaleText, MoneyLedger::SaleDiscountText, MoneyLedger::SaleArrearsText,
                  MoneyLedger::SaleCreditText},
        .kindWord = QStringLiteral("销售"),
        .source = QStringLiteral("yewuzhu")};
    return k;
}

// The journal and ledger rows are written in the order the ledgers read them back: the refund
// first unless the customer ends up owing the shop more (a ledger row raising the arrears),
// when the ledger row comes first.
const DocumentMoney::Kind& customerReturnMoney()
{
    static const DocumentMoney::Kind k{
        .party = MoneyLedger::Party::Customer,
        .sign = DocumentMoney::Sign::ReturnLike,
        .texts = {QStringLiteral("客户退货"), QStringLiteral("客户优惠退货"), QStringLiteral("欠款客户退货"),
                  QStringLiteral("结余客户退货")},
        .kindWord = QStringLiteral("客户退货"),
        .source = QStringLiteral("th"),
        .journalPlace = DocumentMoney::JournalPlace::BeforeCreditRow};
    return k;
}

// The ledger counts from the supplier's side: what the shop owes is a credit. The journal texts
// are the purchase's money cases (arrears > 0: the shop owes).
const DocumentMoney::Kind& purchaseMoney()
{
    static const DocumentMoney::Kind k{
        .party = MoneyLedger::Party::Supplier,
        .sign = DocumentMoney::Sign::SaleLike,
        .texts = {QStringLiteral("进货"), QStringLiteral("优惠进货"), QStringLiteral("公司欠款进货"),
                  QStringLiteral("公司结余进货")},
        .kindWord = QStringLiteral("进货"),
        .source = QStringLiteral("jh")};
    return k;
}

// Its journal row names the supplier without the code.
const DocumentMoney::Kind& supplierReturnMoney()
{
    static const DocumentMoney::Kind k{
        .party = MoneyLedger::Party::Supplier,
        .sign = DocumentMoney::Sign::ReturnLike,
        .texts = {QStringLiteral("公司退货"), QStringLiteral("公司优惠退货"), QStringLiteral("供货商欠款退货"),
                  QStringLiteral("供货商结余退货")},
        .kindWord = QStringLiteral("公司退货"),
        .source = QStringLiteral("gsth")};
    return k;
}

// A repair's collection: the journal text also names the ledger row, and the customer's two
// balances stay as they fall (the next document save or delete nets them).
const DocumentMoney::Kind& repairMoney()
{
    // The first two texts are the same on purpose of the data: a discounted repair reads like a
    // plain one in the journal, and just the arrears and credit cases have wording of their own.
    static const DocumentMoney::Kind k{
        .party = MoneyLedger::Party::Customer,
        .sign = DocumentMoney::Sign::SaleLike,
        .texts = {QStringLiteral("维修"), QStringLiteral("维修"), QStringLiteral("客户欠款维修"),
                  QStringLiteral("客户结余维修")},
        .kindWord = QStringLiteral("维修"),
        .source = QStringLiteral("spwx"),
        .ledgerNoteIsJournalText = true,
        .nets = false};
    return k;
}

// Settles by the same rules as repairMoney(), with its own texts and kind word. The separate
// source wlspwx keeps its journal rows apart from those of spwx.
const DocumentMoney::Kind& professionalRepairMoney()
{
    static const DocumentMoney::Kind k{
        .party = MoneyLedger::Party::Customer,
        .sign = DocumentMoney::Sign::SaleLike,
        .texts = {QStringLiteral("专业维修"), QStringLiteral("专业维修"), QStringLiteral("客户欠款专业维修"),
                  QStringLiteral("客户结余专业维修")},
        .kindWord = QStringLiteral("专业维修"),
        .source = QStringLiteral("wlspwx"),
        .ledgerNoteIsJournalText = true,
        .nets = false};
    return k;
}

namespace {
// The codes a paying document's lines and header hold; the line's khbianhao is its party.
QList<CodeColumn> movementLineCodes(Master party)
{
    return {{Master::Product, QStringLiteral("spbianhao")},
            {Master::Warehouse, QStringLiteral("ckbianhao")},
            {Master::Salesperson, QStringLiteral("ywybianhao")},
            {party, QStringLiteral("khbianhao")}};
}
// The account is the one code a paying header holds in use itself. Party, warehouse and
// salesperson are held through the lines, so on the header they go into headerNames instead.
const QList<CodeColumn> kPayingHeaderCodes{{Master::Account, QStringLiteral("gscc")}};

// Fills what purchase, sale and the two returns have in common; build() then adds the print and
// form names. numberColumn keeps its default liushuihao and mayHaveNoLines stays false, so a
// header without lines does not count as whole. The money object must outlive the descriptor,
// since its address is stored.
Kind paying(KindId id, const char* name, const char* header, const char* lines, const char* prefix,
            const DocumentMoney::Kind& money)
{
    Kind k;
    k.id = id;
    // The name holds Chinese text and needs the UTF-8 conversion; the table names and the prefix
    // are plain ASCII, for which Latin-1 is enough.
    k.name = QString::fromUtf8(name);
    k.headerTable = QString::fromLatin1(header);
    k.lineTable = QString::fromLatin1(lines);
    k.prefix = QString::fromLatin1(prefix);
    k.money = &money;
    k.journalSource = money.source;
    // The party master follows from the money kind, so the two cannot disagree. With
    // purchaseMoney() the party is Supplier, and khbianhao in jh and jhc is looked up in gy; with
    // saleMoney() the same column name in yewuzhu and yewuc is looked up in khinfo.
    const Master party = money.party == MoneyLedger::Party::Customer ? Master::Customer : Master::Supplier;
    k.headerCodes = kPayingHeaderCodes;
    // Listed as names and not as codes: a posting checks that these records exist, but the header
    // alone does not keep them from being deleted.
    k.headerNames = {{party, QStringLiteral("khbianhao")},
                     {Master::Warehouse, QStringLiteral("ckbianhao")},
                     {Master::Salesperson, QStringLiteral("jbywybianhao")}};
    k.lineCodes = movementLineCodes(party);
    k.serialColumn = QStringLiteral("ch1");
    // Set here for the four paying kinds built by this function. The transfer also has a serial
    // column but leaves this false.
    k.serialTraceTab = true;
    k.movesStock = true;
    return k;
}

// Leaves money null, journalSource empty, movesStock false and every code list empty. As a result
// postingTables() gives an order no named columns at all.
Kind order(KindId id, const char* name, const char* header, const char* lines, const char* prefix)
{
    Kind k;
    k.id = id;
    k.name = QString::fromUtf8(name);
    k.headerTable = QString::fromLatin1(header);
    k.lineTable = QString::fromLatin1(lines);
    k.prefix = QString::fromLatin1(prefix);
    k.mayHaveNoLines = true;
    return k;
}

// Each descriptor must be complete before it is copied, either into another descriptor (lend,
// giveBack) or into the returned list; a later change to the local variable would not reach the
// copy.
QList<Kind> build()
{
    Kind purchase = paying(KindId::Purchase, "进货单", "jh", "jhc", "JH", purchaseMoney());
    purchase.printTemplate = QStringLiteral("进货单.fr3");
    purchase.printModeKey = QStringLiteral("jinhuo_xs_pas");
    purchase.entryForm = QStringLiteral("jinhuo_xs_frm");
    purchase.listForm = QStringLiteral("jinhuo_ck_frm");
    purchase.viewForm = QStringLiteral("xiangxijh_frm");

    Kind sale = paying(KindId::Sale, "销售单", "yewuzhu", "yewuc", "XS", saleMoney());
    // Added on top of paying() for the sale and the customer return; the two supplier kinds keep
    // the default false.
    sale.pointsRows = true;
    sale.printTemplate = QStringLiteral("提货单.fr3");
    sale.printModeKey = QStringLiteral("xs_xs_pas");
    sale.entryForm = QStringLiteral("xs_xs_frm");
    sale.listForm = QStringLiteral("xs_ck_frm");
    sale.viewForm = QStringLiteral("xs_ckxx_frm");

    Kind supplierReturn =
        paying(KindId::SupplierReturn, "退货给供货商", "gsth", "gsthc", "GSTH", supplierReturnMoney());
    supplierReturn.printTemplate = QStringLiteral("进货退货单.fr3");
    supplierReturn.printModeKey = QStringLiteral("gsth_xs_pas");
    supplierReturn.entryForm = QStringLiteral("gsth_xs_frm");
    supplierReturn.listForm = QStringLiteral("gsth_ck_frm");
    supplierReturn.viewForm = QStringLiteral("gsth_xx_frm");

    Kind customerReturn = paying(KindId::CustomerReturn, "客户退货", "th", "thc", "KHTH", customerReturnMoney());
    customerReturn.pointsRows = true;
    customerReturn.printTemplate = QStringLiteral("提货退货单.fr3");
    customerReturn.printModeKey = QStringLiteral("khth_xs_pas");
    customerReturn.entryForm = QStringLiteral("khth_xs_frm");
    customerReturn.listForm = QStringLiteral("khth_ck_frm");
    customerReturn.viewForm = QStringLiteral("khth_xx_frm");

    // An order's list reopens it in its own form: no view form.
    Kind purchaseOrder = order(KindId::PurchaseOrder, "公司预定", "gsydjh", "gsydc", "GSYD");
    purchaseOrder.printTemplate = QStringLiteral("预定进货单.fr3");
    purchaseOrder.printModeKey = QStringLiteral("gs_yuding_pas");
    purchaseOrder.entryForm = QStringLiteral("gs_yuding_frm");
    purchaseOrder.listForm = QStringLiteral("gsyd_ck_frm");

    Kind customerOrder = order(KindId::CustomerOrder, "客户预定", "khyd", "khydc", "KHYD");
    customerOrder.printTemplate = QStringLiteral("客户预定.fr3");
    customerOrder.printModeKey = QStringLiteral("kh_yuding_pas");
    customerOrder.entryForm = QStringLiteral("kh_yuding_frm");
    customerOrder.listForm = QStringLiteral("khyd_ck_frm");

    // No money, no party; both warehouses hold their code in use, on the header (a transfer may
    // have no lines) and on every line.
    Kind transfer;
    transfer.id = KindId::Transfer;
    transfer.name = QStringLiteral("调拨单");
    transfer.headerTable = QStringLiteral("diaoboz");
    transfer.lineTable = QStringLiteral("diaoboc");
    transfer.prefix = QStringLiteral("DB");
    transfer.mayHaveNoLines = true;
    transfer.headerCodes = {{Master::Warehouse, QStringLiteral("ckbianhao0")},
                            {Master::Warehouse, QStringLiteral("ckbianhao1")},
                            {Master::Salesperson, QStringLiteral("jbywybianhao")}};
    // Both warehouses are separate columns with the same master, so both are kept as codes in use.
    // The sending order ckbianhao0, ckbianhao1 also decides what lineColumnOf(Warehouse) returns.
    transfer.lineCodes = {{Master::Product, QStringLiteral("spbianhao")},
                          {Master::Warehouse, QStringLiteral("ckbianhao0")},
                          {Master::Warehouse, QStringLiteral("ckbianhao1")},
                          {Master::Salesperson, QStringLiteral("ywybianhao")}};
    transfer.serialColumn = QStringLiteral("ch1");
    transfer.movesStock = true;
    transfer.printTemplate = QStringLiteral("调拨单.fr3");
    transfer.printModeKey = QStringLiteral("diaoboz_pas");
    transfer.entryForm = QStringLiteral("diaoboz_frm");
    transfer.listForm = QStringLiteral("diaoboz_ck_frm");
    transfer.viewForm = QStringLiteral("diaoboz_xx_frm");

    // Repairs: numbered by bianhao (branch + SHWX / ZYWX); the parts lines (spwxc) are shared by
    // both kinds and checked by the shop checker on their own. A repair settles when collected.
    auto repair = [](KindId id, const char* name, const char* table, const char* prefix,
                     const DocumentMoney::Kind& money) {
        Kind k;
        k.id = id;
        k.name = QString::fromUtf8(name);
        k.headerTable = QString::fromLatin1(table);
        k.numberColumn = QStringLiteral("bianhao");
        k.prefix = QString::fromLatin1(prefix);
        k.branchNumbered = true;
        k.money = &money;
        k.journalSource = money.source;
        k.mayHaveNoLines = true;
        k.headerCodes = {{Master::Customer, QStringLiteral("khbianhao")},
                         {Master::Salesperson, QStringLiteral("wxr")},
                         {Master::Warehouse, QStringLiteral("ck")},
                         {Master::Account, QStringLiteral("jbr")}};
        // The parts go into sharedLineTable while lineTable stays empty. postingTables() falls
        // back to the shared table, documentTables() lists it once for both repairs, and load()
        // does not read it.
        k.sharedLineTable = QStringLiteral("spwxc");
        k.sharedLineCodes = {{Master::Product, QStringLiteral("spbianhao")},
                             {Master::Warehouse, QStringLiteral("ckbianhao")}};
        k.movesStock = true;
        // A piece of SQL text with its quotes included, compared with the header's kb column. The
        // other kinds leave it empty, which means they count as settled from the start.
        k.settledWhen = QStringLiteral("kb = '取走'");
        return k;
    };
    Kind afterSales = repair(KindId::AfterSalesRepair, "售后维修", "spwx", "SHWX", repairMoney());
    afterSales.printTemplate = QStringLiteral("维修提货单.fr3");
    afterSales.printModeKey = QStringLiteral("spwx_pas");
    afterSales.entryForm = QStringLiteral("spwx_frm");
    afterSales.listForm = QStringLiteral("wxcx_ck_frm");
    afterSales.viewForm = QStringLiteral("wxcx_xx_frm");
    Kind professional = repair(KindId::ProfessionalRepair, "专业维修", "wlspwx", "ZYWX", professionalRepairMoney());
    professional.printTemplate = QStringLiteral("外来维修提货单.fr3");
    professional.printModeKey = QStringLiteral("wlspwx_pas");
    professional.entryForm = QStringLiteral("wlspwx_frm");
    professional.listForm = QStringLiteral("wxcx_ck_frm");
    professional.viewForm = QStringLiteral("wlspwx_xx_frm");


    // The loan documents keep their rows in khjiehuo (numbered by bianhao, no line table); the
    // conversion's sale is a sale of its own kind's tables under the same number. Only the lend
    // names the codes its rows hold: a give-back or conversion row repeats its lend row's.
    Kind lend;
    lend.id = KindId::Lend;
    lend.name = QStringLiteral("客户借货");
    lend.headerTable = QStringLiteral("khjiehuo");
    lend.numberColumn = QStringLiteral("bianhao");
    lend.prefix = QStringLiteral("KHJH");
    lend.headerCodes = {{Master::Product, QStringLiteral("spbianhao")},
                        {Master::Warehouse, QStringLiteral("ckbianhao")},
                        {Master::Customer, QStringLiteral("khbianhao")},
                        {Master::Salesperson, QStringLiteral("ywybianhao")}};
    lend.movesStock = true;
    lend.printTemplate = QStringLiteral("借货.fr3");
    lend.printModeKey = QStringLiteral("khjh_xs_pas");
    lend.entryForm = QStringLiteral("khjh_xs_frm");
    lend.listForm = QStringLiteral("khjh_ck_frm");

    // Starts as a full copy of the lend, so table, number column, stock flag and list form carry
    // over, and what differs is overwritten below. A field added to lend above this line is
    // inherited here and by the conversion.
    Kind giveBack = lend;
    giveBack.id = KindId::GiveBack;
    giveBack.name = QStringLiteral("客户还货");
    giveBack.prefix = QStringLiteral("KHHH");
    // The lend's codes move from held to named: the posting of a give-back still checks that the
    // records exist, but its row does not block their deletion.
    giveBack.headerCodes = {};
    giveBack.headerNames = lend.headerCodes;
    giveBack.printTemplate = QStringLiteral("还货.fr3");
    giveBack.printModeKey = QStringLiteral("khhh_xs_pas");
    giveBack.entryForm = QStringLiteral("khhh_xs_frm");

    // Copied from the give-back, not from the lend, and so inherits the empty headerCodes and the
    // filled headerNames.
    Kind conversion = giveBack;
    conversion.id = KindId::LoanConversion;
    conversion.name = QStringLiteral("借货转销售");
    conversion.prefix = QStringLiteral("JHXS");
    // Must be cleared explicitly, because the copy brings true from the lend by way of the
    // give-back.
    conversion.movesStock = false;
    conversion.printTemplate = QStringLiteral("借货转销售.fr3");
    conversion.printModeKey = QStringLiteral("xs_xs_pas");   // printed by the sales document's mode
    conversion.entryForm = QStringLiteral("khjh_xstj_frm");

    // The order is visible outside: all() keeps it and the serial trace shows its tabs by it. A
    // descriptor left out of this list makes of() abort for its id.
    return {purchase, sale, supplierReturn, customerReturn, purchaseOrder, customerOrder, transfer,
            afterSales, professional, lend, giveBack, conversion};
}

// Holds the descriptors for the life of the program. The list is const and never changed after
// build(), which keeps the pointers in all() valid.
const QList<Kind>& kinds()
{
    static const QList<Kind> k = build();
    return k;
}
}

// Iterates by reference, since the address of a loop copy would dangle. Each kind therefore has
// one address, and of() returns the same object that all() points to.
const QList<const Kind*>& all()
{
    static const QList<const Kind*> list = [] {
        QList<const Kind*> l;
        for (const Kind& k : kinds())
            l << &k;
        return l;
    }();
    return list;
}

const Kind& of(KindId id)
{
    for (const Kind* k : all())
        if (k->id == id)
            return *k;
    // Ends the program and does not return, so no fallback value is needed. It is reached when a
    // KindId has no entry in build()'s list.
    qFatal("document kind %d has no descriptor", int(id));
}

const QList<OwnedElsewhere>& tablesOwnedElsewhere()
{
    static const QList<OwnedElsewhere> list{
        {QStringLiteral("gsccmx"), QStringLiteral("account journal: rows under the number of the paying document "
                                                  "that wrote them (journalSource), and entries of their own")},
        {QStringLiteral("khhk"), QStringLiteral("customer ledger: rows under the number of a customer's paying document")},
        {QStringLiteral("gyhk"), QStringLiteral("supplier ledger: rows under the number of a supplier's paying document")},
        {QStringLiteral("jfmx"), QStringLiteral("points ledger: rows under a document's number (pointsRows) "
                                                "and the points documents, which have none")},
        {QStringLiteral("temp"), QStringLiteral("the file's work table of the sales summary, no longer "
                                                "written: the summary fills a TEMP table of that name")},
        {QStringLiteral("tempjh"), QStringLiteral("the file's work table of the purchase summary, no longer "
                                                  "written: the summary fills a TEMP table of that name")},
        {QStringLiteral("spchyd"), QStringLiteral("unit history: a row per unit a document moved, under its number, "
                                                  "written and dropped by the stock ledger's checked changes")},
    };
    return list;
}

// Skips empty names and repeats while keeping first-seen order. The loans have no line table and
// share khjiehuo, which is added once for three kinds; spwxc is added once for two. That leaves 18
// tables from the kinds and 7 owned elsewhere, 25 in all.
QStringList documentTables()
{
    QStringList t;
    const auto add = [&](const QString& table) {
        if (!table.isEmpty() && !t.contains(table))
            t << table;
    };
    for (const Kind* k : all()) {
        add(k->headerTable);
        add(k->lineTable);
        add(k->sharedLineTable);
    }
    for (const OwnedElsewhere& o : tablesOwnedElsewhere())
        add(o.table);
    return t;
}

// Assigns the whole list and does not append, so calling it again gives the same result.
void installClearingTables() { DataClearing::documentTables() = documentTables(); }

// Reads the header first and the lines only if it was found. Kinds with an empty lineTable, the
// repairs and the loans, come back with a header and no lines.
Stored load(const Kind& kind, const QString& number)
{
    // Table and column names come from the descriptor only; the number is bound.
    const QSqlDatabase db = dm().db();
    // The query must already stand on a row. Keys are the column names as the database reports
    // them, and a NULL column still gets an entry, so a row that was found never yields an empty
    // map; Stored::found() relies on that.
    auto rowOf = [](const QSqlQuery& q) {
        QVariantMap row;
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            row.insert(r.fieldName(i), q.value(i));
        return row;
    };
    Stored s;
    // One row is taken as the header; further rows under the same number are not read here.
    QSqlQuery h = Sql::query(db, QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(kind.headerTable, kind.numberColumn),
                             {number});
    if (!h.next())
        return s;
    s.header = rowOf(h);
    if (kind.lineTable.isEmpty())
        return s;
    // Sorting by rowid gives the stored order the header promises; without it SQL guarantees no
    // order.
    QSqlQuery l = Sql::query(
        db, QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY rowid").arg(kind.lineTable, kind.numberColumn),
        {number});
    while (l.next())
        s.lines << rowOf(l);
    return s;
}

const DocumentPosting::Tables& postingTables(KindId id)
{
    // Built once for every kind (a thread-safe static), so the references stay valid.
    static const std::map<KindId, DocumentPosting::Tables> tables = [] {
        std::map<KindId, DocumentPosting::Tables> t;
        for (const Kind* k : all()) {
            DocumentPosting::Tables tables{.prefix = k->prefix,
                                           .headerTable = k->headerTable,
                                           .lineTable = k->lineTable.isEmpty() ? k->sharedLineTable : k->lineTable,
                                           .numberColumn = k->numberColumn,
                                           .branchNumbered = k->branchNumbered,
                                           .named = {}};
            // Adds each table and column pair once, with the master's table and its word for a
            // refusal. With an empty table name the code list must be empty too, as it is for
            // every kind here; otherwise an entry without a table would be added.
            const auto name = [&tables](const QString& table, const QList<CodeColumn>& codes) {
                for (const CodeColumn& c : codes) {
                    // Compares table and column together. A sale's khbianhao is listed twice, for
                    // yewuzhu and for yewuc, while a column repeated in headerCodes and
                    // headerNames of one table would be listed once, with the master that came
                    // first.
                    const bool listed = std::any_of(tables.named.cbegin(), tables.named.cend(), [&](const auto& n) {
                        return n.table == table && n.column == c.column;
                    });
                    if (!listed)
                        tables.named.append({table, c.column, masterTable(c.master), masterWord(c.master)});
                }
            };
            // A sale ends with eight entries: gscc, khbianhao, ckbianhao and jbywybianhao on the
            // header, then spbianhao, ckbianhao, ywybianhao and khbianhao on the lines.
            name(k->headerTable, k->headerCodes + k->headerNames);
            name(k->lineTable, k->lineCodes);
            name(k->sharedLineTable, k->sharedLineCodes);
            // Has to come after the name() calls, which write into the local tables object that is
            // moved away here.
            t.emplace(k->id, std::move(tables));
        }
        return t;
    }();
    // Throws std::out_of_range for an id without a descriptor, where of() would end the program.
    return tables.at(id);
}
}
