/*
 * Checks how a grid's column layout is turned into text, stored in an ini file and applied again
 * to a grid whose columns may have changed since. The codec cases work on strings alone, the
 * restore case on an ini file in a temporary folder of its own, and the message case on the
 * store's own file paths under the shared test environment. That environment exists from before
 * the first case until after the last, so a case that alters its folders has to put them back.
 */
#include "core/GridLayoutStore.h"
#include "core/Prompt.h"
#include "platform/IniFile.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class GridLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void layoutCodecRoundTrip();
    void layoutCodecIgnoresDamage_data();
    void layoutCodecIgnoresDamage();
    void layoutRestoreOrderAndNewColumns();
    void layoutSaveErasesSectionAndReportsFailure();

private:
    std::unique_ptr<TestEnv> env;
};

void GridLayoutTest::initTestCase()
{
    env = std::make_unique<TestEnv>();
    // A failure here makes Qt Test skip the cases, so none runs without a started environment.
    QVERIFY(env->started());
}

void GridLayoutTest::cleanupTestCase()
{
    env.reset();
}

void GridLayoutTest::layoutCodecRoundTrip()
{
    // All seven values differ, so two fields swapped in the text would show.
    const GridColumnLayout l{3, 120, 2, 0, 1, 8, 200};
    QCOMPARE(GridLayoutStore::encode(l), QStringLiteral("3,120,2,0,1,8,200"));
    // Decoding over a default layout, not over l, keeps l's own values from hiding a field that
    // decode skipped.
    QCOMPARE(GridLayoutStore::decode(GridLayoutStore::encode(l), {}), l);
    QCOMPARE(GridLayoutStore::columnKey("DBGridEh1", "mingcheng"), QStringLiteral("DBGridEh1.mingcheng"));
}

void GridLayoutTest::layoutCodecIgnoresDamage_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");   // encoded result over current 1,50,0,1,0,0,0
    QTest::newRow("empty") << "" << "1,50,0,1,0,0,0";
    QTest::newRow("garbage") << "abc" << "1,50,0,1,0,0,0";
    QTest::newRow("short") << "4,77" << "4,77,0,1,0,0,0";
    QTest::newRow("one field damaged") << "4,x,1,0,2,3,4" << "4,50,1,0,2,3,4";
    // Seven fields with only the fourth filled: visible goes from 1 to 0 and the empty ones keep
    // 1, 50 and the zeros.
    QTest::newRow("empty fields") << ",,,0,,," << "1,50,0,0,0,0,0";
    QTest::newRow("too many") << "2,60,0,1,0,0,0,9,9" << "2,60,0,1,0,0,0";
    QTest::newRow("blanks") << " 5 , 66 ,0,1,0,0,0" << "5,66,0,1,0,0,0";
    // The position is too large for its field and stays 1, yet the width 60 after it is still
    // taken.
    QTest::newRow("overflow") << "99999999999999,60" << "1,60,0,1,0,0,0";
}

void GridLayoutTest::layoutCodecIgnoresDamage()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    // The non-zero position, width and visible flag tell a kept value from one reset to zero.
    const GridColumnLayout current{1, 50, 0, 1, 0, 0, 0};
    QCOMPARE(GridLayoutStore::encode(GridLayoutStore::decode(stored, current)), expected);
}

