/*
 * Decides whether a typed text fits its column and words the refusal when it does not. The sizes
 * come from the schema's tables and go into one hash on first use. refusal makes the decision, and
 * check and checkRow turn its text into an AppError. An empty string means "fits" throughout, so
 * callers test the text and need no separate flag.
 */
#include "FieldSizes.h"

#include "AppError.h"
#include "Schema.h"

#include <QHash>

namespace FieldSizes {
namespace {
// The usual words for the columns users type into.
const std::pair<const char*, const char*> kCaptions[] = {
    {"beizhu", "备注"},     {"bz", "备注"},         {"gzyy", "故障原因"},   {"chuli", "处理办法"},
    {"mingcheng", "名称"},  {"guige", "规格"},      {"xinghao", "型号"},    {"yanse", "颜色"},
    {"danwei", "单位"},     {"dizhi", "地址"},      {"dianhua", "电话"},    {"shouji", "手机"},
    {"lianxiren", "联系人"}, {"zddanjuhao", "自编号"}, {"zbianhao", "自编号"}, {"srxm", "收入项目"},
    {"zcxm", "支出项目"},   {"gsmc", "公司名称"},   {"sxlxr", "送修联系人"}, {"lxfs", "联系方式"},
    {"miaoshu", "描述"},    {"tiaoxingma", "条形码"}, {"sjch", "串号"},      {"spch", "串号"},
    {"kahao", "卡号"},      {"leixing", "类型"},    {"email", "电子邮件"},  {"qq", "QQ"},
    {"zhuying", "主营"},    {"xuqiu", "需求"},      {"qitams", "其它描述"}, {"qtlxfs", "其它联系方式"},
    {"chuanzhen", "传真"},  {"youbian", "邮编"},    {"wangzhi", "网址"},    {"shiyou", "事由"},
};

// Both names are lowered, so the map is filled and asked with one spelling: "SP" and "BeiZhu" give
// "sp.beizhu".
QString key(const QString& table, const QString& column)
{
    return table.toLower() + QLatin1Char('.') + column.toLower();
}

// The sizes the table definitions give their columns, looked up once.
const QHash<QString, int>& sizes()
{
    // Built by the first caller and constant from then on; the language runs this initialiser once
    // even when several threads arrive together.
    static const QHash<QString, int> map = [] {
        QHash<QString, int> m;
        for (const Schema::Table& t : Schema::tables())
            for (const Schema::Column& c : t.columns)
                if (c.size > 0)
                    m.insert(key(t.name, c.name), c.size);
        return m;
    }();
    return map;
}
} // namespace

int maxLength(const QString& table, const QString& column)
{
    // An unknown table or column also gives 0 and so counts as having no limit.
    return sizes().value(key(table, column), 0);
}

QString caption(const QString& column)
{
    for (const auto& [c, word] : kCaptions)
        if (column.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(word);
    return {};
}

QString refusal(const QString& table, const QString& column, const QVariant& value, const QString& given)
{
    const int size = maxLength(table, column);
    // Only strings are measured; numbers, dates and nulls of other types pass. The length counts
    // UTF-16 units: with size 20, 20 units pass and 21 are refused.
    if (size <= 0 || value.typeId() != QMetaType::QString || value.toString().size() <= size)
        return {};
    const QString word = given.isEmpty() ? caption(column) : given;
    // The number is filled in before the parts are joined, so a percent sign in the caption stays
    // as it is.
    return (word.isEmpty() ? QStringLiteral("输入的文字") : word) + QStringLiteral("不能超过%1个字符").arg(size);
}

void check(const QString& table, const QString& column, const QVariant& value, const QString& given)
{
    const QString text = refusal(table, column, value, given);
    if (!text.isEmpty())
        throw AppError(text);
}

QString rowRefusal(const QString& table, const QList<std::pair<QString, QVariant>>& row)
{
    // Stops at the first value that is too long, in the order of the row, and names it by its
    // usual word.
    for (const auto& [column, value] : row)
        if (QString text = refusal(table, column, value); !text.isEmpty())
            return text;
    return {};
}

void checkRow(const QString& table, const QList<std::pair<QString, QVariant>>& row)
{
    const QString text = rowRefusal(table, row);
    if (!text.isEmpty())
        throw AppError(text);
}
}
