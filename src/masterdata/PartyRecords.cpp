/*
 * Loads, validates, writes and deletes the records of six party kinds with one set of routines,
 * steered by a static descriptor per kind. A save tests the required fields on the raw values,
 * opens a transaction, brings the values to their stored form, tests uniqueness on that form and
 * only then writes. The order matters because normalising can fill in a value that the uniqueness
 * test compares. A delete first asks whether other tables still use the code. Both end by
 * refreshing the kind's lookup, if it has one. Table and column names in the SQL come from the
 * descriptors, while values are bound.
 */
#include "PartyRecords.h"

#include "core/AppError.h"
#include "core/DateUtil.h"
#include "core/FieldCaptions.h"
#include "core/Money.h"
#include "core/Numbers.h"
#include "core/SharedRoutines.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "core/Transaction.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace PartyRecords {
namespace {
// What the shared routines need to know about one kind. The names in moneyColumns, dateColumns and
// balanceColumns must be spelled as in columns, because normalised() uses them directly as map
// keys.
struct KindInfo {
    const char* table;
    const char* prefix;     // code prefix of the shared counter
    bool branchPrefix;      // the run's branch code goes in front of new codes
    QStringList columns;
    QStringList moneyColumns;
    QStringList dateColumns;
    QStringList balanceColumns;  // untouched on modify while the balances are locked
    // Read only when hasLookup is true; save() and remove() both test that flag before they ask
    // for a refresh.
    Tdm::Lookup lookup;
    bool hasLookup;
};

// The descriptors are function statics, built once on the first call, so the returned references
// stay valid for the rest of the run. A column missing from a kind's list is silently dropped on
// save and refused by distinctValues().
const KindInfo& info(PartyKind kind)
{
    static const KindInfo warehouse{"ck", "CK", true,
        {"zbianhao", "mingcheng", "pinyin", "lianxiren", "dianhua", "shouji", "dizhi", "sfmr"},
        {}, {}, {}, Tdm::Lookup::Warehouse, true};
    static const KindInfo supplier{"gy", "GHS", true,
        {"mingcheng", "pinyin", "dianhua", "shouji", "sfmr", "zbianhao", "xingbie", "nianling", "qq", "Email",
         "dizhi", "jbywyxm", "jdrq", "yucunje", "qiankuanje", "jiesuanje"},
        {"yucunje", "qiankuanje", "jiesuanje"}, {"jdrq"}, {"yucunje", "qiankuanje", "jiesuanje"},
        Tdm::Lookup::Supplier, true};
    static const KindInfo customer{"khinfo", "KH", true,
        {"mingcheng", "pinyin", "zhengjianlx", "zhengjianhao", "kaihuhang", "yinyangzh", "kehuly", "kehulx",
         "zhuangtai", "zhuying", "fongxuleixing", "dianhua", "shouji", "youxiang", "qq", "qtlxfs", "dizhi",
         "xingbie", "nianling", "jdrq", "zhulxr", "zbianhao", "shuihao", "xuqiu", "qitams", "jbywyxm", "jifen",
         "yucunje", "qiankuanje", "jiesuanje"},
        {"yucunje", "qiankuanje", "jiesuanje"}, {"jdrq"}, {"yucunje", "qiankuanje", "jiesuanje"},
        Tdm::Lookup::Customer, true};
    static const KindInfo salesperson{"yewuyuan", "YWY", true,
        {"mingcheng", "pinyin", "xingbie", "yiewufw", "yiewupq", "xianzhu", "yuanji", "sfzaigang", "zbianhao",
         "ruzhiriqi", "jbgongzi", "QQ", "EMAIL", "shouji", "dianhua", "ljjiangjin"},
        {"jbgongzi", "ljjiangjin"}, {"ruzhiriqi"}, {}, Tdm::Lookup::Salesperson, true};
    static const KindInfo account{"gscc", "KH", true,
        {"leixing", "kahao", "jine", "sfmr", "jdrq"},
        {"jine"}, {"jdrq"}, {}, Tdm::Lookup::Account, true};
    // A branch code gets no branch code in front. With hasLookup false the lookup given here is
    // just a filler and is never refreshed for a branch.
    static const KindInfo branch{"fd", "FD", false,
        {"zbianhao", "mingcheng", "pinyin", "lianxiren", "dianhua", "shouji", "dizhi"},
        {}, {}, {}, Tdm::Lookup::Warehouse, false};
    switch (kind) {
    case PartyKind::Warehouse: return warehouse;
    case PartyKind::Supplier: return supplier;
    case PartyKind::Customer: return customer;
    case PartyKind::Salesperson: return salesperson;
    case PartyKind::Account: return account;
    case PartyKind::Branch: return branch;
    }
    // Reached only by a value outside the enumerators, which is then treated as a warehouse.
    return warehouse;
}

QString table(PartyKind kind) { return QString::fromLatin1(info(kind).table); }

bool containsColumn(const QStringList& list, const QString& column)
{
    return list.contains(column, Qt::CaseInsensitive);
}

// A column missing from the record reads as an empty string, so the required-field tests treat
// absent and empty alike. The key must match exactly, including case.
QString text(const Record& r, const char* column) { return r.value(QString::fromLatin1(column)).toString(); }

// A date control's value as stored: "yyyy-MM-dd"; the time of day is dropped.
QString dateText(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QDate)
        return DateUtil::toDb(v.toDate());
    if (v.metaType().id() == QMetaType::QDateTime)
        return DateUtil::toDb(v.toDateTime().date());
    // Anything that is not a date type is parsed as stored text. What does not parse becomes
    // today, so a new record whose date was left out is dated today.
    const QDate d = DateUtil::dateFromDb(v);
    return d.isValid() ? DateUtil::toDb(d) : DateUtil::todayDb();
}

