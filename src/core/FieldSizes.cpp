#include "FieldSizes.h"

#include "AppError.h"

#include <QHash>

namespace FieldSizes {
namespace {
struct Sized {
    const char* table;
    int size;
    const char* columns;   // separated by blanks
};

// Every text column with a size, by table.
const Sized kSized[] = {
    {"Pos_Setting", 50, "CataType Title Field"},
    {"cfptsp", 50, "spbianhao sp"},
    {"ck", 50, "bianhao zbianhao mingcheng pinyin lianxiren dianhua shouji dizhi sfmr"},
    {"dbsp", 50, "sp spbianhao kbchangku"},
    {"diaoboc", 50, "liushuihao spbianhao ckbianhao0 ckbianhao1 ywybianhao"},
    {"diaoboz", 50, "liushuihao zddanjuhao jbywybianhao beizhu ckbianhao0 ckbianhao1"},
    {"fd", 50, "bianhao zbianhao mingcheng pinyin lianxiren dianhua shouji dizhi"},
    {"floor", 50, "spbianhao guige mj ckbianhao"},
    {"gscc", 50, "bianhao leixing kahao sfmr"},
    {"gsccmx", 50, "kahao mx ywybianhao khmc gl lsh khbianhao"},
    {"gsqtsr", 50, "srxm gsmc ywybh gscc"},
    {"gsqtzc", 50, "zcxm gsmc ywybh gscc"},
    {"gsth", 50, "fdbianhao liushuihao zddanjuhao khbianhao ckbianhao jbywybianhao beizhu gscc chae"},
    {"gsthc", 50, "liushuihao spbianhao ckbianhao ywybianhao khbianhao xh"},
    {"gsydc", 50, "liushuihao spbianhao khbianhao"},
    {"gsydjh", 50, "fdbianhao liushuihao zddanjuhao khbianhao sfdh"},
    {"gy", 50, "bianhao zbianhao mingcheng pinyin xingbie nianling dianhua shouji dizhi qq Email jbywyxm sfmr"},
    {"gyhk", 50, "khbianhao ywy leixing caozuo beizhu"},
    {"jfmx", 50, "khbianhao ywybianhao zj djh"},
    {"jfmx", 200, "shiyou bz"},
    {"jh", 50, "fdbianhao liushuihao zddanjuhao khbianhao ckbianhao jbywybianhao chae gscc"},
    {"jh", 200, "beizhu"},
    {"jhc", 50, "liushuihao spbianhao ckbianhao ywybianhao khbianhao xh"},
    {"jiehuo", 50, "khbianhao spbianhao"},
    {"kc", 50, "spbianhao ckbianhao"},
    {"kcpd", 50, "ckbianhao spbianhao ywy"},
    {"khhk", 50, "khbianhao ywy leixing caozuo beizhu"},
    {"khinfo", 50, "bianhao zbianhao mingcheng pinyin zhulxr shouji youxiang xingbie zhengjianlx nianling zhengjianhao shuihao kaihuhang yinyangzh kehuly kehulx zhuangtai fongxuleixing qq jbywyxm"},
    {"khinfo", 200, "dianhua qtlxfs zhuying xuqiu qitams"},
    {"khinfo", 240, "dizhi"},
    {"khjiehuo", 50, "khbianhao ckbianhao spbianhao bianhao zbianhao ywybianhao bz jh wc"},
    {"khjiehuo", 200, "ch1"},
    {"khyd", 50, "fdbianhao liushuihao zddanjuhao khbianhao sfdh"},
    {"khydc", 50, "liushuihao spbianhao khbianhao"},
    {"myole", 50, "spid tpgs pic"},
    {"ohterhytixing", 50, "hymc hycard qtriqi"},
    {"ohterhytixing", 200, "content"},
    {"sp", 50, "bianhao zbianhao mingcheng pinyin danwei xinghao guige leixing spfl tiaoxingma scchangjia candi sfjkc yanse sfkb mc sfts cfptsp"},
    {"sp", 200, "miaoshu"},
    {"spfl", 50, "keyid parentid CataName"},
    {"spwx", 50, "bianhao sjch sjbh xsbh khbianhao sfxs kb sfqz gzyy chuli bz wxr ck jbr"},
    {"spwxc", 50, "bianhao spbianhao ckbianhao ywybianhao khbianhao sfsh sfjkc"},
    {"tceshi", 50, "t"},
    {"temp", 50, "liushuihao spbianhao ckbianhao ywybianhao khbianhao"},
    {"temp_baobiao", 50, "cpbh"},
    {"tempjh", 50, "liushuihao spbianhao ckbianhao ywybianhao khbianhao"},
    {"thc", 50, "liushuihao spbianhao ckbianhao ywybianhao khbianhao sfpf"},
    {"warning", 50, "商品编号"},
    {"wlspwx", 50, "bianhao sjch sjbh xsbh khbianhao sfxs kb sfqz gzyy chuli bz wxr ck jbr"},
    {"wxsp", 50, "bianhao spch zbianhao mingcheng pinyin guige xinghao danwei yanse sxlxr lxfs bz orther1 orther2 orther3 orther4"},
    {"yewuc", 50, "liushuihao spbianhao ckbianhao ywybianhao khbianhao sfpf xh"},
    {"yewuzhu", 50, "fdbianhao liushuihao zddanjuhao khbianhao ckbianhao jbywybianhao beizhu gscc chae sfpf"},
    {"yewuzhu", 200, "sfshangchuan"},
};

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

QString key(const QString& table, const QString& column)
{
    return table.toLower() + QLatin1Char('.') + column.toLower();
}

const QHash<QString, int>& sizes()
{
    static const QHash<QString, int> map = [] {
        QHash<QString, int> m;
        for (const Sized& s : kSized)
            for (const QString& c : QString::fromLatin1(s.columns).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                m.insert(key(QString::fromLatin1(s.table), c), s.size);
        return m;
    }();
    return map;
}
} // namespace

int maxLength(const QString& table, const QString& column)
{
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
    if (size <= 0 || value.typeId() != QMetaType::QString || value.toString().size() <= size)
        return {};
    const QString word = given.isEmpty() ? caption(column) : given;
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
