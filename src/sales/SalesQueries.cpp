#include "SalesQueries.h"

#include "core/AppError.h"
#include "core/Sql.h"
#include "core/Tdm.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace SalesQueries {
namespace {

const QString HeaderSelect = QStringLiteral(
    "SELECT z.fdbianhao, z.liushuihao, z.zddanjuhao, z.riqi, z.khbianhao, z.ckbianhao, z.jbywybianhao, "
    "z.zjine, z.zhekou, z.yfjine, z.sfjine, z.qkjine, z.zshuliang, z.qita, z.beizhu, z.gscc, z.chae, "
    "z.zdyouhui, kh.mingcheng AS czkh, ck.mingcheng AS czck, y.mingcheng AS czywy, z.sfpf, z.jifen, "
    "z.djzhuangtai, z.sfshangchuan "
    "FROM yewuzhu z LEFT JOIN khinfo kh ON kh.bianhao = z.khbianhao "
    "LEFT JOIN ck ON ck.bianhao = z.ckbianhao LEFT JOIN yewuyuan y ON y.bianhao = z.jbywybianhao");
}

Select listSales(const ListFilter& filter) { return filtered(HeaderSelect, filter); }

Select filtered(const QString& headerSelect, const ListFilter& filter)
{
    Select s;
    QStringList where;
    if (!filter.allDates) {
        where << QStringLiteral("z.riqi >= ?") << QStringLiteral("z.riqi < ?");
        s.binds << filter.period.from << filter.period.toExclusive;
        if (!filter.customerCode.isEmpty()) {
            where << QStringLiteral("z.khbianhao = ?");
            s.binds << filter.customerCode;
        }
        if (!filter.warehouseCode.isEmpty()) {
            where << QStringLiteral("z.ckbianhao = ?");
            s.binds << filter.warehouseCode;
        }
    }
    s.sql = headerSelect;
    if (!where.isEmpty())
        s.sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    s.sql += QStringLiteral(" ORDER BY z.riqi DESC, z.liushuihao DESC");
    return s;
}

Sale loadSale(const QString& number)
{
    return loadDocument(HeaderSelect,
        QStringLiteral(
            "SELECT c.liushuihao, c.spbianhao, c.ckbianhao, c.danjia, c.xjjine, c.avgprice, c.ywybianhao, "
            "c.khbianhao, c.sfpf, p.mingcheng AS spmingcheng, p.guige AS spguige, p.xinghao AS spxinghao, "
            "p.yanse AS spyanse, p.tiaoxingma AS sptiaoma, p.danwei AS spdanwei, p.zbianhao AS zbianhao, c.ch1, "
            "c.xh, c.shuliang, c.zhekou, c.xsrq, c.zdyms "
            "FROM yewuc c LEFT JOIN sp p ON p.bianhao = c.spbianhao WHERE c.liushuihao = ? ORDER BY c.rowid"),
        number);
}

Document loadDocument(const QString& headerSelect, const QString& linesSelect, const QString& number)
{
    Document sale;
    const QSqlDatabase db = dm().db();
    QSqlQuery q = Sql::query(db, headerSelect + QStringLiteral(" WHERE z.liushuihao = ?"), {number});
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        sale.headerFields << rec.fieldName(i);
    if (q.next()) {
        sale.found = true;
        for (int i = 0; i < rec.count(); ++i)
            sale.header.insert(rec.fieldName(i), q.value(i));
    }
    q.finish();
    if (sale.found) {
        QSqlQuery a = Sql::query(db, QStringLiteral("SELECT leixing, kahao FROM gscc WHERE bianhao = ?"),
                                 {sale.header.value(QStringLiteral("gscc"))});
        if (a.next())
            sale.accountText = a.value(0).toString() + a.value(1).toString();
    }
    sale.lines.sql = linesSelect;
    sale.lines.binds = {number};
    return sale;
}

void updateSaleRemark(const QString& number, const QString& text)
{
    const int n = Sql::exec(dm().db(), QStringLiteral("UPDATE yewuzhu SET beizhu = ? WHERE liushuihao = ?"),
                            {text, number});
    if (n == 0)
        throw AppError(QStringLiteral("单据%1不存在").arg(number));
}
}
