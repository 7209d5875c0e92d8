/*
 * Checks whether saving a document leads to a question, a preview or nothing, and how the options
 * dialog changes that choice. The choice is a number stored per document form in the "printshow"
 * settings: the tests write it there, then let PrintMode::afterSave act on it or the dialog edit
 * it. ScriptedPrompt and RecordingReportHost are never passed in; they take effect by being alive,
 * so they must be created before the call under test. Dialogs are driven by ModalRunner scripts
 * that click and return the result.
 */
#include "RecordingReportHost.h"
#include "core/AppError.h"
#include "core/PrintModeSetting.h"
#include "core/Prompt.h"
#include "core/Tdm.h"
#include "framework/ModalRunner.h"
#include "framework/PrintMode.h"
#include "framework/printshow_frm.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

class PrintModeTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void decisionAfterSave_data();
    void decisionAfterSave();
    void reportFailureIsReported();
    void withoutReportModuleTheUserIsTold();
    void optionsDialogStoresTheChoice();
    void optionsDialogWithoutKeyWritesNothing();

private:
    std::unique_ptr<TestEnv> m_env;
};

void PrintModeTest::init()
{
    // A new environment for every test and data row, so a choice stored by one cannot decide the
    // outcome of the next.
    m_env = std::make_unique<TestEnv>();
    QVERIFY(m_env->started());
}

void PrintModeTest::cleanup()
{
    // The scripts capture test locals by reference, so none may stay installed once its test has
    // returned.
    ModalRunner::clearScript();
    m_env.reset();
}

void PrintModeTest::decisionAfterSave_data()
{
    QTest::addColumn<QString>("stored");   // empty: no key at all
    QTest::addColumn<int>("answer");       // Prompt::Answer to the question
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("previews");
    QTest::newRow("fresh install asks, yes") << QString() << int(Prompt::Answer::Yes) << true << true;
    QTest::newRow("0 asks, no") << "0" << int(Prompt::Answer::No) << true << false;
    // Where no question is expected, the scripted answer is the opposite of the expected outcome:
    // No here, Yes for 2 and -1. A question asked by mistake would thus flip the result as well.
    QTest::newRow("1 previews at once") << "1" << int(Prompt::Answer::No) << false << true;
    QTest::newRow("2 no print") << "2" << int(Prompt::Answer::Yes) << false << false;
    QTest::newRow("-1 no print") << "-1" << int(Prompt::Answer::Yes) << false << false;
    QTest::newRow("garbage reads as 0") << "abc" << int(Prompt::Answer::Yes) << true << true;
}

void PrintModeTest::decisionAfterSave()
{
    QFETCH(QString, stored);
    QFETCH(int, answer);
    QFETCH(bool, asks);
    QFETCH(bool, previews);
    if (!stored.isEmpty())
        m_env->data().settings().writeString("printshow", "xs_xs_pas", stored);
    ScriptedPrompt prompt;
    prompt.pushAnswer(Prompt::Answer(answer));
    RecordingReportHost host;
    int built = 0;
    // The payload is built by a callback, and counting its calls shows whether the data was
    // gathered only when needed.
    const bool shown = PrintMode::afterSave("xs_xs_pas", QStringLiteral("提货单.fr3"), [&] {
        ++built;
        ReportPayload p;
        p.datasets << ReportDataset{ReportNames::Header, {"liushuihao"}, {{"XS1"}}};
        return p;
    });
    QCOMPARE(prompt.saw(QStringLiteral("是否打印单据")), asks);
    if (asks) {
        QCOMPARE(prompt.calls.first().caption, QStringLiteral("提示"));
        QCOMPARE(prompt.calls.first().kind, QStringLiteral("question"));
    }
    QCOMPARE(shown, previews);
    QCOMPARE(host.calls.size(), previews ? 1 : 0);
    QCOMPARE(built, previews ? 1 : 0);   // nothing is gathered for a document that is not printed
    if (previews) {
        QCOMPARE(host.calls.first().templateFile, QStringLiteral("提货单.fr3"));
        // The field was declared in lower case and is asked for in upper case, so the lookup has
        // to ignore case.
        QCOMPARE(host.calls.first().dataset(ReportNames::Header)->value(0, "LIUSHUIHAO").toString(), QStringLiteral("XS1"));
    }
}

void PrintModeTest::reportFailureIsReported()
{
    m_env->data().settings().writeInteger("printshow", "jinhuo_xs_pas", 1);
    ScriptedPrompt prompt;
    RecordingReportHost host;
    // The host now reports failure, and afterSave must pass that on as false. The first call also
    // shows that an empty callback is accepted.
    host.succeed = false;
    QVERIFY(!PrintMode::afterSave("jinhuo_xs_pas", QStringLiteral("进货单.fr3"), {}));
    // gathering the data failing is shown, not thrown past the caller
    QVERIFY(!PrintMode::afterSave("jinhuo_xs_pas", QStringLiteral("进货单.fr3"),
                                  []() -> ReportPayload { throw AppError(QStringLiteral("数据读取失败")); }));
    QVERIFY(prompt.saw(QStringLiteral("数据读取失败")));
}

