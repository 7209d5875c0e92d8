/*
 * Follows a feedback message from the input check to the server's reply: incomplete input gives a
 * text for the user, complete input is encoded as a GBK form, and Feedback::send posts it to the
 * addresses handed to setEndpoints. A local TinyHttp plays both servers and keeps the requests,
 * which formOf turns back into pairs for comparison with Feedback::formFields. The reply of the
 * first address decides the outcome, and the second is asked only after the first has answered
 * without a server error.
 */
#include "core/Feedback.h"
#include "core/Prompt.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "platform/HttpPost.h"
#include "support/FeedbackServer.h"
#include "support/TestEnv.h"

#include <QElapsedTimer>
#include <QStringDecoder>
#include <QtTest>

namespace {
// The form a request carried, decoded from GBK.
QList<QPair<QString, QString>> formOf(const QByteArray& body)
{
    QList<QPair<QString, QString>> out;
    // Cut at & and = before the percent signs are decoded; the other way round, an & or = inside a
    // value would look like a separator.
    for (const QByteArray& pair : body.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        // A QStringDecoder keeps state between calls, so name and value get one each; half a
        // character at the end of one cannot spill into the other.
        QStringDecoder gbk("GBK");
        const QString name = gbk.decode(QByteArray::fromPercentEncoding(pair.left(eq)));
        QStringDecoder gbk2("GBK");
        const QString value = gbk2.decode(QByteArray::fromPercentEncoding(pair.mid(eq + 1)));
        out.append({name, value});
    }
    return out;
}
}

class FeedbackTest : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test function and each data row, failed ones too, so that no product info
    // source is carried into the next one.
    void cleanup() { Feedback::setProductInfoSource({}); }
    void formIsEncodedInOrder();
    void missingInput_data();
    void missingInput();
    void sendOutcomes_data();
    void sendOutcomes();
    void slowServerTimesOut();
};

void FeedbackTest::formIsEncodedInOrder()
{
    // Holds the characters that mean something in a form body: line break, space, &, =, + and %.
    // Left unencoded, the & alone would make formOf return five pairs where four are expected.
    const QString content = "第一行\n第二行 & a=b + 100%";
    const QByteArray body = Http::formEncode(Feedback::formFields("手机软件", "张三 QQ:123", content), "GBK");
    QVERIFY(!body.contains(' '));
    QVERIFY(!body.contains('\n'));
    const auto form = formOf(body);
    QCOMPARE(form.size(), 4);
    QCOMPARE(form.at(0), qMakePair(QStringLiteral("title"), QStringLiteral("手机软件")));
    QCOMPARE(form.at(1), qMakePair(QStringLiteral("writer"), QStringLiteral("张三 QQ:123")));
    // fromPercentEncoding leaves + as it is, so a space sent as + would come back as + and fail
    // here. The line break must also return as a plain \n.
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
    // Blanks alone count as a missing contact.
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
    // The second server's 500 changes nothing, since the first has already accepted.
    QTest::newRow("second fails, first decides") << 200 << thanks << QByteArray("text/html") << 500 << ""
                                                 << int(Feedback::Outcome::Sent) << 2;
    // No charset is declared and the page is in GBK bytes, yet the error text in it has to be
    // recognised.
    QTest::newRow("first says error, gbk page") << 200 << errorPage << QByteArray("text/html") << 200 << ""
                                                << int(Feedback::Outcome::Refused) << 2;
    QTest::newRow("first says error, declared gbk") << 200 << errorPage << QByteArray("text/html; charset=gb2312")
                                                    << 200 << "" << int(Feedback::Outcome::Refused) << 2;
    // After a server error from the first address the second gets no request, hence one in all,
    // although the body itself says thanks.
    QTest::newRow("first server error") << 500 << thanks << QByteArray("text/html") << 200 << ""
                                        << int(Feedback::Outcome::Failed) << 1;
    // The count covers requests that reached TinyHttp: none, so the second address, which does
    // listen, was not tried either.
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
        // Listening for a moment gets a free port from the system; once closed, nothing answers
        // there and the connection fails. The port has to be read before close(), which resets it
        // to 0.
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
    // A failure has to explain itself in detail; the other outcomes are not held to that.
    if (r.outcome == Feedback::Outcome::Failed)
        QVERIFY(!r.detail.isEmpty());
    QCOMPARE(http.requests.size(), requests);
    for (const auto& req : http.requests) {
        QCOMPARE(req.method, QByteArray("POST"));
        QVERIFY(req.contentType.startsWith("application/x-www-form-urlencoded"));
        QCOMPARE(formOf(req.body), Feedback::formFields("软件", "张三", "内容"));
    }
    // The order matters as much as the count, because the first address is the one that decides.
    if (requests == 2)
        QCOMPARE(http.requests.at(0).path, QByteArray("/a/zxts.asp"));
}

void FeedbackTest::slowServerTimesOut()
{
    TestEnv env;
    TinyHttp http;
    http.answers["/slow"] = {200, "text/html", "", true};
    // The second address is left empty, so the time measured belongs to the slow one alone.
    setEndpoints(env.data(), http.url("/slow"), QString());
    QElapsedTimer t;
    t.start();
    const Feedback::SendResult r = Feedback::send("软件", "张三", "内容", 300);
    QCOMPARE(r.outcome, Feedback::Outcome::Failed);
    // The bound lies far above the limit of 300 passed to send, so a busy machine does not fail
    // the test while an endless wait still would.
    QVERIFY(t.elapsed() < 5000);
}

QTEST_MAIN(FeedbackTest)
#include "tst_feedback.moc"