// Values of a new record that the dialog leaves on its hidden pages.
Record defaultsFor(PartyKind kind)
{
    // These values go in first and the dialog's values are laid over them, so a default survives
    // only for a column the dialog did not pass. Each key must be one of the kind's columns, since
    // it ends up as a column name in the INSERT.
    Record d;
    const QString male = QStringLiteral("男");
    const QString no = QStringLiteral("否");
    switch (kind) {
    case PartyKind::Warehouse: d[QStringLiteral("sfmr")] = no; break;
    case PartyKind::Supplier:
        d[QStringLiteral("sfmr")] = no;
        d[QStringLiteral("xingbie")] = male;
        break;
    case PartyKind::Customer: d[QStringLiteral("xingbie")] = male; break;
    case PartyKind::Salesperson:
        d[QStringLiteral("xingbie")] = male;
        d[QStringLiteral("sfzaigang")] = QStringLiteral("是");
        break;
    case PartyKind::Account: d[QStringLiteral("sfmr")] = no; break;
    case PartyKind::Branch: break;
    }
    return d;
}

// Text made of spaces alone counts as blank.
bool blank(const QString& s) { return s.trimmed().isEmpty(); }

// The refusal of the kind's required fields, or empty.
QString missingRequired(PartyKind kind, const Record& v)
{
    // Only the first missing field is reported. This runs on the caller's own keys, before
    // normalised() matches them regardless of case, so the required columns must arrive spelled
    // exactly as here. They are demanded on modify too, even when the caller changes something
    // else.
    const QString must = QStringLiteral("为必填项");
    switch (kind) {
    case PartyKind::Warehouse:
        return blank(text(v, "mingcheng")) ? QStringLiteral("仓库名称为必填项目") : QString();
    case PartyKind::Supplier:
        return blank(text(v, "mingcheng")) ? QStringLiteral("姓名为必填项") : QString();
    case PartyKind::Customer:
        if (blank(text(v, "mingcheng")))
            return FieldCaptions::caption(QStringLiteral("sjk"), QStringLiteral("mingcheng"), QStringLiteral("姓名")) + must;
        if (blank(text(v, "zhengjianlx")))
            return FieldCaptions::caption(QStringLiteral("sjk"), QStringLiteral("zhengjianlx"), QStringLiteral("证件类型")) + must;
        if (blank(text(v, "kehulx")))
            return FieldCaptions::caption(QStringLiteral("sjk"), QStringLiteral("kehulx"), QStringLiteral("客户类型")) + must;
        return {};
    case PartyKind::Salesperson:
        if (blank(text(v, "mingcheng")))
            return FieldCaptions::caption(QStringLiteral("ywy"), QStringLiteral("mingcheng"), QStringLiteral("姓名")) + must;
        if (blank(text(v, "yiewufw")))
            return FieldCaptions::caption(QStringLiteral("ywy"), QStringLiteral("yiewufw"), QStringLiteral("业务范围")) + must;
        return {};
    case PartyKind::Account:
        return blank(text(v, "leixing")) ? QStringLiteral("类型为必填项目") : QString();
    case PartyKind::Branch:
        return blank(text(v, "mingcheng")) ? QStringLiteral("分店名称为必填项目") : QString();
    }
    return {};
}

