#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// Blocking HTTP requests with a time limit, for the few places where the caller waits for
// the answer anyway. User input is not processed while waiting.
namespace Http {
using Fields = QList<QPair<QString, QString>>;

struct Reply {
    bool ok = false;        // transport succeeded and the status was 2xx
    int status = 0;         // HTTP status, 0 when none arrived
    QByteArray body;
    QByteArray contentType;
    QString error;          // why it failed
};

// name=value pairs joined by '&', each side encoded in the given charset and percent-encoded.
QByteArray formEncode(const Fields& fields, const QByteArray& charset = "UTF-8");

Reply postForm(const QUrl& url, const Fields& fields, int timeoutMs, const QByteArray& charset = "UTF-8");
Reply get(const QUrl& url, int timeoutMs);

// The body as text: the charset the reply declares, else UTF-8 when the bytes are valid
// UTF-8, else GBK.
QString bodyText(const Reply& reply);
}
