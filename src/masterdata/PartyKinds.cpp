/*
 * Supplies the descriptors by which MasterRecords loads, checks and saves each master table. Each
 * one is filled by a lambda inside a function-local static, so it is built once on first use and
 * the returned reference stays valid until the program ends. of() maps a PartyKind to its
 * descriptor. The column names must match both the database and the keys of the records passed to
 * save.
 */
#include "PartyKinds.h"

#include "core/Schema.h"
#include "masterdata/RecordInUse.h"

namespace PartyKinds {
namespace {
const QString kMale = QStringLiteral("男");
const QString kNo = QStringLiteral("否");
// The supplier and customer kinds use this list twice: as money columns, so the texts are
// converted, and as balance columns, so they are withheld from an update once locked.
const QStringList kBalances{"yucunje", "qiankuanje", "jiesuanje"};
}

const RecordKind& warehouse()
{
    static const RecordKind k = [] {
        RecordKind k;
        k.table = QStringLiteral("ck");
        k.codePrefix = QStringLiteral("CK");
        k.captionSection = QStringLiteral("ck");
        // bianhao is missing here and in the other kinds' lists on purpose of the save path: save
        // puts the code in itself on insert, and a bianhao passed by a caller is dropped, so a
        // record's code never changes.
        k.columns = QStringList{"zbianhao", "mingcheng", "pinyin", "lianxiren", "dianhua", "shouji", "dizhi", "sfmr"};
        // Used on Add only, and only where the caller passed no sfmr; a passed value wins, even an
        // empty one.
        k.defaults = {{"sfmr", kNo}};
        // The members are column, complete refusal and caption. With a refusal given, it is shown
        // as it stands and the caption is not needed.
        k.required = {{"mingcheng", QStringLiteral("仓库名称为必填项目"), {}}};
        // Only a new warehouse must have a name of its own.
        k.unique = {{{"mingcheng"}, QStringLiteral("仓库名称不能重复"), false, {}}};
        k.inUse = [](const QString& code) { return MasterInUse::inUse(MasterInUse::Master::Warehouse, code); };
        k.inUseRefusal = QStringLiteral("此商品有相关连接，不能删除");
        k.lookup = TdmLookups::Lookup::Warehouse;
        return k;
    }();
    return k;
}

const RecordKind& supplier()
{
    static const RecordKind k = [] {
        RecordKind k;
        k.table = QStringLiteral("gy");
        k.codePrefix = QStringLiteral("GHS");
        k.captionSection = QStringLiteral("ghshang");
        // The capital in "Email" is the spelling that reaches the SQL; keys in another case are
        // mapped to it.
        k.columns = QStringList{"mingcheng", "pinyin", "dianhua", "shouji", "sfmr", "zbianhao", "xingbie", "nianling",
                                "qq", "Email", "dizhi", "jbywyxm", "jdrq", "yucunje", "qiankuanje", "jiesuanje"};
        k.moneyColumns = kBalances;
        // A new supplier without a usable jdrq gets today's date.
        k.dateColumns = QStringList{"jdrq"};
        // The empty jbywyxm makes the insert name that column and store empty text instead of
        // leaving it to the table.
        k.defaults = {{"sfmr", kNo}, {"xingbie", kMale}, {"jbywyxm", QStringLiteral("")}};
        k.required = {{"mingcheng", QStringLiteral("姓名为必填项"), {}}};
        k.balanceColumns = kBalances;
        // A row in either table that holds the supplier's code in khbianhao freezes the three
        // balances; a hit in inUse does so as well.
        k.balancesLockedBy = QStringList{"jh", "gyhk"};
        k.inUse = [](const QString& code) { return MasterInUse::inUse(MasterInUse::Master::Supplier, code); };
        k.inUseRefusal = QStringLiteral("此供应商有相关连接，不能删除");
        k.lookup = TdmLookups::Lookup::Supplier;
        return k;
    }();
    return k;
}

const RecordKind& customer()
{
    static const RecordKind k = [] {
        RecordKind k;
        k.table = QStringLiteral("khinfo");
        k.codePrefix = QStringLiteral("KH");
        k.captionSection = QStringLiteral("sjk");
        // pinyin has to be listed although save computes it from mingcheng, since a kind without
        // the column gets no such code.
        k.columns = QStringList{"mingcheng", "pinyin", "zhengjianlx", "zhengjianhao", "kaihuhang", "yinyangzh",
                                "kehuly", "kehulx", "zhuangtai", "zhuying", "fongxuleixing", "dianhua", "shouji",
                                "youxiang", "qq", "qtlxfs", "dizhi", "xingbie", "nianling", "jdrq", "zhulxr",
                                "zbianhao", "shuihao", "xuqiu", "qitams", "jbywyxm", "jifen", "yucunje",
                                "qiankuanje", "jiesuanje"};
        k.moneyColumns = kBalances;
        k.dateColumns = QStringList{"jdrq"};
        // Points that do not parse as a number are stored as 0.
        k.numberColumns = QStringList{"jifen"};
        // These names also stand in columns, which distinctValues requires of a column it is asked
        // for.
        k.offeredColumns = QStringList{"kaihuhang", "kehuly", "kehulx", "zhuangtai", "zhuying", "fongxuleixing"};
        k.defaults = {{"xingbie", kMale}, {"jbywyxm", QStringLiteral("")}};
        // No complete refusal is given, so the message is put together from the field's caption
        // and "为必填项"; the last member is the caption handed to that lookup.
        k.required = {{"mingcheng", {}, QStringLiteral("姓名")},
                      {"zhengjianlx", {}, QStringLiteral("证件类型")},
                      {"kehulx", {}, QStringLiteral("客户类型")}};
        k.balanceColumns = kBalances;
        k.balancesLockedBy = QStringList{"yewuzhu", "khhk"};
        k.inUse = [](const QString& code) { return MasterInUse::inUse(MasterInUse::Master::Customer, code); };
        k.inUseRefusal = QStringLiteral("此客户有相关连接，不能删除");
        k.lookup = TdmLookups::Lookup::Customer;
        return k;
    }();
    return k;
}

const RecordKind& salesperson()
{
    static const RecordKind k = [] {
        RecordKind k;
        k.table = QStringLiteral("yewuyuan");
        k.codePrefix = QStringLiteral("YWY");
        k.captionSection = QStringLiteral("ywy");
        k.columns = QStringList{"mingcheng", "pinyin", "xingbie", "yiewufw", "yiewupq", "xianzhu", "yuanji",
                                "sfzaigang", "zbianhao", "ruzhiriqi", "jbgongzi", "QQ", "EMAIL", "shouji", "dianhua",
                                "ljjiangjin"};
        // These amounts are converted like balances but are not listed as balance columns, so they
        // stay editable when documents name the salesperson.
        k.moneyColumns = QStringList{"jbgongzi", "ljjiangjin"};
        k.dateColumns = QStringList{"ruzhiriqi"};
        k.offeredColumns = QStringList{"yiewufw", "yiewupq", "yuanji", "xianzhu"};
        k.defaults = {{"xingbie", kMale}, {"sfzaigang", QStringLiteral("是")}};
        k.required = {{"mingcheng", {}, QStringLiteral("姓名")}, {"yiewufw", {}, QStringLiteral("业务范围")}};
        k.inUse = [](const QString& code) { return MasterInUse::inUse(MasterInUse::Master::Salesperson, code); };
        k.inUseRefusal = QStringLiteral("此职员有相关连接，不能删除");
        k.lookup = TdmLookups::Lookup::Salesperson;
        return k;
    }();
    return k;
}

const RecordKind& account()
{
    static const RecordKind k = [] {
        RecordKind k;
        k.table = QStringLiteral("gscc");
        k.codePrefix = QStringLiteral("KH");
        k.captionSection = QStringLiteral("gscc");
        k.columns = QStringList{"leixing", "kahao", "jine", "sfmr", "jdrq"};
        k.moneyColumns = QStringList{"jine"};
        k.dateColumns = QStringList{"jdrq"};
        // The number is filled in before the uniqueness test. A first "现金" account with a blank
        // number is stored as "现金" and "0" and passes, because the built-in row is exempt; a
        // second one finds the first and is refused.
        k.emptyAs = {{"kahao", QStringLiteral("0")}};
        k.offeredColumns = QStringList{"leixing"};
        k.defaults = {{"sfmr", kNo}};
        k.required = {{"leixing", QStringLiteral("类型为必填项目"), {}}};
        // The built-in account is hidden from the user: it must not keep a shop from adding its
        // own "现金" account without a number (stored as "0", like the built-in one).
        k.unique = {{{"leixing", "kahao"}, QStringLiteral("公司账号的类型和卡号 合起来必须是唯一的"), true,
                     {Schema::builtInAccountCode()}}};
        k.inUse = [](const QString& code) { return MasterInUse::inUse(MasterInUse::Master::Account, code); };
        k.inUseRefusal = QStringLiteral("此帐号有相关连接，不能删除");
        k.lookup = TdmLookups::Lookup::Account;
        return k;
    }();
    return k;
}

const RecordKind& branch()
{
    static const RecordKind k = [] {
        RecordKind k;
        k.table = QStringLiteral("fd");
        k.codePrefix = QStringLiteral("FD");
        // New branch codes start with the kind's own prefix instead of the current branch's code.
        k.branchPrefix = false;
        k.captionSection = QStringLiteral("fd");
        k.columns = QStringList{"zbianhao", "mingcheng", "pinyin", "lianxiren", "dianhua", "shouji", "dizhi"};
        // With no lookup and no inUse set, saving a branch refreshes no cached list and deleting
        // one is never refused.
        k.required = {{"mingcheng", QStringLiteral("分店名称为必填项目"), {}}};
        // The true makes the rule hold on Modify as well, unlike the warehouse's: renaming a
        // branch to another's name is refused, while keeping its own name passes.
        k.unique = {{{"mingcheng"}, QStringLiteral("分店名称不能重复"), true, {}}};
        // documents keep the branch code as plain text: a branch is never in use
        return k;
    }();
    return k;
}

const RecordKind& of(PartyKind kind)
{
    switch (kind) {
    case PartyKind::Warehouse: return warehouse();
    case PartyKind::Supplier: return supplier();
    case PartyKind::Customer: return customer();
    case PartyKind::Salesperson: return salesperson();
    case PartyKind::Account: return account();
    case PartyKind::Branch: return branch();
    }
    // Reached only by a value outside the listed cases; the function returns a reference, so it
    // needs some descriptor to give back.
    return warehouse();
}

// Joined without a separator: "现金" and "0" give "现金0".
QString accountText(const QString& leixing, const QString& kahao) { return leixing + kahao; }
}
