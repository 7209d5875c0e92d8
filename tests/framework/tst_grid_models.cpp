#include "core/AppError.h"
#include "core/Money.h"
#include "core/Prompt.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "core/Transaction.h"
#include "core/GridExport.h"
#include "framework/GridExportDialog.h"
#include "framework/QuickFilter.h"
#include "core/RowsModel.h"
#include "core/SqlListModel.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <zip.h>

namespace {
constexpr int kBigRows = 500000;

// The list columns used throughout: a code, a name, an amount with a money footer, a
// quantity with a sum and a date. pinyin is in the result but not shown.
GridColumns goodsColumns()
{
    return {
        GridColumn("bianhao", "编号", 80).text(QStringLiteral("合计：")),
        GridColumn("mingcheng", "商品|名称", 140).count(),
        GridColumn("jine", "金额", 90, GridColumn::Format::Money).sum(),
        GridColumn("shuliang", "数量", 60, GridColumn::Format::Integer).sum(),
        GridColumn("riqi", "日期", 90, GridColumn::Format::Date),
    };
}

// Cells of the first worksheet of an .xlsx file, "A1" -> text.
QMap<QString, QString> readSheet(const QString& path)
{
    QMap<QString, QString> cells;
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return cells;
    auto readEntry = [&](const char* name) {
        QByteArray out;
        zip_file_t* f = zip_fopen(z, name, 0);
        if (!f)
            return out;
        char buf[8192];
        zip_int64_t n;
        while ((n = zip_fread(f, buf, sizeof buf)) > 0)
            out.append(buf, int(n));
        zip_fclose(f);
        return out;
    };
    QStringList shared;
    {
        QXmlStreamReader x(readEntry("xl/sharedStrings.xml"));
        QString cur;
        bool inSi = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si")) {
                inSi = true;
                cur.clear();
            } else if (x.isStartElement() && x.name() == QLatin1String("t") && inSi) {
                cur += x.readElementText();
            } else if (x.isEndElement() && x.name() == QLatin1String("si")) {
                shared << cur;
                inSi = false;
            }
        }
    }
    QXmlStreamReader x(readEntry("xl/worksheets/sheet1.xml"));
    QString ref, type;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("c")) {
            ref = x.attributes().value("r").toString();
            type = x.attributes().value("t").toString();
        } else if (x.isStartElement() && x.name() == QLatin1String("v")) {
            const QString v = x.readElementText();
            cells[ref] = type == QLatin1String("s") ? shared.value(v.toInt()) : v;
        } else if (x.isStartElement() && x.name() == QLatin1String("t")) {
            cells[ref] += x.readElementText();
        }
    }
    zip_close(z);
    return cells;
}

QString readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}
}

class GridModelsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void rowsFootersAreExact();
    void rowsSearchAndFilters();
    void rowsFootersFollowEveryChange();

    void bigListOpensCountsAndSumsQuickly();
    void bigListPagesAndSortAgreeWithSql();
    void bigListSearchEscapesPatterns_data();
    void bigListSearchEscapesPatterns();
    void searchOffAndNoMatch();
    void givenTotalsStandOnlyForTheRowsGiven();
    void readBesideGivesTheRowsOfAReadHere();
    void readBesideFailsOrYields();
    void hostileSearchTextKeepsTheList();
    void filterRowConditions_data();
    void filterRowConditions();
    void findRowFollowsOrderAndFilters();

    void exportWorkbookReadsBack();
    void exportTextAndHtml();
    void exportFailureIsReported();
    void exportKeepsTheChosenSuffix_data();
    void exportKeepsTheChosenSuffix();

private:
    std::unique_ptr<TestEnv> env;
    void makeSmallTable();
};

void GridModelsTest::initTestCase()
{
    env = std::make_unique<TestEnv>();
    QVERIFY(env->started());
    const QSqlDatabase db = env->data().db();
    Transaction t(db);
    Sql::exec(db, "CREATE TABLE goods (id INTEGER PRIMARY KEY, bianhao TEXT COLLATE NOCASE, mingcheng TEXT, "
                  "pinyin TEXT, jine REAL, shuliang INTEGER, riqi TEXT)");
    // Half a million rows in one statement: amounts 0.01 .. 10.00 repeating, every row a
    // different code, names with a digit pattern, dates over a year.
    Sql::exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                  "INSERT INTO goods (id, bianhao, mingcheng, pinyin, jine, shuliang, riqi) "
                  "SELECT i, printf('SP%06d', i), '手机' || i, 'sj' || (i % 97), ((i % 1000) + 1) / 100.0, i % 7, "
                  "date('2024-01-01', '+' || (i % 366) || ' days') FROM n",
              {kBigRows});
    // Rows whose names hold the characters a LIKE pattern or SQL treats specially.
    const QStringList odd = {"100%纯", "a_b", "O'Neil", "c:\\path", "x\"y"};
    for (int k = 0; k < odd.size(); ++k)
        Sql::exec(db, "INSERT INTO goods (id, bianhao, mingcheng, pinyin, jine, shuliang, riqi) VALUES (?,?,?,?,?,?,?)",
                  {kBigRows + 1 + k, QStringLiteral("ODD%1").arg(k), odd.at(k), "", 0.0, 0, "2024-06-01"});
    t.commit();
}

