#include "SupplierReturnQueries.h"

#include "core/Sql.h"
#include "core/Tdm.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace SupplierReturnQueries {
namespace {

const QString HeaderSelect = QStringLiteral(
    "SELECT z.fdbianhao, z.liushuihao, z.zddanjuhao, z.riqi, z.khbianhao, z.ckbianhao, z.jbywybianhao, "
    "z.zjine, z.zhekou, z.yfjine, z.sfjine, z.qkjine, z.zshuliang, z.qita, z.beizhu, z.gscc, z.chae, "
    "z.zdyouhui, g.mingcheng AS czkh, ck.mingcheng AS czck, y.mingcheng AS czywy "
    "FROM gsth z LEFT JOIN gy g ON g.bianhao = z.khbianhao "
    "LEFT JOIN ck ON ck.bianhao = z.ckbianhao LEFT JOIN yewuyuan y ON y.bianhao = z.jbywybianhao");

const QString LinesSelect = QStringLiteral(
    "SELECT c.liushuihao, c.spbianhao, c.ckbianhao, c.danjia, c.zhekou, c.shuliang, c.xjjine, c.avgprice, "
    "c.ywybianhao, c.khbianhao, c.ch1, c.rq, p.mingcheng AS spmingcheng, p.guige AS spguige, "
    "p.xinghao AS spxinghao, p.yanse AS spyanse, p.tiaoxingma AS sptiaoma, p.danwei AS spdanwei, "
    "p.zbianhao AS zbianhao "
    "FROM gsthc c LEFT JOIN sp p ON p.bianhao = c.spbianhao WHERE c.liushuihao = ? ORDER BY c.rowid");

// The rows of a statement as a report dataset.
ReportDataset datasetOf(const QString& name, const QString& sql, const QVariantList& binds)
{
    ReportDataset set{name, {}, {}};
    QSqlQuery q = Sql::query(dm().db(), sql, binds);
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        set.fields << rec.fieldName(i);
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < rec.count(); ++i)
            row << q.value(i);
        set.rows << row;
    }
    return set;
}
}

Select listReturns(const ListFilter& filter)
{
    Select s;
    QStringList where;
    if (!filter.allDates) {
        where << QStringLiteral("z.riqi >= ?") << QStringLiteral("z.riqi < ?");
        s.binds << filter.period.from << filter.period.toExclusive;
        if (!filter.supplierCode.isEmpty()) {
            where << QStringLiteral("z.khbianhao = ?");
            s.binds << filter.supplierCode;
        }
        if (!filter.warehouseCode.isEmpty()) {
            where << QStringLiteral("z.ckbianhao = ?");
            s.binds << filter.warehouseCode;
        }
    }
    s.sql = HeaderSelect;
    if (!where.isEmpty())
        s.sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    s.sql += QStringLiteral(" ORDER BY z.riqi DESC, z.liushuihao DESC");
    return s;
}

StoredReturn loadReturn(const QString& number)
{
    StoredReturn r;
    const QSqlDatabase db = dm().db();
    QSqlQuery q = Sql::query(db, HeaderSelect + QStringLiteral(" WHERE z.liushuihao = ?"), {number});
    const QSqlRecord rec = q.record();
    if (q.next()) {
        r.found = true;
        for (int i = 0; i < rec.count(); ++i)
            r.header.insert(rec.fieldName(i), q.value(i));
    }
    q.finish();
    if (r.found) {
        QSqlQuery a = Sql::query(db, QStringLiteral("SELECT leixing, kahao FROM gscc WHERE bianhao = ?"),
                                 {r.header.value(QStringLiteral("gscc"))});
        if (a.next())
            r.accountText = a.value(0).toString() + a.value(1).toString();
    }
    r.lines = {LinesSelect, {number}};
    return r;
}

ReportPayload returnNote(const QString& number)
{
    ReportPayload p;
    p.datasets << datasetOf(ReportNames::Header, HeaderSelect + QStringLiteral(" WHERE z.liushuihao = ?"), {number})
               << datasetOf(ReportNames::Lines, LinesSelect, {number});
    const ReportDataset& head = p.datasets.first();
    Money paid, due;
    if (!head.rows.isEmpty()) {
        paid = Money::fromVariant(head.rows.first().value(head.fieldIndex(QStringLiteral("sfjine"))));
        due = Money::fromVariant(head.rows.first().value(head.fieldIndex(QStringLiteral("yfjine"))));
    }
    p.variables = documentReportVariables(paid, due);
    return p;
}
}
