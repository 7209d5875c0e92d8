// The product import dialog driven step by step on the committed .xls fixtures, and the
// conversion unit dialog of special models.
#include "core/Prompt.h"
#include "core/Sql.h"
#include "framework/DataGrid.h"
#include "core/RowsModel.h"
#include "masterdata/forms/floor_set_frm.h"
#include "masterdata/forms/sp_dr_frm.h"
#include "platform/AppPaths.h"
#include "support/DbFixture.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QtTest>

namespace {
QString fixture(const QString& name) { return TestEnv::sourceDir() + QStringLiteral("/tests/data/import/") + name; }
int count(const QString& sql) { return Db::cell(sql).toInt(); }
// Only .xls files directly in the application folder count, not those in subfolders. The tests use
// this to see whether the dialog left a working copy of the chosen workbook there.
QStringList copies() { return QDir(AppPaths::root()).entryList({QStringLiteral("*.xls")}, QDir::Files); }

// Buttons are the default type, so child(&f, "RzBitBtn1") needs no template argument while other
// widgets name theirs. Q_ASSERT disappears in builds with QT_NO_DEBUG, where a wrong name comes
// back as a null pointer.
template <class T = QPushButton>
T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    Q_ASSERT(c);
    return c;
}

// Screenshots go to the folder named by TXL_SHOTS, when it is set.
void shoot(QWidget* w, const QString& name)
{
    const QString dir = qEnvironmentVariable("TXL_SHOTS");
    if (dir.isEmpty())
        return;
    w->show();
    // A failing QVERIFY returns from shoot() only. The failure is recorded, but the calling test
    // carries on with its next line.
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTest::qWait(50);
    w->grab().save(dir + QLatin1Char('/') + name);
}

QComboBox* mappingOf(Tsp_dr_frm& f, int row)
{
    // Each row of VE stands for one column of the sheet: cell 0 holds its heading, and the combo
    // box in cell 1 picks the product field it goes to.
    return qobject_cast<QComboBox*>(child<QTableWidget>(&f, "VE")->cellWidget(row, 1));
}
}

