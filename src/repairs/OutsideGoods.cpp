/*
 * Keeps the wxsp register of outside goods: adds, changes, deletes, loads and lists them. Writes
 * share one column mapping, and each runs in its own transaction that is committed as its last
 * step; an exception leaves the function before the commit. The good's code is made here on adding
 * and is the key for all later calls.
 */
#include "OutsideGoods.h"

#include "core/AppError.h"
#include "documents/DocumentPosting.h"
#include "core/FieldSizes.h"
#include "core/Numbers.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"

#include <QSqlQuery>

namespace OutsideGoods {
namespace {
QSqlDatabase db() { return dm().db(); }

// Leaves out the code and the two customer columns, because add() always writes them while
// modify() never changes the code and changes the customer on request.
DocumentPosting::Row columnsOf(const Good& g)
{
    return {{QStringLiteral("spch"), g.serial.trimmed()},
            {QStringLiteral("zbianhao"), g.ownCode},
            {QStringLiteral("mingcheng"), g.name},
            {QStringLiteral("pinyin"), g.pinyin},
            {QStringLiteral("bxsj"), g.warranty},
            {QStringLiteral("djrq"), DateUtil::toDb(g.date)},
            {QStringLiteral("guige"), g.spec},
            {QStringLiteral("xinghao"), g.model},
            {QStringLiteral("danwei"), g.unit},
            {QStringLiteral("yanse"), g.colour},
            {QStringLiteral("bz"), g.remark}};
}
}

QString add(const Good& g)
{
    // Done before the transaction opens and a number is drawn, so an oversized value uses up no
    // code.
    FieldSizes::checkRow(QStringLiteral("wxsp"), columnsOf(g));
    Transaction t(db());
    const QString code = dm().CurrentBranchCode + NextRecordCode(QStringLiteral("WLSP"));
    DocumentPosting::Row row = columnsOf(g);
    row.prepend({QStringLiteral("bianhao"), code});
    row << std::pair{QStringLiteral("sxlxr"), QVariant(g.customerCode)}
        << std::pair{QStringLiteral("lxfs"), QVariant(g.customerName)};
    DocumentPosting::insert(QStringLiteral("wxsp"), row);
    t.commit();
    return code;
}

void modify(const QString& code, const Good& g, bool customerChosen)
{
    DocumentPosting::Row row = columnsOf(g);
    // Otherwise both customer columns stay out of the UPDATE and keep their stored values,
    // whatever the passed good holds.
    if (customerChosen)
        row << std::pair{QStringLiteral("sxlxr"), QVariant(g.customerCode)}
            << std::pair{QStringLiteral("lxfs"), QVariant(g.customerName)};
    FieldSizes::checkRow(QStringLiteral("wxsp"), row);
    QStringList sets;
    QVariantList binds;
    // Column names and values are collected in the same order, since the placeholders are
    // positional; the code goes last, for the WHERE clause.
    for (const auto& [column, value] : row) {
        sets << column + QStringLiteral(" = ?");
        binds << value;
    }
    binds << code;
    Transaction t(db());
    // Any count but one means that the good is gone, for instance deleted while it was being
    // edited. The exception skips the commit.
    if (Sql::exec(db(), QStringLiteral("UPDATE wxsp SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE bianhao = ?"),
                  binds) != 1)
        throw AppError(QStringLiteral("此商品已不存在"));
    t.commit();
}

void remove(const QString& code)
{
    Transaction t(db());
    // The test shares the transaction with the DELETE. A repair that names the good in xsbh would
    // otherwise lose its goods data.
    if (Sql::exists(db(), QStringLiteral("SELECT 1 FROM wlspwx WHERE xsbh = ?"), {code}))
        throw AppError(QStringLiteral("此商品有相关连接，不能删除"));
    // The row count is not looked at, so deleting an unknown code ends without an error.
    Sql::exec(db(), QStringLiteral("DELETE FROM wxsp WHERE bianhao = ?"), {code});
    t.commit();
}

std::optional<Good> load(const QString& code)
{
    QSqlQuery q = Sql::query(db(),
        QStringLiteral("SELECT spch, zbianhao, mingcheng, pinyin, bxsj, djrq, guige, xinghao, danwei, yanse, sxlxr, "
                       "lxfs, bz FROM wxsp WHERE bianhao = ?"),
        {code});
    if (!q.next())
        return std::nullopt;
    Good g;
    // Values are read by position: the indexes follow the column order of the SELECT above and
    // must change with it.
    g.serial = q.value(0).toString();
    g.ownCode = q.value(1).toString();
    g.name = q.value(2).toString();
    g.pinyin = q.value(3).toString();
    g.warranty = q.value(4).toDouble();
    // The first ten characters drop a time part: "2024-03-05 10:20:00" gives 5 March 2024. Text in
    // another form gives an invalid date.
    g.date = QDate::fromString(q.value(5).toString().left(10), QStringLiteral("yyyy-MM-dd"));
    g.spec = q.value(6).toString();
    g.model = q.value(7).toString();
    g.unit = q.value(8).toString();
    g.colour = q.value(9).toString();
    g.customerCode = q.value(10).toString();
    g.customerName = q.value(11).toString();
    g.remark = q.value(12).toString();
    return g;
}

DocumentQuery::Select list(const std::optional<DateUtil::Range>& period)
{
    // The sub-select gives the customer's present name and NULL when no customer matches, while
    // lxfs carries the name stored with the good.
    const QString sql = QStringLiteral(
        "SELECT g.bianhao, g.spch, g.zbianhao, g.mingcheng, g.pinyin, g.bxsj, g.djrq, g.guige, g.xinghao, g.danwei, "
        "g.yanse, (SELECT mingcheng FROM khinfo k WHERE k.bianhao = g.sxlxr) AS czkh, g.bz, g.sxlxr, g.lxfs "
        "FROM wxsp g");
    if (!period)
        return {sql + QStringLiteral(" ORDER BY g.rowid"), {}};
    // The upper bound is exclusive, so times during the last day still count: for March it is 1
    // April.
    return {sql + QStringLiteral(" WHERE g.djrq >= ? AND g.djrq < ? ORDER BY g.rowid"),
            {period->from, period->toExclusive}};
}
}
