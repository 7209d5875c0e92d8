// The product service, colour and model rules and the floor setting against a real database.
#include "core/Prompt.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "masterdata/ColourModel.h"
#include "masterdata/FloorSet.h"
#include "masterdata/ProductQueries.h"
#include "masterdata/ProductService.h"
#include "stock/BundleService.h"
#include "support/DbFixture.h"
#include "support/Records.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>

using namespace ProductService;

namespace {
// First record of the result; value(0) yields an empty map when the query finds nothing, so a
// missing row shows up as missing keys and not as a crash.
QVariantMap row(const QString& sql, const QVariantList& binds = {}) { return Db::records(sql, binds).value(0); }

// Every table the product service writes, as text, to tell "nothing changed".
QStringList snapshot()
{
    QStringList out;
    // The order is fixed, so two snapshots can be compared as plain string lists.
    for (const char* t : {"sp", "kc", "myole", "dbsp", "tceshi"})
        out << Db::tableDump(QLatin1String(t));
    return out;
}

// Opens with the JPEG signature, which is enough for save() to accept it although the body is no
// real image. The length is given because 20 bytes are 4 signature bytes, 15 of text and the
// closing zero, so the round trip through the database also carries a zero byte.
const QByteArray kJpeg("\xFF\xD8\xFF\xE0 tiny jpeg body", 20);

Texts fullTexts()
{
    // Several values are picked to be changed on the way in: "ignored" gives way to initials made
    // from the name, the full-width １２００.55 becomes 1200.55, "abc" becomes 0, 1400.123456 is
    // rounded, and the empty avgPrice takes over the purchase price. The quotes in miaoshu would
    // break SQL built by joining strings.
    return Texts{{"tiaoxingma", "6901234567890"}, {"mingcheng", "诺基亚 N95"}, {"pinyin", "ignored"}, {"danwei", "台"},
                 {"xinghao", "N95"},  {"guige", "8G"},      {"leixing", "直板"},  {"spfl", "S15"},
                 {"avgPrice", ""},    {"jinjia", "１２００.55"}, {"lsjia", "1500"},  {"pfjia", "abc"},
                 {"pfjia2", "1400.123456"}, {"pfjia3", ""}, {"pfjia4", "-5"},   {"xianxian", "x"},
                 {"shangxian", ""},   {"ygtc", "2.5"},      {"miaoshu", "黑色 'O'"}, {"scchangjia", "诺基亚"},
                 {"candi", "芬兰"},   {"jifen", "10"},      {"sfjkc", "是"},      {"yanse", "黑"},
                 {"mc", ""},          {"sfkb", "否"},       {"zbianhao", "N-95"}};
}
}

// The slots run against the fixture's database and mostly call save(), remove() and the lookups
// directly, then read the tables with plain SQL, so a wrong write cannot hide behind the service's
// own reading code. Refusals come back as text and leave the tables alone, while database failures
// come back as exceptions; the snapshots check that neither leaves part of a write behind.
class TestProductService : public DbFixture {
    Q_OBJECT

