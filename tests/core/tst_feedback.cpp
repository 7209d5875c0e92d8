#include "FormRegistration.h"
#include "core/Feedback.h"
#include "core/Prompt.h"
#include "core/Sql.h"
#include "core/forms/FormCatalog.h"
#include "core/forms/ModalRunner.h"
#include "core/forms/daili_frm.h"
#include "core/forms/qtgn_frm.h"
#include "core/forms/zx_frm.h"
#include "platform/HttpPost.h"
#include "platform/OnlineCheck.h"
#include "support/TestEnv.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {
// A small HTTP server on 127.0.0.1: answers each path as configured and records requests.
class TinyHttp : public QObject {
public:
    struct Answer {
        int status = 200;
        QByteArray contentType = "text/html; charset=utf-8";
        QByteArray body;
        bool silent = false;   // never answers
    };
    struct Request {
        QByteArray method;
        QByteArray path;
        QByteArray contentType;
        QByteArray body;
    };

    TinyHttp()
    {
        QVERIFY(server.listen(QHostAddress::LocalHost));
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { serve(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(path);
    }

    QHash<QByteArray, Answer> answers;
    QList<Request> requests;

private:
    void serve(QTcpSocket* s)
    {
        QByteArray& buf = pending[s];
        buf += s->readAll();
        const qsizetype end = buf.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = buf.left(end).split('\n');
        Request r;
        const QList<QByteArray> first = lines.first().trimmed().split(' ');
        r.method = first.value(0);
        r.path = first.value(1);
        qsizetype length = 0;
        for (const QByteArray& l : lines) {
            const QByteArray low = l.trimmed().toLower();
            if (low.startsWith("content-length:"))
                length = low.mid(15).trimmed().toLongLong();
            if (low.startsWith("content-type:"))
                r.contentType = l.trimmed().mid(13).trimmed();
        }
        if (buf.size() < end + 4 + length)
            return;
        r.body = buf.mid(end + 4, length);
        pending.remove(s);
        requests.append(r);
        const Answer a = answers.value(r.path);
        if (a.silent)
            return;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + " X\r\nContent-Type: " + a.contentType
                         + "\r\nContent-Length: " + QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n\r\n"
                         + a.body;
        s->write(out);
        s->disconnectFromHost();
    }

    QTcpServer server;
    QHash<QTcpSocket*, QByteArray> pending;
};

// The form a request carried, decoded from GBK.
QList<QPair<QString, QString>> formOf(const QByteArray& body)
{
    QList<QPair<QString, QString>> out;
    for (const QByteArray& pair : body.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        QStringDecoder gbk("GBK");
        const QString name = gbk.decode(QByteArray::fromPercentEncoding(pair.left(eq)));
        QStringDecoder gbk2("GBK");
        const QString value = gbk2.decode(QByteArray::fromPercentEncoding(pair.mid(eq + 1)));
        out.append({name, value});
    }
    return out;
}

QByteArray gbk(const QString& text)
{
    QStringEncoder e("GBK");
    return e.encode(text);
}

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

struct Online {
    explicit Online(bool on) { OnlineCheck::setOverride([on] { return on; }); }
    ~Online() { OnlineCheck::setOverride({}); }
};

void setEndpoints(Tdm& d, const QString& a, const QString& b, const QString& pic = {})
{
    d.settings().writeString("zx_frm", "url1", a);
    d.settings().writeString("zx_frm", "url2", b);
    d.settings().writeString("zx_frm", "picurl", pic);
}
}

class FeedbackTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registerAllForms();
        Feedback::setProductInfoSource({});   // each test gives its own product details
    }
    void cleanup() { Feedback::setProductInfoSource({}); }
    void formIsEncodedInOrder();
    void missingInput_data();
    void missingInput();
    void sendOutcomes_data();
    void sendOutcomes();
    void slowServerTimesOut();
    void dialogRefusesOfflineAndReports();
    void offerPicture_data();
    void offerPicture();
    void agentTextIsStored();
    void otherFunctionsOpenOnlyWhatExists();
};