void GridModelsTest::cleanupTestCase()
{
    env.reset();
}

void GridModelsTest::makeSmallTable()
{
    const QSqlDatabase db = env->data().db();
    Sql::exec(db, "DROP TABLE IF EXISTS lines");
    Sql::exec(db, "CREATE TABLE lines (id INTEGER PRIMARY KEY, bianhao TEXT, mingcheng TEXT, jine REAL, shuliang INTEGER, riqi TEXT)");
    const QVariantList rows[] = {
        {1, "A01", "华为 <Mate>", 1999.99, 2, "2024-03-01 10:00:00"},
        {2, "A02", "小米\t13", 0.10, 1, "2024-03-02"},
        {3, "A03", "苹果 & 梨", 0.20, 3, "2024-03-03"},
    };
    for (const auto& r : rows)
        Sql::exec(db, "INSERT INTO lines VALUES (?,?,?,?,?,?)", r);
}

// ---------------------------------------------------------------- in-memory rows

void GridModelsTest::rowsFootersAreExact()
{
    RowsModel m;
    m.setColumns(goodsColumns());
    QSignalSpy totals(&m, &RowsModel::totalsChanged);
    // 0.1 + 0.2 + ... summed as doubles drifts; the money footer must not.
    for (int i = 0; i < 10; ++i)
        m.appendRow({{"bianhao", QString("L%1").arg(i)}, {"mingcheng", "手机"}, {"jine", 0.1}, {"shuliang", 1}});
    m.appendRow({{"bianhao", "L10"}, {"mingcheng", "配件"}, {"jine", 0.2}, {"shuliang", 2}});
    QCOMPARE(totals.count(), 11);
    QCOMPARE(m.sumMoney("jine"), Money::fromUnits(12000));
    QCOMPARE(m.footerText(2), QStringLiteral("1.20"));
    QCOMPARE(m.footerText(3), QStringLiteral("12"));
    QCOMPARE(m.footerText(1), QStringLiteral("11"));
    QCOMPARE(m.footerText(0), QStringLiteral("合计："));

    m.updateRow(10, {{"JINE", 1999.99}});   // field names are case-insensitive
    QCOMPARE(m.footerText(2), QStringLiteral("2000.99"));
    QCOMPARE(m.allRows().at(10).value("jine").toDouble(), 1999.99);
    QVERIFY(!m.allRows().at(10).contains("JINE"));
    m.removeRow(0);
    QCOMPARE(m.footerText(2), QStringLiteral("2000.89"));
    QCOMPARE(m.footerText(1), QStringLiteral("10"));

    // Average of money columns; a value typed in place is a typed number, text that is no
    // number is not taken.
    GridColumns cols = goodsColumns();
    cols[2].avg().edit();
    m.setColumns(cols);
    m.setRows({{{"jine", 1.0}}, {{"jine", 2.0}}, {{"jine", 2.0}}});
    QCOMPARE(m.footerText(2), QStringLiteral("1.67"));
    QVERIFY(!m.setData(m.index(0, 2), "abc"));
    QCOMPARE(m.value(0, "jine").toDouble(), 1.0);
    QVERIFY(m.setData(m.index(0, 2), "１．５"));
    QCOMPARE(m.value(0, "jine").toDouble(), 1.5);
    QVERIFY(m.setData(m.index(0, 2), ""));
    QCOMPARE(m.value(0, "jine").toDouble(), 0.0);
    QVERIFY(!m.setData(m.index(0, 1), "x"));   // not editable
}

// Each footer is read before the change so a total kept from the earlier read would show.
void GridModelsTest::rowsFootersFollowEveryChange()
{
    RowsModel m;
    m.setColumns(goodsColumns());
    m.setRows({{{"mingcheng", "华为"}, {"jine", 10.0}, {"shuliang", 1}},
               {{"mingcheng", "小米"}, {"jine", 20.0}, {"shuliang", 2}}});
    const QList<std::pair<QString, std::function<void()>>> steps = {
        {"30.00", [] {}},
        {"35.00", [&] { m.appendRow({{"mingcheng", "三星"}, {"jine", 5.0}}); }},
        {"45.00", [&] { QVERIFY(m.setValue(2, "jine", 15.0)); }},
        {"35.00", [&] { m.removeRow(0); }},
        {"20.00", [&] { QVERIFY(QuickFilter(m, "小米")); }},
        {"35.00", [&] { m.clearQuickFilter(); }},
        {"15.00", [&] { m.setFieldFilters({{"jine", "<20"}}); }},
        {"35.00", [&] { m.setFieldFilters({}); }},
        {"35.00", [&] { m.sort(2, Qt::DescendingOrder); }},
        {"17.50", [&] { GridColumns cols = goodsColumns(); cols[2].avg(); m.setColumns(cols); }},
    };
    for (const auto& [expected, change] : steps) {
        (void)m.footerText(2);
        change();
        QCOMPARE(m.footerText(2), expected);
    }
}

