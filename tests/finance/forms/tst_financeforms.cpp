// The finance forms driven as the staff use them: payments on account with the voucher, the
// ledger from the customer list, the journal's filters, other income and expense with the list's
// delete, the finance query and the repayment from the sales list; opened from the main window.
#include "FormRegistration.h"
#include "core/DocumentNumberSource.h"
#include "core/FormRegistry.h"
#include "core/ListQuery.h"
#include "core/Prompt.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "framework/DataGrid.h"
#include "framework/FormCatalog.h"
#include "shell/forms/Navigation.h"
#include "framework/FormLook.h"
#include "framework/GridList.h"
#include "framework/ModalRunner.h"
#include "framework/PartyEdit.h"
#include "framework/RecordingReportHost.h"
#include "finance/forms/JournalForms.h"
#include "finance/forms/OtherMoneyForms.h"
#include "finance/forms/PartyPaymentForm.h"
#include "finance/forms/RepaymentForm.h"
#include "masterdata/forms/ghs_jiben_frm.h"
#include "masterdata/forms/kh_jiben_frm.h"
#include "sales/SaleViewOpeners.h"
#include "sales/forms/xs_ck_frm.h"
#include "shell/forms/mainjc_frm.h"
#include "support/DbFixture.h"
#include "support/TestEnv.h"
#include "support/forms/ListHelpers.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace {
using ListHelpers::shoot;
using Db::exec;
using Db::cell;
int rowCount(GridList* list) { return list->model()->rowCount(); }