void FeedbackTest::formIsEncodedInOrder()
{
    const QString content = "第一行\n第二行 & a=b + 100%";
    const QByteArray body = Http::formEncode(Feedback::formFields("手机软件", "张三 QQ:123", content), "GBK");
    QVERIFY(!body.contains(' '));
    QVERIFY(!body.contains('\n'));
    const auto form = formOf(body);
    QCOMPARE(form.size(), 4);
    QCOMPARE(form.at(0), qMakePair(QStringLiteral("title"), QStringLiteral("手机软件")));
    QCOMPARE(form.at(1), qMakePair(QStringLiteral("writer"), QStringLiteral("张三 QQ:123")));
    QCOMPARE(form.at(2), qMakePair(QStringLiteral("content"), content));
    QCOMPARE(form.at(3), qMakePair(QStringLiteral("Submit"), QStringLiteral("发送")));
}

void FeedbackTest::missingInput_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("text");
    QTest::newRow("no title") << "" << "张三" << "问题" << "请输入软件全称！！";
    QTest::newRow("blank contact") << "软件" << "   " << "问题" << "请输入您的邮件和QQ号码！！";
    QTest::newRow("no content") << "软件" << "张三" << "" << "请输入您要反馈（或询问）的内容！！";
    QTest::newRow("complete") << "软件" << "张三" << "问题" << "";
}

void FeedbackTest::missingInput()
{
    QFETCH(QString, title);
    QFETCH(QString, writer);
    QFETCH(QString, content);
    QFETCH(QString, text);
    QCOMPARE(Feedback::missingText(Feedback::missingInput(title, writer, content)), text);
}

void FeedbackTest::sendOutcomes_data()
{
    QTest::addColumn<int>("firstStatus");
    QTest::addColumn<QByteArray>("firstBody");
    QTest::addColumn<QByteArray>("firstType");
    QTest::addColumn<int>("secondStatus");
    QTest::addColumn<QString>("first");     // "", "down" (nothing listens), "unset"
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("requests");
    const QByteArray thanks = QStringLiteral("<html>感谢您的反馈</html>").toUtf8();
    const QByteArray errorPage = gbk(QStringLiteral("<html>错误信息：内容不能为空</html>"));
    QTest::newRow("both accept") << 200 << thanks << QByteArray("text/html; charset=utf-8") << 200 << ""
                                 << int(Feedback::Outcome::Sent) << 2;
    QTest::newRow("second fails, first decides") << 200 << thanks << QByteArray("text/html") << 500 << ""
                                                 << int(Feedback::Outcome::Sent) << 2;
    QTest::newRow("first says error, gbk page") << 200 << errorPage << QByteArray("text/html") << 200 << ""
                                                << int(Feedback::Outcome::Refused) << 2;
    QTest::newRow("first says error, declared gbk") << 200 << errorPage << QByteArray("text/html; charset=gb2312")
                                                    << 200 << "" << int(Feedback::Outcome::Refused) << 2;
    QTest::newRow("first server error") << 500 << thanks << QByteArray("text/html") << 200 << ""
                                        << int(Feedback::Outcome::Failed) << 1;
    QTest::newRow("first not reachable") << 200 << thanks << QByteArray("text/html") << 200 << "down"
                                         << int(Feedback::Outcome::Failed) << 0;
    QTest::newRow("no address set") << 200 << thanks << QByteArray("text/html") << 200 << "unset"
                                    << int(Feedback::Outcome::Failed) << 0;
}

void FeedbackTest::sendOutcomes()
{
    QFETCH(int, firstStatus);
    QFETCH(QByteArray, firstBody);
    QFETCH(QByteArray, firstType);
    QFETCH(int, secondStatus);
    QFETCH(QString, first);
    QFETCH(int, outcome);
    QFETCH(int, requests);
    TestEnv env;
    TinyHttp http;
    http.answers["/a/zxts.asp"] = {firstStatus, firstType, firstBody, false};
    http.answers["/b/zxts.asp"] = {secondStatus, "text/html", "ok", false};
    QString firstUrl = http.url("/a/zxts.asp");
    if (first == "down") {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        firstUrl = QStringLiteral("http://127.0.0.1:%1/zxts.asp").arg(closed.serverPort());
        closed.close();
    } else if (first == "unset") {
        firstUrl.clear();
    }
    setEndpoints(env.data(), firstUrl, http.url("/b/zxts.asp"));
    const Feedback::SendResult r = Feedback::send("软件", "张三", "内容", 3000);
    QCOMPARE(int(r.outcome), outcome);
    if (r.outcome == Feedback::Outcome::Failed)
        QVERIFY(!r.detail.isEmpty());
    QCOMPARE(http.requests.size(), requests);
    for (const auto& req : http.requests) {
        QCOMPARE(req.method, QByteArray("POST"));
        QVERIFY(req.contentType.startsWith("application/x-www-form-urlencoded"));
        QCOMPARE(formOf(req.body), Feedback::formFields("软件", "张三", "内容"));
    }
    if (requests == 2)
        QCOMPARE(http.requests.at(0).path, QByteArray("/a/zxts.asp"));
}