void GridModelsTest::rowsSearchAndFilters()
{
    RowsModel m;
    m.setColumns(goodsColumns());
    m.setRows({{{"bianhao", "A1"}, {"mingcheng", "华为"}, {"pinyin", "hw"}, {"jine", 10.0}, {"riqi", "2024-01-05"}},
               {{"bianhao", "A2"}, {"mingcheng", "小米"}, {"pinyin", "xm"}, {"jine", 20.0}, {"riqi", "2024-02-05"}},
               {{"bianhao", "A3"}, {"mingcheng", "华为P"}, {"pinyin", "hwp"}, {"jine", 30.0}, {"riqi", "2024-02-06"}}});
    QVERIFY(QuickFilter(m, " HW "));   // trimmed, case-insensitive, over fields not shown too
    QCOMPARE(m.rowCount(), 2);
    QCOMPARE(m.footerText(2), QStringLiteral("40.00"));
    // Appending while filtered: a hidden row still counts in allRows.
    QCOMPARE(m.appendRow({{"mingcheng", "三星"}, {"jine", 5.0}}), -1);
    QCOMPARE(m.allRowCount(), 4);
    QVERIFY(!QuickFilter(m, "诺基亚"));
    QCOMPARE(m.rowCount(), 4);
    m.setKeepEmptyOnNoMatch(true);
    QVERIFY(!QuickFilter(m, "诺基亚"));
    QCOMPARE(m.rowCount(), 0);
    QVERIFY(QuickFilter(m, "a)"));
    QCOMPARE(m.rowCount(), 4);

    m.setFieldFilters({{"jine", ">=20"}});
    QCOMPARE(m.rowCount(), 2);
    m.setFieldFilters({{"riqi", "2024-02"}, {"mingcheng", "华为"}});
    QCOMPARE(m.rowCount(), 1);
    QCOMPARE(m.value(0, "bianhao").toString(), QStringLiteral("A3"));
    // Removing a shown row removes the right stored row.
    m.removeRow(0);
    m.setFieldFilters({});
    QCOMPARE(m.findRow("bianhao", "a3"), -1);
    QCOMPARE(m.rowCount(), 3);
}

// ---------------------------------------------------------------- windowed SQL model

void GridModelsTest::bigListOpensCountsAndSumsQuickly()
{
    SqlListModel m;
    m.setColumns(goodsColumns());
    QElapsedTimer t;
    t.start();
    m.setQuery("SELECT id, bianhao, mingcheng, pinyin, jine, shuliang, riqi FROM goods WHERE id <= ?", {kBigRows}, "id");
    QCOMPARE(m.rowCount(), kBigRows);
    QCOMPARE(m.value(0, "bianhao").toString(), QStringLiteral("SP000001"));
    QVERIFY(QuickFilter(m, "手机12345"));
    const qint64 ms = t.elapsed();
    qInfo("open + footer + search on %d rows: %lld ms", kBigRows, ms);
    QVERIFY2(ms < 2000, qPrintable(QString::number(ms)));
    // 手机12345 and 手机123450 .. 手机123459
    QCOMPARE(m.rowCount(), 11);
    QVERIFY(QuickFilter(m, ""));
    QCOMPARE(m.rowCount(), kBigRows);

    // Each amount 0.01 .. 10.00 occurs 500 times: 500 * 500500 cents, exactly.
    QCOMPARE(m.footerValue(2).value<Money>(), Money::fromUnits(int64_t(500) * 500500 * 100));
    QCOMPARE(m.footerText(2), QStringLiteral("2502500.00"));
    QCOMPARE(m.footerText(1), QString::number(kBigRows));
    int quantities = (kBigRows / 7) * 21;
    for (int r = 1; r <= kBigRows % 7; ++r)
        quantities += r;
    QCOMPARE(m.footerText(3), QString::number(quantities));
}

