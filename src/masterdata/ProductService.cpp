/*
 * Turns the product dialogs' texts into rows of sp and back, and handles the opening stock,
 * picture, category and delete that go with a product. editColumns() drives both directions:
 * save() converts each column's text through storedValue(), textsOf() brings it back through
 * editText(), so a new column belongs in that list and, if numeric, in the money or number list
 * too. save() and remove() share one shape: refusals come back as text, writes run in one
 * transaction, and the product lookup is refreshed only after the commit.
 */
#include "ProductService.h"

#include "core/AppError.h"
#include "core/FieldCaptions.h"
#include "core/Money.h"
#include "core/NumberText.h"
#include "core/Numbers.h"
#include "core/Quantity.h"
#include "core/SharedRoutines.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"
#include "masterdata/RecordInUse.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlQuery>
#include <QSqlRecord>

namespace ProductService {
namespace {
const QString kYes = QStringLiteral("是");
const QString kNo = QStringLiteral("否");

bool listed(const QStringList& list, const QString& column) { return list.contains(column, Qt::CaseInsensitive); }

const QStringList& moneyColumns()
{
    static const QStringList c{QStringLiteral("avgPrice"), QStringLiteral("jinjia"), QStringLiteral("lsjia"),
                               QStringLiteral("pfjia"),    QStringLiteral("pfjia2"), QStringLiteral("pfjia3"),
                               QStringLiteral("pfjia4")};
    return c;
}
const QStringList& numberColumns()
{
    static const QStringList c{QStringLiteral("jifen"), QStringLiteral("xianxian"), QStringLiteral("shangxian"),
                               QStringLiteral("ygtc")};
    return c;
}

// Finds the column whatever the case of its key. A missing key and an empty edit both give an
// empty string, so code that must tell them apart has to ask the map itself.
QString text(const Texts& t, const QString& column)
{
    for (auto it = t.cbegin(); it != t.cend(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            return it.value().toString();
    return {};
}

// The whole trimmed text must be a number in C notation: " 2.5 " gives 2.5, while "2,5", "3 kg"
// and an empty text give nothing. The caller picks the fallback.
std::optional<double> number(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

// The values of the product row in the dialogs' order; `withCategoryKey` false leaves spfl out.
QList<QPair<QString, QVariant>> rowValues(const Texts& texts, bool withCategoryKey)
{
    QList<QPair<QString, QVariant>> out;
    for (const QString& c : editColumns()) {
        // The quick dialog has no category key. Writing the column anyway would blank the key of
        // an existing product on modify.
        if (!withCategoryKey && c == QLatin1String("spfl"))
            continue;
        QString t = text(texts, c);
        // The initials are worked out from the name on every save, so whatever the texts hold for
        // pinyin is ignored. An empty avgPrice with jinjia "12.5" stores 12.5, but a typed "0"
        // stays 0. The two flags get their defaults only when their key is absent; a present but
        // empty flag is stored empty.
        if (c == QLatin1String("pinyin"))
            t = PinyinInitials(text(texts, QStringLiteral("mingcheng")));
        else if (c == QLatin1String("avgPrice") && t.trimmed().isEmpty())
            t = text(texts, QStringLiteral("jinjia"));   // the purchase price stands in
        else if (c == QLatin1String("sfjkc") && !texts.contains(c))
            t = kYes;
        else if (c == QLatin1String("sfkb") && !texts.contains(c))
            t = kNo;
        out.append({c, storedValue(c, t)});
    }
    return out;
}

// The file's own suffix wins if it is one to ten ASCII letters or digits, with its case kept:
// "a.JPEG" gives ".JPEG" even when the bytes are PNG. Only otherwise do the first bytes decide,
// with ".jpg" for whatever is not BMP, PNG or GIF.
QString pictureExtension(const QString& path, const QByteArray& bytes)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,10}$"));
    const QString suffix = QFileInfo(path).suffix();
    if (plain.match(suffix).hasMatch())
        return QLatin1Char('.') + suffix;
    if (bytes.startsWith("BM"))
        return QStringLiteral(".bmp");
    if (bytes.startsWith("\x89PNG"))
        return QStringLiteral(".png");
    if (bytes.startsWith("GIF8"))
        return QStringLiteral(".gif");
    return QStringLiteral(".jpg");
}

// The row is inserted only when the update touched none, so replacing a picture does not add a
// second row for the product.
void storePicture(const QSqlDatabase& db, const QString& code, const Picture& p)
{
    if (Sql::exec(db, QStringLiteral("UPDATE myole SET spimage = ?, tpgs = ? WHERE spid = ?"), {p.bytes, p.extension, code}) == 0)
        Sql::exec(db, QStringLiteral("INSERT INTO myole (spid, spimage, tpgs) VALUES (?, ?, ?)"), {code, p.bytes, p.extension});
}
}

const QStringList& editColumns()
{
    static const QStringList c{
        QStringLiteral("tiaoxingma"), QStringLiteral("mingcheng"), QStringLiteral("pinyin"),   QStringLiteral("danwei"),
        QStringLiteral("xinghao"),    QStringLiteral("guige"),     QStringLiteral("leixing"),  QStringLiteral("spfl"),
        QStringLiteral("avgPrice"),   QStringLiteral("jinjia"),    QStringLiteral("lsjia"),    QStringLiteral("pfjia"),
        QStringLiteral("pfjia2"),     QStringLiteral("pfjia3"),    QStringLiteral("pfjia4"),   QStringLiteral("xianxian"),
        QStringLiteral("shangxian"),  QStringLiteral("ygtc"),      QStringLiteral("miaoshu"),  QStringLiteral("scchangjia"),
        QStringLiteral("candi"),      QStringLiteral("jifen"),     QStringLiteral("sfjkc"),    QStringLiteral("yanse"),
        QStringLiteral("mc"),         QStringLiteral("sfkb"),      QStringLiteral("zbianhao")};
    return c;
}

bool isMoneyColumn(const QString& column) { return listed(moneyColumns(), column); }
bool isNumberColumn(const QString& column) { return listed(numberColumns(), column); }

QVariant storedValue(const QString& column, const QString& text)
{
    if (isMoneyColumn(column))
        return Money::fromText(text).toDb();
    if (isNumberColumn(column)) {
        // An empty upper limit must not become 0: shangxian "" stores 10000, a typed "0" stores 0,
        // and an empty xianxian stores 0.
        const double fallback = column.compare(QLatin1String("shangxian"), Qt::CaseInsensitive) == 0 ? 10000.0 : 0.0;
        return number(text).value_or(fallback);
    }
    return text;
}

QString editText(const QString& column, const QVariant& stored)
{
    // NULL shows as an empty edit rather than "0". Saving that edit unchanged then stores the
    // fallback of storedValue(), not NULL.
    if (stored.isNull())
        return {};
    if (isMoneyColumn(column))
        return NumberText::trimZeros(Money::fromVariant(stored).toString(4));
    // Fixed notation with the fewest digits that give the same double back: 0.1 shows as "0.1" and
    // 1500000 without an exponent.
    if (isNumberColumn(column))
        return QString::number(stored.toDouble(), 'f', QLocale::FloatingPointShortest);
    return stored.toString();
}

QString requiredRefusal(Dialog dialog, const Texts& texts)
{
    const QString must = QStringLiteral("为必填项");
    const QString sp = QStringLiteral("sp");
    if (text(texts, QStringLiteral("mingcheng")).isEmpty())
        return FieldCaptions::caption(sp, QStringLiteral("mingcheng"), QStringLiteral("产品名称")) + must;
    if (dialog == Dialog::Full && text(texts, QStringLiteral("leixing")).isEmpty())
        return FieldCaptions::caption(sp, QStringLiteral("leixing"), QStringLiteral("产品类型")) + must;
    if (dialog == Dialog::Quick && text(texts, QStringLiteral("candi")).isEmpty())
        return FieldCaptions::caption(sp, QStringLiteral("candi"), QStringLiteral("产地")) + must;
    return {};
}

Saved save(Dialog dialog, Mode mode, const QString& code, const Draft& draft)
{
    Saved out;
    // The checks run before the transaction opens and before a code is drawn, so a refused save
    // writes nothing and uses up no number.
    out.refusal = requiredRefusal(dialog, draft.texts);
    if (!out.ok())
        return out;
    if (mode == Mode::Modify && code.isEmpty()) {
        out.refusal = QStringLiteral("您没有选中记录");
        return out;
    }
    const bool withPicture = dialog == Dialog::Full && draft.pictureAction != PictureAction::Keep;
    if (withPicture && draft.pictureAction == PictureAction::Set && !looksLikePicture(draft.picture.bytes)) {
        out.refusal = QStringLiteral("所选文件不是有效的图片");
        return out;
    }

    const QSqlDatabase db = dm().db();
    Transaction t(db);
    // The column names are joined into the SQL text, which is sound only because they come from
    // editColumns(); the values are bound. cols and binds must stay in step, position by position.
    const auto values = rowValues(draft.texts, dialog == Dialog::Full);
    QStringList cols;
    QVariantList binds;
    for (const auto& [c, v] : values) {
        cols << c;
        binds << v;
    }
    if (mode == Mode::Add) {
        out.code = dm().CurrentBranchCode + NextRecordCode(QStringLiteral("SP"));
        BundleHandOver bundle;
        for (const OpeningStock& o : draft.opening) {
            // A blank edit makes no stock row, but a typed "0" or junk makes one of quantity 0.
            // With edits "5", "" and "abc", two rows are written, 5 and 0, and the hand-over count
            // is 5 for the first warehouse.
            if (o.text.trimmed().isEmpty())
                continue;
            // The same two decimals as the opening-stock form, so both paths store one value.
            const double quantity = Quantity::stored(number(o.text).value_or(0.0), Quantity::OpeningPlaces);
            Sql::exec(db, QStringLiteral("INSERT INTO kc (spbianhao, ckbianhao, kcshuliang) VALUES (?, ?, ?)"),
                      {out.code, o.warehouseCode, quantity});
            bundle.count += quantity;
            if (bundle.warehouseCode.isEmpty()) {
                bundle.warehouseCode = o.warehouseCode;
                bundle.warehouseName = o.warehouseName;
            }
        }
        // The code goes to the front of both lists, which keeps each value under its own column.
        cols.prepend(QStringLiteral("bianhao"));
        binds.prepend(out.code);
        QStringList marks;
        for (qsizetype i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        Sql::exec(db, QStringLiteral("INSERT INTO sp (%1) VALUES (%2)").arg(cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                  binds);
        if (text(draft.texts, QStringLiteral("sfkb")) == kYes) {
            bundle.productCode = out.code;
            bundle.productName = text(draft.texts, QStringLiteral("mingcheng"));
            out.bundle = bundle;
        }
    } else {
        out.code = code;
        QStringList sets;
        for (const QString& c : cols)
            sets << c + QStringLiteral(" = ?");
        // Bound last because the WHERE placeholder follows all the SET ones.
        binds << code;
        // No row matched, so the product is gone. The throw leaves before the commit and before
        // the picture is touched.
        if (Sql::exec(db, QStringLiteral("UPDATE sp SET %1 WHERE bianhao = ?").arg(sets.join(QLatin1Char(','))), binds) == 0)
            throw AppError(QStringLiteral("要修改的商品已经不存在"));
    }
    if (withPicture) {
        if (draft.pictureAction == PictureAction::Clear)
            Sql::exec(db, QStringLiteral("DELETE FROM myole WHERE spid = ?"), {out.code});
        else
            storePicture(db, out.code, draft.picture);
    }
    t.commit();
    dm().refreshLookups(TdmLookups::Lookup::Product);
    return out;
}

QVariantMap load(const QString& code)
{
    QVariantMap r;
    QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT * FROM sp WHERE bianhao = ?"), {code});
    if (q.next()) {
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            r[rec.fieldName(i)] = q.value(i);
    }
    return r;
}

// Every edit column gets an entry, empty when its value is NULL; an empty map therefore means that
// no such product exists. Field names are compared regardless of case because the row is keyed by
// the names the database reports.
Texts textsOf(const QString& code)
{
    const QVariantMap row = load(code);
    Texts t;
    if (row.isEmpty())
        return t;
    for (const QString& c : editColumns()) {
        QVariant v;
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            if (it.key().compare(c, Qt::CaseInsensitive) == 0)
                v = it.value();
        t[c] = editText(c, v);
    }
    return t;
}

Texts copyTextsOf(const QString& code)
{
    Texts t = textsOf(code);
    t.remove(QStringLiteral("tiaoxingma"));
    return t;
}

// A row whose image is NULL or zero bytes long counts as no picture.
std::optional<Picture> picture(const QString& code)
{
    QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT spimage, tpgs FROM myole WHERE spid = ? AND spimage IS NOT NULL "
                                                       "AND length(spimage) > 0 LIMIT 1"),
                             {code});
    if (!q.next())
        return std::nullopt;
    return Picture{q.value(0).toByteArray(), q.value(1).toString()};
}

bool hasPicture(const QString& code) { return picture(code).has_value(); }

// "BM" is just two letters that ordinary text may start with, so a length is asked for as well: 26
// bytes fail, 27 pass. The other formats are told by longer signatures.
bool looksLikePicture(const QByteArray& bytes)
{
    return bytes.startsWith("\xFF\xD8\xFF") || (bytes.startsWith("BM") && bytes.size() > 26)
        || bytes.startsWith("\x89PNG\r\n\x1A\n") || bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a");
}

std::optional<Picture> pictureFromFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = f.readAll();
    if (!looksLikePicture(bytes))
        return std::nullopt;
    return Picture{bytes, pictureExtension(path, bytes)};
}

QString writePictureFile(const QString& code, const Picture& picture)
{
    const QString folder = AppPaths::file(QStringLiteral("picture"));
    const QString path = AppPaths::inside(folder, code + picture.extension);
    // The file must lie directly in the picture folder: a code such as "a/b" would land in a
    // subfolder and is refused, before any folder is made.
    if (path.isEmpty() || QFileInfo(path).absolutePath() != QFileInfo(folder).absoluteFilePath())
        return {};
    if (!QDir().mkpath(folder))
        return {};
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves an earlier picture file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(picture.bytes) != picture.bytes.size() || !f.commit())
        return {};
    return path;
}

