#pragma once
// Stand-ins for the modem driver's serial link and clock, and a small simulated modem.
#include "masterdata/sms/SmsClock.h"
#include "platform/SerialLink.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QStringList>
#include <functional>

// Time moves only when the test says so; waits and ticks fire in time order.
class FakeClock : public SmsClock {
public:
    qint64 now = 0;

    void startTicks() override
    {
        if (!m_on) {
            m_on = true;
            m_nextTick = now + 1000;
        }
    }
    void stopTicks() override { m_on = false; }
    bool ticking() const override { return m_on; }
    void after(int ms, std::function<void()> callback) override { m_waits.append({now + ms, std::move(callback)}); }

    void advance(qint64 ms)
    {
        const qint64 target = now + ms;
        for (;;) {
            int wait = -1;
            for (int i = 0; i < m_waits.size(); ++i)
                if (m_waits[i].due <= target && (wait < 0 || m_waits[i].due < m_waits[wait].due))
                    wait = i;
            const bool tickDue = m_on && m_nextTick <= target;
            if (wait < 0 && !tickDue)
                break;
            if (wait >= 0 && (!tickDue || m_waits[wait].due <= m_nextTick)) {
                const Wait w = m_waits.takeAt(wait);
                now = w.due;
                w.callback();
            } else {
                now = m_nextTick;
                m_nextTick += 1000;
                emit tick();
            }
        }
        now = target;
    }
    void seconds(int n) { advance(qint64(n) * 1000); }

private:
    struct Wait {
        qint64 due;
        std::function<void()> callback;
    };
    QList<Wait> m_waits;
    bool m_on = false;
    qint64 m_nextTick = 0;
};

// A modem as the commands see it: answers in the order a real one does, stores messages
// by index, and remembers the PDUs it was given.
class SimModem {
public:
    QMap<int, QString> stored;   // index -> PDU of a stored SMS-DELIVER
    QStringList sentPdus;
    int cmgsReference = 0;
    // Commands (without terminator) that get "ERROR" instead of their answer.
    QStringList failing;
    // Echo the commands back (a modem before "ate").
    bool echo = false;

    QByteArray answer(const QByteArray& bytes) { return (echo ? bytes : QByteArray()) + reply(bytes); }

    QByteArray reply(const QByteArray& bytes)
    {
        QByteArray cmd = bytes;
        const bool pdu = cmd.endsWith(char(26));
        cmd.chop(1);
        const QString c = QString::fromLatin1(cmd);
        if (failing.contains(c))
            return "\r\nERROR\r\n";
        if (pdu) {
            sentPdus << c;
            return "\r\n+CMGS: " + QByteArray::number(++cmgsReference) + "\r\n\r\nOK\r\n";
        }
        if (c.startsWith(QLatin1String("at+cmgs=")))
            return "\r\n> ";
        if (c == QLatin1String("at+cmgl=4")) {
            QByteArray out;
            for (auto it = stored.cbegin(); it != stored.cend(); ++it)
                out += "\r\n+CMGL: " + QByteArray::number(it.key()) + ",0,," + QByteArray::number(tpduLength(it.value()))
                       + "\r\n" + it.value().toLatin1();
            return out + "\r\n\r\nOK\r\n";
        }
        if (c.startsWith(QLatin1String("at+cmgr="))) {
            const int i = c.mid(8).toInt();
            if (!stored.contains(i))
                return "\r\nOK\r\n";
            return "\r\n+CMGR: 0,," + QByteArray::number(tpduLength(stored.value(i))) + "\r\n" + stored.value(i).toLatin1()
                   + "\r\n\r\nOK\r\n";
        }
        if (c.startsWith(QLatin1String("at+cmgd=")))
            stored.remove(c.mid(8).toInt());
        return "\r\nOK\r\n";
    }

    static int tpduLength(const QString& pdu) { return int(pdu.size()) / 2 - 1 - pdu.left(2).toInt(nullptr, 16); }
};

// A link whose replies the test feeds. With a modem attached, every write queues the modem's
// answer; pump() delivers queued answers (and those they cause) until none is left.
class FakeLink : public SerialLink {
public:
    bool openable = true;
    bool opened = false;
    QString name;
    qint32 baud = 9600;
    QList<QByteArray> writes;
    SimModem* modem = nullptr;
    int chunk = 0;   // pump() delivers answers in pieces of this many bytes (0: whole)

    void setPortName(const QString& n) override { name = n; }
    void setBaudRate(qint32 b) override { baud = b; }
    bool open() override { return opened = openable; }
    void close() override { opened = false; }
    bool isOpen() const override { return opened; }
    bool write(const QByteArray& bytes) override
    {
        if (!opened)
            return false;
        writes << bytes;
        if (modem)
            m_outbox << modem->answer(bytes);
        return true;
    }

    void feed(const QByteArray& bytes) { emit received(bytes); }
    void pump()
    {
        while (!m_outbox.isEmpty()) {
            const QByteArray next = m_outbox.takeFirst();
            const int step = chunk > 0 ? chunk : int(next.size());
            for (int i = 0; i < next.size(); i += step)
                feed(next.mid(i, step));
        }
    }
    void unplug()
    {
        opened = false;
        emit broken(QStringLiteral("No such device"));
    }
    // What was written, as text: commands without their CR, a PDU with "^Z" for byte 26.
    QStringList transcript() const
    {
        QStringList out;
        for (QByteArray w : writes) {
            if (w.endsWith('\r'))
                w.chop(1);
            else if (w.endsWith(char(26)))
                w = w.chopped(1) + "^Z";
            out << QString::fromLatin1(w);
        }
        return out;
    }
    void clearWrites() { writes.clear(); }

private:
    QList<QByteArray> m_outbox;
};