// The uniqueness refusal, or empty. `self` is the record being modified (empty on add).
QString duplicate(PartyKind kind, Mode mode, const QString& self, const Record& v)
{
    const QSqlDatabase db = dm().db();
    switch (kind) {
    case PartyKind::Warehouse:
        // Only a new warehouse must have a name of its own.
        if (mode == Mode::Add
            && Sql::exists(db, QStringLiteral("SELECT 1 FROM ck WHERE mingcheng = ?"), {text(v, "mingcheng")}))
            return QStringLiteral("仓库名称不能重复");
        return {};
    case PartyKind::Branch:
        // On add the bound code is NULL, and "bianhao IS NOT NULL" holds for every coded row, so
        // all of them are compared. On modify the record's own code is bound, so it does not
        // collide with itself. A plain <> would yield NULL on add and find nothing.
        if (Sql::exists(db, QStringLiteral("SELECT 1 FROM fd WHERE mingcheng = ? AND bianhao IS NOT ?"),
                        {text(v, "mingcheng"), mode == Mode::Modify ? QVariant(self) : QVariant()}))
            return QStringLiteral("分店名称不能重复");
        return {};
    case PartyKind::Account:
        // Type and number are unique only as a pair: the same number may appear under two types. A
        // blank number has already become "0", so a second account of the same type without a
        // number is refused.
        if (Sql::exists(db, QStringLiteral("SELECT 1 FROM gscc WHERE leixing = ? AND kahao = ? AND bianhao IS NOT ?"),
                        {text(v, "leixing"), text(v, "kahao"), mode == Mode::Modify ? QVariant(self) : QVariant()}))
            return QStringLiteral("公司账号的类型和卡号 合起来必须是唯一的");
        return {};
    // Suppliers, customers and salespeople may share a name.
    default:
        return {};
    }
}