// Key and name are set in one statement so that they cannot drift apart. An unknown code changes
// nothing and is not reported.
void changeCategory(const QString& code, const QString& key, const QString& name)
{
    Sql::exec(dm().db(), QStringLiteral("UPDATE sp SET spfl = ?, leixing = ? WHERE bianhao = ?"), {key, name, code});
}

std::optional<double> stockTotal(const QString& code)
{
    // The count separates no stock rows from a total of zero: rows of 5 and -5 give 0, no rows
    // give nothing.
    QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT COUNT(*), SUM(kcshuliang) FROM kc WHERE spbianhao = ?"), {code});
    if (!q.next() || q.value(0).toInt() == 0)
        return std::nullopt;
    return q.value(1).toDouble();
}

// COALESCE makes a NULL sfjkc count as stock-tracked, as ProductKind::of() does; a bare comparison
// with NULL would drop the product.
bool canCreateOpeningStock(const QString& code)
{
    return Sql::exists(dm().db(),
                       QStringLiteral("SELECT 1 FROM sp WHERE bianhao = ? AND COALESCE(sfjkc, '') <> ? "
                                      "AND NOT EXISTS (SELECT 1 FROM kc WHERE kc.spbianhao = sp.bianhao)"),
                       {code, kNo});
}

QString deleteRefusal(const QString& code)
{
    if (code.isEmpty())
        return QStringLiteral("您没有选中记录");
    return MasterInUse::inUse(MasterInUse::Master::Product, code) ? QStringLiteral("此商品有相关连接，不能删除") : QString();
}

QString remove(const QString& code)
{
    const QSqlDatabase db = dm().db();
    // The in-use test under the transaction's write lock: no line naming the product can be
    // written between it and the delete.
    Transaction t(db);
    const bool exists = Sql::exists(db, QStringLiteral("SELECT 1 FROM sp WHERE bianhao = ?"), {code});
    // The in-use refusal takes precedence over the missing product, and an empty code gets the
    // "nothing selected" text.
    QString refusal = deleteRefusal(code);
    if (refusal.isEmpty() && !exists)
        refusal = QStringLiteral("此商品已经不存在");
    if (!refusal.isEmpty()) {
        t.commit();   // nothing written
        return refusal;
    }
    Sql::exec(db, QStringLiteral("DELETE FROM sp WHERE bianhao = ?"), {code});
    t.commit();
    dm().refreshLookups(TdmLookups::Lookup::Product);
    return {};
}

}
