/*
 * Answers HTTP requests on a free local port from a table of prepared answers and keeps each
 * complete request for the test to inspect. Bytes gather per socket until head and body are both
 * in, then the request is recorded, answered and the connection closed. The helpers encode text as
 * GBK and write the addresses into the settings the program reads. The server works through
 * signals, so the test's event loop has to run.
 */
#pragma once
// Shared by the feedback tests (rules and dialogs): a local HTTP server standing in for the
// feedback addresses.
#include "core/TdmLookups.h"

#include <QHash>
#include <QStringEncoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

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
    // Called for every readyRead, so it may see a request in pieces: it returns early, leaving the
    // bytes in pending, until the whole has arrived.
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
            // The lower-cased copy makes header names match in any case; the content type's value
            // is taken from the original line, so its own case survives.
            const QByteArray low = l.trimmed().toLower();
            if (low.startsWith("content-length:"))
                length = low.mid(15).trimmed().toLongLong();
            if (low.startsWith("content-type:"))
                r.contentType = l.trimmed().mid(13).trimmed();
        }
        // The 4 is the blank line's CR LF CR LF. With end at 80 and a Content-Length of 5, nothing
        // happens before 89 bytes are in.
        if (buf.size() < end + 4 + length)
            return;
        // The body is copied out before the remove, since buf refers into pending and dangles
        // afterwards.
        r.body = buf.mid(end + 4, length);
        pending.remove(s);
        requests.append(r);
        // A path without a configured answer gets the default one: status 200 and an empty body.
        const Answer a = answers.value(r.path);
        // The request is already recorded, but the socket stays open without a reply, as a caller
        // waiting for its timeout would meet it.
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

inline QByteArray gbk(const QString& text)
{
    QStringEncoder e("GBK");
    return e.encode(text);
}

inline void setEndpoints(TdmLookups& d, const QString& a, const QString& b, const QString& pic = {})
{
    d.settings().writeString("zx_frm", "url1", a);
    d.settings().writeString("zx_frm", "url2", b);
    d.settings().writeString("zx_frm", "picurl", pic);
}
