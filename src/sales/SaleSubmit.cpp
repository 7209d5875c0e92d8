/*
 * Builds the delivery note's report data and decides whether to ask for payment before a sale is
 * submitted. The note can come from a draft in memory or from a stored document, and both ways
 * fill the same two datasets, one header row and one row per line. Values are matched to fields by
 * position, so the two field lists fix the order that both builders must follow. Product texts are
 * looked up at the time of printing in either case.
 */
#include "SaleSubmit.h"

#include "SaleDraft.h"

#include "core/AppError.h"
#include "core/FieldCaptions.h"
#include "core/ReportData.h"
#include "core/SharedRoutines.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "documents/DocumentKinds.h"
#include "documents/PaymentPrompt.h"
#include "documents/DocumentTotals.h"
#include "finance/PointsRule.h"

#include <QDate>
#include <QSqlQuery>

namespace SaleSubmit {

bool shouldPromptPayment(const QString& dueText, const QString& paidText)
{
    // The mode is a setting, with 1 passed as its default; the decision itself is left to the
    // shared document rule, which works on the texts of the two amounts.
    const int mode = dm().settings().readInteger(QStringLiteral("xs_ts_pas"), QStringLiteral("ts"), 1);
    return Documents::shouldPromptPayment(mode, dueText, paidText);
}

namespace {
const QStringList& headerFields()
{
    // deliveryNote appends its 23 values in exactly this order, while storedDeliveryNote looks
    // them up by name. The last three are names, which the stored path resolves from codes. A
    // field added or moved here needs the same change in deliveryNote.
    static const QStringList fields{
        QStringLiteral("fdbianhao"), QStringLiteral("liushuihao"), QStringLiteral("zddanjuhao"), QStringLiteral("riqi"),
        QStringLiteral("khbianhao"), QStringLiteral("ckbianhao"),  QStringLiteral("jbywybianhao"), QStringLiteral("zjine"),
        QStringLiteral("zhekou"),    QStringLiteral("yfjine"),     QStringLiteral("sfjine"),     QStringLiteral("qkjine"),
        QStringLiteral("zshuliang"), QStringLiteral("qita"),       QStringLiteral("beizhu"),     QStringLiteral("gscc"),
        QStringLiteral("chae"),      QStringLiteral("zdyouhui"),   QStringLiteral("sfpf"),       QStringLiteral("jifen"),
        QStringLiteral("czckmc"),    QStringLiteral("czywymc"),    QStringLiteral("czkhmc")};
    return fields;
}

const QStringList& lineFields()
{
    // Three groups in fixed order: ten fields of the line itself, six product texts, then the
    // line's points. storedDeliveryNote cuts off the first ten by count, so a new line field also
    // changes that number.
    static const QStringList fields{
        QStringLiteral("liushuihao"),  QStringLiteral("spbianhao"), QStringLiteral("ckbianhao"), QStringLiteral("danjia"),
        QStringLiteral("xjjine"),      QStringLiteral("sfpf"),      QStringLiteral("shuliang"),  QStringLiteral("zhekou"),
        QStringLiteral("ch1"),         QStringLiteral("zdyms"),     QStringLiteral("spmingcheng"), QStringLiteral("spguige"),
        QStringLiteral("spxinghao"),   QStringLiteral("spyanse"),   QStringLiteral("spdanwei"),  QStringLiteral("sptiaoma"),
        QStringLiteral("xjjf")};
    return fields;
}

// The product fields of a line: name, spec, model, colour, unit, bar code, and its points per unit.
struct ProductFields {
    QVariantList texts;
    double unitPoints = 0;
};
ProductFields productFields(const QString& productCode)
{
    QSqlQuery q = Sql::query(dm().db(),
                             QStringLiteral("SELECT mingcheng, guige, xinghao, yanse, danwei, tiaoxingma, jifen FROM sp "
                                            "WHERE bianhao = ? COLLATE NOCASE"),
                             {productCode});
    ProductFields f;
    // An unknown product still yields six empty texts and 0 points; a shorter list would push the
    // points into a product column.
    const bool found = q.next();
    for (int i = 0; i < 6; ++i)
        f.texts << (found ? q.value(i).toString() : QString());
    f.unitPoints = found ? q.value(6).toDouble() : 0;
    return f;
}

// The name of a stored code in one of the master tables named here.
QString nameOf(const char* table, const QVariant& code)
{
    // A table name can't be bound as a parameter, so it is put into the SQL text. Pass fixed names
    // from the code only; the code value itself is bound.
    return Sql::scalar(dm().db(), QStringLiteral("SELECT mingcheng FROM %1 WHERE bianhao = ?").arg(QLatin1String(table)),
                       {code})
        .toString();
}
}

ReportPayload deliveryNote(const SaleDraft& draft, const QString& number)
{
    const auto& h = draft.header;
    ReportDataset head{ReportNames::Header, headerFields(), {}};
    // The header figures come from the rules the posting stores them by, so the note shows what
    // the sale keeps.
    const auto points = PointsRule::salePoints(PointsRule::read(), draft.linePoints(), h.paid).headerPoints;
    // The number is the parameter and not h.number, which stays empty in a draft whose number was
    // drawn by the posting. Points without a value become an empty QVariant, so the column is kept
    // and the names after it stay in place.
    head.rows.append({h.branchCode, number, h.paperNumber, h.date, h.customerCode, draft.warehouse(),
                      h.salespersonCode, draft.linesTotal().toDouble(), h.discount, h.due.toDouble(),
                      h.paid.toDouble(), draft.arrears().toDouble(), draft.totalQuantity(),
                      h.otherCharges.toDouble(), h.remark, h.accountCode,
                      DocumentTotals::differenceWord(h.differenceIsDiscount), draft.discountAmount().toDouble(),
                      h.saleMode, points ? QVariant(*points) : QVariant(), h.warehouseName, h.salespersonName,
                      h.customerName});

    ReportDataset rows{ReportNames::Lines, lineFields(), {}};
    for (const SaleLine& l : draft.lines) {
        const ProductFields p = productFields(l.productCode);
        // Ten line values, six texts and the points make the 17 columns of lineFields. The points
        // come from the draft line's own unitPoints, not from the product row just read.
        rows.rows.append(QVariantList{number, l.productCode, l.warehouseCode, l.price.toDouble(), l.subtotal.toDouble(),
                                      l.saleMode, l.quantity, l.discount, l.serials, l.remark}
                         + p.texts + QVariantList{l.points()});
    }

    const ReportVariables vars = documentReportVariables(h.paid, h.due);
    return {{head, rows}, vars};
}

ReportPayload storedDeliveryNote(const QString& number, Documents::KindId kind)
{
    const Documents::Stored s = Documents::load(Documents::of(kind), number);
    // Without this check a wrong number would go on to produce a note with blank fields.
    if (!s.found())
        throw AppError(QStringLiteral("单据%1不存在").arg(number));
    const QVariantMap& h = s.header;

    ReportDataset head{ReportNames::Header, headerFields(), {}};
    QVariantList row;
    for (const QString& field : headerFields()) {
        // The first ten characters are the ISO date, so a stored "2024-05-01 13:20:00" becomes
        // 2024-05-01; the rest of the text would make the parse fail.
        if (field == QLatin1String("riqi"))
            row << QDate::fromString(h.value(field).toString().left(10), Qt::ISODate);
        else if (field == QLatin1String("czckmc"))
            row << nameOf("ck", h.value(QStringLiteral("ckbianhao")));
        else if (field == QLatin1String("czywymc"))
            row << nameOf("yewuyuan", h.value(QStringLiteral("jbywybianhao")));
        else if (field == QLatin1String("czkhmc"))
            row << nameOf("khinfo", h.value(QStringLiteral("khbianhao")));
        else
            row << h.value(field);
    }
    head.rows.append(row);

    ReportDataset rows{ReportNames::Lines, lineFields(), {}};
    for (const QVariantMap& l : s.lines) {
        const ProductFields p = productFields(l.value(QStringLiteral("spbianhao")).toString());
        QVariantList line;
        for (const QString& field : lineFields().mid(0, 10))
            line << l.value(field);
        // Points are the product's present jifen times the stored quantity, so 2 per unit on a
        // line of 3 gives 6. A later change of jifen therefore shows on a reprint.
        rows.rows.append(line + p.texts + QVariantList{p.unitPoints * l.value(QStringLiteral("shuliang")).toDouble()});
    }

    // Paid first, then due, the same order as in deliveryNote; swapping them would still compile,
    // since both are Money.
    const ReportVariables vars = documentReportVariables(Money::fromVariant(h.value(QStringLiteral("sfjine"))),
                                                         Money::fromVariant(h.value(QStringLiteral("yfjine"))));
    return {{head, rows}, vars};
}
}
