/*
 * Keeps a purchase document while it is edited and turns it, or one already stored, into report
 * data. The draft holds its goods twice over: lines carry their serials as text, and m_serials
 * holds the same serials as a set for duplicate checks. New serials are checked with
 * newSerialRefusal, put into the set with addSerials and written on a line with addLine; removing
 * or replacing goes through the draft's methods so that both stay in step. Both printouts use the
 * same field lists, whose order the value lists must follow.
 */
#include "PurchaseDraft.h"

#include "SerialMemo.h"
#include "documents/DocumentKinds.h"
#include "core/AppError.h"
#include "core/SerialText.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "documents/DocumentTotals.h"
#include "documents/DraftLineMap.h"
#include "documents/PaymentPrompt.h"
#include "stock/StockLedger.h"

#include <QSqlQuery>
#include <algorithm>

namespace PurchaseRules {

// Spreads the charges evenly: 30 over 10 units is 3 each. The negated comparison also catches NaN,
// so zero, negative and undefined quantities give zero instead of a division.
Money otherChargesPerUnit(Money other, double totalQuantity)
{
    if (!(totalQuantity > 0))
        return {};
    return other / totalQuantity;
}

// Read from the settings on each call, so a mode written by setPromptMode counts at the next
// payment check. Without a stored value it is 1.
int promptMode()
{
    return dm().settings().readInteger(QStringLiteral("jinhuo_ts_pas"), QStringLiteral("ts"), 1);
}

void setPromptMode(int mode)
{
    dm().settings().writeInteger(QStringLiteral("jinhuo_ts_pas"), QStringLiteral("ts"), mode);
}

bool shouldPromptPayment(const QString& dueText, const QString& paidText)
{
    return Documents::shouldPromptPayment(promptMode(), dueText, paidText);
}

// DISTINCT works on price, supplier code and name together: the same price from one supplier
// appears once, from two suppliers twice. The code is selected only for that and is not returned.
// The rows come in no defined order.
QList<HistoricPrice> historicPrices(const QString& productCode, const QString& supplierCode)
{
    QString sql = QStringLiteral("SELECT DISTINCT l.jinjia, l.khbianhao, "
                                 "(SELECT g.mingcheng FROM gy g WHERE g.bianhao = l.khbianhao LIMIT 1) "
                                 "FROM jhc l WHERE l.spbianhao = ?");
    QVariantList binds{productCode};
    // An empty supplier code means the prices of all suppliers.
    if (!supplierCode.isEmpty()) {
        sql += QStringLiteral(" AND l.khbianhao = ?");
        binds << supplierCode;
    }
    QList<HistoricPrice> out;
    QSqlQuery q = Sql::query(dm().db(), sql, binds);
    while (q.next())
        out.append({q.value(2).toString(), Money::fromVariant(q.value(0))});
    return out;
}
}

// The price column is named by the caller of the shared mapping, here jinjia, and fromMap must
// pass the same name to read it back. The serials are outside that mapping and travel separately
// as ch1.
QVariantMap PurchaseLine::toMap() const
{
    QVariantMap m = DraftLineMap::goodsColumns(*this, QStringLiteral("jinjia"));
    m.insert(QStringLiteral("ch1"), serials);
    return m;
}

PurchaseLine PurchaseLine::fromMap(const QVariantMap& m)
{
    PurchaseLine l;
    DraftLineMap::readGoodsColumns(m, QStringLiteral("jinjia"), l);
    l.serials = m.value(QStringLiteral("ch1")).toString();
    return l;
}

// The name is set before the codes are compared, so a changed name under the same code keeps the
// lines. A new code drops lines and serials together: the lines carry the old warehouse's code,
// and serials left behind would be refused as already entered.
void PurchaseDraft::setWarehouse(const QString& code, const QString& name)
{
    header.warehouseName = name;
    if (code == m_warehouse)
        return;
    m_warehouse = code;
    lines.clear();
    m_serials.clear();
}

// Compares by sameSerial and not by plain equality, so a serial typed in another form of the same
// text is still found.
bool PurchaseDraft::hasSerial(const QString& serial) const
{
    for (const PurchaseSerial& s : m_serials)
        if (SerialText::sameSerial(s.serial, serial))
            return true;
    return false;
}

// Adds without checking for duplicates; newSerialRefusal has to run first. The one form matters
// because removeSerials compares with plain equality.
void PurchaseDraft::addSerials(const QString& product, const QStringList& serials)
{
    for (const QString& s : serials)
        m_serials.append({product, SerialText::oneForm(s)});
}

