/*
 * Tests the feedback dialog, the agent text form and the page of further functions by calling
 * their handlers and reading their widgets. For the dialog, a small HTTP server plays the
 * receiving site, an override fixes whether the machine counts as online, and a scripted prompt
 * records the messages. Product details and the online state are global, so each test sets them
 * before FormShow or a click and they are cleared afterwards. The agent form is checked through
 * the ini file it writes, the functions page through catalogue overrides and rights rows.
 */
#include "FormRegistration.h"
#include "core/Feedback.h"
#include "core/Prompt.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "framework/FormCatalog.h"
#include "framework/ModalRunner.h"
#include "shell/forms/daili_frm.h"
#include "shell/forms/qtgn_frm.h"
#include "shell/forms/zx_frm.h"
#include "platform/OnlineCheck.h"
#include "support/FeedbackServer.h"
#include "support/TestEnv.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {
QByteArray jpeg()
{
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPEG");
    return bytes;
}

// Overrides the online state for one scope. The destructor clears the override instead of
// restoring an earlier one, so two of these must not overlap: the inner one's end would also undo
// the outer.
struct Online {
    explicit Online(bool on) { OnlineCheck::setOverride([on] { return on; }); }
    ~Online() { OnlineCheck::setOverride({}); }
};
}

class FeedbackFormsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registerAllForms();
        Feedback::setProductInfoSource({});   // each test gives its own product details
    }
    // Runs after each test and each data row, even a failed one, so no product details reach the
    // next.
    void cleanup() { Feedback::setProductInfoSource({}); }
    void dialogRefusesOfflineAndReports();
    void offerPicture_data();
    void offerPicture();
    void agentTextIsStored();
    void otherFunctionsOpenOnlyWhatExists();
};

void FeedbackFormsTest::dialogRefusesOfflineAndReports()
{
    TestEnv env;
    TinyHttp http;
    http.answers["/ok"] = {200, "text/html", "<html>ok</html>", false};
    // Has status 200 just like /ok, so only the GBK body sets the two answers apart.
    http.answers["/bad"] = {200, "text/html", gbk("错误信息"), false};
    // With a company other than the vendor, FormShow asks for no picture, as offerPicture checks;
    // the empty request lists below rely on that.
    Feedback::setProductInfoSource([] { return Feedback::ProductInfo{"进销存软件", "别的公司", "12345"}; });
    Tzx_frm f;
    f.FormShow();
    QCOMPARE(f.findChild<QLineEdit*>("ms")->text(), QStringLiteral("进销存软件"));
    QCOMPARE(f.findChild<QPushButton*>("btnQQ")->text(), QStringLiteral("通过QQ直接交谈或留言 12345"));
    // isHidden tells an explicit hide; isVisible would be false for any child of a window not yet
    // shown.
    QVERIFY(f.findChild<QPushButton*>("btnQQ")->isHidden());
    f.findChild<QLineEdit*>("name")->setText("王五 13800000000");
    f.findChild<QPlainTextEdit*>("Memo1")->setPlainText("多少钱？");
    const QString caption = f.windowTitle();
    {
        Online off(false);
        ScriptedPrompt prompt;
        setEndpoints(env.data(), http.url("/ok"), QString());
        f.RzBitBtn1Click();
        QCOMPARE(prompt.lastText(), QStringLiteral("您的电脑没上网，不能发送，请先上网。"));
        // Both fields are filled here, so the refusal comes from the offline state alone and
        // before anything is sent.
        QVERIFY(http.requests.isEmpty());
    }
    Online on(true);
    {
        ScriptedPrompt prompt;
        // Spaces alone must count as no contact details.
        f.findChild<QLineEdit*>("name")->setText("  ");
        f.RzBitBtn1Click();
        QCOMPARE(prompt.lastText(), QStringLiteral("请输入您的邮件和QQ号码！！"));
        QCOMPARE(prompt.calls.last().caption, QStringLiteral("提示"));
        QVERIFY(http.requests.isEmpty());
        f.findChild<QLineEdit*>("name")->setText("王五 13800000000");
    }
    {
        ScriptedPrompt prompt;
        setEndpoints(env.data(), http.url("/bad"), http.url("/ok"));
        f.RzBitBtn1Click();
        QCOMPARE(prompt.lastText(), QStringLiteral("发送不成功！"));
        // A failed send leaves the title alone; the successful one below changes it.
        QCOMPARE(f.windowTitle(), caption);
    }
    {
        ScriptedPrompt prompt;
        setEndpoints(env.data(), http.url("/missing-server-error"), QString());
        http.answers["/missing-server-error"] = {503, "text/html", "", false};
        f.RzBitBtn1Click();
        // Only the start is compared, since more text may follow it for a server error.
        QVERIFY(prompt.lastText().startsWith(QStringLiteral("发送不成功！")));
    }
    {
        ScriptedPrompt prompt;
        setEndpoints(env.data(), http.url("/ok"), QString());
        f.RzBitBtn1Click();
        QCOMPARE(prompt.lastText(), QStringLiteral("发送成功！"));
        QCOMPARE(f.windowTitle(), QStringLiteral("向开发商反馈信息（在线即可发送）"));
    }
}

