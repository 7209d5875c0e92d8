/*
 * Supplies the captions of fields, labels and columns, which an installation can reword in its
 * settings. Reading looks up a section and key and falls back to the built-in text; store writes
 * to the same settings, so a later read finds the new wording. The second half is a fixed table of
 * master-data areas that ties each settings section to its forms and to the fields whose captions
 * can be changed. Callers search that table by section or by form name.
 */
#include "FieldCaptions.h"

#include "TdmLookups.h"
#include "platform/IniFile.h"

namespace FieldCaptions {
namespace {
IniFile& settings() { return dm().settings(); }

QString readOr(const IniFile& ini, const QString& section, const QString& key, const QString& def)
{
    // The test is whether the key exists, not whether its text is empty, so a caption that was
    // deliberately blanked is not replaced by the default.
    return ini.valueExists(section, key) ? ini.readString(section, key) : def;
}
}

QString columnTitle(const IniFile& ini, const QString& section, const QString& field)
{
    // The field name serves as both key and default, so a column without a setting shows its raw
    // field name.
    return readOr(ini, section, field, field);
}

QString caption(const IniFile& ini, const QString& section, const QString& key, const QString& builtIn)
{
    return readOr(ini, section, key, builtIn);
}

QString columnTitle(const QString& section, const QString& field)
{
    return columnTitle(settings(), section, field);
}

QString labelCaption(const QString& section, const QString& labelName, const QString& designed)
{
    // The key is the label's name without "Rz": "Rzmingcheng" reads the key "mingcheng". The
    // prefix is case-sensitive, and a bare "Rz" would leave an empty key, so both other cases keep
    // the designed text.
    if (!labelName.startsWith(QLatin1String("Rz")) || labelName.size() <= 2)
        return designed;
    return readOr(settings(), section, labelName.mid(2), designed);
}

QString caption(const QString& section, const QString& key, const QString& builtIn)
{
    return caption(settings(), section, key, builtIn);
}

QString serialWord()
{
    return caption(QStringLiteral("chother"), QStringLiteral("ch1"), QStringLiteral("串号"));
}

QString stored(const QString& section, const QString& key)
{
    // Read without readOr, so no built-in wording is put in for a key that is missing.
    return settings().readString(section, key);
}

bool store(const QString& section, const QString& key, const QString& text)
{
    // The key must be the one the readers use: text stored under "sp" and "mingcheng" is what
    // labelCaption returns for the label "Rzmingcheng" in section "sp".
    return settings().writeString(section, key, text);
}

namespace {
// For the usual field, whose edit and label share one key. The texts are decoded as UTF-8, so the
// Chinese literals depend on this source being saved in that encoding.
Field f(const char* key, const char* designed)
{
    return {QString::fromUtf8(key), QString::fromUtf8(key), QString::fromUtf8(designed)};
}
// For a field whose label reads another key than its edit: f("ywyxm", "jbywyxm", ...) keeps the
// two apart.
Field f(const char* editKey, const char* labelKey, const char* designed)
{
    return {QString::fromUtf8(editKey), QString::fromUtf8(labelKey), QString::fromUtf8(designed)};
}
Area area(const char* section, const char* form, const char* title, const char* list, QList<Field> fields)
{
    return {QString::fromUtf8(section), QString::fromUtf8(form), QString::fromUtf8(title),
            QString::fromUtf8(list), std::move(fields)};
}

// Each entry gives the settings section, the edit form, the title, the list form and then the
// fields. Sections and keys are the names under which installations have their wording stored, so
// renaming one here cuts it off from that wording.
QList<Area> buildAreas()
{
    QList<Area> a;
    a << area("sp", "spzd_caozuo_frm", "商品字段修改", "sp_jiben_frm",
              {f("tiaoxingma", "条形码："), f("mingcheng", "名称："), f("pinyin", "拼音："),
               f("xinghao", "型号："), f("guige", "规格："), f("avgPrice", "移动平均价："),
               f("jinjia", "进价："), f("lsjia", "零售价："), f("pfjia", "批发价："), f("danwei", "单位："),
               f("leixing", "类型："), f("xianxian", "库存下线："), f("shangxian", "库存上线："),
               f("ygtc", "员工提成点数："), f("miaoshu", "描述："), f("jifen", "客户积分："),
               f("scchangjia", "厂家："), f("candi", "产地："), f("sfjkc", "是否计库存：")});
    a << area("ck", "ckzd_caozuo_frm", "仓库字段修改", "ck_jiben_frm",
              {f("mingcheng", "仓库名称："), f("pinyin", "拼音："), f("zbianhao", "自编号："),
               f("lianxiren", "联系人："), f("dianhua", "电话："), f("shouji", "手机："), f("dizhi", "地址：")});
    a << area("gscc", "gscczd_caozuo_frm", "公司资金账号字段修改", "gscc_jiben_frm",
              {f("kahao", "卡号："), f("jine", "金额："), f("leixing", "类型："), f("sfmr", "是否默认："),
               // the date label keeps its designer name, so it reads the key "Label1"
               f("jdrq", "Label1", "建档日期：")});
    a << area("ghshang", "ghszd_caozuo_frm", "供货商显示字段修改", "ghs_jiben_frm",
              {f("mingcheng", "姓名："), f("pinyin", "拼音："), f("dianhua", "电话："), f("shouji", "手机："),
               f("qiankuanje", "应收金额："), f("yucunje", "应付金额："), f("jiesuanje", "结算金额："),
               f("sfmr", "是否默认："), f("zbianhao", "自编号："), f("nianling", "年龄："), f("qq", "QQ号："),
               f("Email", "Email："), f("dizhi", "地址："), f("ywyxm", "业务员姓名："), f("xingbie", "性别："),
               f("jdrq", "日期：")});
    // The keys keep their own spelling in each area: "EMAIL" here but "Email" for ghshang, and qq
    // has the label key "QQ".
    a << area("ywy", "ywyzd_caozuo_frm", "业务员信息字段修改", "ywy_jiben_frm",
              {f("mingcheng", "姓名："), f("pinyin", "拼音："), f("xingbie", "性别："), f("yiewufw", "业务范围："),
               f("yiewupq", "业务片区："), f("xianzhu", "现居住地："), f("yuanji", "原籍："),
               f("sfzaigang", "是否在岗："), f("zbianhao", "自编号："), f("jbgongzi", "基本工资："),
               f("qq", "QQ", "qq号："), f("EMAIL", "EMAIL："), f("dianhua", "电话："), f("shouji", "手机："),
               f("ruzhiriqi", "入职日期："), f("ljjiangjin", "累计奖金：")});
    // The section cannot be worked out from the form name: "spzd_caozuo_frm" belongs to "sp", but
    // "khzd_caozuo_frm" belongs to "sjk". Use areaByForm for that step.
    a << area("sjk", "khzd_caozuo_frm", "客户字段修改", "kh_jiben_frm",
              {f("mingcheng", "姓名："), f("pinyin", "拼音："), f("zhengjianhao", "证件号："),
               f("yinyangzh", "账号："), f("zhengjianlx", "证件类型："), f("kaihuhang", "开户行："),
               f("kehuly", "客户来源："), f("kehulx", "客户类型："), f("zhuangtai", "状态："), f("zhuying", "主营："),
               f("fongxuleixing", "供需类型："), f("dianhua", "电话："), f("shouji", "手机："), f("youxiang", "邮箱："),
               f("qq", "QQ号："), f("qtlxfs", "其它联系方式："), f("dizhi", "地址："), f("nianling", "年龄："),
               f("zhulxr", "主联系人："), f("xingbie", "性别："), f("jdrq", "建档日期："), f("zbianhao", "自编号："),
               f("shuihao", "税号："), f("xuqiu", "需求："), f("qitams", "其它描述："),
               // the label beside the salesperson edit reads its own key
               f("ywyxm", "jbywyxm", "经办业务员："), f("jifen", "积分："), f("yucunje", "应付金额："),
               f("jiesuanje", "结算金额："), f("qiankuanje", "应收金额：")});
    a << area("fd", "fdzd_caozuo_frm", "分店显示字段修改", "fd_jiben_frm",
              {f("zbianhao", "自编号："), f("mingcheng", "分店名字："), f("pinyin", "拼音："),
               f("lianxiren", "联系人："), f("dianhua", "电话："), f("shouji", "手机："), f("dizhi", "地址：")});
    return a;
}
}

const QList<Area>& masterAreas()
{
    // Built on the first call and kept unchanged until the program ends, so the Area pointers
    // handed out by the two searches stay valid and must not be deleted.
    static const QList<Area> areas = buildAreas();
    return areas;
}

const Area* areaBySection(const QString& section)
{
    // Case is ignored, so "SP" finds "sp". The first match wins, so a new area needs a section and
    // a form name that differ from the others by more than case.
    for (const Area& a : masterAreas())
        if (a.section.compare(section, Qt::CaseInsensitive) == 0)
            return &a;
    return nullptr;
}

const Area* areaByForm(const QString& formName)
{
    // Compares the edit form only: "spzd_caozuo_frm" is found, while the list form "sp_jiben_frm"
    // gives nullptr, which callers must expect.
    for (const Area& a : masterAreas())
        if (a.formName.compare(formName, Qt::CaseInsensitive) == 0)
            return &a;
    return nullptr;
}
}
