// The sales list and the sale view as the staff use them: listing, opening a sale, deleting
// it (the database as before the sale, or refused with nothing changed) and the remark.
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
#include "masterdata/forms/MasterdataForms.h"
#include "sales/SaleDraft.h"
#include "sales/SalePosting.h"
#include "sales/forms/SalesLists.h"
#include "sales/forms/xs_ck_frm.h"
#include "sales/forms/xs_ckxx_frm.h"
#include "sales/SaleTables.h"
#include "support/DbFixture.h"
#include "support/TestEnv.h"
#include "support/forms/ListHelpers.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include "core/RowsModel.h"
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTest>

namespace {
using ListHelpers::Opener;
using ListHelpers::rowOf;
using ListHelpers::shoot;
using Db::exec;
using Db::cell;

// A phone by its serial and a service line, sold today on part credit.
QString postSale(const QString& customer, const QString& serial)
{
    // Order matters in this helper: the header and both lines are filled in memory, the due amount
    // is worked out from them, and only the last call posts the sale. The returned text is the
    // sale's number, which the tests use to find it again.
    SaleDraft d;
    d.setWarehouse("CK1", "一号仓");
    auto& h = d.header;
    h.date = QDate::currentDate();
    h.customerCode = customer;
    h.customerName = customer;
    h.salespersonCode = "YWY1";
    h.accountCode = "ZH1";
    SaleLine service;
    service.productCode = "PS";
    service.warehouseCode = "CK1";
    service.price = service.subtotal = Money::fromDouble(20);
    service.saleMode = "零售";
    d.appendLine(service.toMap());
    // A plain qFatal ends the whole run, because QVERIFY leaves by a bare return and so cannot be
    // used in a function that returns a QString.
    if (d.scan(serial).kind != SaleDraft::ScanResult::Added)
        qFatal("scan failed");
    // Runs after the last line is in, so the due amount covers both. With the phone at its lsjia
    // of 40 and the service at 20, due would be 60, and the 50 paid leaves 10 on credit.
    d.recomputeDue();
    h.paid = Money::fromDouble(50);
    return SalePosting::post(d);
}

}

// Every test gets its own environment with the same seed rows and posts the sales it needs itself,
// so the tests don't depend on each other's order.
class TestSalesList : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    QStringList empty;   // the tables before any sale