void PrintModeTest::withoutReportModuleTheUserIsTold()
{
    // Mode 1 skips the question, so the message about the report module does not depend on a
    // scripted answer.
    m_env->data().settings().writeInteger("printshow", "xs_xs_pas", 1);
    ScriptedPrompt prompt;
    // No report host exists in this test, which is what makes the module unavailable.
    QVERIFY(!PrintMode::afterSave("xs_xs_pas", QStringLiteral("提货单.fr3"), {}));
    QVERIFY(prompt.saw(QStringLiteral("报表模块不可用")));
}

void PrintModeTest::optionsDialogStoresTheChoice()
{
    ScriptedPrompt prompt;
    m_env->data().settings().writeInteger("printshow", "khhh_xs_pas", 1);
    QString title;
    // -9 is neither an item index nor the -1 for "nothing marked", so the check fails if the
    // script never runs.
    int marked = -9;
    ModalRunner::setScript([&](QWidget* w) {
        auto* dlg = qobject_cast<Tprintshow_frm*>(w);
        dlg->show();   // the dialog marks the stored mode when it shows
        title = dlg->RzLabel3->text();
        marked = dlg->itemIndex();
        dlg->findChild<QRadioButton*>("item2")->click();   // "不打印"
        dlg->RzBitBtn1->click();
        return dlg->result();
    });
    QCOMPARE(PrintMode::openOptions("khhh_xs_pas", QStringLiteral("客户还货单打印选项")), int(QDialog::Accepted));
    QCOMPARE(title, QStringLiteral("客户还货单打印选项"));
    QCOMPARE(marked, 1);
    QCOMPARE(PrintModeSetting::read("khhh_xs_pas"), 2);
    QCOMPARE(ModalRunner::opened().last(), QStringLiteral("printshow_frm"));

    // "取消" after choosing writes nothing
    ModalRunner::setScript([&](QWidget* w) {
        auto* dlg = qobject_cast<Tprintshow_frm*>(w);
        dlg->show();
        dlg->findChild<QRadioButton*>("item0")->click();
        dlg->RzBitBtn2->click();
        return dlg->result();
    });
    PrintMode::openOptions("khhh_xs_pas", QStringLiteral("客户还货单打印选项"));
    QCOMPARE(PrintModeSetting::read("khhh_xs_pas"), 2);

    // a stored value outside the three marks nothing; "确定" then stores -1 (no printing)
    m_env->data().settings().writeInteger("printshow", "xs_xs_pas", 7);
    ModalRunner::setScript([&](QWidget* w) {
        auto* dlg = qobject_cast<Tprintshow_frm*>(w);
        dlg->show();
        marked = dlg->itemIndex();
        dlg->RzBitBtn1->click();
        return dlg->result();
    });
    PrintMode::openOptions("xs_xs_pas", QStringLiteral("销售单打印选项"));
    // 7 lies outside the items 0 to 2, so no button is marked, and confirming stores that index of
    // -1 in place of the 7.
    QCOMPARE(marked, -1);
    QCOMPARE(PrintModeSetting::read("xs_xs_pas"), -1);
    // None of the three dialog runs may bring up a message.
    QVERIFY(prompt.calls.isEmpty());
}

void PrintModeTest::optionsDialogWithoutKeyWritesNothing()
{
    ScriptedPrompt prompt;
    // The whole settings file is kept as bytes, so a change to any key would be noticed, not just
    // one to a print mode.
    QFile ini(m_env->path("data/sys.ini"));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray before = ini.readAll();
    ini.close();
    // The dialog is built directly and given only a title. Without a key it shows the error text
    // in the title's place, and "确定" reports that nothing was changed but still closes it.
    Tprintshow_frm dlg;
    dlg.setTitle(QStringLiteral("销售单打印选项"));
    dlg.show();
    QCOMPARE(dlg.RzLabel3->text(), QStringLiteral("传入参数错误"));
    QCOMPARE(dlg.itemIndex(), -1);
    dlg.findChild<QRadioButton*>("item1")->click();
    dlg.RzBitBtn1->click();
    QVERIFY(prompt.saw(QStringLiteral("传入参数错误，无改动")));
    QVERIFY(!dlg.isVisible());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QCOMPARE(ini.readAll(), before);
}

QTEST_MAIN(PrintModeTest)
#include "tst_printmode.moc"