// Each test builds its own dialog and drives it through the widget names. The wizard steps depend
// on order: RzBitBtn1 reads the file, RzBitBtn3 leads to the mapping, RzBitBtn5 checks it, and
// RzBitBtn7 writes to table sp. Messages are caught by a ScriptedPrompt, so no real message box
// blocks the run.
class TestProductImportForm : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init()
    {
        // QtTest calls init() before each data row as well as each test function, so every bad
        // file below meets a new environment and the zero counts are not affected by an earlier
        // row.
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
    }
    // Resetting here ends the old environment before the next one is built. The assignment in
    // init() alone would construct the new one while the old one still existed.
    void cleanup() { env.reset(); }

    // A file that cannot be imported: its message, the wizard stays on step 1, nothing kept.
    void badFileStaysOnStepOne_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        const QString unreadable = QStringLiteral("文件已损坏或不是Excel 97-2003工作簿(*.xls)，不能导入");
        QTest::newRow("missing") << fixture("nothing.xls") << "文件不存在";
        // A null name gets the same answer as a path without a file, so the dialog needs no
        // separate message for an empty edit.
        QTest::newRow("no name") << QString() << "文件不存在";
        // The expected message starts with the extension of the chosen file, here ".xlsx".
        QTest::newRow("xlsx") << fixture("products.xlsx") << ".xlsx您选择的文件类型不是xls文件";
        QTest::newRow("renamed text") << fixture("not_a_workbook.xls") << unreadable;
        QTest::newRow("damaged") << fixture("damaged.xls") << unreadable;
        QTest::newRow("password") << fixture("protected.xls") << "工作簿有密码保护，不能导入";
        QTest::newRow("empty") << fixture("empty.xls") << "工作表中没有数据，不能导入";
    }
    void badFileStaysOnStepOne()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        // Declared before the dialog and therefore destroyed after it, so prompts raised while the
        // dialog is being destroyed still find the script.
        ScriptedPrompt prompt;
        Tsp_dr_frm f;
        child<QLineEdit>(&f, "RzButtonEdit1")->setText(file);
        child(&f, "RzBitBtn1")->click();
        // The whole list is compared, so a second message after the right one would fail too.
        QCOMPARE(prompt.texts(), QStringList{message});
        QCOMPARE(f.step(), 1);
        QVERIFY(copies().isEmpty());
        QCOMPARE(count("SELECT count(*) FROM sp"), 0);
    }

    // The four steps on a three-row sheet: the sheet as read, the mapping checks, the import
    // into the chosen category, the success message after the commit.
    void importStepsEndToEnd()
    {
        ScriptedPrompt prompt;
        Tsp_dr_frm f;
        // The category is handed over by the caller, not read from the sheet. The number ends up
        // in spfl and the name in leixing, as the count after the import checks.
        f.ImportCategory = QStringLiteral("F0007");
        f.ImportCategoryName = QStringLiteral("手机");
        f.resize(780, 520);

        // The answer must be queued before the action is triggered, because the file dialog is
        // asked for during trigger().
        prompt.pushFile(fixture("three.xls"));
        child<QLineEdit>(&f, "RzButtonEdit1")->findChild<QAction*>(QStringLiteral("RzButtonEdit1Button"))->trigger();
        QCOMPARE(child<QLineEdit>(&f, "RzButtonEdit1")->text(), fixture("three.xls"));
        QCOMPARE(prompt.calls.last().kind, QStringLiteral("open"));
        child(&f, "RzBitBtn1")->click();
        QCOMPARE(f.step(), 2);
        QCOMPARE(copies().size(), 1);   // the workbook is read from its copy
        auto* sheet = child<DataGrid>(&f, "DBGridEh1");
        // The heading row supplies the column titles and is not counted as data, which leaves
        // three rows.
        QCOMPARE(sheet->model()->rowCount(), 3);
        QCOMPARE(sheet->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("名称"));
        QCOMPARE(sheet->model()->data(sheet->model()->index(1, 1)).toString(), QStringLiteral("2.5"));
        shoot(&f, QStringLiteral("sp_dr_frm_step2.png"));

        child(&f, "RzBitBtn3")->click();
        QCOMPARE(f.step(), 3);
        auto* ve = child<QTableWidget>(&f, "VE");
        QCOMPARE(ve->rowCount(), 2);
        QCOMPARE(ve->item(1, 0)->text(), QStringLiteral("零售价"));
        QVERIFY(!mappingOf(f, 0)->isEditable());
        QCOMPARE(mappingOf(f, 0)->count(), 23);   // empty, then the 22 captions
        // Index 0 is the empty entry, so the captions start at 1 and 名称 is the second of them.
        QCOMPARE(mappingOf(f, 0)->itemText(2), QStringLiteral("名称"));

        // Drops the recorded file dialog, so that texts() holds just the message of the next
        // click.
        prompt.clear();
        child(&f, "RzBitBtn5")->click();
        QCOMPARE(prompt.texts(), QStringList{QStringLiteral("名称必须选择")});
        mappingOf(f, 0)->setCurrentText(QStringLiteral("名称"));
        // Both sheet columns now point at the same field. The required field is present, so the
        // check gets past the first message and stops at the duplicate.
        mappingOf(f, 1)->setCurrentText(QStringLiteral("名称"));
        child(&f, "RzBitBtn5")->click();
        QCOMPARE(prompt.lastText(), QStringLiteral("不能选择相同的字段"));
        QCOMPARE(f.step(), 3);
        mappingOf(f, 1)->setCurrentText(QStringLiteral("零售价"));
        shoot(&f, QStringLiteral("sp_dr_frm_step3.png"));
        child(&f, "RzBitBtn5")->click();
        QCOMPARE(f.step(), 4);
        // Accepting the mapping only moves the wizard on; no row is inserted until RzBitBtn7 is
        // clicked.
        QCOMPARE(count("SELECT count(*) FROM sp"), 0);

        prompt.clear();
        child(&f, "RzBitBtn7")->click();
        QCOMPARE(prompt.texts(), QStringList{QStringLiteral("数据导入成功")});
        // The sheet has only a name and a price column, so sfjkc and sfkb must be filled in by the
        // import itself.
        QCOMPARE(count("SELECT count(*) FROM sp WHERE spfl = 'F0007' AND leixing = '手机' AND sfjkc = '是' AND sfkb = '否'"), 3);
        QCOMPARE(Sql::scalar(dm().db(), "SELECT lsjia FROM sp WHERE mingcheng = '乙'").toDouble(), 2.5);
        auto* written = child<DataGrid>(&f, "DBGridEh2");
        QCOMPARE(written->model()->rowCount(), 3);
        QCOMPARE(written->model()->value(2, QStringLiteral("mingcheng")).toString(), QStringLiteral("丙"));
        // The product number is not in the sheet either: the import makes it, and the grid already
        // shows it.
        QVERIFY(written->model()->value(2, QStringLiteral("bianhao")).toString().startsWith(QStringLiteral("SP")));
        QCOMPARE(child<QProgressBar>(&f, "RzProgressBar1")->value(), 3);
        QVERIFY(!child(&f, "RzBitBtn7")->isEnabled());   // one import per dialog
        shoot(&f, QStringLiteral("sp_dr_frm_step4.png"));
    }

    // A failure at the last row: the error shows, no success message, nothing kept or shown.
    void failedImportWritesNothing()
    {
        ScriptedPrompt prompt;
        // The trigger counts the new row as well, so inserts one and two pass and the third sees 3
        // and aborts. In SQLite, ABORT undoes only the failing statement; the first two rows
        // vanish only if the import rolls back its transaction, which the zero count checks.
        Sql::exec(dm().db(), "CREATE TRIGGER refuse_third AFTER INSERT ON sp WHEN (SELECT count(*) FROM sp) >= 3 "
                             "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        Tsp_dr_frm f;
        f.ImportCategory = QStringLiteral("F0007");
        child<QLineEdit>(&f, "RzButtonEdit1")->setText(fixture("three.xls"));
        child(&f, "RzBitBtn1")->click();
        child(&f, "RzBitBtn3")->click();
        // The price column stays on its empty entry. Only 名称 is required, so the mapping is still
        // accepted.
        mappingOf(f, 0)->setCurrentText(QStringLiteral("名称"));
        child(&f, "RzBitBtn5")->click();
        prompt.clear();
        child(&f, "RzBitBtn7")->click();
        QCOMPARE(prompt.calls.size(), 1);
        QCOMPARE(prompt.calls.first().kind, QStringLiteral("error"));
        QVERIFY(prompt.lastText().contains(QStringLiteral("disk full")));
        QCOMPARE(count("SELECT count(*) FROM sp"), 0);
        // The two rows inserted before the failure must not stay visible, and the bar goes back to
        // 0 instead of stopping part-way.
        QCOMPARE(child<DataGrid>(&f, "DBGridEh2")->model()->rowCount(), 0);
        QCOMPARE(child<QProgressBar>(&f, "RzProgressBar1")->value(), 0);
    }

    // The conversion unit: refused texts leave the setting, a number is stored silently and
    // the dialog stays open; no change once a special model exists.
    void floorSetDialog()
    {
        ScriptedPrompt prompt;
        // Stored before the dialog is built, because the edit already shows the value right after
        // construction.
        dm().settings().writeString("floor", "guige", "10");
        Tfloor_set_frm f;
        auto* edit = child<QLineEdit>(&f, "RzEdit1");
        QCOMPARE(edit->text(), QStringLiteral("10"));
        for (const char* bad : {"", "abc", "-217"}) {
            prompt.clear();
            edit->setText(QString::fromUtf8(bad));
            child(&f, "RzBitBtn1")->click();
            QCOMPARE(prompt.texts(), QStringList{QStringLiteral("请您输入正确的数字")});
        }
        QCOMPARE(dm().settings().readString("floor", "guige"), QStringLiteral("10"));

        prompt.clear();
        edit->setText(QStringLiteral("12.5"));
        child(&f, "RzBitBtn1")->click();
        QVERIFY(prompt.calls.isEmpty());
        QCOMPARE(dm().settings().readString("floor", "guige"), QStringLiteral("12.5"));
        QCOMPARE(f.result(), int(QDialog::Rejected));   // still open, nothing accepted

        // The dialog is already open when this row appears, so the check has to run at the click
        // and not just at construction. Even the valid 8 is then refused and 12.5 stays.
        Sql::exec(dm().db(), "INSERT INTO floor (spbianhao, guige, ckbianhao) VALUES ('SP1', '2', '')");
        edit->setText(QStringLiteral("8"));
        child(&f, "RzBitBtn1")->click();
        QCOMPARE(prompt.lastText(), QStringLiteral("您已经添加过特殊型号的商品了。不能在改动换算单位"));
        QCOMPARE(dm().settings().readString("floor", "guige"), QStringLiteral("12.5"));

        auto* help = child(&f, "RzBitBtn3");
        auto* text = child<QTextEdit>(&f, "RzRichEdit1");
        // The dialog was never shown, so isVisible() would be false for every child; isHidden()
        // tells what was explicitly hidden. click() works on the hidden button because it only
        // needs the button to be enabled.
        QVERIFY(help->isHidden() && !text->isHidden());
        help->click();
        QVERIFY(text->isHidden());
        QCOMPARE(help->text(), QStringLiteral("帮助？"));
        help->click();
        QCOMPARE(help->text(), QStringLiteral("取消帮助"));
    }
};

QTEST_MAIN(TestProductImportForm)
#include "tst_productimport_form.moc"