// The values actually written: only the kind's columns, normalised to their stored form.
Record normalised(PartyKind kind, Mode mode, const QString& self, const Record& in)
{
    const KindInfo& k = info(kind);
    Record v;
    if (mode == Mode::Add)
        v = defaultsFor(kind);
    // Keys are matched regardless of case but stored under the descriptor's spelling, so "email"
    // from a dialog lands in the supplier's "Email". Keys matching no column, bianhao among them,
    // fall away here.
    for (auto it = in.cbegin(); it != in.cend(); ++it) {
        for (const QString& c : k.columns)
            if (c.compare(it.key(), Qt::CaseInsensitive) == 0)
                v[c] = it.value();
    }
    // On add every money column is written, one the caller left out going through Money::fromText
    // as empty text. On modify only the columns passed in are converted, so the others keep their
    // stored value. The date columns below follow the same rule.
    for (const QString& c : k.moneyColumns)
        if (mode == Mode::Add || v.contains(c))
            v[c] = Money::fromText(v.value(c).toString()).toDb();
    for (const QString& c : k.dateColumns)
        if (mode == Mode::Add || v.contains(c))
            v[c] = dateText(v.value(c));
    if (kind == PartyKind::Customer && (mode == Mode::Add || v.contains(QStringLiteral("jifen")))) {
        bool ok = false;
        // Points that do not parse are stored as 0: "12.5" gives 12.5, "abc" or an empty text
        // gives 0.
        const double points = v.value(QStringLiteral("jifen")).toString().trimmed().toDouble(&ok);
        v[QStringLiteral("jifen")] = ok ? points : 0.0;
    }
    if (kind == PartyKind::Account && blank(text(v, "kahao")))
        v[QStringLiteral("kahao")] = QStringLiteral("0");  // before the uniqueness test
    // The code made from the name replaces any pinyin the caller sent. A modify that does not pass
    // the name leaves pinyin as sent, or untouched.
    if (containsColumn(k.columns, QStringLiteral("pinyin")) && v.contains(QStringLiteral("mingcheng")))
        v[QStringLiteral("pinyin")] = PinyinInitials(text(v, "mingcheng"));
    // This comes last so that balances converted above are dropped as well. A removed column is
    // absent from the UPDATE, which is what keeps its stored value.
    if (mode == Mode::Modify && !k.balanceColumns.isEmpty() && balancesLocked(kind, self))
        for (const QString& c : k.balanceColumns)
            v.remove(c);
    return v;
}

Tdm::Lookup lookupOf(PartyKind kind) { return info(kind).lookup; }
}

QString tableOf(PartyKind kind) { return table(kind); }

QStringList columnsOf(PartyKind kind) { return info(kind).columns; }

Record load(PartyKind kind, const QString& code)
{
    // The map holds every column of the table, bianhao included, keyed by the names the database
    // reports.
    Record r;
    QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT * FROM %1 WHERE bianhao = ?").arg(table(kind)), {code});
    if (q.next()) {
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            r[rec.fieldName(i)] = q.value(i);
    }
    return r;
}

bool balancesLocked(PartyKind kind, const QString& code)
{
    // One document is enough to lock, whatever its amount. Kinds other than supplier and customer
    // are never locked.
    if (kind == PartyKind::Supplier)
        return Sql::exists(dm().db(), QStringLiteral("SELECT 1 FROM jh WHERE khbianhao = ? LIMIT 1"), {code});
    if (kind == PartyKind::Customer)
        return Sql::exists(dm().db(), QStringLiteral("SELECT 1 FROM yewuzhu WHERE khbianhao = ? LIMIT 1"), {code});
    return false;
}

Saved save(PartyKind kind, Mode mode, const QString& currentCode, const Record& values)
{
    Saved out;
    // Without a code the UPDATE would have no record to aim at.
    if (mode == Mode::Modify && currentCode.isEmpty()) {
        out.refusal = QStringLiteral("您没有选中记录");
        return out;
    }
    out.refusal = missingRequired(kind, values);
    if (!out.ok())
        return out;

    const QSqlDatabase db = dm().db();
    // The balance lock test, the uniqueness test, the drawing of the code and the write all lie
    // between this line and the commit. A refusal in between returns without committing.
    Transaction t(db);
    const Record v = normalised(kind, mode, currentCode, values);
    out.refusal = duplicate(kind, mode, currentCode, v);
    if (!out.ok())
        return out;

    const KindInfo& k = info(kind);
    QStringList cols;
    QVariantList binds;
    // Names and values are collected in one pass, so position n of cols belongs to position n of
    // binds. Every later change must keep the two in step.
    for (auto it = v.cbegin(); it != v.cend(); ++it) {
        cols << it.key();
        binds << it.value();
    }
    if (mode == Mode::Add) {
        // The code is drawn only now, so a cancelled dialog uses up no number.
        const QString prefix = QString::fromLatin1(k.prefix);
        // The branch code comes first, followed by what NextRecordCode returns for this table and
        // prefix. Customers and accounts share the prefix "KH" but pass different tables.
        out.code = (k.branchPrefix ? dm().CurrentBranchCode : QString())
            + NextRecordCode(QStringLiteral("bianhao"), table(kind), prefix);
        cols.prepend(QStringLiteral("bianhao"));
        binds.prepend(out.code);
        // One placeholder per column, counted after bianhao was prepended.
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        Sql::exec(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table(kind), cols.join(QLatin1Char(',')),
                                                                              marks.join(QLatin1Char(','))),
                  binds);
    } else {
        out.code = currentCode;
        // With no writable column the UPDATE would have an empty SET list, so it is skipped, and
        // the check that the record still exists is skipped with it.
        if (!cols.isEmpty()) {
            QStringList sets;
            for (const QString& c : cols)
                sets << c + QStringLiteral(" = ?");
            // The WHERE placeholder stands last in the statement, so the code must be bound after
            // all the SET values.
            binds << currentCode;
            const int n = Sql::exec(db, QStringLiteral("UPDATE %1 SET %2 WHERE bianhao = ?").arg(table(kind), sets.join(QLatin1Char(','))), binds);
            // No row changed means the code is gone from the table. The exception leaves before
            // the commit.
            if (n == 0)
                throw AppError(QStringLiteral("要修改的记录已不存在"));
        }
    }
    t.commit();
    // Refreshed after the commit, so that the lookup is read from the finished write.
    if (k.hasLookup)
        dm().refreshLookups(lookupOf(kind));
    return out;
}

