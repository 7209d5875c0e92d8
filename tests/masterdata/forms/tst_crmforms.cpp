// Customer care driven as the staff use it: the customer list's record panel and the CRM
// dialog, the points forms, the level and scheme editors and the reminders, opened from the
// main window where it has entries.
#include "FormRegistration.h"
#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/Sql.h"
#include "framework/DataGrid.h"
#include "framework/FormCatalog.h"
#include "shell/forms/Navigation.h"
#include "framework/GridList.h"
#include "framework/ModalRunner.h"
#include "framework/PartyEdit.h"
#include "shell/forms/mainjc_frm.h"
#include "masterdata/forms/CrmPanel.h"
#include "masterdata/forms/CrmRecordDialog.h"
#include "masterdata/forms/djjf_frm.h"
#include "masterdata/forms/hytixing_frm.h"
#include "masterdata/forms/jf_ck_frm.h"
#include "masterdata/forms/jf_frm.h"
#include "masterdata/forms/jf_xs_frm.h"
#include "masterdata/forms/kh_jiben_frm.h"
#include "masterdata/forms/other_hytixing_frm.h"
#include "masterdata/forms/spzk_frm.h"
#include "support/DbFixture.h"
#include "support/TestEnv.h"
#include "support/forms/ListHelpers.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {
using ListHelpers::shoot;
using Db::cell;
// toInt() also turns a null or non-numeric result into 0, so hand this a COUNT(*) query, which
// yields a number even when no row matches.
int count(const QString& sql) { return cell(sql).toInt(); }

// The points are a QVariant so that a customer can be stored with NULL points, which is not the
// same row content as 0. The card goes into zbianhao, the column by which the points document
// finds its customer.
void addCustomer(const QString& code, const QString& name, const QVariant& points, const QString& card)
{
    Sql::exec(dm().db(), "INSERT INTO khinfo (bianhao, mingcheng, jifen, zbianhao) VALUES (?, ?, ?, ?)",
              {code, name, points, card});
}

// Opens a main-window entry by the form it opens; the script sees the form.
bool openFromMainWindow(TMainjc_frm& main, const QString& form)
{
    // Takes the first entry that names the form and is of kind Form, and returns from inside the
    // loop. An entry with the same form name but another kind is passed over.
    for (const NavEntry& e : Navigation::entries()) {
        if (e.form != form || e.kind != NavEntry::Kind::Form)
            continue;
        // A button is looked for first, and an action only when there is no button. With neither,
        // the check below has nothing to refuse and the entry is still opened, which is how
        // entries without a visible control get covered.
        QAbstractButton* b = main.buttonOf(e.id);
        QAction* a = b ? nullptr : main.actionOf(e.id);
        if ((b && !b->isEnabled()) || (a && !a->isEnabled()))
            return false;
        // Opened through Navigation and not by clicking the control, so the control need not be on
        // screen.
        return Navigation::open(e);
    }
    // No entry names the form. The caller's QVERIFY2 then fails with the form's name as its
    // message, so a misspelt name does not go unnoticed.
    return false;
}
}