private slots:
    void initTestCase()
    {
        // Qt Test calls this once before the first test, unlike init, which runs before each one.
        FormCatalog::install([](FormCatalog& c) {
            registerShellForms(c);
            registerMasterdataForms(c);
            registerSalesLists(c);
        });
    }
    void init()
    {
        // If the environment doesn't start, the failed check leaves init and Qt Test skips the
        // test function.
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        exec("INSERT INTO khinfo (bianhao, mingcheng, jiesuanje, qiankuanje, yucunje, jifen) "
             "VALUES ('KH1', '张三', 0, 0, 30, 0), ('KH2', '李四', 0, 0, 0, 0)");
        exec("INSERT INTO ck (bianhao, mingcheng) VALUES ('CK1', '一号仓')");
        exec("INSERT INTO gscc (bianhao, leixing, kahao, jine) VALUES ('ZH1', '现金', '001', 1000)");
        exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('YWY1', '王五')");
        exec("INSERT INTO sp (bianhao, mingcheng, lsjia, avgPrice, jifen, sfkb, sfjkc) VALUES "
             "('P1', '手机', 40, 30, 3, '否', '是'), ('PS', '贴膜', 20, 5, 1, '否', '否')");
        // Two units of P1 allow two phone sales in one test. The kc quantity below is 2 to agree
        // with them, so keep both in step when adding a unit.
        exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1) VALUES "
             "('P1', '2024-01-02', 1, 'CK1', 'SN-A'), ('P1', '2024-01-02', 1, 'CK1', 'SN-B')");
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P1', 2, 'CK1')");
        // Must follow the last seed insert and precede any sale, since deleteRestores compares the
        // tables with this snapshot.
        empty = saleRows();
        ModalRunner::clearOpened();
    }
    void cleanup()
    {
        // The script in listAndView holds references to that test's local variables, which are
        // gone by now, so it must not stay installed.
        ModalRunner::clearScript();
        // Destroys the old environment here. The assignment in init would otherwise build the new
        // one before letting go of the old.
        env.reset();
    }

    // Today's sales on creation, one customer through the picker's contract, and 查看 opening
    // the view on the current row.
    void listAndView()
    {
        ScriptedPrompt prompt;
        const QString first = postSale("KH1", "SN-A");
        const QString second = postSale("KH2", "SN-B");
        // Written straight into the stored sale so that the view has a ticked discount box to
        // show; postSale leaves that choice alone.
        exec("UPDATE yewuzhu SET chae = '优惠' WHERE liushuihao = ?", {second});
        Txs_ck_frm list;
        // Makes the list known as an open form, which is how the view finds the sale to show.
        // Declared after the list, it is destroyed before it.
        FormRegistration open(&list);
        list.show();
        QCOMPARE(list.grid->model()->rowCount(), 2);
        shoot(&list, "sales_list.png");

        // Fills the customer field the way the picker would, so the query keeps KH2's single sale
        // out of the two.
        list.setParty(PartyKind::Customer, "ghshang", "KH2", "李四", {});
        list.queryButton->click();
        QCOMPARE(list.grid->model()->rowCount(), 1);
        list.ghshang->clearParty();
        list.showAllButton->click();
        QCOMPARE(list.grid->model()->rowCount(), 2);

        // Selects by sale number, so the test doesn't rely on the order of the rows.
        list.grid->selectRow(rowOf(list, second));
        QString shown;
        // Installed before the action is triggered, because the script handles the view while
        // trigger is still running.
        ModalRunner::setScript([&](QWidget* w) {
            // Any other window is closed with 0 and leaves shown empty, so the comparison after
            // the trigger fails instead of the checks being skipped unnoticed.
            auto* view = qobject_cast<Txs_ckxx_frm*>(w);
            if (!view)
                return 0;
            shown = view->number();
            // The check macros leave by a bare return, which the script cannot use as it returns
            // an int. This void lambda, called at once, gives them a place to return from, and the
            // screenshot is still taken after a failed check.
            [&] {
                QCOMPARE(view->bianhao->text(), second);
                QCOMPARE(view->ghshang->text(), QString("李四"));
                // The account text joins leixing and kahao of the seeded row: 现金 and 001.
                QCOMPARE(view->gscc->text(), QString("现金001"));
                QVERIFY(view->differenceIsDiscount->isChecked());
                // One row for the service line and one for the scanned phone.
                QCOMPARE(view->lines->rows()->rowCount(), 2);
                QCOMPARE(view->reportVariables().value("金额大写").toString().isEmpty(), false);
            }();
            shoot(view, "sale_view.png");
            return 0;
        });
        list.viewAction->trigger();
        QCOMPARE(shown, second);
        QVERIFY(prompt.texts().isEmpty());
    }

    // Deleting from the list: "No" keeps the sale, "Yes" leaves the database as before it.
    void deleteRestores()
    {
        ScriptedPrompt prompt;
        const QString number = postSale("KH1", "SN-A");
        Txs_ck_frm list;
        list.show();
        list.grid->selectRow(0);
        // Answers are queued ahead, since the question is asked and answered inside trigger.
        prompt.pushAnswer(Prompt::Answer::No);
        list.deleteAction->trigger();
        QCOMPARE(prompt.calls.last().text, QString("确实要删除所选中的数据么?"));
        QCOMPARE(prompt.calls.last().caption, QString("提示框"));
        QCOMPARE(cell("SELECT count(*) FROM yewuzhu").toInt(), 1);

        prompt.pushAnswer(Prompt::Answer::Yes);
        list.deleteAction->trigger();
        QCOMPARE(saleRows(), empty);
        QCOMPARE(list.grid->model()->rowCount(), 0);
        list.deleteAction->trigger();   // empty list: nothing asked
        // One question for No and one for Yes; the third trigger added none.
        QCOMPARE(prompt.calls.size(), 2);
    }

    // Refusals change nothing: repayments before the question, a unit sold on since after it.
    void deleteRefused_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("message");
        QTest::newRow("repayments") << "UPDATE yewuzhu SET sfshangchuan = '还款 10' WHERE liushuihao = ?" << false
                                    << "此单据有还款记录，不能删除";
        // The added condition on ? only uses up the bound sale number, so both rows can run
        // through the same call. It holds for any sale number that isn't empty.
        QTest::newRow("unit back in stock") << "UPDATE spch SET sl = 1 WHERE ch1 = 'SN-A' AND ? <> ''" << true
                                            << "串号SN-A的商品已经不是此单据售出的状态，不能删除";
    }
    void deleteRefused()
    {
        QFETCH(QString, sql);
        QFETCH(bool, asked);
        QFETCH(QString, message);
        ScriptedPrompt prompt;
        const QString number = postSale("KH1", "SN-A");
        exec(sql, {number});
        // Taken after the row's own change to the tables, so the comparison shows only what the
        // refused delete did.
        const QStringList before = saleRows();
        Txs_ck_frm list;
        list.show();
        list.grid->selectRow(0);
        // Queued for both rows, though the repayments row is refused before any question and
        // leaves it unused.
        prompt.pushAnswer(Prompt::Answer::Yes);
        list.deleteAction->trigger();
        QCOMPARE(prompt.texts().last(), message);
        // The first prompt is the question when one was asked; otherwise it is already the
        // refusal.
        QCOMPARE(prompt.calls.first().kind == "question", asked);
        QCOMPARE(saleRows(), before);
        QCOMPARE(list.grid->model()->rowCount(), 1);
    }

    // No opener or a sale gone: a message and an empty view.
    void viewWithoutSale()
    {
        ScriptedPrompt prompt;
        {
            // Nothing is registered as open yet, so the view has no opener to take a number from.
            // The block closes it before the next case.
            Txs_ckxx_frm view;
            QVERIFY(view.number().isEmpty());
            QVERIFY(view.bianhao->text().isEmpty());
            QCOMPARE(prompt.texts().last(), QString("没有选中要查看的销售单"));
        }
        // an opener whose number matches no sale; the later of two open openers gives it
        postSale("KH1", "SN-A");
        Txs_ck_frm list;
        FormRegistration openList(&list);
        list.show();
        list.grid->selectRow(0);
        // Registered after the list, so its number wins even though the list has a real sale
        // selected.
        Opener journal(QStringLiteral("gsccmx_frm"), QStringLiteral("XS-none"));
        FormRegistration openJournal(&journal);
        Txs_ckxx_frm view;
        QVERIFY(view.number().isEmpty());
        QVERIFY(view.bianhao->text().isEmpty());
        QCOMPARE(view.lines->rows()->rowCount(), 0);
        QCOMPARE(prompt.texts().last(), QString("销售单XS-none不存在"));
    }

    // The remark: 返回 drops a change, 打印 stores it first.
    void remark()
    {
        ScriptedPrompt prompt;
        const QString number = postSale("KH1", "SN-A");
        Txs_ck_frm list;
        FormRegistration open(&list);
        list.show();
        list.grid->selectRow(0);
        {
            // The block destroys this view before the second one is opened, so the second starts
            // from the stored remark.
            Txs_ckxx_frm view;
            QVERIFY(!view.bz->isReadOnly());
            view.bz->setText("改了");
            view.backButton->click();
        }
        // A null and an empty remark both pass, because QString compares them as equal.
        QCOMPARE(cell("SELECT beizhu FROM yewuzhu").toString(), QString());
        Txs_ckxx_frm view;
        // The apostrophe shows that the remark reaches the database as a value and doesn't break
        // the statement.
        view.bz->setText("送货'上门");
        view.printButton->click();
        QCOMPARE(cell("SELECT beizhu FROM yewuzhu WHERE liushuihao = ?", {number}).toString(), QString("送货'上门"));
    }
};

QTEST_MAIN(TestSalesList)
#include "tst_saleslist.moc"