// Takes the serials in turn and returns the first refusal; nothing is changed. Each must be
// readable, even an exempt one; the exempt ones then skip both the stock and the draft check.
// storedWords is the caller's ending for the message about a serial already in stock.
QString PurchaseDraft::newSerialRefusal(const QStringList& serials, const QStringList& exempt,
                                        const QString& storedWords) const
{
    for (const QString& typed : serials) {
        const SerialText::Read r = SerialText::read(typed);
        if (!r.ok())
            return r.refusal;
        const QString& s = r.serial;
        if (std::any_of(exempt.cbegin(), exempt.cend(), [&s](const QString& e) { return SerialText::sameSerial(e, s); }))
            continue;
        // A unit whose text reads as it, in another form too ("ＬＭ３" in stock for LM3), is this phone.
        if (StockLedger::unitOf(s))
            return s + storedWords;
        if (hasSerial(s))
            return s + QStringLiteral("串号已经在刚才写过，不能够保存");
    }
    return {};
}

// Takes out at most one entry for each given serial, whatever its product, and returns how many
// went. Serials not in the set are passed over.
int PurchaseDraft::removeSerials(const QStringList& serials)
{
    int removed = 0;
    for (const QString& s : serials)
        for (int i = 0; i < m_serials.size(); ++i)
            if (m_serials.at(i).serial == SerialText::oneForm(s)) {
                m_serials.removeAt(i);
                ++removed;
                // Stops at the first match: a serial given once removes one entry, and the loop
                // does not go on with indexes that removeAt has shifted.
                break;
            }
    return removed;
}

bool PurchaseDraft::removeLine(int row)
{
    if (row < 0 || row >= lines.size())
        return false;
    // Has to come before removeAt, since the serials to release are read from the line itself.
    removeSerials(SerialMemo::split(lines.at(row).serials));
    lines.removeAt(row);
    return true;
}

// Removes from the end through removeLine so that the serials of the dropped lines leave the set
// too: 5 lines cut to 3 lose row 4, then row 3. A count at or above the size changes nothing.
void PurchaseDraft::truncateLines(int count)
{
    // A negative count is raised to 0; otherwise the condition would stay true for an empty list
    // and the loop would never end.
    while (lines.size() > std::max(count, 0))
        removeLine(int(lines.size()) - 1);
}

// Takes the line's old serials out of the set before its text is overwritten, as that text is the
// only record of which ones are its own. Old A, B replaced by B, C leaves B, C in the set. The
// line's quantity is not adjusted.
void PurchaseDraft::replaceLineSerials(int row, const QStringList& serials)
{
    if (row < 0 || row >= lines.size())
        return;
    PurchaseLine& l = lines[row];
    removeSerials(SerialMemo::split(l.serials));
    // The same folded texts go to the set and to the line, so that a later removal by the line's
    // text finds them.
    QStringList folded;
    for (const QString& s : serials)
        folded << SerialText::oneForm(s);
    addSerials(l.productCode, folded);
    l.serials = SerialMemo::join(folded);
}

Money PurchaseDraft::linesTotal() const { return DocumentTotals::linesTotal(lines); }

double PurchaseDraft::totalQuantity() const { return DocumentTotals::totalQuantity(lines); }

// Unlike the sums above, the due is a stored header field and goes stale when lines or discount
// change. addLine and prefillFromOrder call this themselves; after other changes it is up to the
// caller.
void PurchaseDraft::recomputeDue() { header.due = DocumentTotals::due(lines, header.discount); }

Money PurchaseDraft::arrears() const
{
    return DocumentTotals::arrears(header.arrearsAreDiscount, header.due, header.paid);
}

Money PurchaseDraft::discountAmount() const
{
    return DocumentTotals::discountAmount(lines, header.arrearsAreDiscount, header.due, header.paid);
}

// The first unmet condition decides the message, with an already posted document ahead of all
// others. The choices are judged by their codes, not by the names shown.
QString PurchaseDraft::saveRefusal() const
{
    if (isPosted())
        return QStringLiteral("此单据已经保存，不能再次保存");
    if (m_warehouse.trimmed().isEmpty())
        return QStringLiteral("请选择仓库名称");
    if (header.supplierCode.trimmed().isEmpty())
        return QStringLiteral("请选择供货商名称");
    if (header.salespersonCode.trimmed().isEmpty())
        return QStringLiteral("请选择业务员名称");
    if (header.accountCode.trimmed().isEmpty())
        return QStringLiteral("请选择支出账号");
    if (lines.isEmpty())
        return QStringLiteral("账单号不能为空");
    return {};
}

