/*
 * Drives the clearing actions against a seeded shop database and checks both what the user is told
 * and what is left in the tables. A ScriptedPrompt supplies the answers and records the calls,
 * while ModalRunner's script stands in for the user in the options dialog. Each test builds its
 * own TestEnv and Shop, and answers and scripts have to be set before the action that uses them
 * runs.
 */
#include "core/AppError.h"
#include "core/DataClearing.h"
#include "core/PasswordHash.h"
#include "core/Prompt.h"
#include "core/Sql.h"
#include "framework/ModalRunner.h"
#include "shell/forms/clear_actions.h"
#include "shell/forms/jiben_qc_frm.h"
#include "support/ClearingShop.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QDialog>
#include <QtTest>

class ClearingFormsTest : public QObject {
    Q_OBJECT
private slots:
    void actionsAskCheckAndReport();
    void keepBasicDataTakesTheDialogsOptions();
    void hiddenActionNeedsTheCode();
    void actionFailureIsShownNotCompleted();
};

void ClearingFormsTest::actionsAskCheckAndReport()
{
    TestEnv env;
    Shop shop(env);
    QStringList status;
    auto record = [&](const QString& s) { status << s; };
    {   // No at the question: nothing
        ScriptedPrompt prompt;
        ClearActions::clearAllData(record);
        // No answer was pushed, and the run ends after the question: a single text, with no
        // completion message.
        QCOMPARE(prompt.texts(), QStringList{"是否清除所有数据"});
        QVERIFY(shop.rows("yewuzhu") > 0);
    }
    {   // a refused user
        env.data().CurrentUserId = 10;
        // The insert takes its id from pass, so if no compass value matched, it would add no row
        // and raise no error, and user 10 would have no disabled right.
        env.data().ExecTempSQL("insert into logpass (logid, passid, enable) "
                               "select 10, id, 0 from pass where compass = 'MainForm_frm_N7'");
        ScriptedPrompt prompt;
        prompt.pushAnswer(Prompt::Answer::Yes);
        ClearActions::clearAllData(record);
        QCOMPARE(prompt.lastText(), QStringLiteral("您没有权限"));
        QVERIFY(shop.rows("yewuzhu") > 0);
        // The refusal comes before any progress text is reported.
        QVERIFY(status.isEmpty());
    }
    {   // a permitted user
        env.data().CurrentUserId = 2;
        ScriptedPrompt prompt;
        prompt.pushAnswer(Prompt::Answer::Yes);
        ClearActions::clearAllData(record);
        QCOMPARE(prompt.texts(), (QStringList{"是否清除所有数据", "清除完成"}));
        // The closing empty string wipes the progress text once the work is done.
        QCOMPARE(status, (QStringList{"正在清除数据......", ""}));
        QCOMPARE(shop.rows("yewuzhu"), 0);
    }
}