QString deleteRefusal(PartyKind kind, const QString& code)
{
    // The Unused... helpers answer true when nothing refers to the code, so true means the delete
    // may go ahead. A salesperson must be unused in both sales and purchases.
    switch (kind) {
    case PartyKind::Warehouse:
        return UnusedInMovements(QStringLiteral("ckbianhao"), code) ? QString() : QStringLiteral("此商品有相关连接，不能删除");
    case PartyKind::Supplier:
        return UnusedInPurchases(QStringLiteral("khbianhao"), code) ? QString() : QStringLiteral("此供应商有相关连接，不能删除");
    case PartyKind::Customer:
        return UnusedInSales(QStringLiteral("khbianhao"), code) ? QString() : QStringLiteral("此客户有相关连接，不能删除");
    case PartyKind::Salesperson:
        return UnusedInSales(QStringLiteral("ywybianhao"), code) && UnusedInPurchases(QStringLiteral("ywybianhao"), code)
            ? QString()
            : QStringLiteral("此职员有相关连接，不能删除");
    case PartyKind::Account:
        return UnusedInBills(QStringLiteral("gscc"), code) ? QString() : QStringLiteral("此帐号有相关连接，不能删除");
    case PartyKind::Branch:
        return {};  // documents keep the branch code as plain text
    }
    return {};
}

QString remove(PartyKind kind, const QString& code)
{
    if (code.isEmpty())
        return QStringLiteral("您没有选中记录");
    // The usage test is repeated here, so a caller need not call deleteRefusal() first. A code
    // that matches no row deletes nothing and still returns empty, as a success does.
    const QString refusal = deleteRefusal(kind, code);
    if (!refusal.isEmpty())
        return refusal;
    Sql::exec(dm().db(), QStringLiteral("DELETE FROM %1 WHERE bianhao = ?").arg(table(kind)), {code});
    if (info(kind).hasLookup)
        dm().refreshLookups(lookupOf(kind));
    return {};
}

QStringList distinctValues(PartyKind kind, const QString& column)
{
    const QStringList& cols = info(kind).columns;
    QString col;
    // The argument is only compared; the descriptor's own spelling goes into the SQL, because a
    // column name cannot be bound. Asking for bianhao throws, since it is in no list.
    for (const QString& c : cols)
        if (c.compare(column, Qt::CaseInsensitive) == 0)
            col = c;
    if (col.isEmpty())
        throw AppError(QStringLiteral("不能按此列分组：%1").arg(column));
    QStringList out;
    QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT DISTINCT %1 FROM %2").arg(col, table(kind)));
    // NULL reads as an empty string, so a column holding both NULL and '' yields two empty
    // entries.
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QString accountText(const QString& leixing, const QString& kahao) { return leixing + kahao; }
}