void GridLayoutTest::layoutRestoreOrderAndNewColumns()
{
    QTemporaryDir dir;
    IniFile ini(dir.filePath("code/sys.ini"));
    GridLayout saved;
    saved.columns = {{"a", {0, 10, 0, 1, 0, 0, 0}}, {"b", {1, 20, 0, 0, 0, 0, 0}}, {"c", {2, 30, 0, 1, 0, 0, 0}}};
    saved.rowHeight = 24;
    saved.rowLines = 1;
    // saved order c, a, b
    saved.columns[0].layout.position = 1;
    // The list itself stays a, b, c; only the positions change, so the 2 stored for b below comes
    // from its position, not its index 1.
    saved.columns[1].layout.position = 2;
    saved.columns[2].layout.position = 0;
    QVERIFY(GridLayoutStore::save(ini, "sp_jiben_frm", "DBGridEh1", saved));
    QCOMPARE(ini.readString("sp_jiben_frm", "DBGridEh1.b"), QStringLiteral("2,20,0,0,0,0,0"));
    QCOMPARE(ini.readString("sp_jiben_frm", "(Default)"), QStringLiteral("24,1"));

    // The form now has a fourth column "n" between a and b; damaged value for c's width.
    ini.writeString("sp_jiben_frm", "DBGridEh1.c", "0,oops,0,1,0,0,0");
    GridLayout now;
    // These widths differ from the saved 10, 20 and 30, which shows whether a width came from the
    // file or from the grid.
    now.columns = {{"a", {0, 11, 0, 1, 0, 0, 0}}, {"n", {1, 44, 0, 1, 0, 0, 0}},
                   {"b", {2, 22, 0, 1, 0, 0, 0}}, {"c", {3, 33, 0, 1, 0, 0, 0}}};
    IniFile again(ini.path());
    GridLayoutStore::restore(again, "sp_jiben_frm", "DBGridEh1", now);
    QStringList order;
    for (const auto& c : now.columns)
        order << c.field;
    // c takes place 0, a place 1, the new column keeps its place 1 but loses it to a, b takes 2.
    QCOMPARE(order, QStringList({"c", "a", "b", "n"}));
    QCOMPARE(now.columns[0].layout.width, 33);   // damaged width keeps the current one
    QCOMPARE(now.columns[2].layout.visible, 0);  // b comes back hidden
    QCOMPARE(now.columns[3].layout.width, 44);   // the new column keeps its designed width
    QCOMPARE(now.columns[3].layout.visible, 1);
    QCOMPARE(now.rowHeight, 24);

    // A missing section changes nothing; a missing (Default) gives 0 / 0.
    GridLayout untouched = now;
    GridLayoutStore::restore(again, "other_frm", "DBGridEh1", untouched);
    QCOMPARE(untouched.columns[0].field, QStringLiteral("c"));
    // The column keys remain, so the section is still found and the row height of 24 copied from
    // now is overwritten.
    again.deleteKey("sp_jiben_frm", "(Default)");
    GridLayoutStore::restore(again, "sp_jiben_frm", "DBGridEh1", untouched);
    QCOMPARE(untouched.rowHeight, 0);
    QCOMPARE(untouched.rowLines, 0);
}

void GridLayoutTest::layoutSaveErasesSectionAndReportsFailure()
{
    ScriptedPrompt prompt;
    GridLayout l;
    l.columns = {{"mingcheng", {0, 100, 0, 1, 0, 0, 0}}};
    IniFile ini(GridLayoutStore::filePath(GridLayoutStore::File::Main));
    // A key for a column the grid no longer has; the key list checked below proves that saving
    // removes it.
    ini.writeString("kh_jiben_frm", "DBGridEh1.oldfield", "0,1,0,1,0,0,0");
    QVERIFY(GridLayoutStore::saveWithMessage(GridLayoutStore::File::Main, "kh_jiben_frm", "DBGridEh1", l));
    QCOMPARE(prompt.lastText(), QStringLiteral("列状态保存成功!"));
    IniFile check(GridLayoutStore::filePath(GridLayoutStore::File::Main));
    QCOMPARE(check.keys("kh_jiben_frm"), QStringList({"DBGridEh1.mingcheng", "(Default)"}));

    // The second file is separate.
    QVERIFY(GridLayoutStore::saveWithMessage(GridLayoutStore::File::Second, "spch_ck_frmDBGridEh2", "DBGridEh2", l));
    QVERIFY(QFile::exists(env->path("code/sys1.ini")));

    // Without the folder code nothing is created and the failure is shown.
    const QString code = env->path("code");
    QVERIFY(QDir(code).removeRecursively());
    // Drops the earlier success messages, so the exact list below holds only the failure.
    prompt.clear();
    QVERIFY(!GridLayoutStore::saveWithMessage(GridLayoutStore::File::Main, "kh_jiben_frm", "DBGridEh1", l));
    QCOMPARE(prompt.texts(), QStringList({"列状态保存失败!"}));
    QVERIFY(!QDir(code).exists());
    GridLayout r = l;
    QVERIFY(!GridLayoutStore::restoreFromFile(GridLayoutStore::File::Main, "kh_jiben_frm", "DBGridEh1", r));
    // The environment is shared, so the folder is made again for any case that runs after this
    // one.
    QDir().mkpath(code);
}

QTEST_MAIN(GridLayoutTest)
#include "tst_grid_layout.moc"