void ClearingFormsTest::keepBasicDataTakesTheDialogsOptions()
{
    TestEnv env;
    Shop shop(env);
    ScriptedPrompt prompt;
    // Cancel in the options dialog: nothing
    prompt.pushAnswer(Prompt::Answer::Yes);
    ModalRunner::setScript([](QWidget* w) {
        static_cast<QDialog*>(w)->reject();
        return int(QDialog::Rejected);
    });
    ClearActions::keepBasicData();
    QVERIFY(shop.rows("yewuzhu") > 0);
    // This has to be checked before the second run, because the same prompt goes on recording and
    // that run does complete.
    QVERIFY(!prompt.saw("清除完成"));

    prompt.pushAnswer(Prompt::Answer::Yes);
    ModalRunner::setScript([](QWidget* w) {
        auto* f = qobject_cast<Tjiben_qc_frm*>(w);
        // QVERIFY by default returns without a value, which does not fit a lambda that returns
        // int.
        Q_ASSERT(f);
        for (QCheckBox* b : f->boxes())
            Q_ASSERT(!b->isChecked());   // nothing ticked when it opens
        // Boxes are picked by position, so reordering them in the form changes what this test
        // ticks.
        f->boxes().at(0)->setChecked(true);   // delete the stock rows
        f->boxes().at(4)->setChecked(true);   // customers' receivables
        f->accept();
        return int(QDialog::Accepted);
    });
    ClearActions::keepBasicData();
    // Cleared before the checks, since a failing QCOMPARE leaves the function at once.
    ModalRunner::clearScript();
    QCOMPARE(ModalRunner::opened().last(), QStringLiteral("jiben_qc_frm"));
    QCOMPARE(prompt.lastText(), QStringLiteral("清除完成"));
    QCOMPARE(shop.rows("yewuzhu"), 0);
    QCOMPARE(shop.rows("kc"), 0);
    QCOMPARE(shop.sum("khinfo", "qiankuanje"), 0.0);
    // Only the customers' qiankuanje was ticked, so their yucunje and the suppliers' balance must
    // keep their amounts.
    QCOMPARE(shop.sum("khinfo", "yucunje"), 21.0);
    QCOMPARE(shop.sum("gy", "qiankuanje"), 10.0);
}

void ClearingFormsTest::hiddenActionNeedsTheCode()
{
    TestEnv env;
    Shop shop(env);
    {   // no code set: the action is unavailable and asks nothing
        ScriptedPrompt prompt;
        QVERIFY(!ClearActions::hiddenClearAvailable());
        ClearActions::hiddenClear();
        QVERIFY(prompt.calls.isEmpty());
    }
    DataClearing::setAccessCode("2468");
    QVERIFY(ClearActions::hiddenClearAvailable());
    // A wrong code, an empty one and no input at all must each leave the data alone.
    for (const std::optional<QString>& wrong : {std::optional<QString>("1357"), std::optional<QString>(""),
                                                std::optional<QString>()}) {
        ScriptedPrompt prompt;
        prompt.pushAnswer(Prompt::Answer::Yes);
        prompt.pushInput(wrong);
        ClearActions::hiddenClear();
        QCOMPARE(prompt.calls.size(), 2);   // the question and the code, then silence
        QCOMPARE(prompt.calls.at(1).caption, QStringLiteral("请输入密码"));
        QVERIFY(shop.rows("yewuzhu") > 0);
    }
    ScriptedPrompt prompt;
    prompt.pushAnswer(Prompt::Answer::Yes);
    prompt.pushInput(QStringLiteral("2468"));
    ClearActions::hiddenClear();
    QCOMPARE(prompt.lastText(), QStringLiteral("清除完成"));
    QCOMPARE(shop.rows("yewuzhu"), 0);
    // Summing absolute values keeps opposite amounts from cancelling: 5 and -5 would add up to 0,
    // but here give 10.
    QCOMPARE(shop.sum("gscc", "abs(jine)"), 0.0);
}

void ClearingFormsTest::actionFailureIsShownNotCompleted()
{
    TestEnv env;
    Shop shop(env);
    // SQLite fires this trigger per deleted row, so the failure depends on yewuc holding at least
    // one row.
    env.data().ExecTempSQL("create trigger block before delete on yewuc begin select raise(abort, 'locked'); end");
    QStringList status;
    ScriptedPrompt prompt;
    prompt.pushAnswer(Prompt::Answer::Yes);
    ClearActions::clearAllData([&](const QString& s) { status << s; });
    QVERIFY(!prompt.saw("清除完成"));
    QCOMPARE(prompt.calls.last().kind, QStringLiteral("error"));
    QVERIFY(prompt.lastText().startsWith("清除数据失败"));
    // The progress text is wiped after a failure too.
    QCOMPARE(status.last(), QString());
    QVERIFY(shop.rows("yewuzhu") > 0);
}

QTEST_MAIN(ClearingFormsTest)
#include "tst_clearing.moc"