void FeedbackTest::slowServerTimesOut()
{
    TestEnv env;
    TinyHttp http;
    http.answers["/slow"] = {200, "text/html", "", true};
    setEndpoints(env.data(), http.url("/slow"), QString());
    QElapsedTimer t;
    t.start();
    const Feedback::SendResult r = Feedback::send("软件", "张三", "内容", 300);
    QCOMPARE(r.outcome, Feedback::Outcome::Failed);
    QVERIFY(t.elapsed() < 5000);
}

void FeedbackTest::dialogRefusesOfflineAndReports()
{
    TestEnv env;
    TinyHttp http;
    http.answers["/ok"] = {200, "text/html", "<html>ok</html>", false};
    http.answers["/bad"] = {200, "text/html", gbk("错误信息"), false};
    Feedback::setProductInfoSource([] { return Feedback::ProductInfo{"进销存软件", "别的公司", "12345"}; });
    Tzx_frm f;
    f.FormShow();
    QCOMPARE(f.findChild<QLineEdit*>("ms")->text(), QStringLiteral("进销存软件"));
    QCOMPARE(f.findChild<QPushButton*>("btnQQ")->text(), QStringLiteral("通过QQ直接交谈或留言 12345"));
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
        QVERIFY(http.requests.isEmpty());
    }
    Online on(true);
    {
        ScriptedPrompt prompt;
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
        QCOMPARE(f.windowTitle(), caption);
    }
    {
        ScriptedPrompt prompt;
        setEndpoints(env.data(), http.url("/missing-server-error"), QString());
        http.answers["/missing-server-error"] = {503, "text/html", "", false};
        f.RzBitBtn1Click();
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

void FeedbackTest::offerPicture_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<bool>("online");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("requests");
    QTest::newRow("vendor, online") << "Quorvel软件公司" << true << 200 << true << 1;
    QTest::newRow("vendor, picture missing") << "Quorvel软件公司" << true << 404 << false << 1;
    QTest::newRow("vendor, offline") << "Quorvel软件公司" << false << 200 << false << 0;
    QTest::newRow("other company") << "某某公司" << true << 200 << false << 0;
}

void FeedbackTest::offerPicture()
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

void FeedbackTest::agentTextIsStored()
{
    TestEnv env;
    Tdaili_frm f;
    QVERIFY(f.findChild<QLineEdit*>("Edit1")->text().isEmpty());
    f.findChild<QLineEdit*>("Edit1")->setText("代理商：城东手机城");
    f.RzBitBtn1Click();
    QCOMPARE(f.result(), int(QDialog::Accepted));
    IniFile again(env.path("data/sys.ini"));
    QCOMPARE(again.readString("daili", "info"), QStringLiteral("代理商：城东手机城"));
}

void FeedbackTest::otherFunctionsOpenOnlyWhatExists()
{
    TestEnv env;
    ScriptedPrompt prompt;
    {
        Tqtgn_frm page;
        QVERIFY(!page.button("jf_frm")->isHidden());
        QVERIFY(page.button("db_frm")->isHidden());
        QVERIFY(!page.button("jf_frm")->isEnabled());   // the points rule is not part of the program yet
    }
    int opened = 0;
    const auto points = FormCatalog::Override::form("jf_frm", [&] {
        ++opened;
        return new QDialog;
    });
    ModalRunner::setScript([](QWidget*) { return 0; });
    Tqtgn_frm page;
    QVERIFY(page.button("jf_frm")->isEnabled());
    env.data().CurrentUserId = 2;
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

QTEST_MAIN(FeedbackTest)
#include "tst_feedback.moc"
