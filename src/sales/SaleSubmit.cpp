#include "SaleSubmit.h"
#include "SaleDraft.h"

#include "core/AppError.h"
#include "core/FieldCaptions.h"
#include "core/ReportData.h"
#include "core/SharedRoutines.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "finance/DocumentTotals.h"
#include "masterdata/PointsRule.h"

namespace SaleSubmit {

bool shouldPromptPayment(int mode, const QString& dueText, const QString& paidText)
{
    if (mode == 0)
        return true;
    if (mode == 1)
        return dueText.trimmed() != paidText.trimmed();
    return false;
}

bool shouldPromptPayment(const QString& dueText, const QString& paidText)
{
    const int mode = dm().settings().readInteger(QStringLiteral("xs_ts_pas"), QStringLiteral("ts"), 1);
    return shouldPromptPayment(mode, dueText, paidText);
}

ReportPayload deliveryNote(const SaleDraft& draft, const QString& number)
{
    const auto& h = draft.header;
    ReportDataset head{ReportNames::Header,
                       {QStringLiteral("fdbianhao"), QStringLiteral("liushuihao"), QStringLiteral("zddanjuhao"),
                        QStringLiteral("riqi"), QStringLiteral("khbianhao"), QStringLiteral("ckbianhao"),
                        QStringLiteral("jbywybianhao"), QStringLiteral("zjine"), QStringLiteral("zhekou"),
                        QStringLiteral("yfjine"), QStringLiteral("sfjine"), QStringLiteral("qkjine"),
                        QStringLiteral("zshuliang"), QStringLiteral("qita"), QStringLiteral("beizhu"),
                        QStringLiteral("gscc"), QStringLiteral("chae"), QStringLiteral("zdyouhui"),
                        QStringLiteral("sfpf"), QStringLiteral("jifen"), QStringLiteral("czckmc"),
                        QStringLiteral("czywymc"), QStringLiteral("czkhmc")},
                       {}};
    // The header figures come from the rules the posting stores them by, so the note shows what
    // the sale keeps.
    const auto points = PointsRule::salePoints(PointsRule::read(), draft.linePoints(), h.paid).headerPoints;
    head.rows.append({h.branchCode, number, h.paperNumber, h.date, h.customerCode, draft.warehouse(),
                      h.salespersonCode, draft.linesTotal().toDouble(), h.discount, h.due.toDouble(),
                      h.paid.toDouble(), draft.arrears().toDouble(), draft.totalQuantity(),
                      h.otherCharges.toDouble(), h.remark, h.accountCode,
                      DocumentTotals::differenceWord(h.differenceIsDiscount), draft.discountAmount().toDouble(),
                      h.saleMode, points ? QVariant(*points) : QVariant(), h.warehouseName, h.salespersonName,
                      h.customerName});

    ReportDataset rows{ReportNames::Lines,
                       {QStringLiteral("liushuihao"), QStringLiteral("spbianhao"), QStringLiteral("ckbianhao"),
                        QStringLiteral("danjia"), QStringLiteral("xjjine"), QStringLiteral("sfpf"),
                        QStringLiteral("shuliang"), QStringLiteral("zhekou"), QStringLiteral("ch1"),
                        QStringLiteral("zdyms"), QStringLiteral("spmingcheng"), QStringLiteral("spguige"),
                        QStringLiteral("spxinghao"), QStringLiteral("spyanse"), QStringLiteral("spdanwei"),
                        QStringLiteral("sptiaoma"), QStringLiteral("xjjf")},
                       {}};
    for (const SaleLine& l : draft.lines) {
        QSqlQuery q = Sql::query(dm().db(),
                                 QStringLiteral("SELECT mingcheng, guige, xinghao, yanse, danwei, tiaoxingma FROM sp "
                                                "WHERE bianhao = ? COLLATE NOCASE"),
                                 {l.productCode});
        const bool found = q.next();
        auto field = [&](int i) { return found ? q.value(i).toString() : QString(); };
        rows.rows.append({number, l.productCode, l.warehouseCode, l.price.toDouble(), l.subtotal.toDouble(),
                          l.saleMode, l.quantity, l.discount, l.serials, l.remark, field(0), field(1), field(2),
                          field(3), field(4), field(5), l.points()});
    }

    const ReportVariables vars = documentReportVariables(h.paid, h.due);
    return {{head, rows}, vars};
}
}
