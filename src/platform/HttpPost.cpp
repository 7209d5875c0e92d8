/*
 * Performs GET and form POST requests synchronously and turns the answer into text. Both public
 * calls end in run(), which starts the request, waits in a local event loop and fills a Reply with
 * status, body and either ok or an error. postForm() first builds its body with formEncode(), and
 * bodyText() is applied by the caller to a finished Reply.
 */
#include "HttpPost.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTimer>

namespace Http {
namespace {
QByteArray encodeText(const QString& text, const QByteArray& charset)
{
    QStringEncoder enc(charset.constData());
    if (!enc.isValid())
        return text.toUtf8();
    return enc.encode(text);
}

bool plainHttp(const QUrl& url)
{
    // Other schemes, such as file, and addresses without a host are refused before a request is
    // made.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

Reply run(const QUrl& url, const QByteArray* postBody, const QByteArray& contentType, int timeoutMs)
{
    Reply out;
    if (!plainHttp(url)) {
        out.error = QStringLiteral("地址无效：%1").arg(url.toString());
        return out;
    }
    QNetworkAccessManager nam;
    QNetworkRequest req(url);
    // This limit concerns a transfer that stands still, while the QTimer below caps the total
    // time. A server that trickles bytes would keep resetting the first but not the second.
    req.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = nullptr;
    if (postBody) {
        req.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
        reply = nam.post(req, *postBody);
    } else {
        reply = nam.get(req);
    }
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        // abort() makes the reply emit finished, and that signal is what quits the loop.
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    // A reply that is already finished would not emit the signal again, and the loop would wait
    // for the timer.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();

    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    // The body is kept for error statuses too, so a caller can read the page sent with a 404.
    if (!timedOut && reply->isOpen())
        out.body = reply->readAll();
    // Tested first, because an aborted reply also carries a network error, whose text would hide
    // the timeout.
    if (timedOut) {
        out.error = QStringLiteral("连接超时");
    } else if (reply->error() != QNetworkReply::NoError) {
        out.error = reply->errorString();
    } else if (out.status < 200 || out.status > 299) {
        out.error = QStringLiteral("服务器返回状态 %1").arg(out.status);
    } else {
        out.ok = true;
    }
    delete reply;
    return out;
}
}

QByteArray formEncode(const Fields& fields, const QByteArray& charset)
{
    QByteArray out;
    for (const auto& f : fields) {
        if (!out.isEmpty())
            out += '&';
        // Encoding to the charset comes before percent-encoding, which works on bytes. An '&'
        // inside a value becomes %26 and can't split the pair; a blank becomes %20, not '+'.
        out += encodeText(f.first, charset).toPercentEncoding();
        out += '=';
        out += encodeText(f.second, charset).toPercentEncoding();
    }
    return out;
}

Reply postForm(const QUrl& url, const Fields& fields, int timeoutMs, const QByteArray& charset)
{
    const QByteArray body = formEncode(fields, charset);
    return run(url, &body, QByteArrayLiteral("application/x-www-form-urlencoded; charset=") + charset, timeoutMs);
}

Reply get(const QUrl& url, int timeoutMs) { return run(url, nullptr, {}, timeoutMs); }

QString bodyText(const Reply& reply)
{
    static const QRegularExpression charsetRx(QStringLiteral("charset\\s*=\\s*\"?([A-Za-z0-9_.:-]+)"),
                                              QRegularExpression::CaseInsensitiveOption);
    const auto m = charsetRx.match(QString::fromLatin1(reply.contentType));
    if (m.hasMatch()) {
        QStringDecoder dec(m.captured(1).toLatin1().constData());
        // A charset name the decoder doesn't know is ignored, and the guessing below takes over.
        if (dec.isValid())
            return dec.decode(reply.body);
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(reply.body);
    // The error state is known only after decoding. If GBK is not available either, this UTF-8
    // text is returned with its replacement characters.
    if (!utf8.hasError())
        return text;
    QStringDecoder gbk("GBK");
    return gbk.isValid() ? QString(gbk.decode(reply.body)) : text;
}
}