void GridModelsTest::bigListPagesAndSortAgreeWithSql()
{
    SqlListModel m;
    m.setColumns(goodsColumns());
    m.setQuery("SELECT * FROM goods", {}, "id");
    m.setPageSize(100);
    m.setCachePages(4);
    const int n = m.rowCount();
    QCOMPARE(n, kBigRows + 5);
    m.sort(2, Qt::DescendingOrder);
    QList<int> ids;
    QSqlQuery q = Sql::query(env->data().db(), "SELECT id FROM goods ORDER BY jine DESC, id");
    while (q.next())
        ids << q.value(0).toInt();
    q.finish();
    QElapsedTimer t;
    t.start();
    // Rows near the start, in the middle and near the end are read in different ways
    // (directly, by keys, from the end); all must agree with the plain ordered query.
    const QList<int> probes = {0, 1, 99, 100, 4999, 5000, n / 2 - 1, n / 2, n / 2 + 1, n - 5101, n - 5100,
                               n - 101, n - 100, n - 2, n - 1};
    for (int row : probes)
        QCOMPARE(m.value(row, "id").toInt(), ids.at(row));
    qInfo("sorted probes: %lld ms", t.elapsed());
    // Scrolling through a stretch of the middle costs one page query per page.
    t.restart();
    for (int row = n / 3; row < n / 3 + 2000; ++row)
        QCOMPARE(m.value(row, "id").toInt(), ids.at(row));
    qInfo("2000 middle rows: %lld ms", t.elapsed());
    QVERIFY(t.elapsed() < 1000);
    QCOMPARE(m.record(0).value("jine").toDouble(), 10.0);
    QCOMPARE(m.record(n - 1).value("jine").toDouble(), 0.0);
    QCOMPARE(m.value(n, "id"), QVariant());   // past the end
    QCOMPARE(m.value(0, "nosuchfield"), QVariant());
    // Sorting does not change the footer.
    QCOMPARE(m.footerText(2), QStringLiteral("2502500.00"));

    // Several sort columns, unknown ones ignored.
    m.setSortOrder({{"shuliang", Qt::AscendingOrder}, {"evil; DROP TABLE goods", Qt::AscendingOrder},
                    {"jine", Qt::DescendingOrder}});
    QCOMPARE(m.sortOrder().size(), 2);
    QCOMPARE(m.value(0, "id"), Sql::scalar(env->data().db(), "SELECT id FROM goods ORDER BY shuliang, jine DESC, id LIMIT 1"));
}

void GridModelsTest::bigListSearchEscapesPatterns_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("percent") << "%" << QStringList{"ODD0"};
    QTest::newRow("underscore") << "_" << QStringList{"ODD1"};
    QTest::newRow("quote") << "O'N" << QStringList{"ODD2"};
    QTest::newRow("backslash") << "c:\\" << QStringList{"ODD3"};
    QTest::newRow("double quote") << "x\"y" << QStringList{"ODD4"};
    QTest::newRow("pinyin field not shown") << "SJ96" << QStringList{};   // many rows: checked by count
}

void GridModelsTest::bigListSearchEscapesPatterns()
{
    QFETCH(QString, text);
    QFETCH(QStringList, codes);
    SqlListModel m;
    m.setColumns(goodsColumns());
    m.setQuery("SELECT * FROM goods", {}, "id");
    QVERIFY(QuickFilter(m, text));
    if (codes.isEmpty()) {
        // sj96 matches i % 97 == 96 only (no other remainder starts with 96)
        QCOMPARE(m.rowCount(), kBigRows / 97 + (kBigRows % 97 >= 96 ? 1 : 0));
        return;
    }
    QStringList got;
    for (int r = 0; r < m.rowCount(); ++r)
        got << m.value(r, "bianhao").toString();
    QCOMPARE(got, codes);
    QCOMPARE(m.quickFilterText(), text.trimmed());
}

void GridModelsTest::searchOffAndNoMatch()
{
    SqlListModel m;
    m.setColumns(goodsColumns());
    m.setQuery("SELECT * FROM goods WHERE id <= 1000", {}, "id");
    // ")" or blank: filter off, all rows.
    QVERIFY(QuickFilter(m, "手机1"));
    QVERIFY(m.rowCount() < 1000);
    QVERIFY(QuickFilter(m, "手机1)"));
    QCOMPARE(m.rowCount(), 1000);
    QVERIFY(QuickFilter(m, "   "));
    QCOMPARE(m.rowCount(), 1000);
    // No hit: reported, and by default all rows show again with the full footer.
    QVERIFY(!QuickFilter(m, "没有这个"));
    QCOMPARE(m.rowCount(), 1000);
    QCOMPARE(m.quickFilterText(), QString());
    QCOMPARE(m.footerText(1), QStringLiteral("1000"));
    // A pick frame keeps the empty result.
    m.setKeepEmptyOnNoMatch(true);
    QVERIFY(!QuickFilter(m, "没有这个"));
    QCOMPARE(m.rowCount(), 0);
    QCOMPARE(m.footerText(1), QStringLiteral("0"));
    QCOMPARE(m.footerText(2), QStringLiteral("0.00"));
    // Bound values of the caller's query stay bound through search and count.
    m.setQuery("SELECT * FROM goods WHERE mingcheng = ?", {"O'Neil"}, "id");
    QCOMPARE(m.rowCount(), 1);
    QVERIFY(QuickFilter(m, "neil"));
    QCOMPARE(m.rowCount(), 1);
    // A query without its key column is refused.
    QVERIFY_THROWS_EXCEPTION(AppError, m.setQuery("SELECT bianhao FROM goods", {}, "id"));
}