void PurchaseDraft::prefillFromOrder(const QString& warehouseCode, const QString& warehouseName,
                                     const QString& supplierCode, const QString& supplierName,
                                     const QList<PurchaseLine>& orderLines, Money prepayment,
                                     const QString& orderNumber)
{
    setWarehouse(warehouseCode, warehouseName);
    // setWarehouse clears only when the code changes, so with the same warehouse the earlier lines
    // and serials would otherwise remain beside the order's.
    lines.clear();
    m_serials.clear();
    header.supplierCode = supplierCode;
    header.supplierName = supplierName;
    // Taken by value because warehouse and serials are overwritten; the caller's list stays as it
    // is.
    for (PurchaseLine l : orderLines) {
        l.warehouseCode = warehouseCode;
        l.serials.clear();
        lines.append(l);
    }
    // Kept apart from header.paid, which is not touched here.
    header.prepayment = prepayment;
    header.sourceOrder = orderNumber;
    recomputeDue();
}

QList<QVariantMap> PurchaseDraft::documentLines() const { return DocumentTotals::toMaps(lines); }

// The draft's warehouse replaces whatever the line brought. Only the line is added: its serials do
// not enter m_serials here, that is the separate call to addSerials.
void PurchaseDraft::addLine(PurchaseLine line)
{
    line.warehouseCode = m_warehouse;
    // The line writes its new serials as the set holds them: in their one form.
    const QStringList serials = SerialMemo::split(line.serials);
    QStringList folded;
    for (const QString& s : serials)
        folded << SerialText::oneForm(s);
    // Rejoined only when folding changed something, so text already in its one form is kept
    // exactly as it came.
    if (folded != serials)
        line.serials = SerialMemo::join(folded);
    lines.append(line);
    recomputeDue();
}

void PurchaseDraft::appendLine(const QVariantMap& line) { addLine(PurchaseLine::fromMap(line)); }

namespace {
// The header fields of 进货单.fr3: the jh columns, then the names of warehouse, supplier and
// salesperson and the account's type and number.
const QStringList& purchaseHeaderFields()
{
    static const QStringList fields{
        QStringLiteral("fdbianhao"), QStringLiteral("liushuihao"), QStringLiteral("zddanjuhao"), QStringLiteral("riqi"),
        QStringLiteral("khbianhao"), QStringLiteral("ckbianhao"),  QStringLiteral("jbywybianhao"), QStringLiteral("zshuliang"),
        QStringLiteral("zjine"),     QStringLiteral("zhekou"),     QStringLiteral("yfjine"),     QStringLiteral("sfjine"),
        QStringLiteral("qkjine"),    QStringLiteral("zdyouhui"),   QStringLiteral("chae"),       QStringLiteral("gscc"),
        QStringLiteral("qita"),      QStringLiteral("beizhu"),     QStringLiteral("czck"),       QStringLiteral("czkh"),
        QStringLiteral("czywy"),     QStringLiteral("czzh1"),      QStringLiteral("czzh2")};
    return fields;
}
// Splits the 23 header fields: the first 18 are read by name from a stored document, the last 5
// are looked up. A field added before the split raises this number and needs its value at the same
// place in PurchaseDraft::printout.
const int StoredHeaderFields = 18;   // the jh columns among them

// The line fields: the jhc columns, then the product's.
const QStringList& purchaseLineFields()
{
    static const QStringList fields{
        QStringLiteral("liushuihao"), QStringLiteral("spbianhao"), QStringLiteral("ckbianhao"), QStringLiteral("jinjia"),
        QStringLiteral("zhekou"),     QStringLiteral("shuliang"),  QStringLiteral("xjjine"),    QStringLiteral("ch1"),
        QStringLiteral("spmingcheng"), QStringLiteral("spguige"),  QStringLiteral("spyanse"),   QStringLiteral("spxinghao"),
        QStringLiteral("sptiaoma"),   QStringLiteral("spdanwei"),  QStringLiteral("zbianhao")};
    return fields;
}
// The remaining seven fields are filled by productFieldsOf in its column order.
const int StoredLineFields = 8;

// The columns follow the tail of purchaseLineFields, with yanse before xinghao, which is not the
// order in OrderBook::productFields. An unknown product gives seven null values, so the row keeps
// its 15 entries.
QVariantList productFieldsOf(const QString& productCode)
{
    QSqlQuery q = Sql::query(dm().db(),
                             QStringLiteral("SELECT mingcheng, guige, yanse, xinghao, tiaoxingma, danwei, zbianhao "
                                            "FROM sp WHERE bianhao = ?"),
                             {productCode});
    const bool found = q.next();
    QVariantList out;
    for (int i = 0; i < 7; ++i)
        out << (found ? q.value(i) : QVariant());
    return out;
}

QVariantList accountFieldsOf(const QString& accountCode)
{
    QSqlQuery a = Sql::query(dm().db(), QStringLiteral("SELECT leixing, kahao FROM gscc WHERE bianhao = ?"), {accountCode});
    // Two nulls keep the header row as long as its field list.
    if (!a.next())
        return {QVariant(), QVariant()};
    return {a.value(0), a.value(1)};
}

// The table name goes into the SQL text, so pass literals only; the code is bound.
QString nameOf(const char* table, const QVariant& code)
{
    return Sql::scalar(dm().db(), QStringLiteral("SELECT mingcheng FROM %1 WHERE bianhao = ?").arg(QLatin1String(table)),
                       {code})
        .toString();
}
}