    void warehouses()
    {
        // The opening rows of the drafts below refer to these codes. A test that needs CK3 adds it
        // itself.
        exec(QStringLiteral("INSERT INTO ck (bianhao, mingcheng) VALUES ('CK1', '总仓'), ('CK2', '门店')"));
    }

private slots:
    void conversions_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("money") << "lsjia" << " 1234.5 " << QVariant(1234.5);
        // Full-width digits and the full-width point are read like their ASCII forms, as a Chinese
        // input method may produce them.
        QTest::newRow("money, full-width") << "lsjia" << "１２３４．５" << QVariant(1234.5);
        // Money keeps four decimals: 0.123456 is stored as 0.1235.
        QTest::newRow("money rounded") << "jinjia" << "0.123456" << QVariant(0.1235);
        // Text with a trailing unit is not read up to the first bad character: 12元 gives 0, not
        // 12.
        QTest::newRow("money junk") << "pfjia" << "12元" << QVariant(0.0);
        QTest::newRow("money empty") << "pfjia4" << "" << QVariant(0.0);
        QTest::newRow("number") << "jifen" << "2.5" << QVariant(2.5);
        QTest::newRow("number junk") << "ygtc" << "x" << QVariant(0.0);
        QTest::newRow("lower limit empty") << "xianxian" << "" << QVariant(0.0);
        // The upper limit is the one column here whose fallback is not 0: empty or unreadable text
        // means 10000.
        QTest::newRow("upper limit empty") << "shangxian" << "" << QVariant(10000.0);
        QTest::newRow("upper limit junk") << "shangxian" << "-" << QVariant(10000.0);
        // A typed 0 is a real limit and must not be mistaken for "nothing entered", which would
        // turn it into 10000.
        QTest::newRow("upper limit zero") << "shangxian" << "0" << QVariant(0.0);
        // Text columns are neither trimmed nor escaped: the outer blanks, the wildcards and the
        // quotes are stored as they are.
        QTest::newRow("text as typed") << "mingcheng" << " 50%_ 'x' " << QVariant(" 50%_ 'x' ");
    }
    void conversions()
    {
        QFETCH(QString, column);
        QFETCH(QString, text);
        QFETCH(QVariant, stored);
        QCOMPARE(storedValue(column, text), stored);
    }

    // A new product: code with the branch in front, every stored column, opening stock rows,
    // the picture row and the hand-over of a new bundle; a modify keeps code and stock.
    void addAndModify()
    {
        warehouses();
        // Set before the save because new codes begin with the current branch; FD7 gives a code
        // starting with FD7SP.
        dm().CurrentBranchCode = QStringLiteral("FD7");
        Draft d;
        d.texts = fullTexts();
        // A blank count means no stock row at all, not a row of 0. Of these two entries only CK2
        // reaches kc, which is why one row is expected below.
        d.opening = {{"CK1", "总仓", " "}, {"CK2", "门店", "3.5"}};
        d.pictureAction = PictureAction::Set;
        d.picture = Picture{kJpeg, QStringLiteral(".jpg")};
        const Saved s = save(Dialog::Full, Mode::Add, {}, d);
        QVERIFY(s.ok());
        QVERIFY(s.code.startsWith(QLatin1String("FD7SP")));
        // sfkb is 否 in the draft, so there is nothing to hand to the bundle form.
        QVERIFY(!s.bundle);

        // What the texts turn into: pinyin is rebuilt from the name as njyN95, 1400.123456 becomes
        // 1400.1235, and avgPrice equals jinjia because its text was empty. A negative price such
        // as -5 is kept. sfts and cfptsp are not part of the draft and stay NULL.
        const QVariantMap expected{
            {"bianhao", s.code}, {"zbianhao", "N-95"}, {"mingcheng", "诺基亚 N95"}, {"pinyin", "njyN95"}, {"danwei", "台"},
            {"xinghao", "N95"},  {"guige", "8G"},      {"miaoshu", "黑色 'O'"}, {"jinjia", 1200.55}, {"lsjia", 1500.0},
            {"pfjia", 0.0},      {"pfjia2", 1400.1235}, {"pfjia3", 0.0},     {"pfjia4", -5.0},    {"leixing", "直板"},
            {"spfl", "S15"},     {"jifen", 10.0},      {"tiaoxingma", "6901234567890"}, {"avgPrice", 1200.55},
            {"xianxian", 0.0},   {"shangxian", 10000.0}, {"ygtc", 2.5},      {"scchangjia", "诺基亚"}, {"candi", "芬兰"},
            {"sfjkc", "是"},     {"yanse", "黑"},      {"sfkb", "否"},       {"mc", ""},          {"sfts", QVariant()},
            {"cfptsp", QVariant()}};
        const QVariantMap stored = row(QStringLiteral("SELECT * FROM sp"));
        // Comparing the column names first makes the test fail when sp gains or loses a column,
        // until the expected map is brought in line. Both maps keep their keys sorted, so the
        // lists can be compared directly.
        QCOMPARE(stored.keys(), expected.keys());
        // NULL is matched separately, so an expected NULL is met only by a stored NULL or an equal
        // value. The message names the column that differs.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QVERIFY2(stored.value(it.key()) == it.value() || (it.value().isNull() && stored.value(it.key()).isNull()),
                     qPrintable(it.key() + QLatin1String(": ") + stored.value(it.key()).toString()));
        QCOMPARE(cell(QStringLiteral("SELECT COUNT(*) FROM kc")).toInt(), 1);
        QCOMPARE(cell(QStringLiteral("SELECT kcshuliang FROM kc WHERE spbianhao = ? AND ckbianhao = 'CK2'"), {s.code}).toDouble(), 3.5);
        QCOMPARE(picture(s.code)->bytes, kJpeg);
        QCOMPARE(picture(s.code)->extension, QStringLiteral(".jpg"));

        // modify: same code, stock untouched, picture cleared
        Draft m;
        // The modify starts from the stored values turned back into text, as an edit does. Numbers
        // come back in their shortest form, 1200.55 and 10000, with no padding zeros.
        m.texts = textsOf(s.code);
        QCOMPARE(m.texts.value("jinjia").toString(), QStringLiteral("1200.55"));
        QCOMPARE(m.texts.value("shangxian").toString(), QStringLiteral("10000"));
        m.texts["lsjia"] = QStringLiteral("1499.9");
        // Bait: if a modify handled opening stock, CK1 would get a second row in kc. The row count
        // below must stay at 1.
        m.opening = {{"CK1", "总仓", "99"}};
        m.pictureAction = PictureAction::Clear;
        // The product is found by the code passed in, and the count of sp afterwards shows that it
        // was updated and not added again.
        QVERIFY(save(Dialog::Full, Mode::Modify, s.code, m).ok());
        QCOMPARE(cell(QStringLiteral("SELECT lsjia FROM sp WHERE bianhao = ?"), {s.code}).toDouble(), 1499.9);
        QCOMPARE(cell(QStringLiteral("SELECT COUNT(*) FROM sp")).toInt(), 1);
        QCOMPARE(cell(QStringLiteral("SELECT COUNT(*) FROM kc")).toInt(), 1);
        QVERIFY(!hasPicture(s.code));

        // the quick dialog requires the origin, never writes the category key
        Draft q;
        q.texts = m.texts;
        // A changed category key that the quick dialog must ignore: after the save the product
        // still has S15.
        q.texts["spfl"] = QStringLiteral("S99");
        q.texts["candi"] = QString();
        // The full dialog's required fields are filled here, so the missing origin is the only
        // reason left to refuse.
        QCOMPARE(save(Dialog::Quick, Mode::Modify, s.code, q).refusal, QStringLiteral("产地为必填项"));
        q.texts["candi"] = QStringLiteral("国产");
        QVERIFY(save(Dialog::Quick, Mode::Modify, s.code, q).ok());
        QCOMPARE(cell(QStringLiteral("SELECT spfl FROM sp WHERE bianhao = ?"), {s.code}).toString(), QStringLiteral("S15"));
        // sfjkc is stored as given, even when it is neither 是 nor 否.
        q.texts["sfjkc"] = QStringLiteral("捆绑商品");
        const Saved quickAdd = save(Dialog::Quick, Mode::Add, {}, q);
        QVERIFY(quickAdd.ok());
        // On an add there is no earlier key to keep, so leaving the category out means NULL,
        // although the draft carries S99.
        QVERIFY(cell(QStringLiteral("SELECT spfl FROM sp WHERE bianhao = ?"), {quickAdd.code}).isNull());
        QCOMPARE(cell(QStringLiteral("SELECT sfjkc FROM sp WHERE bianhao = ?"), {quickAdd.code}).toString(), QStringLiteral("捆绑商品"));
    }

    // A copy starts from the product without its barcode and is stored under a new code,
    // without the picture; a new bundle hands its count and first warehouse to the bundle form.
    void copyAndBundle()
    {
        warehouses();
        Draft d;
        d.texts = fullTexts();
        d.pictureAction = PictureAction::Set;
        d.picture = Picture{kJpeg, QStringLiteral(".jpg")};
        const QString original = save(Dialog::Full, Mode::Add, {}, d).code;

        Draft c;
        c.texts = copyTextsOf(original);
        // The key itself must be absent, not merely empty, so the copy cannot carry the original's
        // barcode along.
        QVERIFY(!c.texts.contains(QStringLiteral("tiaoxingma")));
        // Turns the copy into a bundle, which is what makes save() fill in the hand-over checked
        // below.
        c.texts["sfkb"] = QStringLiteral("是");
        // typed opening stock keeps two decimals, as the opening-stock form stores it
        c.opening = {{"CK1", "总仓", ""}, {"CK2", "门店", "2"}, {"CK3", "三号", "1.239"}};
        // CK3 has to exist before the save that puts opening stock into it.
        exec(QStringLiteral("INSERT INTO ck (bianhao, mingcheng) VALUES ('CK3', '三号')"));
        const Saved copy = save(Dialog::Full, Mode::Add, {}, c);
        QVERIFY(copy.ok());
        QVERIFY(copy.code != original);
        // Tells an empty string from NULL: an empty text yields "text" followed by nothing, while
        // NULL would make the whole expression NULL. A missing barcode must be stored as empty
        // text.
        QCOMPARE(cell(QStringLiteral("SELECT typeof(tiaoxingma) || tiaoxingma FROM sp WHERE bianhao = ?"), {copy.code}).toString(),
                 QStringLiteral("text"));
        QCOMPARE(cell(QStringLiteral("SELECT mingcheng FROM sp WHERE bianhao = ?"), {copy.code}).toString(), QStringLiteral("诺基亚 N95"));
        QCOMPARE(cell(QStringLiteral("SELECT spfl FROM sp WHERE bianhao = ?"), {copy.code}).toString(), QStringLiteral("S15"));
        // The draft of the copy sets no picture, and the original's must not follow by itself.
        QVERIFY(!hasPicture(copy.code));
        QVERIFY(copy.bundle);
        QCOMPARE(copy.bundle->productCode, copy.code);
        // The typed 1.239 is stored as 1.24.
        QCOMPARE(cell(QStringLiteral("SELECT kcshuliang FROM kc WHERE spbianhao = ? AND ckbianhao = 'CK3'"), {copy.code}).toDouble(),
                 1.24);
        // The sum is taken from the rounded counts: 2 + 1.24 = 3.24, where the typed values would
        // give 3.239.
        QCOMPARE(copy.bundle->count, 3.24);
        // CK1 comes first in the list but its count is blank, so the first warehouse that really
        // receives stock is CK2.
        QCOMPARE(copy.bundle->warehouseCode, QStringLiteral("CK2"));
        QCOMPARE(copy.bundle->warehouseName, QStringLiteral("门店"));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("name") << "mingcheng" << "" << "" << "名称为必填项";
        // The name is tested for emptiness without trimming, so two blanks are accepted. An empty
        // refusal in this table means the save goes through.
        QTest::newRow("name of blanks passes") << "mingcheng" << "  " << "" << "";
        QTest::newRow("category") << "leixing" << "" << "" << "类型为必填项";
        // The refusal uses the caption set for the column in section sp, 商品大类 here, instead of the
        // built-in 类型.
        QTest::newRow("category, own caption") << "leixing" << "" << "商品大类" << "商品大类为必填项";
    }
    void refusals()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, setting);
        QFETCH(QString, refusal);
        if (!setting.isEmpty())
            dm().settings().writeString(QStringLiteral("sp"), column, setting);
        Draft d;
        d.texts = fullTexts();
        d.texts[column] = value;
        const QStringList before = snapshot();
        QCOMPARE(save(Dialog::Full, Mode::Add, {}, d).refusal, refusal);
        // The accepted row does write a product, so the comparison applies to refusals alone.
        if (!refusal.isEmpty())
            QCOMPARE(snapshot(), before);
    }

    // A failure at the last write of a save leaves every table as it was.
    void failedSave()
    {
        warehouses();
        Draft d;
        d.texts = fullTexts();
        d.opening = {{"CK1", "总仓", "5"}};
        d.pictureAction = PictureAction::Set;
        d.picture = Picture{kJpeg, QStringLiteral(".jpg")};
        // Makes the picture insert fail after the product and its opening stock have been written,
        // so the test passes only if the whole save is rolled back as one transaction.
        exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON myole BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        // Taken after the trigger is in place and just before the save, so the save is the only
        // thing that could make a difference.
        const QStringList before = snapshot();
        QVERIFY_THROWS_EXCEPTION(std::exception, save(Dialog::Full, Mode::Add, {}, d));
        QCOMPARE(snapshot(), before);

        // a file that is no picture is refused before anything is written
        const QString junk = env->path(QStringLiteral("junk.jpg"));
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture at all");
        f.close();
        // The content decides, not the name: the file ends in .jpg but lacks a picture signature.
        // A missing file gives the same empty result as an unreadable picture.
        QVERIFY(!pictureFromFile(junk));
        QVERIFY(!pictureFromFile(env->path(QStringLiteral("missing.jpg"))));
        // Bypasses pictureFromFile(), to show that save() checks the bytes itself. The trigger is
        // still active, so getting a refusal instead of an exception also shows that the check
        // comes before the picture insert.
        d.picture = Picture{QByteArray("not a picture"), QStringLiteral(".jpg")};
        QCOMPARE(save(Dialog::Full, Mode::Add, {}, d).refusal, QStringLiteral("所选文件不是有效的图片"));
        QCOMPARE(snapshot(), before);
    }

    // The picture file is written inside picture/ (made when missing) and nowhere else.
    void pictureFile()
    {
        const Picture p{kJpeg, QStringLiteral(".jpg")};
        // Makes sure the folder is missing at the start, otherwise the next call would not show
        // that it gets created.
        QVERIFY(!QDir(env->path(QStringLiteral("picture"))).exists());
        const QString written = writePictureFile(QStringLiteral("SP12"), p);
        QCOMPARE(written, env->path(QStringLiteral("picture/SP12.jpg")));
        QFile f(written);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), kJpeg);
        // Code and extension both become part of the file name, so a separator in either one is
        // refused with an empty path.
        QCOMPARE(writePictureFile(QStringLiteral("../SP12"), p), QString());
        QCOMPARE(writePictureFile(QStringLiteral("a/SP12"), p), QString());
        QCOMPARE(writePictureFile(QStringLiteral("SP12"), Picture{kJpeg, QStringLiteral("/../../x")}), QString());
        // The place where "../SP12" would have landed, one level above picture/.
        QVERIFY(!QFile::exists(env->path(QStringLiteral("SP12.jpg"))));
    }

    // Deleting: in-use refusal (a stock row of 0 counts, and so does a bundle definition, as
    // bundle or component); a failure changes nothing.
    void remove()
    {
        // One product for each case: SPZ has a stock row of 0, SPK is a bundle with components,
        // SPB is only a component, and SPE is a bundle without any, so nothing refers to it.
        exec(QStringLiteral("INSERT INTO sp (bianhao, mingcheng, sfkb) VALUES ('SPA', '甲', '否'), ('SPB', '乙', '否'), "
                            "('SPK', '套装', '是'), ('SPZ', '零库存', '否'), ('SPE', '空套装', '是')"));
        exec(QStringLiteral("INSERT INTO kc (spbianhao, ckbianhao, kcshuliang) VALUES ('SPA', 'CK1', 5), ('SPZ', 'CK1', 0), "
                            "('SPA', 'CK2', 1)"));
        // Codes are written in mixed case on purpose: spa and ck1 stand for SPA and CK1.
        exec(QStringLiteral("INSERT INTO dbsp (sp, spbianhao, spshuliang, kbchangku, chushi) VALUES "
                            "('SPK', 'spa', 3, 'ck1', 2), ('SPK', 'SPB', 1.5, 'CK1', 2)"));
        exec(QStringLiteral("INSERT INTO myole (spid, spimage, tpgs) VALUES ('SPK', ?, '.jpg')"), {kJpeg});

        // The namespace is spelled out because this slot is itself called remove and would hide
        // the function.
        QCOMPARE(ProductService::remove(QStringLiteral("SPZ")), QStringLiteral("此商品有相关连接，不能删除"));
        QCOMPARE(cell(QStringLiteral("SELECT COUNT(*) FROM sp WHERE bianhao = 'SPZ'")).toInt(), 1);

        // A bundle its definition names is in use, and so are its components (SPB has no stock row).
        const QStringList defined = snapshot();
        QCOMPARE(ProductService::remove(QStringLiteral("SPK")), QStringLiteral("此商品有相关连接，不能删除"));
        QCOMPARE(ProductService::remove(QStringLiteral("SPB")), QStringLiteral("此商品有相关连接，不能删除"));
        QCOMPARE(snapshot(), defined);

        // SPE would pass the in-use check, so the delete gets as far as the sp row and fails
        // there. Nothing removed before that point may stay removed.
        exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON sp BEGIN SELECT RAISE(ABORT, 'locked'); END"));
        const QStringList before = snapshot();
        QVERIFY_THROWS_EXCEPTION(std::exception, ProductService::remove(QStringLiteral("SPE")));
        QCOMPARE(snapshot(), before);
        // With the trigger gone the same call succeeds, so the failure above left SPE fully
        // usable.
        exec(QStringLiteral("DROP TRIGGER refuse"));

        QCOMPARE(ProductService::remove(QStringLiteral("SPE")), QString());          // no components
        // A second delete finds no product and says so, instead of reporting success.
        QCOMPARE(ProductService::remove(QStringLiteral("SPE")), QStringLiteral("此商品已经不存在"));
    }

    // Stock total, the opening-stock entry and the list of products without stock rows.
    void stockViews()
    {
        // SP3 has NULL in sfjkc, which counts as stocked; only the explicit 否 of SP2 makes a
        // service.
        exec(QStringLiteral("INSERT INTO sp (bianhao, mingcheng, sfjkc) VALUES ('SP1', '甲', '是'), ('SP2', '服务', '否'), "
                            "('SP3', '丙', NULL), ('SP4', '丁', '是')"));
        // The rows of SP4 differ in case and must be added up together: 2 - 0.5 = 1.5. The row
        // with a NULL product guards the list below, because a plain NOT IN over a set that holds
        // a NULL matches nothing.
        exec(QStringLiteral("INSERT INTO kc (spbianhao, ckbianhao, kcshuliang) VALUES ('SP4', 'CK1', 2), ('sp4', 'CK2', -0.5), "
                            "(NULL, 'CK1', 1)"));
        QCOMPARE(stockTotal(QStringLiteral("SP4")), std::optional<double>(1.5));
        // No stock rows gives no value, which callers can tell from a total of 0.
        QCOMPARE(stockTotal(QStringLiteral("SP1")), std::optional<double>());
        QVERIFY(canCreateOpeningStock(QStringLiteral("SP1")));
        // Refused as a service although it has no stock rows; SP4 is refused for the opposite
        // reason, as it already has some.
        QVERIFY(!canCreateOpeningStock(QStringLiteral("SP2")));
        QVERIFY(canCreateOpeningStock(QStringLiteral("SP3")));
        QVERIFY(!canCreateOpeningStock(QStringLiteral("SP4")));
        const ProductSet none = ProductQueries::withoutStockRows();
        // The order is appended to the returned text, so that SQL must not end in an ORDER BY of
        // its own.
        QSqlQuery q = Sql::query(dm().db(), none.sql + QStringLiteral(" ORDER BY bianhao"), none.binds);
        QStringList codes;
        while (q.next())
            codes << q.value(0).toString();
        // The service SP2 is listed too: this query looks at stock rows alone, unlike
        // canCreateOpeningStock().
        QCOMPARE(codes, (QStringList{"SP1", "SP2", "SP3"}));
    }

    // Colours and models: one set of rules, differing where the descriptor says.
    void colourModel_data()
    {
        QTest::addColumn<bool>("colours");
        QTest::newRow("colours") << true;
        QTest::newRow("models") << false;
    }
    void colourModel()
    {
        QFETCH(bool, colours);
        // The descriptor supplies the product column and the refusal texts, so both data rows run
        // through the same calls.
        const ColourModelKind& k = colours ? ColourModel::colours() : ColourModel::models();
        QCOMPARE(ColourModel::add(k, QStringLiteral("  ")).refusal, k.emptyRefusal);
        const int used = ColourModel::add(k, QStringLiteral("黑'色")).id;
        const int unused = ColourModel::add(k, QStringLiteral("白")).id;
        // A column name cannot be bound and is put in with arg(); the value has a quote in it and
        // is bound.
        exec(QStringLiteral("INSERT INTO sp (bianhao, %1) VALUES ('SP1', ?)").arg(k.column), {QStringLiteral("黑'色")});
        // Products store the text and not the id, so the entry counts as used because a product
        // carries the same text.
        QCOMPARE(ColourModel::remove(k, used), k.inUseRefusal);
        QCOMPARE(ColourModel::remove(k, unused), QString());
        QCOMPARE(ColourModel::rows(k).size(), 1);

        ColourModel::Selection s(k);
        QCOMPARE(s.add(QStringLiteral("黑"), false), QString());
        QCOMPARE(s.add(QStringLiteral("黑"), false), k.duplicateRefusal);
        // With true, the case of a modify, a second colour is refused, while a second model is
        // accepted.
        QCOMPARE(s.add(QStringLiteral("白"), true), colours ? QStringLiteral("修改只能选填一种颜色") : QString());
        // Gets past the duplicate check, so that there is more than one entry whichever kind is
        // tested: two colours, or three models. The confirmation must then refuse both.
        s.addUnchecked(QStringLiteral("黑"));
        QCOMPARE(s.confirmRefusal(), colours ? QStringLiteral("只能选填一种颜色") : QStringLiteral("只能选填一种型号"));
        // An entry can be taken out of the colour selection but not out of the model selection.
        QCOMPARE(s.removeAt(0), colours);
        // The flag decides whether closing passes a value on: with true there is none, with false
        // the text is returned.
        QCOMPARE(ColourModel::closingValue(true, QStringLiteral("黑")), std::optional<QString>());
        QCOMPARE(ColourModel::closingValue(false, QStringLiteral("黑")), std::optional<QString>(QStringLiteral("黑")));
    }

    void floorSetting_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("floorRow");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("stored");
        const QString noNumber = QStringLiteral("请您输入正确的数字");
        QTest::newRow("number") << " 2.5 " << false << "" << "2.5";
        // Stored in full digits; a default number format would turn it into 1e+06.
        QTest::newRow("large") << "1000000" << false << "" << "1000000";
        QTest::newRow("empty") << "" << false << noNumber << "";
        QTest::newRow("text") << "abc" << false << noNumber << "";
        // It parses as a number, but it is reserved to mean "no number" and gets the same refusal
        // as text.
        QTest::newRow("the no-number value") << "-217" << false << noNumber << "";
        // The number itself is valid; the existing row in floor is what blocks the change.
        QTest::newRow("with special models") << "3" << true << "您已经添加过特殊型号的商品了。不能在改动换算单位" << "";
    }
    void floorSetting()
    {
        QFETCH(QString, text);
        QFETCH(bool, floorRow);
        QFETCH(QString, refusal);
        QFETCH(QString, stored);
        if (floorRow)
            exec(QStringLiteral("INSERT INTO floor (spbianhao, ckbianhao) VALUES ('SP1', '')"));
        // After a refusal current() must still be empty, so a rejected text never becomes the
        // setting.
        QCOMPARE(FloorSet::save(text), refusal);
        QCOMPARE(FloorSet::current(), stored);
    }
};

QTEST_GUILESS_MAIN(TestProductService)
#include "tst_productservice.moc"
