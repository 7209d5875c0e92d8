#include "PurchaseQueries.h"

#include "core/Sql.h"
#include "core/Tdm.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace PurchaseQueries {
namespace {

const QString HeaderSelect = QStringLiteral(
    "SELECT j.fdbianhao, j.liushuihao, j.zddanjuhao, j.riqi, j.khbianhao, j.ckbianhao, j.jbywybianhao, "
    "j.zshuliang, j.zjine, j.zhekou, j.yfjine, j.sfjine, j.qkjine, j.zdyouhui, j.chae, j.gscc, j.qita, "
    "j.beizhu, g.mingcheng AS czkh, ck.mingcheng AS czck, y.mingcheng AS czywy, "
    "a.leixing AS czzh1, a.kahao AS czzh2 "
    "FROM jh j LEFT JOIN gy g ON g.bianhao = j.khbianhao LEFT JOIN ck ON ck.bianhao = j.ckbianhao "
    "LEFT JOIN yewuyuan y ON y.bianhao = j.jbywybianhao LEFT JOIN gscc a ON a.bianhao = j.gscc");
}

Select listPurchases(const ListFilter& filter)
{
    Select s;
    QStringList where;
    if (!filter.allDates) {
        where << QStringLiteral("j.riqi >= ?") << QStringLiteral("j.riqi < ?");
        s.binds << filter.period.from << filter.period.toExclusive;
        if (!filter.supplierCode.isEmpty()) {
            where << QStringLiteral("j.khbianhao = ?");
            s.binds << filter.supplierCode;
        }
        if (!filter.warehouseCode.isEmpty()) {
            where << QStringLiteral("j.ckbianhao = ?");
            s.binds << filter.warehouseCode;
        }
    }
    s.sql = HeaderSelect;
    if (!where.isEmpty())
        s.sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    s.sql += QStringLiteral(" ORDER BY j.riqi DESC, j.liushuihao DESC");
    return s;
}

Purchase loadPurchase(const QString& number)
{
    Purchase p;
    QSqlQuery q = Sql::query(dm().db(), HeaderSelect + QStringLiteral(" WHERE j.liushuihao = ?"), {number});
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        p.headerFields << rec.fieldName(i);
    if (q.next()) {
        p.found = true;
        for (int i = 0; i < rec.count(); ++i)
            p.header.insert(rec.fieldName(i), q.value(i));
        p.accountText = p.header.value(QStringLiteral("czzh1")).toString() + p.header.value(QStringLiteral("czzh2")).toString();
    }
    p.lines.sql = QStringLiteral(
        "SELECT c.liushuihao, c.spbianhao, c.ckbianhao, c.jinjia, c.zhekou, c.shuliang, c.xjjine, c.ywybianhao, "
        "c.khbianhao, c.jhrq, c.ch1, c.xh, p.mingcheng AS spmingcheng, p.guige AS spguige, p.yanse AS spyanse, "
        "p.xinghao AS spxinghao, p.tiaoxingma AS sptiaoma, p.danwei AS spdanwei, p.zbianhao AS zbianhao "
        "FROM jhc c LEFT JOIN sp p ON p.bianhao = c.spbianhao WHERE c.liushuihao = ? ORDER BY c.rowid");
    p.lines.binds = {number};
    return p;
}
}