// The number comes from the caller and is printed in the header and on the lines. Sums, arrears
// and discount are computed from the draft at this moment.
ReportPayload PurchaseDraft::printout(const QString& number) const
{
    const auto& h = header;
    const Money total = linesTotal();
    ReportDataset head{ReportNames::Header, purchaseHeaderFields(), {}};
    head.rows.append(QVariantList{h.branchCode, number, h.paperNumber, h.date, h.supplierCode, m_warehouse,
                                  h.salespersonCode, totalQuantity(), total.toDouble(), h.discount, h.due.toDouble(),
                                  h.paid.toDouble(), arrears().toDouble(), discountAmount().toDouble(),
                                  DocumentTotals::differenceWord(h.arrearsAreDiscount), h.accountCode,
                                  h.otherCharges.toDouble(), h.remark, h.warehouseName, h.supplierName,
                                  h.salespersonName}
                     + accountFieldsOf(h.accountCode));

    ReportDataset rows{ReportNames::Lines, purchaseLineFields(), {}};
    for (const PurchaseLine& l : lines)
        rows.rows.append(QVariantList{number, l.productCode, l.warehouseCode, l.price.toDouble(), l.discount, l.quantity,
                                      l.subtotal.toDouble(), l.serials}
                         + productFieldsOf(l.productCode));
    return {{head, rows}, documentReportVariables(h.paid, h.due)};
}

// Amounts and codes print as stored, while the names of warehouse, supplier, salesperson, account
// and products are looked up now, so a renamed supplier appears under the new name.
ReportPayload storedPurchasePrintout(const QString& number)
{
    const Documents::Stored s = Documents::load(Documents::of(Documents::KindId::Purchase), number);
    if (!s.found())
        throw AppError(QStringLiteral("单据%1不存在").arg(number));
    const QVariantMap& h = s.header;
    ReportDataset head{ReportNames::Header, purchaseHeaderFields(), {}};
    QVariantList row;
    // Only riqi is converted: the first ten characters hold the ISO date, so a time after it is
    // cut off and the report gets a QDate, as from the draft's printout.
    for (const QString& field : purchaseHeaderFields().mid(0, StoredHeaderFields))
        row << (field == QLatin1String("riqi") ? QVariant(QDate::fromString(h.value(field).toString().left(10), Qt::ISODate))
                                               : h.value(field));
    // The order must be warehouse, supplier, salesperson, then the account's two fields, as the
    // names follow the stored columns in the field list.
    row << nameOf("ck", h.value(QStringLiteral("ckbianhao"))) << nameOf("gy", h.value(QStringLiteral("khbianhao")))
        << nameOf("yewuyuan", h.value(QStringLiteral("jbywybianhao")));
    head.rows.append(row + accountFieldsOf(h.value(QStringLiteral("gscc")).toString()));

    ReportDataset rows{ReportNames::Lines, purchaseLineFields(), {}};
    for (const QVariantMap& l : s.lines) {
        QVariantList line;
        for (const QString& field : purchaseLineFields().mid(0, StoredLineFields))
            line << l.value(field);
        rows.rows.append(line + productFieldsOf(l.value(QStringLiteral("spbianhao")).toString()));
    }
    return {{head, rows},
            documentReportVariables(Money::fromVariant(h.value(QStringLiteral("sfjine"))),
                                    Money::fromVariant(h.value(QStringLiteral("yfjine"))))};
}
