/*
 * Keeps the CRM records of a customer, with a fixed list of descriptors deciding which table,
 * columns and controls each kind uses. The list is built once and the lookups return entries of
 * it, so the SQL below is composed from its table and column names while ids, customer codes and
 * field values are bound. Dialog values pass through stored() on their way into save(), which
 * inserts or updates inside a transaction. listing() only composes a SELECT for a list model to
 * open, whereas load(), remove() and markDone() go to the database directly and find their row by
 * id alone.
 */
#include "CrmRecords.h"

#include "core/DateUtil.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>

namespace CrmRecords {
namespace {
using F = GridColumn::Format;

// The literals are narrow strings holding Chinese titles, so they are decoded as UTF-8. Columns
// that give no width or format get 90 and plain text.
GridColumn col(const char* field, const char* title, int width = 90, F format = F::Text)
{
    return GridColumn(QString::fromUtf8(field), QString::fromUtf8(title), width, format);
}

// The column name serves both as SQL identifier and as key into the Record map. Map keys are
// case-sensitive, so a dialog must hand over "Email" with exactly this spelling.
Field field(const char* column, Control control, const char* label)
{
    return {QString::fromUtf8(column), control, QString::fromUtf8(label)};
}

// The entries must stand in the order of the Kind enum, because descriptor() uses the enum value
// as index. A new kind needs its enum value and its entry at the same position. The initialisers
// follow the member order of Descriptor.
QList<Descriptor> build()
{
    QList<Descriptor> d;
    d << Descriptor{Kind::BusinessContact, QStringLiteral("业务联系"), QStringLiteral("yewulianxi"),
                    QStringLiteral("ywlx_frm"), QStringLiteral("业务联系"), QStringLiteral("业务联系"),
                    {field("riqi", Control::Date, "日  期："), field("zhuti", Control::Combo, "主  题："),
                     field("gjren", Control::Combo, "跟进人："), field("qtfangshi", Control::Combo, "洽谈方式："),
                     field("beizhu", Control::Memo, "活动描述：")},
                    QStringLiteral("zhuti"), QStringLiteral("主题为必填项"),
                    {col("riqi", "日期", 90, F::Date), col("zhuti", "主题", 160), col("qtfangshi", "洽谈方式"),
                     col("gjren", "跟进人"), col("djren", "登记人员")},
                    QStringLiteral("beizhu"),
                    {QStringLiteral("zhuti"), QStringLiteral("gjren"), QStringLiteral("qtfangshi")},
                    false};
    // The tree caption is written with spaces and the dialog caption without; byCaption() finds
    // this kind only by the spaced form. zhulianxiren is the one check box among the kinds, so it
    // is the column that listing() turns into "是" or "否".
    d << Descriptor{Kind::ContactPerson, QStringLiteral("联 系 人"), QStringLiteral("lianxiren"),
                    QStringLiteral("lxr_frm"), QStringLiteral("联系人"), QStringLiteral("联系人"),
                    {field("xingming", Control::Edit, "姓名："), field("zhulianxiren", Control::Check, "主联系人"),
                     field("bumen", Control::Combo, "部门:"), field("zhiwu", Control::Combo, "职务："),
                     field("bgdianhua", Control::Edit, "办公电话："), field("shouji", Control::Edit, "手机："),
                     field("jtdianhua", Control::Edit, "家庭电话："), field("cuanzhen", Control::Edit, "传真："),
                     field("Email", Control::Edit, "电子邮箱："), field("dizhi", Control::Edit, "详细地址："),
                     field("aihao", Control::Edit, "个人爱好："), field("qq", Control::Edit, "QQ号"),
                     field("beizhu", Control::Memo, "备注：")},
                    QStringLiteral("xingming"), QStringLiteral("姓名为必填项"),
                    {col("xingming", "姓名"), col("zhulianxiren", "主联系人", 70), col("bumen", "部门"),
                     col("zhiwu", "职务"), col("bgdianhua", "办公电话", 110), col("shouji", "手机", 110),
                     col("jtdianhua", "家庭电话", 110), col("Email", "电子邮件", 140), col("cuanzhen", "传真", 110),
                     col("qq", "qq号"), col("dizhi", "地址", 180), col("aihao", "爱好")},
                    QStringLiteral("beizhu"), {QStringLiteral("bumen"), QStringLiteral("zhiwu")}, false};
    // Price and FilePath have no case of their own in stored(), so danjia and wenjianlj are saved
    // as the text that was handed over.
    d << Descriptor{Kind::Quotation, QStringLiteral("商品报价"), QStringLiteral("spbaojia"),
                    QStringLiteral("spbj_frm"), QStringLiteral("商品报价"), QStringLiteral("商品报价"),
                    {field("baojiariqi", Control::Date, "日期："), field("pinming", Control::Combo, "产品名称："),
                     field("leixing", Control::Edit, "型号："), field("guige", Control::Edit, "规格："),
                     field("danjia", Control::Price, "单价："), field("baojiadh", Control::Edit, "报价单号："),
                     field("wenjianlj", Control::FilePath, "文件路径："), field("beizhu", Control::Memo, "备注：")},
                    QStringLiteral("pinming"), QStringLiteral("品名为必填项"),
                    {col("baojiariqi", "报价日期", 90, F::Date), col("pinming", "品名", 140), col("guige", "规格"),
                     col("leixing", "类型"), col("danjia", "单价"), col("baojiadh", "报价单号", 110),
                     col("wenjianlj", "文件路径", 220)},
                    QStringLiteral("beizhu"), {QStringLiteral("pinming")}, false};
    // Both long texts are wide grid columns here, so the memo column stays empty.
    d << Descriptor{Kind::FollowUp, QStringLiteral("售后回访"), QStringLiteral("shhuifang"),
                    QStringLiteral("shhf_frm"), QStringLiteral("售后回访"), QStringLiteral("售后回访记录"),
                    {field("hfriqi", Control::Date, "回访日期："), field("hfrenyuan", Control::Combo, "回访人员："),
                     field("hfneirong", Control::Memo, "回访内容："), field("hfjieguo", Control::Memo, "回访结果：")},
                    QStringLiteral("hfrenyuan"), QStringLiteral("回访人员为必填项"),
                    {col("hfrenyuan", "回访人员"), col("hfneirong", "回访内容", 220), col("hfjieguo", "回访结果", 220),
                     col("hfriqi", "回访日期", 90, F::Date)},
                    {}, {QStringLiteral("hfrenyuan")}, false};
    // The two dates are independent: clriqi may be left empty and is then saved as a null value.
    // Only jiedairen is required, and only when adding.
    d << Descriptor{Kind::Complaint, QStringLiteral("投诉反馈"), QStringLiteral("toushufankui"),
                    QStringLiteral("tsfk_frm"), QStringLiteral("投诉反馈"), QStringLiteral("投诉反馈"),
                    {field("riqi", Control::Date, "日期："), field("clriqi", Control::Date, "处理日期："),
                     field("jiedairen", Control::Combo, "接待人员："), field("clrenyuan", Control::Combo, "处理人员："),
                     field("tsneirong", Control::Memo, "投诉内容："), field("cljieguo", Control::Memo, "处理结果：")},
                    QStringLiteral("jiedairen"), QStringLiteral("接待人员为必填项"),
                    {col("riqi", "日期", 90, F::Date), col("jiedairen", "接待人员"), col("tsneirong", "投诉内容", 220),
                     col("cljieguo", "处理结果", 220), col("clriqi", "处理日期", 90, F::Date), col("clrenyuan", "处理人员")},
                    {}, {QStringLiteral("jiedairen"), QStringLiteral("clrenyuan")}, false};
    // shengcannl and jihuoliang are plain Edit fields, so they are kept as text and no number
    // check applies to them.
    d << Descriptor{Kind::CustomerProduct, QStringLiteral("客户产品"), QStringLiteral("khcanpin"),
                    QStringLiteral("khcp_frm"), QStringLiteral("客户产品"), QStringLiteral("客户产品"),
                    {field("riqi", Control::Date, "日期："), field("pinming", Control::Combo, "品名："),
                     field("xinghao", Control::Edit, "型号："), field("guige", Control::Edit, "规格："),
                     field("shengcannl", Control::Edit, "生产能力（年）："), field("jihuoliang", Control::Edit, "年进货量："),
                     field("beizhu", Control::Memo, "备注：")},
                    QStringLiteral("pinming"), QStringLiteral("产品名字为必填项"),
                    {col("pinming", "产品名称", 140), col("guige", "规格"), col("xinghao", "型号"),
                     col("shengcannl", "生产能力"), col("jihuoliang", "进货数量"), col("riqi", "日期", 90, F::Date)},
                    QStringLiteral("beizhu"), {QStringLiteral("pinming")}, false};
    // The only kind with hasOpenFilter set. yiban is a grid column but no field: save() sets it
    // when adding, markDone() changes it, and a modify leaves it as it is.
    d << Descriptor{Kind::TaskReminder, QStringLiteral("事物提醒"), QStringLiteral("shiwutixing"),
                    QStringLiteral("swtx_frm"), QStringLiteral("事物提醒"), QStringLiteral("事物提醒"),
                    {field("txriqi", Control::Date, "事物提醒："), field("txshijian", Control::Time, "提醒时间："),
                     field("shiwuzhuti", Control::Combo, "事物主题："), field("lrriqi", Control::EntryDate, "录入日期："),
                     field("xxmiaoshu", Control::Memo, "详细描述：")},
                    QStringLiteral("shiwuzhuti"), QStringLiteral("事物主题为必填项"),
                    {col("txriqi", "提醒日期", 90, F::Date), col("txshijian", "提醒时间", 80),
                     col("shiwuzhuti", "事物主题", 160), col("xxmiaoshu", "详细描述", 220),
                     col("lrriqi", "录入日期", 90, F::Date), col("lrrenyuan", "录入人员"), col("yiban", "是否完成", 70)},
                    {}, {QStringLiteral("shiwuzhuti")}, true};
    return d;
}

// The two states of yiban. save() writes kOpen and listing() filters on it, so both must use the
// same text; markDone() writes kDone.
const QString kOpen = QStringLiteral("未办");
const QString kDone = QStringLiteral("已办");

QString dateTimeText(const QDate& d) { return d.isValid() ? DateUtil::toDb(QDateTime(d, QTime(0, 0))) : QString(); }

// A control's value as stored. Dates come as QDate, QDateTime or text; times as QTime or text.
QVariant stored(Control control, const QVariant& v)
{
    // Date and time input that cannot be read becomes a null variant instead of a refusal, so
    // save() goes on without telling the user.
    switch (control) {
    case Control::Date:
    case Control::EntryDate: {
        // A QDateTime loses its time of day here: 2024-03-05 14:30 is saved as the start of
        // 2024-03-05. Anything that is neither QDate nor QDateTime is parsed as database text.
        QDate d;
        if (v.typeId() == QMetaType::QDate)
            d = v.toDate();
        else if (v.typeId() == QMetaType::QDateTime)
            d = v.toDateTime().date();
        else
            d = DateUtil::dateFromDb(v.toString().trimmed());
        return d.isValid() ? QVariant(dateTimeText(d)) : QVariant();
    }
    case Control::Time: {
        // Text is tried with seconds first, then without. "9:05" fails the first pattern, matches
        // the second and is saved as "09:05:00". The second attempt is limited to strings, so an
        // invalid QTime goes straight to the null result.
        QTime t = v.typeId() == QMetaType::QTime ? v.toTime() : QTime::fromString(v.toString().trimmed(), QStringLiteral("HH:mm:ss"));
        if (!t.isValid() && v.typeId() == QMetaType::QString)
            t = QTime::fromString(v.toString().trimmed(), QStringLiteral("H:mm"));
        return t.isValid() ? QVariant(t.toString(QStringLiteral("HH:mm:ss"))) : QVariant();
    }
    case Control::Check:
        // A value missing from the record converts to false, so adding without it stores 0.
        return v.toBool() ? 1 : 0;
    default:
        // All text controls end here. The text is neither trimmed nor checked, and a null value
        // becomes an empty string.
        return v.isNull() ? QVariant(QString()) : QVariant(v.toString());
    }
}

// Every column the list reads: key, customer, the dialog's and the grid's columns.
QStringList listColumns(const Descriptor& d)
{
    // The key comes first and the customer code second, then the dialog's columns, then those that
    // only the grid has, such as yiban. The comparison ignores case as SQL column names do, so a
    // column named in both lists is selected once.
    QStringList cols{QStringLiteral("id"), QStringLiteral("khbianhao")};
    auto addOnce = [&cols](const QString& c) {
        if (!cols.contains(c, Qt::CaseInsensitive))
            cols << c;
    };
    for (const Field& f : d.fields)
        addOnce(f.column);
    for (const GridColumn& g : d.gridColumns)
        addOnce(g.field);
    return cols;
}

// Only the dialog fields know their control, so a column that exists in the grid alone gives
// false.
bool isCheck(const Descriptor& d, const QString& column)
{
    for (const Field& f : d.fields)
        if (f.control == Control::Check && f.column == column)
            return true;
    return false;
}
}

// Built on the first call and kept until the program ends, so the references and pointers given
// out by the lookups stay valid.
const QList<Descriptor>& descriptors()
{
    static const QList<Descriptor> all = build();
    return all;
}

// Relies on build() listing the kinds in enum order.
const Descriptor& descriptor(Kind kind) { return descriptors().at(int(kind)); }

// Exact comparison, spaces included; null when no kind has the caption.
const Descriptor* byCaption(const QString& caption)
{
    for (const Descriptor& d : descriptors())
        if (d.caption == caption)
            return &d;
    return nullptr;
}

// Unlike byCaption(), this ignores case. Null when no kind has the name.
const Descriptor* byObjectName(const QString& objectName)
{
    for (const Descriptor& d : descriptors())
        if (d.objectName.compare(objectName, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

// openOnly has an effect only for a kind with hasOpenFilter and is ignored for the others. The
// SELECT sets no row order.
CrmListing listing(Kind kind, const QString& customerCode, bool openOnly)
{
    const Descriptor& d = descriptor(kind);
    QStringList exprs;
    // The alias keeps the column's own name, so the grid still finds the field after the
    // conversion. A stored null or any value other than 1 is listed as "否".
    for (const QString& c : listColumns(d))
        exprs << (isCheck(d, c) ? QStringLiteral("CASE WHEN %1 = 1 THEN '是' ELSE '否' END AS %1").arg(c) : c);
    CrmListing l;
    l.sql = QStringLiteral("SELECT %1 FROM %2 WHERE khbianhao = ?").arg(exprs.join(QStringLiteral(", ")), d.table);
    l.binds << customerCode;
    if (openOnly && d.hasOpenFilter) {
        // Both the condition and its value are appended last, which keeps the binds in the order
        // of the question marks.
        l.sql += QStringLiteral(" AND yiban = ?");
        l.binds << kOpen;
    }
    l.keyColumn = QStringLiteral("id");
    return l;
}

// Values arrive as stored, not as listed: a check box column holds 1 or 0 here, where listing()
// gives "是" or "否". The keys are the column names reported by the database.
Record load(Kind kind, qint64 id)
{
    Record r;
    QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT * FROM %1 WHERE id = ?").arg(descriptor(kind).table), {id});
    if (q.next()) {
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            r[rec.fieldName(i)] = q.value(i);
    }
    return r;
}

// The refusals about customer and required field come before the transaction starts, so they cost
// no database work. cols and binds grow in step, and their order decides which value lands in
// which column.
Saved save(Kind kind, Mode mode, qint64 id, const QString& customerCode, const Record& values)
{
    const Descriptor& d = descriptor(kind);
    Saved out;
    if (customerCode.isEmpty()) {
        out.refusal = QStringLiteral("请先选择客户");
        return out;
    }
    // Trimming serves the test only: "  " is refused, while " A" passes and is stored with its
    // space.
    if (mode == Mode::Add && values.value(d.requiredColumn).toString().trimmed().isEmpty()) {
        out.refusal = d.requiredMessage;
        return out;
    }
    QStringList cols;
    QVariantList binds;
    for (const Field& f : d.fields) {
        // A modify writes only what the dialog hands over; an add writes every field.
        if (mode == Mode::Modify && !values.contains(f.column))
            continue;
        cols << f.column;
        binds << stored(f.control, values.value(f.column));
    }
    // Written in both modes. It also guarantees that a modify with no field handed over still has
    // something to set.
    cols << QStringLiteral("khbianhao");
    binds << customerCode;

    const QSqlDatabase db = dm().db();
    // commit() is reached only after the write went through; the refusal for a vanished record
    // returns before it.
    Transaction t(db);
    if (mode == Mode::Add) {
        // A new reminder starts as not done. This must come before the marks are counted.
        if (d.hasOpenFilter) {
            cols << QStringLiteral("yiban");
            binds << kOpen;
        }
        QStringList marks;
        // One mark per column: a follow-up has four fields plus khbianhao, hence five marks and
        // five binds.
        for (qsizetype i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        QSqlQuery q = Sql::query(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                         .arg(d.table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                                 binds);
        // The new id is taken from the query that inserted, before finish() releases the statement
        // ahead of the commit.
        out.id = q.lastInsertId().toLongLong();
        q.finish();
    } else {
        QStringList sets;
        for (const QString& c : cols)
            sets << c + QStringLiteral(" = ?");
        // The id belongs to the WHERE clause, so it has to be bound after the values of the SET
        // list.
        binds << id;
        // Any count but one means that the id no longer names a row, for instance after it was
        // deleted while the dialog was open.
        if (Sql::exec(db, QStringLiteral("UPDATE %1 SET %2 WHERE id = ?").arg(d.table, sets.join(QStringLiteral(", "))), binds) != 1) {
            out.refusal = QStringLiteral("该记录已不存在");
            return out;
        }
        out.id = id;
    }
    t.commit();
    return out;
}

// The customer is not part of the condition; the id alone selects the row.
bool remove(Kind kind, qint64 id)
{
    return Sql::exec(dm().db(), QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(descriptor(kind).table), {id}) > 0;
}

// Works on the reminder table whatever kind is on screen, so the id must come from a reminder. The
// condition does not look at yiban, so a reminder already done is matched again.
bool markDone(qint64 id)
{
    return Sql::exec(dm().db(), QStringLiteral("UPDATE %1 SET yiban = ? WHERE id = ?").arg(descriptor(Kind::TaskReminder).table),
                     {kDone, id})
        > 0;
}

// Surrounding spaces are ignored. A directory is refused like a missing file, since isFile() holds
// for files only.
QString quotationFileRefusal(const QString& path)
{
    const QFileInfo fi(path.trimmed());
    if (path.trimmed().isEmpty() || !fi.isFile())
        return QStringLiteral("路径下不存在该文件");
    return {};
}
}