// Totals the caller summed itself stand for the rows as given: a search, a field filter or a
// refresh counts and sums the rows again, and totals without every summed column are not used.
void GridModelsTest::givenTotalsStandOnlyForTheRowsGiven()
{
    SqlListModel m;
    m.setColumns(goodsColumns());
    const QString sql = "SELECT * FROM goods WHERE id <= 1000";
    SqlListModel::Reading given;
    // other figures than the rows': which ones the footer shows tells where they came from
    given.totals = SqlListModel::Totals{7, {{"jine", qint64(123450000)}, {"shuliang", 9}}};
    m.setQuery(sql, {}, "id", given);
    QCOMPARE(m.rowCount(), 7);
    QCOMPARE(m.footerText(1), QStringLiteral("7"));
    QCOMPARE(m.footerText(2), QStringLiteral("12345.00"));
    QCOMPARE(m.footerText(3), QStringLiteral("9"));

    QVERIFY(QuickFilter(m, "手机1"));
    const int found = m.rowCount();
    QVERIFY(found > 1 && found < 1000);
    QCOMPARE(m.footerText(1), QString::number(found));
    QVERIFY(QuickFilter(m, ""));
    QCOMPARE(m.footerText(2), QStringLiteral("12345.00"));

    m.setFieldFilters({{"bianhao", "SP00000"}});
    QVERIFY(m.rowCount() != 7);
    m.setFieldFilters({});
    QCOMPARE(m.rowCount(), 7);

    m.refresh();
    QCOMPARE(m.rowCount(), 1000);
    QCOMPARE(m.footerText(1), QStringLiteral("1000"));

    given.totals->sums.remove("shuliang");
    m.setQuery(sql, {}, "id", given);
    QCOMPARE(m.rowCount(), 1000);
    QVERIFY(m.footerText(2) != QStringLiteral("12345.00"));
}

// The first rows read on a worker: the list has none until they come in by the event loop, then
// the same count, footer and rows as a read here, in the order asked; a change of the rows while
// they come waits for them.
void GridModelsTest::readBesideGivesTheRowsOfAReadHere()
{
    const QString sql = "SELECT * FROM goods WHERE id <= 200000";
    SqlListModel::Reading order;
    order.order = {{"jine", Qt::DescendingOrder}};
    SqlListModel here;
    here.setColumns(goodsColumns());
    here.setQuery(sql, {}, "id", order);
    QVERIFY(!here.isLoading());

    SqlListModel beside;
    beside.setColumns(goodsColumns());
    SqlListModel::Reading b = order;
    b.beside = true;
    QSignalSpy footer(&beside, &GridModel::footerChanged);
    beside.setQuery(sql, {}, "id", b);
    QVERIFY(beside.isLoading());
    QCOMPARE(beside.rowCount(), 0);
    QCOMPARE(beside.footerText(2), QString());
    QTRY_VERIFY(!beside.isLoading());
    QVERIFY(footer.size() >= 2);
    QCOMPARE(beside.rowCount(), 200000);
    for (int c : {1, 2, 3})
        QCOMPARE(beside.footerText(c), here.footerText(c));
    for (int r : {0, 1, 199, 200, 5000, 199999})
        QCOMPARE(beside.record(r), here.record(r));

    // a search while the rows come: they are taken first, then searched
    beside.setQuery(sql, {}, "id", b);
    QVERIFY(QuickFilter(beside, "手机12345"));
    QVERIFY(!beside.isLoading());
    QVERIFY(QuickFilter(here, "手机12345"));
    QCOMPARE(beside.rowCount(), here.rowCount());
    QCOMPARE(beside.footerText(2), here.footerText(2));

    // finishLoading takes them at once
    beside.setQuery("SELECT * FROM goods WHERE id <= 1000", {}, "id", b);
    beside.finishLoading();
    QVERIFY(!beside.isLoading());
    QCOMPARE(beside.rowCount(), 1000);
    QCOMPARE(beside.value(999, "bianhao").toString(), QStringLiteral("SP001000"));
}

