/*
 * Builds the SELECTs for repairs and their parts, and the report data for the two repair notes.
 * Repair queries of both kinds share one column list, in which the goods table and the header
 * table depend on the kind, so lists and notes see the same fields. A query's text travels with
 * its bind values, and these must stand in the order of the placeholders.
 */
#include "RepairQueries.h"

#include "documents/DocumentKinds.h"

namespace RepairQueries {
namespace {
using Repairs::RepairKind;

// The columns every repair list shows, the names by sub-selects (fixed text).
QString columns(RepairKind kind)
{
    // A template whose %1 becomes a column name: after-sales goods are found in sp by sjbh,
    // professional ones in wxsp by xsbh.
    const QString good = kind == RepairKind::AfterSales
        ? QStringLiteral("(SELECT %1 FROM sp g WHERE g.bianhao = r.sjbh)")
        : QStringLiteral("(SELECT %1 FROM wxsp g WHERE g.bianhao = r.xsbh)");
    // A professional repair falls back to the text in sjbh when its good has no row or no name.
    const QString name = kind == RepairKind::AfterSales ? good.arg(QStringLiteral("mingcheng"))
                                                        : QStringLiteral("COALESCE(%1, r.sjbh)").arg(good.arg(QStringLiteral("mingcheng")));
    // Sub-selects leave a repair in the list with NULL names when a customer, salesperson or
    // warehouse is not found; inner joins would drop it.
    return QStringLiteral("r.bianhao, r.sjch, %1 AS czspmc, %2 AS czspguige, %3 AS czspxinghao, %4 AS czspyanse, "
                          "(SELECT mingcheng FROM khinfo k WHERE k.bianhao = r.khbianhao) AS czkh, "
                          "r.xsjg, r.sxrq, r.kb, r.pjfy, r.wxfy, r.zjje, r.xhrq, r.gzyy, r.chuli, r.bz, "
                          "r.xsbh, r.sjbh, r.khbianhao, r.wxr, "
                          "(SELECT mingcheng FROM yewuyuan y WHERE y.bianhao = r.wxr) AS czywy, r.ck, "
                          "(SELECT mingcheng FROM ck c WHERE c.bianhao = r.ck) AS czckmc, r.sfxs, r.sfqz, "
                          "r.qzrq, r.zhekou, r.yfjine, r.sfjine, r.qkjine, r.jbr")
        .arg(name, good.arg(QStringLiteral("guige")), good.arg(QStringLiteral("xinghao")),
             good.arg(QStringLiteral("yanse")));
}

// The alias r is fixed, because columns() and the conditions refer to it.
QString from(RepairKind kind) { return QStringLiteral(" FROM ") + Repairs::of(kind).document().headerTable + QStringLiteral(" r"); }

DocumentQuery::Select inState(RepairKind kind, const QString& state)
{
    return {QStringLiteral("SELECT ") + columns(kind) + from(kind) + QStringLiteral(" WHERE r.kb = ? ORDER BY r.rowid"),
            {state}};
}
}

// A repair counts as pending, repaired or collected by the text in kb; these values must match the
// stored ones exactly.
DocumentQuery::Select pending(RepairKind kind) { return inState(kind, QStringLiteral("送修")); }
DocumentQuery::Select repaired(RepairKind kind) { return inState(kind, QStringLiteral("修好")); }

DocumentQuery::Select repair(RepairKind kind, const QString& number)
{
    return {QStringLiteral("SELECT ") + columns(kind) + from(kind) + QStringLiteral(" WHERE r.bianhao = ?"), {number}};
}

DocumentQuery::Select parts(const QString& number)
{
    // Takes no kind, since both kinds keep their parts in spwxc. The LEFT JOIN keeps a part whose
    // product is no longer found, which matters for the printed note.
    return {QStringLiteral("SELECT c.rowid AS lineid, c.bianhao, c.spbianhao, p.mingcheng AS spmingcheng, "
                           "p.guige AS spguige, p.xinghao AS spxinghao, p.yanse AS spyanse, p.tiaoxingma AS sptiaoma, "
                           "c.danjia, c.zhekou, c.shuliang, c.xjjine, c.ckbianhao, "
                           "(SELECT mingcheng FROM ck k WHERE k.bianhao = c.ckbianhao) AS czck, c.sfjkc "
                           "FROM spwxc c LEFT JOIN sp p ON p.bianhao = c.spbianhao WHERE c.bianhao = ? ORDER BY c.rowid"),
            {number}};
}

DocumentQuery::Select collected(RepairKind kind, const Filter& f)
{
    QString where;
    QVariantList binds;
    // A serial replaces both the state and the period condition, so it finds the unit's repairs in
    // any state and from any date. Without one, only collected repairs are listed.
    if (f.serial) {
        where = QStringLiteral("r.sjch = ?");
        binds << f.serial->trimmed();
    } else {
        where = QStringLiteral("r.kb = '取走'");
        if (f.period) {
            where += QStringLiteral(" AND r.qzrq >= ? AND r.qzrq < ?");
            // Appended together with their two placeholders. A period and a customer give three
            // binds: from, toExclusive, customer code.
            binds << f.period->from << f.period->toExclusive;
        }
    }
    // The customer and the salesperson narrow both searches, by serial and by period; an empty
    // code means no restriction.
    if (!f.customerCode.isEmpty()) {
        where += QStringLiteral(" AND r.khbianhao = ?");
        binds << f.customerCode;
    }
    if (!f.salespersonCode.isEmpty()) {
        where += QStringLiteral(" AND r.wxr = ?");
        binds << f.salespersonCode;
    }
    // The latest collection comes first, and rowid settles the order within equal dates.
    return {QStringLiteral("SELECT ") + columns(kind) + from(kind) + QStringLiteral(" WHERE ") + where
                + QStringLiteral(" ORDER BY r.qzrq DESC, r.rowid DESC"),
            binds};
}

namespace {
// Both notes are built from the same two queries; they differ in the dataset names, which a report
// refers to, so the names have to agree with the template printed.
ReportPayload note(RepairKind kind, const QString& number, const QString& header, const QString& lines)
{
    const DocumentQuery::Select h = repair(kind, number), l = parts(number);
    ReportPayload p;
    // The header comes first, its parts second, both selected by the same repair number.
    p.datasets << queryDataset(header, h.sql, h.binds) << queryDataset(lines, l.sql, l.binds);
    p.variables = shopReportVariables();
    return p;
}
}

ReportPayload recordNote(RepairKind kind, const QString& number)
{
    return note(kind, number, QStringLiteral("frxDBDatasetz"), QStringLiteral("frxDBDatasetc"));
}

ReportPayload collectNote(RepairKind kind, const QString& number)
{
    return note(kind, number, QStringLiteral("frxDBDatasetxh"), QStringLiteral("frxDBDatasetxhc"));
}
}
