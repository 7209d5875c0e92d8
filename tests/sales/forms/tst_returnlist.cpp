// The customer-return list and view as the staff use them: listing, opening a return, deleting
// it after the question (the database as before the return, or refused with nothing changed),
// and the two templates filled with what the forms hand over, in every paper style.
#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "shell/forms/ShellForms.h"
#include "framework/DataGrid.h"
#include "framework/FormCatalog.h"
#include "framework/GridList.h"
#include "framework/ModalRunner.h"
#include "framework/PartyEdit.h"
#include "framework/RecordingReportHost.h"
#include "core/RowsModel.h"
#include "masterdata/forms/MasterdataForms.h"
#include "report/ReportTestData.h"
#include "report/ReportEngine.h"
#include "report/ReportOutput.h"
#include "report/TemplateReader.h"
#include "sales/forms/ReturnLists.h"
#include "sales/forms/khth_ck_frm.h"
#include "sales/forms/khth_xx_frm.h"
#include "support/DbFixture.h"
#include "support/TableRows.h"
#include "support/TestEnv.h"
#include "support/forms/ListHelpers.h"
#include "support/forms/ReportTemplates.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {
using ListHelpers::Opener;
using ListHelpers::rowOf;
using reporttest::Printed;
using reporttest::print;
using Db::exec;

// Deleting a return has to restore all of these tables, so they are compared as a whole: a
// forgotten journal row or balance fails the test.
QStringList returnRows()
{
    return tableRows({"th", "thc", "kc", "spch", "khinfo", "gscc", "gsccmx", "khhk", "jfmx"});
}

// The rows a return of one phone (SN-A, 1999) by a customer leaves, refunded 1500 today.
void postedReturn(const QString& number, const QString& customer, const QString& serial)
{
    // The list shows today's returns when it opens, so a fixed date would leave these rows out of
    // it.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // The amounts belong together: 1999 for the phone, 1500 refunded, 499 still owed to the
    // customer. The statements below book exactly these figures; if one is changed alone, deleting
    // the return no longer leads back to the starting state.
    exec("INSERT INTO th (fdbianhao, liushuihao, zddanjuhao, riqi, ckbianhao, khbianhao, jbywybianhao, zjine, "
         "zhekou, yfjine, sfjine, qkjine, beizhu, zshuliang, qita, gscc, chae, zdyouhui, jifen) "
         "VALUES ('FD1', ?, 'Z-7', ?, 'CK1', ?, 'YWY1', 1999, 1, 1999, 1500, 499, '屏幕划伤', 1, 0, 'ZH1', '处理', 0, 3)",
         {number, today, customer});
    exec("INSERT INTO thc (liushuihao, spbianhao, ckbianhao, danjia, xjjine, ywybianhao, khbianhao, avgprice, ch1, "
         "thrq, shuliang, zhekou, sfpf) VALUES (?, 'P1', 'CK1', 1999, 1999, 'YWY1', ?, 1500, ?, ?, 1, 1, '客户退货')",
         {number, customer, serial, today});
    // The unit is in stock again. Deletion depends on this state: once the quantity is back to 0,
    // the return is refused.
    exec("UPDATE spch SET sl = 1 WHERE ch1 = ?", {serial});
    // Needs no condition, since init() inserts a single stock row. Two returns raise it from 2 to
    // 4.
    exec("UPDATE kc SET kcshuliang = kcshuliang + 1");
    // For KH1 this turns 4000 into 2500, 0 into 499 and 20 points into 17. KH2 starts at zero and
    // goes negative, to -1500 and -3 points.
    exec("UPDATE khinfo SET jiesuanje = jiesuanje - 1500, yucunje = yucunje + 499, jifen = jifen - 3 WHERE bianhao = ?",
         {customer});
    exec("UPDATE gscc SET jine = jine - 1500 WHERE bianhao = 'ZH1'");
    // The account journal carries the refund as a negative amount, matching the update above, and
    // holds the return's number in lsh.
    exec("INSERT INTO gsccmx (kahao, jine, mx, ywybianhao, khmc, gl, lsh, rq) "
         "VALUES ('ZH1', -1500, '欠款客户退货', 'YWY1', '', 'th', ?, ?)", {number, today});
    // Here the number is kept in beizhu, while the points journal below has it in both bz and djh.
    // Without these numbers the rows could not be told apart by return.
    exec("INSERT INTO khhk (riqi, khbianhao, ywy, leixing, jine, caozuo, beizhu) "
         "VALUES (?, ?, 'YWY1', '加应付，减欠款', 499, ?, '客户退货')", {today, customer, number});
    exec("INSERT INTO jfmx (khbianhao, ywybianhao, rq, jf, shiyou, bz, zj, djh) "
         "VALUES (?, 'YWY1', ?, -3, '退货', ?, '减少', ?)", {customer, today, number, number});
}