// Looks only at the menu's own actions, not inside submenus, and matches the object name, so the
// tests need not open the popup. The result is nullptr when no action has that name, and most
// callers use it unchecked.
QAction* popupAction(DataGrid* grid, const QString& name)
{
    for (QAction* a : grid->contextMenu()->actions())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

// Matches the exact caption among all descendants of the form, at any depth. When two buttons
// share a caption the first one found is returned, so a caption used here has to be unique within
// its form. An unknown caption gives nullptr.
QPushButton* buttonOf(QWidget* form, const QString& text)
{
    for (QPushButton* b : form->findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// Imitates the staff clicking an entry without needing its widget on screen: the entry's button or
// action is only asked whether it is enabled, then Navigation opens the entry. Returns false for a
// disabled entry, for a form without an entry, and when the opening itself reports false.
bool openFromMainWindow(TMainjc_frm& main, const QString& form)
{
    // Only the first entry of kind Form that carries this form name decides the result; entries of
    // another kind with the same name are passed over.
    for (const NavEntry& e : Navigation::entries()) {
        if (e.form != form || e.kind != NavEntry::Kind::Form)
            continue;
        // An entry may sit on a button or in a menu. The action is looked up only when there is no
        // button, and an entry that has neither is still opened.
        QAbstractButton* b = main.buttonOf(e.id);
        QAction* a = b ? nullptr : main.actionOf(e.id);
        if ((b && !b->isEnabled()) || (a && !a->isEnabled()))
            return false;
        return Navigation::open(e);
    }
    return false;
}
}

// Each test function, and each row of a data-driven one, starts from the same small shop built in
// init: one account holding 1000, a customer who owes 100, a supplier with 500 in yucunje. The
// balances the tests expect are worked out from these figures, so changing one here changes the
// expected results below.
class TestFinanceForms : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    // Runs once for the whole class, while init and cleanup run around every test function and
    // every data row.
    void initTestCase() { registerAllForms(); }
    void init()
    {
        // The environment has to be started before the inserts below. A fresh one per test keeps
        // bookings of one test out of the balances checked by the next.
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        dm().CurrentUserId = 2;
        // KH1 is a prefix of KH10 on purpose: customerPayment uses the pair to show that a code is
        // matched whole and not by its beginning.
        exec("INSERT INTO khinfo (bianhao, mingcheng, qiankuanje, yucunje, jifen) VALUES "
             "('KH1', '张三', 100, 0, 0), ('KH10', '张十', 0, 0, 0)");
        exec("INSERT INTO gy (bianhao, mingcheng, qiankuanje, yucunje) VALUES ('GHS1', '华强', 0, 500)");
        // The only account at the start. The payment form is expected to offer it without a
        // choice, and its 1000 is the base for the balances checked later, such as 1060 and 879.5.
        exec("INSERT INTO gscc (bianhao, leixing, kahao, jine, sfmr) VALUES ('ZH1', '现金', '001', 1000, '是')");
        exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('YW1', '王五')");
    }
    void cleanup()
    {
        // The scripts are lambdas that capture locals of the test function by reference. Those
        // locals are gone once the test has returned, so a script must not stay set for the next
        // test. QTest calls cleanup after a failed test too.
        ModalRunner::clearScript();
        ModalRunner::clearOpened();
        FormRegistry::clear();
        // The environment goes last, after the script and the form registry have been cleared.
        env.reset();
    }

    // The customer payment: the handed-over code found exactly, refusals write nothing, a
    // payment with its voucher (the row just booked), "打款成功", the grid on the same party;
    // "确认打款" twice books two whole payments.
    void customerPayment()
    {
        // The prompt and the report host are declared before the form, so they are destroyed after
        // it and are there for as long as the form can ask or print.
        ScriptedPrompt prompt;
        RecordingReportHost host;
        TPartyPayment_frm form(TPartyPayment_frm::customer());
        FormRegistration open(&form);
        // The code is handed over in lower case before the form is shown. Showing it selects the
        // stored KH1 and empties PartyCode, so the handed-over code is used once.
        form.PartyCode = "kh1";
        form.show();
        QCOMPARE(form.currentCode(), QStringLiteral("KH1"));
        QVERIFY(form.PartyCode.isEmpty());
        QCOMPARE(form.accountEdit->code(), QStringLiteral("ZH1"));

        // the party search binds its text; a text beyond the limit is refused before any query
        form.searchEdit->setText("张十");
        QTest::keyClick(form.searchEdit, Qt::Key_Return);
        QCOMPARE(rowCount(form.list), 1);
        form.searchEdit->setText("张'%_");   // no hit: the shared search shows every row again
        QTest::keyClick(form.searchEdit, Qt::Key_Return);
        QCOMPARE(rowCount(form.list), 2);
        // The refusal must not leave the list unusable: the button for all rows brings both
        // customers back afterwards.
        form.searchEdit->setText(QString(201, QLatin1Char('x')));
        QTest::keyClick(form.searchEdit, Qt::Key_Return);
        QVERIFY(prompt.saw(ListQuery::searchTooLongText()));
        buttonOf(&form, "全部")->click();
        QCOMPARE(rowCount(form.list), 2);
        form.grid->selectRow(0);

        // Neither amount nor salesperson is filled in yet, and the amount is asked for first. With
        // 30 entered, the next click gets as far as the salesperson.
        form.payButton->click();
        QVERIFY(prompt.saw(QStringLiteral("请填写本次打款金额")));
        form.amountEdit->setText("30");
        form.payButton->click();
        QVERIFY(prompt.saw(QStringLiteral("请填写经办人")));
        QCOMPARE(cell("SELECT count(*) FROM khhk").toInt(), 0);

        // Fills the salesperson field directly, as a choice in the picker would. The second
        // argument names the field, which is ywy in the payment forms and ywybh in the other
        // income and expense entry.
        form.setParty(PartyKind::Salesperson, "ywy", "YW1", "王五", {});
        // One Yes is queued, for the question whether to print. The second payment finds no queued
        // answer, which counts as No, so the report host still holds a single call after it.
        prompt.pushAnswer(Prompt::Answer::Yes);
        form.payButton->click();
        QVERIFY(prompt.saw(QStringLiteral("打款成功")));
        QCOMPARE(host.calls.size(), 1);
        QCOMPARE(host.calls.first().templateFile, QStringLiteral("kh客户往来打款.fr3"));
        QCOMPARE(host.calls.first().variables.value("姓名").toString(), QStringLiteral("张三"));
        QCOMPARE(host.calls.first().variables.value("经办人").toString(), QStringLiteral("王五"));
        QCOMPARE(host.calls.first().variables.value("帐号").toString(), QStringLiteral("现金001"));
        QCOMPARE(host.calls.first().dataset("frxDBDataset1")->rows.size(), 1);
        form.payButton->click();   // "否" to the print: a second whole payment
        QCOMPARE(host.calls.size(), 1);
        // Two payments of 30 bring the arrears of 100 down to 40 and leave yucunje at 0. The
        // second click needed no new input, so the form keeps amount and salesperson after a
        // payment.
        QCOMPARE(cell("SELECT qiankuanje || '|' || yucunje FROM khinfo WHERE bianhao = 'KH1'").toString(),
                 QStringLiteral("40.0|0.0"));
        // The account takes in both payments: 1000 + 30 + 30 = 1060.
        QCOMPARE(cell("SELECT jine FROM gscc WHERE bianhao = 'ZH1'").toDouble(), 1060.0);
        QCOMPARE(cell("SELECT count(*) FROM khhk").toInt(), 2);
        // The grid is read again after a payment but stays on the paid customer, and the figures
        // beside it are the new ones.
        QCOMPARE(form.currentCode(), QStringLiteral("KH1"));
        QCOMPARE(form.payableEdit->text() + "|" + form.owedEdit->text() + "|" + form.arrearsEdit->text(),
                 QStringLiteral("0.00|40.00|40.00"));
        shoot(&form, "customer_payment.png");

        // a partial code ("KH1" is also the start of "KH10") chooses nobody: nothing can be paid
        TPartyPayment_frm other(TPartyPayment_frm::customer());
        // KH begins both KH1 and KH10 and equals neither, so no customer becomes current.
        other.setPartyCode("KH");
        QVERIFY(other.currentCode().isEmpty());
        QVERIFY(other.currentLabel->text().isEmpty());
        // Amount and salesperson are filled in so that the customer is the only thing left to
        // refuse. The row count stays at the two payments made above.
        other.amountEdit->setText("5");
        other.setParty(PartyKind::Salesperson, "ywy", "YW1", "王五", {});
        other.payButton->click();
        QVERIFY(prompt.saw(QStringLiteral("请先选择客户")));
        QCOMPARE(cell("SELECT count(*) FROM khhk").toInt(), 2);
        other.grid->selectRow(1);
        QCOMPARE(other.currentCode(), QStringLiteral("KH10"));
    }

    // The supplier form nets its party; its double-click opens the supplier ledger on it.
    void supplierPaymentAndLedger()
    {
        ScriptedPrompt prompt;
        // The supplier now has 200 in qiankuanje against 500 in yucunje. The update comes before
        // the form is built, so the form loads these figures.
        exec("UPDATE gy SET qiankuanje = 200");
        TPartyPayment_frm form(TPartyPayment_frm::supplier());
        form.show();
        // Netting takes the smaller amount off both sides: 200 and 500 become 0 and 300.
        form.netButton->click();
        QCOMPARE(cell("SELECT qiankuanje || '|' || yucunje FROM gy").toString(), QStringLiteral("0.0|300.0"));
        // The ledger's one row is written here by hand. The count of 1 below also shows that the
        // netting above added no row to this supplier's ledger.
        exec("INSERT INTO gyhk (riqi, khbianhao, ywy, leixing, jine, caozuo, beizhu) VALUES "
             "('2024-09-01', 'GHS1', 'YW1', '减应付', 200, '', '')");
        // Starts at -1 so that a ledger that never opened can be told from one that opened empty.
        int rows = -1;
        // The script is called with the form in place of a modal loop that would wait for a user.
        // Its return value stands for the dialog's result, and 0 is the same as a rejected dialog.
        ModalRunner::setScript([&](QWidget* w) {
            if (auto* ledger = qobject_cast<TPartyLedger_frm*>(w)) {
                rows = rowCount(ledger->list);
                shoot(w, "supplier_ledger.png");
            }
            return 0;
        });
        // Emitting the grid's signal for row 0 takes the place of the double-click.
        emit form.grid->activated(0);
        QCOMPARE(rows, 1);
        shoot(&form, "supplier_payment.png");
    }

    // The customer list opens the payment and the ledger on its current customer.
    void fromCustomerList()
    {
        // The two rows differ in date and in caozuo: the sale names XS1, the later payment names
        // no document.
        exec("INSERT INTO khhk (riqi, khbianhao, ywy, leixing, jine, caozuo, beizhu) VALUES "
             "('2024-09-01', 'KH1', 'YW1', '加欠款，减应付', 100, 'XS1', '销售'), "
             "('2024-09-02', 'KH1', 'YW1', '减欠款', 30, '', '')");
        Tkh_jiben_frm list;
        list.show();
        list.grid->selectRow(0);
        QStringList seen;
        ModalRunner::setScript([&](QWidget* w) {
            if (auto* ledger = qobject_cast<TPartyLedger_frm*>(w)) {
                seen << "ledger:" + QString::number(rowCount(ledger->list));
                // Row 0 is the later entry, the payment of 30, as the ledger lists the newest
                // first. It belongs to no document, so the text recorded for it ends right after
                // the colon.
                ledger->grid->selectRow(0);
                seen << ledger->list->currentValue("leixing").toString() + ":" + ledger->currentDocumentNumber("xs_ckxx_frm");
                shoot(w, "customer_ledger.png");
            }
            if (auto* pay = qobject_cast<TPartyPayment_frm*>(w))
                seen << "pay:" + pay->currentCode();
            return 0;
        });
        // N6 opens the payment and N7 the ledger; the expected list relies on this order.
        popupAction(list.grid, "N6")->trigger();
        popupAction(list.grid, "N7")->trigger();
        QCOMPARE(seen, (QStringList{"pay:KH1", "ledger:2", "减欠款:"}));
        Tghs_jiben_frm suppliers;
        QVERIFY(popupAction(suppliers.grid, "N6")->isEnabled());
    }

    // The journal: every row on open, "查找" by account and salesperson, "过滤" kept over a new
    // "查找", "全部", Left clears the salesperson; payment rows open nothing.
    void journal()
    {
        exec("INSERT INTO gscc (bianhao, leixing, kahao) VALUES ('ZH2', '银行', '002')");
        // Two rows of today on ZH1 and one of 2020 on ZH2. Account, salesperson and date each cut
        // the set differently, so the counts below show which condition is in force.
        exec("INSERT INTO gsccmx (kahao, jine, mx, ywybianhao, khmc, gl, lsh, rq) VALUES "
             "('ZH1', 100, '销售', 'YW1', '张三', 'yewuzhu', 'XS1', ?), "
             "('ZH1', 30, '客户给公司打款', '', '张三', '', '', ?), "
             "('ZH2', -20, '公司给供货商打款', 'YW1', '华强', '', '', '2020-01-01')",
             {QDate::currentDate().toString("yyyy-MM-dd"), QDate::currentDate().toString("yyyy-MM-dd")});
        Tgsccmx_frm form;
        FormRegistration open(&form);
        form.show();
        // The row of 2020 is included: the journal opens without a date limit.
        QCOMPARE(rowCount(form.list), 3);
        form.accountCombo->setCurrentIndex(form.accountCombo->findData("ZH1"));
        buttonOf(&form, "查找")->click();
        QCOMPARE(rowCount(form.list), 2);
        form.setParty(PartyKind::Salesperson, "ywy", "YW1", "王五", {});
        buttonOf(&form, "查找")->click();
        QCOMPARE(rowCount(form.list), 1);
        // Index 0 stands for no particular account. YW1 then has two rows, XS1 of today and the
        // one of 2020, and the date filter drops the second.
        form.accountCombo->setCurrentIndex(0);
        form.filterButton->click();
        QCOMPARE(form.filterButton->text(), QStringLiteral("不过滤"));
        QCOMPARE(rowCount(form.list), 1);   // YW1 within the last month
        QTest::keyClick(form.salespersonEdit, Qt::Key_Left);
        QVERIFY(!form.salespersonEdit->hasParty());
        buttonOf(&form, "全部")->click();
        QCOMPARE(rowCount(form.list), 2);   // the date condition stays
        // Switching the filter off brings the row of 2020 back without another search.
        form.filterButton->click();
        QCOMPARE(rowCount(form.list), 3);
        // Collects each form that opens together with the number it would show.
        QStringList opened;
        ModalRunner::setScript([&](QWidget* w) {
            // the view takes its number from the journal's current lsh
            opened << w->objectName() + ":" + DocumentNumberSource::numberFor("xs_ckxx_frm", SaleViewOpeners::order());
            return 0;
        });
        // The row is selected before it is activated because the number comes from the current
        // row. Of the three rows only the sale has a number in lsh, so exactly one view opens.
        for (int row = 0; row < 3; ++row) {
            form.grid->selectRow(row);
            emit form.grid->activated(row);
        }
        QCOMPARE(opened, QStringList{"xs_ckxx_frm:XS1"});
        shoot(&form, "journal.png");
    }

    // An expense entered, listed, viewed and deleted from the list.
    void otherExpense()
    {
        ScriptedPrompt prompt;
        RecordingReportHost host;
        TOtherMoney_frm entry(OtherMoney::Kind::Expense);
        entry.itemCombo->setCurrentText("房租");
        entry.amountEdit->setText("120.50");
        QCOMPARE(entry.capitalLabel->text().isEmpty(), false);
        // Without a salesperson the entry is refused, and the amount stays in the field for the
        // next attempt.
        buttonOf(&entry, "确定")->click();
        QVERIFY(prompt.saw(QStringLiteral("业务员数据必须添加")));
        entry.setParty(PartyKind::Salesperson, "ywybh", "YW1", "王五", {});
        prompt.pushAnswer(Prompt::Answer::Yes);
        buttonOf(&entry, "确定")->click();
        QVERIFY(prompt.saw(QStringLiteral("添加成功")));
        // After a booking this form empties its amount, unlike the payment form, so a second click
        // cannot book the same expense again.
        QVERIFY(entry.amountEdit->text().isEmpty());
        QCOMPARE(host.calls.size(), 1);
        QCOMPARE(host.calls.first().templateFile, QStringLiteral("公司其他支出.fr3"));
        QCOMPARE(host.calls.first().variables.value("ywymc").toString(), QStringLiteral("王五"));
        // The expense leaves the account: 1000 - 120.50 = 879.5.
        QCOMPARE(cell("SELECT jine FROM gscc WHERE bianhao = 'ZH1'").toDouble(), 879.5);
        shoot(&entry, "other_expense.png");

        TOtherMoneyList_frm list(OtherMoney::Kind::Expense);
        list.show();
        QCOMPARE(rowCount(list.list), 1);
        shoot(&list, "expense_list.png");
        buttonOf(&list, "打印列表")->click();
        QCOMPARE(host.calls.last().templateFile, QStringLiteral("公司其他支出列表.fr3"));
        list.grid->selectRow(0);
        // This Yes confirms the deletion; the one pushed earlier was used up by the print
        // question.
        prompt.pushAnswer(Prompt::Answer::Yes);
        popupAction(list.grid, "deleteEntry")->trigger();
        QCOMPARE(rowCount(list.list), 0);
        // Deleting gives the 120.50 back to the account and removes the journal row itself, with
        // no counter-entry left behind.
        QCOMPARE(cell("SELECT jine FROM gscc WHERE bianhao = 'ZH1'").toDouble(), 1000.0);
        QCOMPARE(cell("SELECT count(*) FROM gsccmx").toInt(), 0);
    }

    // The finance query: a node of each tree narrows the range's rows.
    void financeQuery()
    {
        exec("INSERT INTO gsccmx (kahao, jine, mx, ywybianhao, khmc, gl, lsh, rq) VALUES "
             "('ZH1', 100, '销售', 'YW1', '张三', 'yewuzhu', 'XS1', ?), ('ZH1', -20, '公司给供货商打款', '', '华强', '', '', ?)",
             {QDate::currentDate().toString("yyyy-MM-dd"), QDate::currentDate().toString("yyyy-MM-dd")});
        Ttj_cwtj_frm form;
        form.show();
        buttonOf(&form, "查询")->click();
        QCOMPARE(rowCount(form.lists.at(0)), 2);
        // Pages, trees and lists share one index, so tree 1 belongs to the page made current here.
        form.pages->setCurrentIndex(1);
        QTreeWidgetItem* root = form.trees.at(1)->topLevelItem(0);
        // A failing QCOMPARE leaves the function, so this count also guards the use of child 2
        // below.
        QCOMPARE(root->childCount(), 3);
        QCOMPARE(root->child(2)->foreground(0).color(), QColor(Qt::red));
        // This node keeps the row of -20 and drops the sale of 100.
        form.trees.at(1)->setCurrentItem(root->child(2));
        buttonOf(&form, "查询")->click();
        // the active page's query, shown by all three grids
        for (GridList* list : form.lists)
            QCOMPARE(rowCount(list), 1);
        QCOMPARE(form.lists.at(2)->currentValue("khmc").toString(), QStringLiteral("华强"));
        shoot(&form, "finance_query.png");
    }

    // The repayment from the sales list: the list's sale, "打款成功", the form closes, the list
    // shows the new arrears on the same row.
    void repaymentFromSalesList()
    {
        // The sale's djzhuangtai of 100 is the open amount that the repayment form shows and
        // reduces.
        exec("INSERT INTO yewuzhu (liushuihao, riqi, khbianhao, djzhuangtai, sfshangchuan, qkjine) VALUES "
             "('XS1', ?, 'KH1', 100, '', 100)",
             {QDate::currentDate().toString("yyyy-MM-dd")});
        ScriptedPrompt prompt;
        Txs_ck_frm list;
        // The repayment form finds its sale through the open sales list, so the list has to be
        // registered. Without one the form has no sale, as refusalsAndFailedWrites shows.
        FormRegistration open(&list);
        list.show();
        list.grid->selectRow(0);
        QAction* repay = popupAction(list.grid, "N6");
        QVERIFY(repay && repay->isEnabled());
        ModalRunner::setScript([&](QWidget* w) {
            auto* form = qobject_cast<Tdjhk_frm*>(w);
            if (!form)
                return 0;
            // QCOMPARE contains a plain return, which does not compile in a lambda returning int,
            // so the checks sit in a void lambda of their own. A failed check is recorded and
            // leaves only the inner lambda; the script carries on.
            [&] {
                QCOMPARE(form->saleNumber, QStringLiteral("XS1"));
                QCOMPARE(form->arrearsEdit->text(), QStringLiteral("100.00"));
            }();
            shoot(w, "repayment.png");
            form->amountEdit->setText("30");
            form->setParty(PartyKind::Salesperson, "ywy", "YW1", "王五", {});
            buttonOf(form, "确认打款")->click();
            // Hands on the result the form set for itself when the payment closed it, as a real
            // modal run would.
            return form->result();
        });
        repay->trigger();
        QVERIFY(prompt.saw(QStringLiteral("打款成功")));
        // 100 - 30 = 70, in the table and then in the list's current row, without selecting the
        // row again.
        QCOMPARE(cell("SELECT djzhuangtai FROM yewuzhu").toDouble(), 70.0);
        QCOMPARE(list.list->currentValue("djzhuangtai").toDouble(), 70.0);
    }

    // A refusal reads in its own words; "保存失败：" / "添加失败：" lead only a write that failed.
    // Nothing is written in any case.
    void refusalsAndFailedWrites_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("salesperson");
        QTest::addColumn<bool>("writeFails");
        QTest::addColumn<QString>("shown");   // exact; a failed write by its lead
        QTest::newRow("payment, no amount") << "payment" << "" << true << false << "请填写本次打款金额";
        QTest::newRow("payment, no salesperson") << "payment" << "30" << false << false << "请填写经办人";
        QTest::newRow("payment, write fails") << "payment" << "30" << true << true << "保存失败：数据库操作失败";
        // The repayment form has no sale in this row either, so the salesperson is checked before
        // the sale.
        QTest::newRow("repayment, no salesperson") << "repayment" << "30" << false << false << "请填写经办人";
        QTest::newRow("repayment, no sale") << "repayment" << "30" << true << false << "单据不存在";
        QTest::newRow("expense, no salesperson") << "expense" << "30" << false << false << "业务员数据必须添加";
        QTest::newRow("expense, no amount") << "expense" << "" << true << false << "请填写金额";
        QTest::newRow("expense, write fails") << "expense" << "30" << true << true << "添加失败：数据库操作失败";
    }
    void refusalsAndFailedWrites()
    {
        QFETCH(QString, form);
        QFETCH(QString, amount);
        QFETCH(bool, salesperson);
        QFETCH(bool, writeFails);
        QFETCH(QString, shown);
        // The trigger makes every insert into gsccmx fail with the text "disk gone". The form's
        // checks pass and the booking breaks off inside the database, which is the case the lead
        // text is meant for.
        if (writeFails)
            exec("CREATE TRIGGER fail_journal BEFORE INSERT ON gsccmx BEGIN SELECT RAISE(ABORT, 'disk gone'); END");
        ScriptedPrompt prompt;
        if (form == "payment") {
            TPartyPayment_frm f(TPartyPayment_frm::customer());
            f.PartyCode = "KH1";
            f.show();
            f.amountEdit->setText(amount);
            if (salesperson)
                f.setParty(PartyKind::Salesperson, "ywy", "YW1", "王五", {});
            f.payButton->click();
        } else if (form == "repayment") {
            Tdjhk_frm f;   // no sales list open: no sale
            f.amountEdit->setText(amount);
            if (salesperson)
                f.setParty(PartyKind::Salesperson, "ywy", "YW1", "王五", {});
            buttonOf(&f, "确认打款")->click();
        } else {
            TOtherMoney_frm f(OtherMoney::Kind::Expense);
            f.amountEdit->setText(amount);
            if (salesperson)
                f.setParty(PartyKind::Salesperson, "ywybh", "YW1", "王五", {});
            buttonOf(&f, "确定")->click();
        }
        // Exactly one message: a refusal or failure is not followed by a success text or a print
        // question.
        QCOMPARE(prompt.texts().size(), 1);
        const QString text = prompt.texts().first();
        if (writeFails)
            QVERIFY2(text.startsWith(shown) && text.contains("disk gone"), qPrintable(text));
        else
            QCOMPARE(text, shown);
        // In the rows where the write fails, a total of 0 means that whatever the booking wrote
        // before the journal insert was rolled back with it. The unchanged 1000 below shows the
        // same for the account.
        QCOMPARE(cell("SELECT (SELECT count(*) FROM gsccmx) + (SELECT count(*) FROM khhk) + (SELECT count(*) FROM gsqtzc)")
                     .toInt(),
                 0);
        QCOMPARE(cell("SELECT jine FROM gscc WHERE bianhao = 'ZH1'").toDouble(), 1000.0);
    }

    // The ledgers, the journal, the income and expense lists and the finance query open at
    // 90 % x 85 % of the work area, centred; they, the payment and the entry forms carry the
    // banner picture at their top.
    void windows_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("listSize");
        // These names are the forms that show a list; the second loop holds the payment and entry
        // forms, which are checked for the banner only.
        for (const char* f : {"khhkmx_frm", "ghshkmx_frm", "gsccmx_frm", "gsqtzclb_frm", "gsqtsrlb_frm", "tj_cwtj_frm"})
            QTest::newRow(f) << f << true;
        for (const char* f : {"khwldk_frm", "ghswldk_frm", "gsqtzc_frm", "gsqtsr_frm"})
            QTest::newRow(f) << f << false;
    }
    void windows()
    {
        QFETCH(QString, form);
        QFETCH(bool, listSize);
        // The fresh environment needs the banner picture before the form is created. QFile::copy
        // neither creates folders nor overwrites a file, so the path is made first.
        QDir().mkpath(env->path("data/image"));
        QVERIFY(QFile::copy(TestEnv::buildDir() + "/program/data/image/top.jpg", env->path("data/image/top.jpg")));
        std::unique_ptr<QWidget> w(FormCatalog::create(form));
        w->show();
        // Position and size are final only once the window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QRect expected = FormLook::listGeometry(w->screen()->availableGeometry());
        if (listSize)
            QCOMPARE(QRect(w->pos(), w->size()), expected);
        auto* band = w->findChild<QWidget*>("bannerPanel");
        QVERIFY(band);
        auto* picture = band->findChild<QLabel*>("Image1");
        QVERIFY(picture && !picture->pixmap().isNull());
        QCOMPARE(band->mapTo(w.get(), QPoint(0, 0)).y(), 0);   // the band tops the window
    }

    // Every entry of the main window opens its form.
    void fromMainWindow()
    {
        // The main window is built but never shown, as openFromMainWindow only reads its buttons
        // and actions.
        TMainjc_frm main;
        QStringList seen;
        ModalRunner::setScript([&](QWidget* w) {
            seen << w->objectName();
            return 0;
        });
        const QStringList forms{"khwldk_frm", "ghswldk_frm", "gsccmx_frm", "tj_cwtj_frm", "gsqtsr_frm",
                                "gsqtzc_frm", "gsqtsrlb_frm", "gsqtzclb_frm"};
        for (const QString& f : forms)
            QVERIFY2(openFromMainWindow(main, f), qPrintable(f));
        // Compares names and order, so each entry must have opened its own form and no other one
        // in between.
        QCOMPARE(seen, forms);
    }
};

// The forms are widgets and need a full QApplication, which QTEST_MAIN sets up here.
QTEST_MAIN(TestFinanceForms)
#include "tst_financeforms.moc"