// A read beside that fails is told once, and the list stays empty; a connection holding changes
// of its own, which no other connection sees, reads them here.
void GridModelsTest::readBesideFailsOrYields()
{
    ScriptedPrompt prompt;
    SqlListModel::Reading b;
    b.beside = true;
    const QSqlDatabase db = env->data().db();
    {
        // a table of the connection's own: the worker's connection has none
        Sql::exec(db, "CREATE TEMP TABLE mine AS SELECT * FROM goods WHERE id <= 10");
        SqlListModel m;
        m.setColumns(goodsColumns());
        m.setQuery("SELECT * FROM temp.mine", {}, "id", b);
        Sql::exec(db, "DROP TABLE temp.mine");
        QTRY_VERIFY(!m.isLoading());
        QCOMPARE(m.rowCount(), 0);
        QTRY_COMPARE(prompt.calls.size(), 1);
        QCOMPARE(prompt.calls.first().kind, QStringLiteral("error"));
    }
    Transaction t(db);
    Sql::exec(db, "INSERT INTO goods (id, bianhao, mingcheng, jine, shuliang) VALUES (?, 'NEW', '新', 1, 1)", {kBigRows + 100});
    SqlListModel m;
    m.setColumns(goodsColumns());
    m.setQuery("SELECT * FROM goods WHERE id > ?", {kBigRows + 50}, "id", b);
    QVERIFY(!m.isLoading());
    QCOMPARE(m.rowCount(), 1);
    QCOMPARE(m.value(0, "bianhao").toString(), QStringLiteral("NEW"));
    t.rollback();
}

void GridModelsTest::hostileSearchTextKeepsTheList()
{
    ScriptedPrompt prompt;
    SqlListModel m;
    m.setColumns(goodsColumns());
    m.setQuery("SELECT * FROM goods WHERE id <= 1000", {}, "id");
    QVERIFY(QuickFilter(m, "手机1"));
    const int shown = m.rowCount();
    const QString count = m.footerText(1);
    QVERIFY(shown > 0 && shown < 1000);

    // 20,000 characters (60,000 bytes, past the engine's pattern limit): refused before any query.
    const QString huge(20000, QChar(u'机'));
    QVERIFY(!QuickFilter(m, huge));
    QCOMPARE(prompt.texts(), QStringList{QStringLiteral("查询内容太长，最多200个字。")});
    QCOMPARE(m.rowCount(), shown);
    QCOMPARE(m.quickFilterText(), QStringLiteral("手机1"));
    // Should the engine refuse a search all the same, the list stays as it was and clearing
    // the search brings every row back.
    QVERIFY_THROWS_EXCEPTION(AppError, m.quickFilter(huge));
    QCOMPARE(m.rowCount(), shown);
    QCOMPARE(m.footerText(1), count);
    QCOMPARE(m.quickFilterText(), QStringLiteral("手机1"));
    m.clearQuickFilter();
    QCOMPARE(m.rowCount(), 1000);
    // The same for a filter-row condition.
    m.setFieldFilters({{"mingcheng", "手机2"}});
    const int filtered = m.rowCount();
    QVERIFY_THROWS_EXCEPTION(AppError, m.setFieldFilters({{"mingcheng", huge}}));
    QCOMPARE(m.rowCount(), filtered);
    QCOMPARE(m.fieldFilters(), (QMap<QString, QString>{{"mingcheng", "手机2"}}));
    m.setFieldFilters({});
    QCOMPARE(m.rowCount(), 1000);

    // A NUL ends the text: in SQL and in memory alike only what stands before it counts.
    const QString withNul = QStringLiteral("手机12") + QChar(0) + QStringLiteral("没有这个");
    QVERIFY(QuickFilter(m, withNul));
    QCOMPARE(m.quickFilterText(), QStringLiteral("手机12"));
    QCOMPARE(m.rowCount(), 11);   // 手机12, 手机120 .. 手机129
    RowsModel rows;
    rows.setColumns(goodsColumns());
    rows.setRows({{{"bianhao", "A1"}, {"mingcheng", "手机12"}}, {{"bianhao", "A2"}, {"mingcheng", "手机3"}}});
    QVERIFY(QuickFilter(rows, withNul));
    QCOMPARE(rows.rowCount(), 1);
    m.clearQuickFilter();
    m.setFieldFilters({{"mingcheng", withNul}});
    QCOMPARE(m.rowCount(), 11);
    rows.clearQuickFilter();
    rows.setFieldFilters({{"mingcheng", withNul}});
    QCOMPARE(rows.rowCount(), 1);
}

void GridModelsTest::filterRowConditions_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sameAs");   // the condition written directly in SQL
    QTest::newRow("money equal") << "jine" << "0.50" << "jine = 0.5";
    QTest::newRow("money at least") << "jine" << ">=9.99" << "jine >= 9.985";
    QTest::newRow("money not equal") << "jine" << "<>0.5" << "jine <> 0.5";
    QTest::newRow("money below, blank after operator") << "jine" << "< 0.05" << "jine < 0.045";
    QTest::newRow("not a number matches nothing") << "shuliang" << "abc" << "0";
    QTest::newRow("integer") << "shuliang" << "0" << "shuliang = 0";
    QTest::newRow("text contains") << "mingcheng" << "99" << "instr(mingcheng, '99') > 0";
    QTest::newRow("text percent is literal") << "mingcheng" << "%" << "0";
    QTest::newRow("date month prefix") << "riqi" << "2024-01" << "riqi LIKE '2024-01%'";
    QTest::newRow("date after") << "riqi" << ">2024-12-30" << "riqi > '2024-12-30'";
    QTest::newRow("unknown field ignored") << "no_such" << "1" << "1";
    QTest::newRow("blank ignored") << "mingcheng" << "  " << "1";
}