// Finds the caption through the naming rule "lbl" plus the control's name. A missing label gives
// an empty string, so the comparison fails with a readable message and no null pointer is used.
QString captionBeside(QWidget* form, const QString& control)
{
    auto* l = form->findChild<QLabel*>(QStringLiteral("lbl") + control);
    return l ? l->text() : QString();
}

}

class TestReturnList : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    QStringList before;   // the tables before any return

private slots:
    // The forms are registered once for the whole run; the database is rebuilt for each test in
    // init().
    void initTestCase()
    {
        FormCatalog::install([](FormCatalog& c) {
            registerShellForms(c);
            registerMasterdataForms(c);
            registerReturnLists(c);
        });
    }
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        // KH1 starts with a balance and points, KH2 with zeros, so undoing a return is tested from
        // both positions.
        exec("INSERT INTO khinfo (bianhao, mingcheng, jiesuanje, qiankuanje, yucunje, jifen) "
             "VALUES ('KH1', '张三', 4000, 0, 0, 20), ('KH2', '李四', 0, 0, 0, 0)");
        exec("INSERT INTO ck (bianhao, mingcheng) VALUES ('CK1', '一号仓')");
        exec("INSERT INTO gscc (bianhao, leixing, kahao, jine) VALUES ('ZH1', '现金', '001', 5000)");
        exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('YWY1', '王五')");
        exec("INSERT INTO sp (bianhao, mingcheng, guige, xinghao, yanse, lsjia, sfkb, sfjkc) "
             "VALUES ('P1', '星辰X5', '128G', 'X5', '黑色', 1999, '否', '是')");
        // Both phones start as sold, with quantity 0. postedReturn() then brings one back for each
        // customer.
        exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1) VALUES "
             "('P1', '2024-01-02', 0, 'CK1', '860000000000011'), ('P1', '2024-01-02', 0, 'CK1', '860000000000029')");
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P1', 2, 'CK1')");
        // The order matters: the snapshot has to come before the two returns, because it is the
        // state that deleting them must restore.
        before = returnRows();
        postedReturn("KHTH-1", "KH1", "860000000000011");
        postedReturn("KHTH-2", "KH2", "860000000000029");
        // An old return with no lines. It is outside today's list, so the list opens with two rows
        // and shows three after 全部. It is also missing from the snapshot above, which
        // deleteFromList() has to allow for.
        exec("INSERT INTO th (liushuihao, riqi, khbianhao, ckbianhao) VALUES ('KHTH-0', '2020-01-01', 'KH1', 'CK1')");
        ModalRunner::clearOpened();
    }
    void cleanup()
    {
        ModalRunner::clearScript();
        env.reset();
    }

    // Today's returns on creation, one customer through the picker's contract, 全部, the popup,
    // and 查看 opening the read-only view on the current row.
    void listAndView()
    {
        ScriptedPrompt prompt;
        Tkhth_ck_frm list;
        FormRegistration open(&list);
        list.show();
        QCOMPARE(list.windowTitle(), QString("客户退货查看"));
        QCOMPARE(list.grid->model()->rowCount(), 2);
        QStringList popup;
        // Counts only what the user would see: hidden actions and separators are left out.
        for (QAction* a : list.grid->contextMenu()->actions())
            if (a->isVisible() && !a->isSeparator())
                popup << a->text();
        QCOMPARE(popup, (QStringList{"查看", "删除", "保存布局"}));
        QVERIFY(list.printButton->isVisibleTo(&list));

        // Fills in the customer the way the picker would, naming the target field as text. The
        // filter takes effect only with the query button, which leaves the one return of KH2.
        list.setParty(PartyKind::Customer, "ghshang", "KH2", "李四", {});
        list.queryButton->click();
        QCOMPARE(list.grid->model()->rowCount(), 1);
        // The customer is cleared before 全部, and all three returns then appear, the one from 2020
        // included.
        list.ghshang->clearParty();
        list.showAllButton->click();
        QCOMPARE(list.grid->model()->rowCount(), 3);

        list.grid->selectRow(rowOf(list, "KHTH-2"));
        QString shown;
        // Has to be set before the action is triggered, because the view is modal and the checks
        // run while it is open.
        ModalRunner::setScript([&](QWidget* w) {
            auto* view = qobject_cast<Tkhth_xx_frm*>(w);
            if (!view)
                return 0;
            // Stored outside the script, so the check after the trigger also fails when no view,
            // or a different form, was opened.
            shown = view->number();
            // QCOMPARE and QVERIFY leave with a plain return, which does not compile in a function
            // that returns int. The inner lambda returns nothing, so they can be used here.
            [&] {
            QCOMPARE(view->bianhao->text(), QString("KHTH-2"));
            QCOMPARE(view->ghshang->text(), QString("李四"));
            QCOMPARE(captionBeside(view, "ghshang"), QString("供货商："));
            QCOMPARE(captionBeside(view, "qkjine"), QString("此单欠款："));
            // The account is shown as its type followed by its card number, 现金 and 001, not by its
            // code ZH1.
            QCOMPARE(view->gscc->text(), QString("现金001"));
            QVERIFY(!view->differenceIsDiscount->isChecked());
            QVERIFY(view->bz->isReadOnly());
            QVERIFY(!view->exportButton->isVisibleTo(view));
            QVERIFY(view->printButton->isVisibleTo(view) && view->designButton->isVisibleTo(view));
            QCOMPARE(view->lines->rows()->rowCount(), 1);
            QCOMPARE(view->grid->model()->columnCount(), 9);
            }();
            return 0;
        });
        list.viewAction->trigger();
        QCOMPARE(shown, QString("KHTH-2"));
        QVERIFY(prompt.texts().isEmpty());
    }

    // Deleting from the list: "No" keeps the return, "Yes" leaves the database as before it;
    // a return whose unit was sold again is refused with nothing changed.
    void deleteFromList()
    {
        ScriptedPrompt prompt;
        // This row was added after the snapshot in init(). If it stayed, the final comparison
        // would find one row too many.
        exec("DELETE FROM th WHERE liushuihao = 'KHTH-0'");
        Tkhth_ck_frm list;
        list.show();
        list.grid->selectRow(rowOf(list, "KHTH-1"));
        // The answer is queued before the trigger, since the question is asked and answered inside
        // that call.
        prompt.pushAnswer(Prompt::Answer::No);
        list.deleteAction->trigger();
        QCOMPARE(prompt.calls.last().text, QString("确实要删除所选中的数据么?"));
        QCOMPARE(prompt.calls.last().caption, QString("提示框"));
        QCOMPARE(list.grid->model()->rowCount(), 2);

        exec("UPDATE spch SET sl = 0 WHERE ch1 = '860000000000029'");   // sold on since
        // Taken after the unit was marked as sold again, so the comparison shows only what the
        // refused deletion did, which must be nothing.
        const QStringList refused = returnRows();
        list.grid->selectRow(rowOf(list, "KHTH-2"));
        prompt.pushAnswer(Prompt::Answer::Yes);
        list.deleteAction->trigger();
        QCOMPARE(prompt.texts().last(),
                 QString("串号860000000000029的商品已经不是此单据退回的状态，不能删除"));
        QCOMPARE(returnRows(), refused);
        // Puts the unit back in stock; otherwise the loop below would be refused for KHTH-2 as
        // well.
        exec("UPDATE spch SET sl = 1 WHERE ch1 = '860000000000029'");

        for (const char* number : {"KHTH-1", "KHTH-2"}) {
            // The row is looked up by number each time, because the first deletion shifts the rows
            // that remain.
            list.grid->selectRow(rowOf(list, number));
            prompt.pushAnswer(Prompt::Answer::Yes);
            list.deleteAction->trigger();
        }
        // Every booking of both returns is undone: the account goes from 2000 back to 5000, the
        // stock from 4 to 2, and KH1 from 2500 to 4000.
        QCOMPARE(returnRows(), before);
        QCOMPARE(list.grid->model()->rowCount(), 0);
        const qsizetype asked = prompt.calls.size();
        list.deleteAction->trigger();   // empty list: nothing asked
        QCOMPARE(prompt.calls.size(), asked);
    }

    // No opener or a return gone: a message and an empty view; the later open opener wins.
    void viewWithoutReturn()
    {
        ScriptedPrompt prompt;
        {
            // No list or journal is registered yet, so the view has nowhere to get a number from.
            // The block ends this view before the second case starts.
            Tkhth_xx_frm view;
            QVERIFY(view.number().isEmpty());
            QCOMPARE(prompt.texts().last(), QString("没有选中要查看的客户退货单"));
        }
        Tkhth_ck_frm list;
        FormRegistration openList(&list);
        list.show();
        // The list offers a real return on purpose. The message must name KHTH-none, which proves
        // that the view asked the journal, registered later, and not the list.
        list.grid->selectRow(0);
        Opener journal(QStringLiteral("gsccmx_frm"), QStringLiteral("KHTH-none"));
        FormRegistration openJournal(&journal);
        Tkhth_xx_frm view;
        QVERIFY(view.bianhao->text().isEmpty());
        QCOMPARE(view.lines->rows()->rowCount(), 0);
        QCOMPARE(prompt.texts().last(), QString("客户退货单KHTH-none不存在"));
    }

    // The return note and the list, filled with what the view and the list hand over, in the
    // installed set and each paper style: nothing skipped, no field missing, the values printed.
    void templates_data()
    {
        QTest::addColumn<QString>("folder");
        // The folder is put directly in front of the template name: empty for the installed set,
        // otherwise ending in a slash.
        QTest::newRow("installed") << "";
        QTest::newRow("A4") << "A4纸张/";
        QTest::newRow("form") << "单据样式/";
        QTest::newRow("continuous") << "连续纸/";
    }
    void templates()
    {
        QFETCH(QString, folder);
        ScriptedPrompt prompt;
        RecordingReportHost host;
        Tkhth_ck_frm list;
        FormRegistration open(&list);
        list.show();
        // The view created below takes its return from the current row of the registered list, so
        // this choice decides what the note contains.
        list.grid->selectRow(rowOf(list, "KHTH-1"));
        list.printButton->click();
        Tkhth_xx_frm view;
        view.printButton->click();
        view.designButton->click();
        // The recorded calls are used by position from here on: 0 is the list, 1 the note, 2 the
        // note opened for design.
        QCOMPARE(host.calls.size(), 3);
        QCOMPARE(host.calls[0].templateFile, QString("客户退货列表.fr3"));
        QCOMPARE(host.calls[1].templateFile, QString("提货退货单.fr3"));
        QCOMPARE(host.calls[2].kind, QString("design"));
        const ReportDataset* header = host.calls[1].dataset("frxDBDatasetz");
        // The pointer is tested first, so a missing dataset fails the check without being
        // dereferenced.
        QVERIFY(header && header->fields.contains("czkhmc") && header->fields.contains("czckmc")
                && header->fields.contains("czywy"));

        // The recorded call is filled into the template of each folder, so all paper styles are
        // tested with what the form really hands over. A warning, such as one about a missing
        // field, fails the test.
        const Printed note = print(folder + "提货退货单.fr3", host.calls[1]);
        QVERIFY2(note.warnings.isEmpty(), qPrintable(note.warnings.join('\n')));
        // Amounts are expected as printed, with separators and two decimals. Total and refund also
        // appear in words: 1999 and 1500. The text itself is the failure message, so the missing
        // one is named.
        for (const char* expected : {"客户退货单", "KHTH-1", "Z-7", "张三", "一号仓", "王五", "星辰X5", "X5", "黑色",
                                     "860000000000011", "1,999.00", "1,500.00", "499.00", "屏幕划伤",
                                     "金额大写：壹仟玖佰玖拾玖元零角零分", "退款金额大写：壹仟伍佰零拾零元零角零分"})
            QVERIFY2(note.text.contains(QString::fromUtf8(expected)), expected);

        const Printed rows = print(folder + "客户退货列表.fr3", host.calls[0]);
        QVERIFY2(rows.warnings.isEmpty(), qPrintable(rows.warnings.join('\n')));
        // The last two amounts are sums over today's two returns: 2 × 1500 = 3000 refunded and 2 ×
        // 499 = 998 still owed.
        for (const char* expected : {"客户退货列表", "KHTH-1", "KHTH-2", "张三", "李四", "3,000.00", "998.00", "从："})
            QVERIFY2(rows.text.contains(QString::fromUtf8(expected)), expected);
    }
};

QTEST_MAIN(TestReturnList)
#include "tst_returnlist.moc"