// Each test gets its own TestEnv from init(), so rows written by one are not there for the next.
// Dialogs opened on the way are driven by a script: the test hands it to ModalRunner, clicks what
// opens the dialog, and the script works the widget and returns the dialog's result. ModalRunner
// and FormRegistry are shared by the whole process, so cleanup() has to empty them.
class TestCrmForms : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    // QtTest calls this once, ahead of the first init(), so the registration is not repeated for
    // each test.
    void initTestCase() { registerAllForms(); }
    void init()
    {
        // The environment comes before anything else, as the inserts below and the forms in the
        // tests all go through dm().
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        dm().CurrentUserId = 2;
        addCustomer("KH1", "张三", 20, "V001");
        // KH2 carries two edge cases: NULL points, and the text 否 as its card. pointsDocument()
        // types 否 as a card number and expects no customer, although this row holds exactly that
        // text.
        addCustomer("KH2", "李四", QVariant(), "否");
        // The salesperson needed to book points, and the name that the points history shows for
        // the code YW1.
        Sql::exec(dm().db(), "INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('YW1', '王五')");
    }
    void cleanup()
    {
        // The scripts capture locals of the test by reference, and those are gone once the test
        // function has returned. A script left in place would write to them when the next dialog
        // opens.
        ModalRunner::clearScript();
        ModalRunner::clearOpened();
        FormRegistry::clear();
        // Reset here and not left to init(): its assignment would build the new environment while
        // the old one is still alive.
        env.reset();
    }

    // The panel opens collapsed; expanding loads the chosen kind for the current customer, the
    // dialog adds (its required field only on add), the list follows the customer, reminders
    // filter open ones, collapsing closes.
    void recordPanel()
    {
        // Declared before the list, so it is destroyed after it and stays in place for the list's
        // whole life.
        ScriptedPrompt prompt;
        Tkh_jiben_frm list;
        list.show();
        CrmPanel* panel = list.recordPanel;
        QVERIFY(!panel->isOpen());
        QVERIFY(!panel->body->isVisible());
        // Row 0 is KH1, as the khbianhao of the saved contact shows further down. The panel takes
        // its customer from this current row.
        list.grid->selectRow(0);
        // The handle is a toggle: the same click closes the panel at the end of the test.
        panel->handle->click();
        QVERIFY(panel->isOpen());
        QVERIFY(panel->body->isVisible());

        // add a contact person: refused while the name is empty, then written
        panel->selectKind(CrmRecords::Kind::ContactPerson);
        QCOMPARE(panel->titleLabel->text(), QStringLiteral("联 系 人"));
        int refusals = 0;
        // One script run covers both attempts. The first OK is refused and leaves the dialog open,
        // so the second OK works on the same dialog and its result is what the caller gets.
        ModalRunner::setScript([&](QWidget* w) {
            auto* d = qobject_cast<CrmRecordDialog*>(w);
            // For any other widget the script answers 0, which is QDialog::Rejected.
            if (!d)
                return 0;
            shoot(d, "crm_dialog.png");
            d->okButton->click();
            // Counted here and compared after the click, because QCOMPARE and QVERIFY contain a
            // bare return and do not compile in a lambda that returns an int.
            refusals += prompt.saw(QStringLiteral("姓名为必填项")) ? 1 : 0;
            // The quote would end a string literal early if the name were pasted into the SQL
            // text, and the percent sign is a wildcard in LIKE. Both must come back unchanged; in
            // the query below the quote is doubled for SQL.
            qobject_cast<QLineEdit*>(d->control("xingming"))->setText("赵'六%");
            qobject_cast<QCheckBox*>(d->control("zhulianxiren"))->setChecked(true);
            d->okButton->click();
            return d->result();
        });
        // The click returns only after the script has finished, so the refusals and the saved row
        // can be checked straight away.
        panel->addButton->click();
        QCOMPARE(refusals, 1);
        // One dialog class serves several kinds of record and takes its name from the kind:
        // lxr_frm here, spbj_frm for a quotation.
        QCOMPARE(ModalRunner::opened().last(), QStringLiteral("lxr_frm"));
        QCOMPARE(count("SELECT COUNT(*) FROM lianxiren WHERE khbianhao = 'KH1' AND xingming = '赵''六%' AND zhulianxiren = 1"), 1);
        QCOMPARE(panel->list->model()->rowCount(), 1);
        // The list shows the stored 1 as 是, so compare with the shown word and not with the
        // number.
        QCOMPARE(panel->list->currentValue("zhulianxiren").toString(), QStringLiteral("是"));

        // modify with the name emptied keeps the empty value (required only on add)
        QString loaded;
        ModalRunner::setScript([&](QWidget* w) {
            auto* d = qobject_cast<CrmRecordDialog*>(w);
            // Read before the edit is cleared, to prove that modifying starts from the stored
            // record.
            loaded = qobject_cast<QLineEdit*>(d->control("xingming"))->text();
            qobject_cast<QLineEdit*>(d->control("xingming"))->clear();
            d->okButton->click();
            return d->result();
        });
        panel->modifyButton->click();
        QCOMPARE(loaded, QStringLiteral("赵'六%"));
        // A null and an empty QString compare equal, so this holds whether the column was emptied
        // or set to NULL.
        QCOMPARE(cell("SELECT xingming FROM lianxiren").toString(), QString());

        // another customer: its records, none
        list.grid->selectRow(1);
        // KH2 has no contact persons. Going back to row 0 brings the one record of KH1 back, so
        // the rows are chosen by customer and are not lost by the change.
        QCOMPARE(panel->list->model()->rowCount(), 0);
        list.grid->selectRow(0);
        QCOMPARE(panel->list->model()->rowCount(), 1);

        // task reminders: open ones only, 改为已办, 显示全部
        panel->selectKind(CrmRecords::Kind::TaskReminder);
        // isVisible() is true only while every parent is shown as well, so this check relies on
        // the list being shown and the panel being open.
        QVERIFY(panel->markDoneAction->isVisible());
        QVERIFY(!panel->memo->isVisible());
        ModalRunner::setScript([&](QWidget* w) {
            auto* d = qobject_cast<CrmRecordDialog*>(w);
            qobject_cast<QComboBox*>(d->control("shiwuzhuti"))->setEditText("回访");
            d->okButton->click();
            return d->result();
        });
        panel->addButton->click();
        QCOMPARE(panel->list->model()->rowCount(), 1);
        // Only the start is compared, so a time of day after the date does not matter.
        QVERIFY(cell("SELECT lrriqi FROM shiwutixing").toString().startsWith(QDate::currentDate().toString("yyyy-MM-dd")));
        // Marking the only reminder as done takes it out of the open ones, so the list goes from 1
        // row to 0. Showing all brings the same row back with 已办 in yiban.
        panel->markDoneAction->trigger();
        QCOMPARE(panel->list->model()->rowCount(), 0);
        panel->showAllAction->trigger();
        QCOMPARE(panel->list->model()->rowCount(), 1);
        QCOMPARE(panel->list->currentValue("yiban").toString(), QStringLiteral("已办"));

        // delete asks first
        prompt.pushAnswer(Prompt::Answer::Cancel);
        panel->deleteButton->click();
        QCOMPARE(count("SELECT COUNT(*) FROM shiwutixing"), 1);
        prompt.pushAnswer(Prompt::Answer::Ok);
        panel->deleteButton->click();
        QCOMPARE(count("SELECT COUNT(*) FROM shiwutixing"), 0);

        panel->selectKind(CrmRecords::Kind::BusinessContact);
        list.resize(1200, 760);
        shoot(&list, "customer_list_record_panel.png");
        panel->handle->click();
        QVERIFY(!panel->isOpen());
        QCOMPARE(panel->list->model()->rowCount(), 0);
    }

    // The quotation's "打开" refuses a missing file and opens an existing one.
    void quotationFile()
    {
        ScriptedPrompt prompt;
        QString opened;
        // openFile() hands out a function that can be replaced. The one set here only notes the
        // path, so the test can tell whether opening was reached and with which file.
        CrmRecordDialog::openFile() = [&](const QString& p) { opened = p; };
        CrmRecordDialog d(CrmRecords::Kind::Quotation, CrmRecords::Mode::Add, 0, "KH1");
        QCOMPARE(d.objectName(), QStringLiteral("spbj_frm"));
        const QString missing = env->path("nothing.pdf");
        // Queued for the file question of RzButton1, which puts the chosen path into the dialog;
        // RzButton2 then tries to open that path.
        prompt.pushFile(missing);
        d.findChild<QPushButton*>("RzButton1")->click();
        d.findChild<QPushButton*>("RzButton2")->click();
        QVERIFY(prompt.saw(QStringLiteral("路径下不存在该文件")));
        QVERIFY(opened.isEmpty());
        // An empty file is enough, as the dialog asks whether the file exists and the content
        // plays no part here.
        QFile f(env->path("quote.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // Written straight into the path edit, so no second file question has to be answered.
        qobject_cast<QLineEdit*>(d.control("wenjianlj"))->setText(env->path("quote.txt"));
        d.findChild<QPushButton*>("RzButton2")->click();
        QCOMPARE(opened, env->path("quote.txt"));
    }

    // The points document: card search, refusals, the booking, the history refreshed.
    void pointsDocument()
    {
        ScriptedPrompt prompt;
        Tjf_xs_frm doc;
        // Sends Return to the card edit after its text has been set; the searches below are
        // started by that key.
        const auto enter = [&] { QTest::keyClick(doc.cardEdit, Qt::Key_Return); };
        doc.cardEdit->setText("否");
        enter();
        QVERIFY(!doc.customerEdit->hasParty());
        // The blanks around the number are typed on purpose: the search must still find V001, and
        // with it KH1.
        doc.cardEdit->setText("  V001 ");
        enter();
        QCOMPARE(doc.customerEdit->code(), QStringLiteral("KH1"));
        QCOMPARE(doc.pointsLabel->text(), QStringLiteral("剩余积分：20"));
        // A successful search empties the card edit, which leaves it ready for the next card.
        QVERIFY(doc.cardEdit->text().isEmpty());

        // 30 is more than the 20 points KH1 has. Button 1 is the one that takes points away, so
        // the booking gives 20 - 30 = -10: a balance below zero is accepted.
        doc.pointsEdit->setText("30");
        doc.directionGroup->button(1)->click();
        // The first OK comes without a salesperson. It must be refused before anything is written,
        // hence the count of 0 in jfmx.
        doc.okButton->click();
        QVERIFY(prompt.saw(QStringLiteral("请选择经办人")));
        QCOMPARE(count("SELECT COUNT(*) FROM jfmx"), 0);

        // Sets the salesperson in the ywybh edit directly, without going through a list.
        doc.setParty(PartyKind::Salesperson, "ywybh", "YW1", "王五", {});
        doc.okButton->click();
        QVERIFY(prompt.saw(QStringLiteral("添加成功")));
        QCOMPARE(cell("SELECT jifen FROM khinfo WHERE bianhao = 'KH1'").toDouble(), -10.0);
        // The direction is kept twice, as the word 减少 in zj and as the sign of jf. The typed 30 is
        // therefore stored as -30, which reads -30.0 in the joined text. rq must be the bare date
        // here, because the whole text is compared.
        QCOMPARE(cell("SELECT zj || ':' || jf || ':' || rq FROM jfmx").toString(),
                 QStringLiteral("减少:-30.0:") + QDate::currentDate().toString("yyyy-MM-dd"));
        QCOMPARE(doc.result(), int(QDialog::Accepted));
    }

    // The history: everyone's rows without the customer list, the current customer's with it;
    // "客户信息" runs the list's 修改.
    void pointsHistory()
    {
        // One row for each customer, so that the full history (2 rows) and that of KH1 (1 row)
        // differ in their counts.
        Sql::exec(dm().db(), "INSERT INTO jfmx (khbianhao, ywybianhao, rq, jf, shiyou, zj, djh) VALUES "
                             "('KH1', 'YW1', '2024-05-01 00:00:00', 5, '活动', '增加', ''), "
                             "('KH2', 'YW1', '2024-05-02 00:00:00', 7, '补录', '增加', '')");
        {
            // This form lives in a block of its own and is gone before the customer list is
            // registered. The second half needs a fresh one that finds the list when it opens.
            Tjf_ck_frm h;
            h.show();
            QCOMPARE(h.captionLabel->text(), QStringLiteral("全部"));
            QCOMPARE(h.list->model()->rowCount(), 2);
            QCOMPARE(h.list->currentValue("ywymc").toString(), QStringLiteral("王五"));
            shoot(&h, "points_history.png");
        }
        Tkh_jiben_frm list;
        // Puts the list among the open forms for as long as this object lives. It is declared
        // after the list, so it is destroyed first and the registry does not keep a pointer to a
        // list that is gone.
        FormRegistration open(&list);
        list.show();
        // The row is chosen before the history is built, since the history takes its customer from
        // the list's current row.
        list.grid->selectRow(0);
        Tjf_ck_frm h;
        h.show();
        // The 20 is the balance in khinfo, not a sum of the history, whose only row for KH1 holds
        // 5.
        QCOMPARE(h.captionLabel->text(), QStringLiteral("客户：张三 积分是20"));
        QCOMPARE(h.list->model()->rowCount(), 1);
        // Closes the customer dialog at once without a change; only the name of the opened form
        // matters here.
        ModalRunner::setScript([](QWidget*) { return int(QDialog::Rejected); });
        h.customerButton->click();
        QCOMPARE(ModalRunner::opened().last(), QStringLiteral("khcz_caozuo_frm"));
    }

    // The rule dialog refuses a dh that is not a whole number >= 1 and stores nothing.
    void pointsRule()
    {
        ScriptedPrompt prompt;
        Tjf_frm rule;
        QCOMPARE(rule.modeGroup->checkedId(), 0);
        rule.modeGroup->button(1)->click();
        // isHidden() and not isVisible(), because the dialog itself is never shown and isVisible()
        // would be false for all its children.
        QVERIFY(!rule.perPointPanel->isHidden());
        QCOMPARE(rule.perPointEdit->text(), QStringLiteral("100"));
        // Zero, a negative, a fraction and a text: one value for each way of not being a whole
        // number of at least 1.
        for (const char* bad : {"0", "-5", "1.5", "abc"}) {
            rule.perPointEdit->setText(bad);
            rule.okButton->click();
            QVERIFY(!prompt.lastText().contains("修改成功"));
        }
        // The third argument is the fallback for a missing value. Getting sp back shows that the
        // refused clicks did not store the newly chosen mode either.
        QCOMPARE(dm().settings().readString("xtbl", "khjf", "sp"), QStringLiteral("sp"));
        rule.perPointEdit->setText("50");
        rule.okButton->click();
        QCOMPARE(prompt.lastText(), QStringLiteral("修改成功"));
        QCOMPARE(dm().settings().readString("xtbl", "dh", ""), QStringLiteral("50"));
        rule.modeGroup->button(2)->click();
        QVERIFY(rule.perPointPanel->isHidden());
    }

    // The editors: refusals shown, nothing written; the popup's 删除 at once.
    void levelsAndSchemes()
    {
        ScriptedPrompt prompt;
        Tdjjf_frm levels;
        // Fills in name, lower and upper limit and clicks add. All three edits are set each time,
        // so what a refused attempt leaves behind does not matter.
        const auto addLevel = [&](const QString& n, const QString& x, const QString& s) {
            levels.nameEdit->setText(n);
            levels.lowerEdit->setText(x);
            levels.upperEdit->setText(s);
            levels.addButton->click();
        };
        addLevel("普通", "0", "100");
        // An upper limit of -1 means no limit; the scheme form shows it as 无穷大. 金卡 thus covers
        // everything from 500 up, and 银卡 with a lower limit of 600 falls into it and is refused
        // with 金卡 in the message.
        addLevel("金卡", "500", "-1");
        addLevel("银卡", "600", "800");
        QCOMPARE(prompt.lastText(), QStringLiteral("积分下线在金卡的区间里"));
        QCOMPARE(levels.list->model()->rowCount(), 2);
        shoot(&levels, "member_levels.png");

        // Built only after the two levels are stored, so that its combo lists both.
        Tspzk_frm schemes;
        QCOMPARE(schemes.levelCombo->count(), 2);
        schemes.levelCombo->setCurrentIndex(1);
        QCOMPARE(schemes.infoLabel->text(), QStringLiteral("积分下线是500积分上线是无穷大"));
        schemes.schemeCombo->setEditText("手机");
        // A negative factor is refused, and no row may be written for it.
        schemes.factorEdit->setText("-0.5");
        schemes.addButton->click();
        QCOMPARE(count("SELECT COUNT(*) FROM spdz"), 0);
        schemes.factorEdit->setText("0.9");
        // The first click stores 手机 for the chosen level. The second repeats the same pair of name
        // and level and is refused, so the count stays at 1.
        schemes.addButton->click();
        schemes.addButton->click();
        QCOMPARE(prompt.lastText(), QStringLiteral("打折命名和会员等级合起来是唯一的"));
        QCOMPARE(count("SELECT COUNT(*) FROM spdz"), 1);
        // The name typed into the combo has become an entry of its list, in the first place.
        QCOMPARE(schemes.schemeCombo->findText("手机"), 0);

        // The popup works on the selected row. Its entry is found by its text and triggered
        // directly, and one of the two levels is left.
        levels.grid->selectRow(0);
        for (QAction* a : levels.grid->contextMenu()->actions())
            if (a->text() == QStringLiteral("删除"))
                a->trigger();
        QCOMPARE(count("SELECT COUNT(*) FROM djjf"), 1);
    }

    // A reminder added through the dialog; a weekly one without a day is saved and never due.
    void reminders()
    {
        ScriptedPrompt prompt;
        Thytixing_frm list;
        QCOMPARE(list.list->model()->rowCount(), 0);
        QStringList seen;
        ModalRunner::setScript([&](QWidget* w) {
            // The script goes through the refusals first: OK without a title, then a card that
            // nobody has. The dialog stays open after both, and the same one is then completed and
            // saved.
            auto* d = qobject_cast<Tother_hytixing_frm*>(w);
            shoot(d, "reminder_dialog.png");
            d->okButton->click();
            d->cardSearchEdit->setText("V404");
            d->findButton->click();
            d->cardSearchEdit->setText("V001");
            d->findButton->click();
            seen << d->nameEdit->text();
            d->titleEdit->setText("生日");
            d->kindCombo->setCurrentIndex(1);
            // The title of the box follows the chosen kind, which is why it is read after the
            // index is set.
            seen << d->kindBox->title();
            d->okButton->click();
            return d->result();
        });
        list.addButton->click();
        QVERIFY(prompt.saw(QStringLiteral("提醒标题为必填项")));
        QVERIFY(prompt.saw(QStringLiteral("没有查找到会员卡编号，请确认会员卡是否正确")));
        QCOMPARE(seen, QStringList({"张三", "每周提醒"}));
        // In SQL, joining a NULL with || makes the whole text NULL. COALESCE turns a missing day
        // into an empty end, giving V001:1: for fs 1 without a day.
        QCOMPARE(cell("SELECT hycard || ':' || fs || ':' || COALESCE(qtriqi, '') FROM ohterhytixing").toString(), QStringLiteral("V001:1:"));
        list.todayButton->click();
        QCOMPARE(list.list->model()->rowCount(), 0);
        list.allButton->click();
        QCOMPARE(list.list->model()->rowCount(), 1);
        QCOMPARE(list.list->currentValue("addfs").toString(), QStringLiteral("每周提醒"));
        // Set as the default answer and not queued, so it serves whatever question the delete
        // asks.
        prompt.defaultAnswer = Prompt::Answer::Yes;
        list.deleteButton->click();
        QCOMPARE(count("SELECT COUNT(*) FROM ohterhytixing"), 0);
    }

    // The main window's entries open the forms (the hidden ones included); pictures of each.
    void fromMainWindow()
    {
        Sql::exec(dm().db(), "INSERT INTO djjf (hydj, jfxx, jfsx) VALUES ('普通', 0, 100), ('银卡', 100, 500)");
        // fs 2 is compared with a day of the month in qtriqi: on the 17th the row gets 17 and is
        // due that day. The values come from today's date, so the reminder is due whenever the
        // test runs.
        Sql::exec(dm().db(), "INSERT INTO ohterhytixing (hymc, hycard, content, context, riqi, qtriqi, fs) "
                             "VALUES ('张三', 'V001', '生日问候', '送积分', ?, ?, 2)",
                  {QDate::currentDate().toString("yyyy-MM-dd") + " 00:00:00", QString::number(QDate::currentDate().day())});
        TMainjc_frm main;
        QStringList seen;
        // Starts at -1 so that a reminder form that was never opened is told apart from one that
        // opened empty.
        int dueToday = -1;
        ModalRunner::setScript([&](QWidget* w) {
            seen << w->objectName();
            if (w->objectName() == "jf_frm")
                shoot(w, "points_rule.png");
            if (w->objectName() == "jf_xs_frm")
                shoot(w, "points_document.png");
            if (w->objectName() == "spzk_frm")
                shoot(w, "discount_schemes.png");
            if (w->objectName() == "djjf_frm")
                shoot(w, "member_levels_main.png");
            if (auto* h = qobject_cast<Thytixing_frm*>(w)) {
                dueToday = h->list->model()->rowCount();
                shoot(w, "reminders.png");
            }
            // Every form is closed as rejected, so nothing is saved on this tour.
            return int(QDialog::Rejected);
        });
        for (const char* form : {"jf_frm", "jf_xs_frm", "jf_ck_frm", "djjf_frm", "spzk_frm", "hytixing_frm"})
            QVERIFY2(openFromMainWindow(main, form), form);
        // The names are in the order of the loop above; a form opened twice or an extra one would
        // show up here as well.
        QCOMPARE(seen, QStringList({"jf_frm", "jf_xs_frm", "jf_ck_frm", "djjf_frm", "spzk_frm", "hytixing_frm"}));
        QCOMPARE(dueToday, 1);

        // the customer list's 查看积分 opens the history
        Tkh_jiben_frm list;
        // Found by its object name N10 and not by its caption, so a change of the caption does not
        // matter but a renamed action does.
        QAction* history = nullptr;
        for (QAction* a : list.grid->contextMenu()->actions())
            if (a->objectName() == "N10")
                history = a;
        QVERIFY(history && history->isEnabled());
        // The script set above is still in force, so it notes and closes this form too.
        history->trigger();
        QCOMPARE(seen.last(), QStringLiteral("jf_ck_frm"));
    }
};

// The test class with Q_OBJECT is defined in this .cpp, so the .moc include has to stay at the
// end, after the class.
QTEST_MAIN(TestCrmForms)
#include "tst_crmforms.moc"