void GridModelsTest::filterRowConditions()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, sameAs);
    const int expected = Sql::scalar(env->data().db(), "SELECT COUNT(*) FROM goods WHERE id <= 1000 AND (" + sameAs + ")").toInt();
    SqlListModel m;
    m.setColumns(goodsColumns());
    m.setQuery("SELECT * FROM goods WHERE id <= 1000", {}, "id");
    m.setFieldFilters({{field, text}});
    QCOMPARE(m.rowCount(), expected);
    // The in-memory rows give the same answer.
    RowsModel r;
    r.setColumns(goodsColumns());
    QList<QVariantMap> rows;
    m.setFieldFilters({});
    for (int i = 0; i < m.rowCount(); ++i)
        rows << m.record(i);
    r.setRows(rows);
    r.setFieldFilters({{field, text}});
    QCOMPARE(r.rowCount(), expected);
}

void GridModelsTest::findRowFollowsOrderAndFilters()
{
    SqlListModel m;
    m.setColumns(goodsColumns());
    m.setQuery("SELECT * FROM goods", {}, "id");
    QCOMPARE(m.findRow("bianhao", "sp000123"), 122);   // codes compare without case
    QCOMPARE(m.rowOfKey(500), 499);
    m.sort(0, Qt::DescendingOrder);
    QCOMPARE(m.findRow("bianhao", "SP000123"), m.rowCount() - 5 - 123);   // the ODD codes sort first
    QVERIFY(QuickFilter(m, "手机12"));
    const int row = m.findRow("bianhao", "SP000012");
    QVERIFY(row >= 0);
    QCOMPARE(m.value(row, "bianhao").toString(), QStringLiteral("SP000012"));
    QCOMPARE(m.findRow("bianhao", "SP000300"), -1);    // filtered out
    QCOMPARE(m.findRow("x\" = 1 OR \"1", "1"), -1);    // not a field of the result
}

// ---------------------------------------------------------------- export

void GridModelsTest::exportWorkbookReadsBack()
{
    makeSmallTable();
    SqlListModel m;
    m.setColumns(goodsColumns());
    m.setQuery("SELECT * FROM lines", {}, "id");
    QTemporaryDir dir;
    const QString path = dir.filePath("列表.xlsx");
    GridExport::Options o;
    o.columns = {1, 2, 3};   // shown order: name, amount, quantity (code hidden)
    QString error;
    QVERIFY2(GridExport::writeXlsx(path, m, o, &error), qPrintable(error));
    const auto cells = readSheet(path);
    QCOMPARE(cells.value("A1"), QStringLiteral("商品\n名称"));
    QCOMPARE(cells.value("B1"), QStringLiteral("金额"));
    QCOMPARE(cells.value("A2"), QStringLiteral("华为 <Mate>"));
    QCOMPARE(cells.value("B2").toDouble(), 1999.99);
    QCOMPARE(cells.value("C4"), QStringLiteral("3"));
    // footer: count under the name, exact sum under the amount
    QCOMPARE(cells.value("A5"), QStringLiteral("3"));
    QCOMPARE(cells.value("B5").toDouble(), 2000.29);
    QCOMPARE(cells.value("C5"), QStringLiteral("6"));
    QVERIFY(!cells.contains("A6"));

    // Every row of the list, not only the cached pages.
    SqlListModel big;
    big.setColumns(goodsColumns());
    big.setQuery("SELECT * FROM goods WHERE id <= 3000", {}, "id");
    big.setPageSize(50);
    big.setCachePages(2);
    QVERIFY(QuickFilter(big, "手机2"));   // 2, 20..29, 200..299, 2000..2999
    QVERIFY(GridExport::writeXlsx(path, big, {}, &error));
    const auto all = readSheet(path);
    QCOMPARE(all.value(QStringLiteral("A%1").arg(1 + big.rowCount())), QStringLiteral("SP002999"));
    QCOMPARE(all.value(QStringLiteral("A%1").arg(2 + big.rowCount())), QStringLiteral("合计："));
    QCOMPARE(all.value(QStringLiteral("E%1").arg(2)), QStringLiteral("2024-01-03"));
}