void FeedbackFormsTest::offerPicture_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<bool>("online");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("requests");
    // The picture shows only for the vendor, online, with status 200. A 404 still counts one
    // request, while being offline or another company must stop it before any request.
    QTest::newRow("vendor, online") << "Quorvel软件公司" << true << 200 << true << 1;
    QTest::newRow("vendor, picture missing") << "Quorvel软件公司" << true << 404 << false << 1;
    QTest::newRow("vendor, offline") << "Quorvel软件公司" << false << 200 << false << 0;
    QTest::newRow("other company") << "某某公司" << true << 200 << false << 0;
}

void FeedbackFormsTest::offerPicture()
{
    QFETCH(QString, company);
    QFETCH(bool, online);
    QFETCH(int, status);
    QFETCH(bool, shown);
    QFETCH(int, requests);
    TestEnv env;
    TinyHttp http;
    http.answers["/offer.jpg"] = {status, "image/jpeg", status == 200 ? jpeg() : QByteArray(), false};
    setEndpoints(env.data(), http.url("/a"), QString(), http.url("/offer.jpg"));
    // Captured by value because the source stays set until cleanup, after this function's locals
    // are gone.
    Feedback::setProductInfoSource([company] { return Feedback::ProductInfo{"软件", company, ""}; });
    Online net(online);
    ScriptedPrompt prompt;
    Tzx_frm f;
    f.FormShow();
    QVERIFY(prompt.calls.isEmpty());   // a missing picture is no error
    QCOMPARE(f.offerPictureShown(), shown);
    QCOMPARE(http.requests.size(), requests);
    const bool vendor = company == Feedback::vendorCompany();
    QCOMPARE(f.windowTitle(), vendor ? QStringLiteral("欢迎联系我们") : QStringLiteral("在线咨询购买"));
    if (vendor && !online)
        QCOMPARE(f.findChild<QGroupBox*>("RzPanel1")->title(), QStringLiteral("如果上网，此处可以看到本软件最新的优惠价格！"));
}

void FeedbackFormsTest::agentTextIsStored()
{
    TestEnv env;
    Tdaili_frm f;
    QVERIFY(f.findChild<QLineEdit*>("Edit1")->text().isEmpty());
    f.findChild<QLineEdit*>("Edit1")->setText("代理商：城东手机城");
    f.RzBitBtn1Click();
    QCOMPARE(f.result(), int(QDialog::Accepted));
    // Opened anew after the click, to read what the form stored under the data directory.
    IniFile again(env.path("data/sys.ini"));
    QCOMPARE(again.readString("daili", "info"), QStringLiteral("代理商：城东手机城"));
}

void FeedbackFormsTest::otherFunctionsOpenOnlyWhatExists()
{
    TestEnv env;
    ScriptedPrompt prompt;
    {
        // An empty factory makes the form count as missing. The block ends this override before
        // the next one is made.
        const auto missing = FormCatalog::Override::form("jf_frm", {});
        Tqtgn_frm page;
        QVERIFY(!page.button("jf_frm")->isHidden());
        QVERIFY(page.button("db_frm")->isHidden());
        QVERIFY(!page.button("jf_frm")->isEnabled());   // an entry without its form is disabled
    }
    int opened = 0;
    const auto points = FormCatalog::Override::form("jf_frm", [&] {
        ++opened;
        return new QDialog;
    });
    ModalRunner::setScript([](QWidget*) { return 0; });
    // A new page is built because the button's enabled state has to reflect the form now
    // registered.
    Tqtgn_frm page;
    QVERIFY(page.button("jf_frm")->isEnabled());
    env.data().CurrentUserId = 2;
    // An enable of 0 denies user 2 the right. Once the rows are deleted below, the same click
    // opens the form, so a missing row does not deny.
    env.data().ExecTempSQL("insert into logpass (logid, passid, enable) select 2, id, 0 from pass where compass = 'jf_frm'");
    prompt.clear();
    page.button("jf_frm")->click();
    QCOMPARE(prompt.lastText(), QStringLiteral("没有权限"));
    QCOMPARE(opened, 0);
    env.data().ExecTempSQL("delete from logpass");
    page.button("jf_frm")->click();
    QCOMPARE(opened, 1);
    ModalRunner::clearScript();
}

QTEST_MAIN(FeedbackFormsTest)
#include "tst_feedback.moc"
