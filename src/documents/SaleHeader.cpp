/*
 * Turns a sale's header into the column and value pairs of its stored row. Money goes through toDb
 * and the date through DateUtil, while figures without a value become NULL.
 */
#include "SaleHeader.h"

#include "core/DateUtil.h"

namespace {
template <class T>
QVariant nullable(const std::optional<T>& v)
{
    // A default-constructed QVariant is bound as SQL NULL, so points that were never set stay
    // apart from points of 0, which are stored as 0. discountAmount does the same by hand in row()
    // because it must pass through toDb first.
    return v ? QVariant::fromValue(*v) : QVariant();
}
}

DocumentPosting::Row SaleHeader::row() const
{
    return {
        {QStringLiteral("fdbianhao"), branchCode},
        {QStringLiteral("liushuihao"), number},
        {QStringLiteral("zddanjuhao"), paperNumber},
        {QStringLiteral("riqi"), DateUtil::toDb(date)},
        {QStringLiteral("khbianhao"), customerCode},
        {QStringLiteral("ckbianhao"), warehouseCode},
        {QStringLiteral("jbywybianhao"), salespersonCode},
        {QStringLiteral("zjine"), total.toDb()},
        {QStringLiteral("zhekou"), discount},
        {QStringLiteral("yfjine"), due.toDb()},
        {QStringLiteral("sfjine"), paid.toDb()},
        {QStringLiteral("qkjine"), arrears.toDb()},
        {QStringLiteral("zshuliang"), quantity},
        {QStringLiteral("qita"), otherCharges.toDb()},
        {QStringLiteral("beizhu"), remark},
        {QStringLiteral("gscc"), accountCode},
        {QStringLiteral("zdyouhui"), discountAmount ? discountAmount->toDb() : QVariant()},
        {QStringLiteral("chae"), nullable(differenceWord)},
        {QStringLiteral("sfpf"), saleMode},
        {QStringLiteral("jifen"), nullable(points)},
        {QStringLiteral("djzhuangtai"), open.toDb()},
        {QStringLiteral("sfshangchuan"), QString()},
        {QStringLiteral("yddh"), orderNumber},
    };
}