void GridModelsTest::exportTextAndHtml()
{
    makeSmallTable();
    SqlListModel m;
    m.setColumns(goodsColumns());
    m.setQuery("SELECT * FROM lines", {}, "id");
    m.sort(2, Qt::AscendingOrder);
    QTemporaryDir dir;
    GridExport::Options o;
    o.columns = {2, 1};
    QVERIFY(GridExport::writeText(dir.filePath("a.txt"), m, o));
    QCOMPARE(readFile(dir.filePath("a.txt")),
             QStringLiteral("金额\t商品 名称\r\n0.10\t小米 13\r\n0.20\t苹果 & 梨\r\n1999.99\t华为 <Mate>\r\n2000.29\t3\r\n"));

    o.footer = false;
    QVERIFY(GridExport::writeHtml(dir.filePath("a.htm"), m, o));
    const QString html = readFile(dir.filePath("a.htm"));
    QVERIFY(html.contains("<meta charset=\"utf-8\">"));
    QVERIFY(html.contains("<th>商品<br>名称</th>"));
    QVERIFY(html.contains("<td>华为 &lt;Mate&gt;</td>"));
    QVERIFY(html.contains("<td>苹果 &amp; 梨</td>"));
    QVERIFY(html.contains("<td align=\"right\">1999.99</td>"));
    QVERIFY(!html.contains("tfoot"));

    // The in-memory model exports the same way (its shown rows, in shown order).
    RowsModel r;
    r.setColumns(goodsColumns());
    r.setRows({{{"bianhao", "B"}, {"jine", 1.005}}, {{"bianhao", "A"}, {"jine", 2}}});
    r.sort(0, Qt::AscendingOrder);
    GridExport::Options ro;
    ro.columns = {0, 2};
    QVERIFY(GridExport::writeText(dir.filePath("r.txt"), r, ro));
    QCOMPARE(readFile(dir.filePath("r.txt")), QStringLiteral("编号\t金额\r\nA\t2.00\r\nB\t1.01\r\n合计：\t3.01\r\n"));
}

void GridModelsTest::exportFailureIsReported()
{
    makeSmallTable();
    SqlListModel m;
    m.setColumns(goodsColumns());
    m.setQuery("SELECT * FROM lines", {}, "id");
    QTemporaryDir dir;
    // A folder that cannot hold the file: its "parent" is a plain file (refused even to root).
    QFile blocker(dir.filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    for (const char* name : {"blocker/x.xlsx", "blocker/x.txt", "blocker/x.htm"}) {
        const QString path = dir.filePath(name);
        QString error;
        QVERIFY(!GridExport::write(*GridExport::formatOf(path), path, m, {}, &error));
        QVERIFY(!error.isEmpty());
        ScriptedPrompt prompt;
        prompt.pushFile(path);
        QVERIFY(!GridExport::exportInteractive(m, {}, "列表"));
        QCOMPARE(prompt.calls.last().kind, QStringLiteral("error"));
        QVERIFY(prompt.lastText().startsWith(QStringLiteral("导出失败：")));
    }
    // A read-only folder (only meaningful when not running as root).
    QDir().mkpath(dir.filePath("ro"));
    QFile::setPermissions(dir.filePath("ro"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile probe(dir.filePath("ro/probe"));
    if (!probe.open(QIODevice::WriteOnly)) {
        QString error;
        QVERIFY(!GridExport::writeXlsx(dir.filePath("ro/x.xlsx"), m, {}, &error));
        QVERIFY(!QFile::exists(dir.filePath("ro/x.xlsx")));
    }
    QFile::setPermissions(dir.filePath("ro"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void GridModelsTest::exportKeepsTheChosenSuffix_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");   // empty: nothing written
    QTest::addColumn<QString>("kind");      // the start of the written file
    QTest::newRow("xlsx") << "list.xlsx" << "list.xlsx" << "PK";
    QTest::newRow("txt") << "list.txt" << "list.txt" << "编号";
    QTest::newRow("htm") << "list.htm" << "list.htm" << "<!DOCTYPE";
    QTest::newRow("html") << "list.html" << "list.html" << "<!DOCTYPE";
    QTest::newRow("upper case") << "LIST.TXT" << "LIST.TXT" << "编号";
    QTest::newRow("no suffix") << "list" << "list.xlsx" << "PK";
    QTest::newRow("unknown suffix") << "list.csv" << "" << "";
}

void GridModelsTest::exportKeepsTheChosenSuffix()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QFETCH(QString, kind);
    makeSmallTable();
    SqlListModel m;
    m.setColumns(goodsColumns());
    m.setQuery("SELECT * FROM lines", {}, "id");
    QTemporaryDir dir;
    ScriptedPrompt prompt;
    prompt.pushFile(dir.filePath(chosen));
    const bool ok = GridExport::exportInteractive(m, {}, "商品列表");
    QCOMPARE(prompt.calls.first().kind, QStringLiteral("save"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), written.isEmpty() ? QStringList() : QStringList{written});
    QCOMPARE(ok, !written.isEmpty());
    if (written.isEmpty()) {
        QCOMPARE(prompt.calls.last().kind, QStringLiteral("warning"));
        return;
    }
    QCOMPARE(prompt.calls.size(), 1);   // no question, no message on success
    QVERIFY(readFile(dir.filePath(written)).startsWith(kind));
}

QTEST_GUILESS_MAIN(GridModelsTest)
#include "tst_grid_models.moc"
