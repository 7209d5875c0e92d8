/*
 * Runs the modem conversation as a state machine driven by two inputs: bytes from the serial link
 * and ticks from the clock. Bytes become lines in received(), handleLine() collects them until a
 * final result, and handleFinal() moves m_state on and usually sends the next command through
 * sendCommand() and transmit(). m_waiting is the gate between tasks: sends, listings and reads of
 * announced messages start only while it is false. Announced messages queue in m_pending, and
 * readPending() is called wherever a task may have ended. The port must be open and the open
 * sequence over before a task starts.
 */
#include "SmsModemDriver.h"
#include "SmsClock.h"

#include "platform/SerialLink.h"

namespace {
constexpr int kTimeoutTicks = 50;      // the 51st tick is the timeout
constexpr int kMaxPartialLine = 4096;  // a line longer than any reply is noise
constexpr int kMaxReplyLines = 2000;   // about 1000 listed messages
constexpr int kMaxPending = 64;

// The number after the first comma of a "+CMTI" notice, or between ":" and the following
// comma of a "+CMGL:" line; 0 when it is no number.
int indexAfter(const QString& line, QChar from, QChar to)
{
    // With a null "to" the field runs to the end of the line: a notice ending in ",3" gives 3. For
    // a listing line starting "+CMGL: 5,1" the field between ":" and "," gives 5.
    const int a = int(line.indexOf(from));
    if (a < 0)
        return 0;
    int b = to.isNull() ? -1 : int(line.indexOf(to, a + 1));
    const QString field = (b < 0 ? line.mid(a + 1) : line.mid(a + 1, b - a - 1)).trimmed();
    bool ok = false;
    const int n = field.toInt(&ok);
    return ok && n > 0 ? n : 0;
}

// The TPDU length a "+CMGR:" / "+CMGL:" header announces (its last field), or -1.
int announcedLength(const QString& header)
{
    bool ok = false;
    // A header ending in ",24" gives 24. Without a comma the section is the whole header, which is
    // no number and gives -1.
    const int n = header.section(QLatin1Char(','), -1).trimmed().toInt(&ok);
    return ok ? n : -1;
}
}

TSMSPDUproc::TSMSPDUproc(SerialLink* link, SmsClock* clock, QObject* parent)
    : QObject(parent), m_link(link), m_clock(clock)
{
    // As children, the link and the clock are deleted by the QObject destructor, after this
    // class's own destructor has run.
    m_link->setParent(this);
    m_clock->setParent(this);
    connect(m_link, &SerialLink::received, this, &TSMSPDUproc::received);
    connect(m_link, &SerialLink::broken, this, [this](const QString&) {
        const QString text = QStringLiteral("串口：%1 连接中断").arg(m_commName);
        emit OnSndMonitor(text, SmsMonitorKind::Error);
        deactivate(text);
    });
    connect(m_clock, &SmsClock::tick, this, &TSMSPDUproc::tick);
}

TSMSPDUproc::~TSMSPDUproc()
{
    // Disconnecting comes first, so that nothing the link or clock emits while stopping reaches a
    // driver that is being destroyed.
    m_link->disconnect(this);
    m_clock->disconnect(this);
    m_clock->stopTicks();
    m_link->close();
}

QString TSMSPDUproc::notReadyText() { return QStringLiteral("短信猫未就绪，请先点击“准备　短信猫”"); }

QString TSMSPDUproc::busyText() { return QStringLiteral("短信猫正忙，请稍后再试"); }

QString TSMSPDUproc::setSMSC(const QString& number)
{
    if (number.trimmed().isEmpty()) {
        m_smsc.clear();
        return {};
    }
    // A number that is refused leaves the previous service centre in place.
    const SmsPdu::Number n = SmsPdu::NormalizeNumber(number);
    if (n.ok())
        m_smsc = n.digits;
    return n.error;
}

QString TSMSPDUproc::setTP_DA(const QString& number)
{
    const SmsPdu::Number n = SmsPdu::NormalizeNumber(number);
    if (n.ok())
        m_da = n.digits;
    return n.error;
}

QString TSMSPDUproc::PUDStr()
{
    // On an error the result's fields are empty, so no PDU or length of an earlier message is left
    // behind.
    const SmsPdu::Submit s = SmsPdu::BuildSubmit(m_smsc, m_da, m_text, TP_DCS);
    m_pdu = s.pdu;
    m_cmgsLen = s.cmgsLen;
    return s.pdu;
}

void TSMSPDUproc::setCommName(const QString& name)
{
    m_commName = name;
    m_link->setPortName(name);
    if (isReady()) {
        m_link->close();
        if (!m_link->open())
            openFailed();
    }
}

void TSMSPDUproc::setBaudRate(quint32 baud)
{
    m_baud = baud;
    m_link->setBaudRate(qint32(baud));
}

// The port is already open during the last 100 ms of the open sequence, so m_opening has to be
// tested as well.
bool TSMSPDUproc::isReady() const { return m_active && !m_opening && m_link->isOpen(); }

void TSMSPDUproc::setActive(bool active)
{
    if (!active) {
        deactivate(QStringLiteral("短信猫已关闭"));
        return;
    }
    deactivate(QStringLiteral("短信猫重新连接"));
    m_active = true;
    m_opening = true;
    // Must be read after deactivate(), which raises the counter. Each callback compares its copy
    // with the current value, so a second setActive() within the wait makes the first sequence end
    // silently.
    const int generation = m_generation;
    // The modem wants a moment after the port closed before it is opened again, and another
    // after opening before it takes commands.
    m_clock->after(1000, [this, generation] {
        if (generation != m_generation)
            return;
        if (!m_link->open()) {
            openFailed();
            return;
        }
        m_clock->after(100, [this, generation] {
            if (generation != m_generation)
                return;
            m_opening = false;
            // Bytes that came in while the port was opening belong to no command.
            m_partial.clear();
            m_reply.clear();
            // If a handler switches the driver off here, InitModem() finds isReady() false and
            // sends nothing.
            emit OnOpened(true, {});
            InitModem();
        });
    });
}

void TSMSPDUproc::openFailed()
{
    // The driver is inactive before the two signals go out, so a handler that asks for its state
    // or activates it again meets a finished shutdown.
    const QString text = QStringLiteral("串口：%1 无法打开").arg(m_commName);
    deactivate(text);
    emit OnSndMonitor(text, SmsMonitorKind::Error);
    emit OnOpened(false, text);
}

void TSMSPDUproc::deactivate(const QString& reason)
{
    // Makes the callbacks of an open sequence still waiting return without effect. m_pending is
    // not cleared, so messages already announced are read after the next successful
    // initialisation.
    ++m_generation;
    m_active = false;
    m_opening = false;
    m_link->close();
    m_clock->stopTicks();
    m_ticks = 0;
    m_waiting = false;
    m_toDelete.clear();
    if (m_sending) {
        // Cleared before the signal, so one send reports one failure and the handler sees
        // isSending() false.
        m_sending = false;
        emit OnSendFailed(reason);
    }
}

void TSMSPDUproc::InitModem()
{
    if (!isReady())
        return;
    // Only the first of three commands is sent here; handleFinal() sends the other two as each
    // "OK" arrives, going through states 1, 2 and 3 to 0.
    m_state = 1;
    m_attempt = 0;
    sendCommand(QStringLiteral("ate"));
}

QString TSMSPDUproc::SendSMS(const QString& number, const QString& text)
{
    // The number is checked before the modem, so a bad number is reported even when the port is
    // closed. A good number is stored in m_da even if the send is then refused.
    const QString invalid = setTP_DA(number);
    if (!invalid.isEmpty())
        return invalid;
    if (!isReady())
        return notReadyText();
    if (m_waiting)
        return busyText();
    SetMessageText(text);
    m_attempt = 0;
    // PUDStr() has to run before the command is sent: it sets m_cmgsLen for "at+cmgs=" and m_pdu,
    // which handleFinal() sends once the prompt arrives. On failure the message is built again
    // just to fetch the error text.
    if (PUDStr().isEmpty())
        return SmsPdu::BuildSubmit(m_smsc, m_da, m_text, TP_DCS).error;
    m_state = 4;
    m_sending = true;
    sendCommand(QStringLiteral("at+cmgs=") + m_cmgsLen);
    return {};
}

QString TSMSPDUproc::ReadStoredSMS()
{
    if (!isReady())
        return notReadyText();
    if (m_waiting)
        return busyText();
    m_attempt = 0;
    m_state = 8;
    // In state 8 an empty m_toDelete means that the listing itself is outstanding, so entries left
    // over would make its "OK" look like that of a delete.
    m_toDelete.clear();
    sendCommand(QStringLiteral("at+cmgl=4"));
    return {};
}

void TSMSPDUproc::sendCommand(const QString& text, bool pdu)
{
    // Text and bytes are kept so that transmit() can repeat them. A PDU ends with character 26
    // (Ctrl+Z), a command with a carriage return.
    m_lastText = text;
    m_lastBytes = text.toLatin1() + (pdu ? QByteArray(1, char(26)) : QByteArray(1, '\r'));
    transmit();
}

void TSMSPDUproc::transmit()
{
    // Counts the tries of the current command; whoever starts a new command sets m_attempt to 0
    // first. m_ticks is reset here because startTicks() does not restart a running timer, and
    // m_reply is cleared so that lines of a failed try don't mix with the new reply.
    ++m_attempt;
    m_ticks = 0;
    m_waiting = true;
    m_reply.clear();
    m_clock->startTicks();
    // A write that fails is answered by nothing and ends in the timeout.
    m_link->write(m_lastBytes);
    emit OnSndMonitor(m_lastText, SmsMonitorKind::Command);
}

void TSMSPDUproc::received(const QByteArray& bytes)
{
    emit OnRevMonitor(QString::fromLatin1(bytes));
    // A reply may arrive in pieces: "O" and then "K\r\n" gives the line "OK" and an empty one,
    // which handleLine() drops. All lines are cut off before the first is handled, so m_partial is
    // settled when handlers run.
    m_partial += bytes;
    QStringList lines;
    for (;;) {
        qsizetype end = -1;
        for (qsizetype i = 0; i < m_partial.size(); ++i)
            if (m_partial.at(i) == '\r' || m_partial.at(i) == '\n') {
                end = i;
                break;
            }
        if (end < 0)
            break;
        lines << QString::fromLatin1(m_partial.left(end)).trimmed();
        m_partial.remove(0, end + 1);
    }
    // The prompt for the PDU ends without a line end.
    if (m_partial.trimmed().startsWith('>')) {
        // Without this the prompt would stay in m_partial, and state 4 would wait until the
        // timeout.
        lines << QStringLiteral(">");
        m_partial.clear();
    }
    if (m_partial.size() > kMaxPartialLine)
        m_partial.clear();
    for (const QString& line : lines)
        handleLine(line);
}

void TSMSPDUproc::handleLine(const QString& line)
{
    if (line.isEmpty())
        return;
    if (line.contains(QLatin1String("+CMTI"))) {
        // Notices are taken before the m_waiting test because they may come at any time, even
        // within a reply, and must not end up in m_reply.
        const int index = indexAfter(line, QLatin1Char(','), QChar());
        // a second notice for the message being read is the same message
        const bool reading = m_waiting && (m_state == 6 || m_state == 7) && index == m_index;
        if (index > 0 && !reading && !m_pending.contains(index) && m_pending.size() < kMaxPending)
            m_pending << index;
        // Starts reading at once when the modem is idle; otherwise the index waits until the
        // current task ends.
        readPending();
        return;
    }
    if (!m_waiting)
        return;   // nothing outstanding: a late or stray reply resumes nothing
    if (line == QLatin1String("OK"))
        handleFinal(Final::Ok);
    else if (line.contains(QLatin1String("ERROR")))
        handleFinal(Final::Error);
    else if (line.startsWith(QLatin1Char('>')))
        handleFinal(Final::Prompt);
    else if (m_reply.size() < kMaxReplyLines)
        m_reply << line;
}

QString TSMSPDUproc::errorText() const
{
    switch (m_state) {
    case 1: return QStringLiteral("ATE发送错误");
    case 2: return QStringLiteral("AT+CMGF发送错误");
    case 3: return QStringLiteral("AT+CNMI发送错误");
    case 4: return QStringLiteral("AT+CMGS_1发送错误");
    case 5: return QStringLiteral("AT+CMGS_2发送错误");
    case 6: return QStringLiteral("AT+CMGR发送错误");
    case 7: return QStringLiteral("AT+CMGD发送错误");
    // State 8 covers two commands, and m_toDelete tells which one failed.
    case 8: return m_toDelete.isEmpty() ? QStringLiteral("AT+CGML发送错误") : QStringLiteral("AT+CMGD发送错误");
    default: return {};
    }
}

void TSMSPDUproc::handleFinal(Final result)
{
    // The prompt answers only "at+cmgs=", and an "OK" there is not the awaited reply.
    const bool awaited = m_state == 4 ? result == Final::Prompt : result == Final::Ok;
    if (result != Final::Error && !awaited)
        return;
    // Copied because the next command's transmit() clears m_reply.
    const QStringList reply = m_reply;
    m_reply.clear();
    if (result == Final::Error) {
        // Repeats the command or gives it up. After a repeat m_waiting is still true and
        // readPending() does nothing; after giving up it goes on with the next announced message.
        retry(errorText());
        readPending();
        return;
    }
    // Must come before the switch: sendCommand() sets m_waiting again, and readPending() at the
    // end relies on it to see whether a follow-up was sent.
    m_waiting = false;
    m_clock->stopTicks();
    m_ticks = 0;
    // Gives each command of a chain its own two tries.
    m_attempt = 0;
    switch (m_state) {
    case 1:
        m_state = 2;
        sendCommand(QStringLiteral("at+cmgf=0"));
        break;
    case 2:
        m_state = 3;
        sendCommand(QStringLiteral("at+cnmi=2,1,0,0,0"));
        break;
    case 3:
        m_state = 0;
        break;
    case 4:
        m_state = 5;
        sendCommand(m_pdu, true);
        break;
    case 5:
        m_state = 0;
        // State and flags are idle before OnSent, so a handler may start the next part directly;
        // readPending() below then finds the modem busy and leaves the queue alone.
        m_sending = false;
        emit OnSent();
        break;
    case 6:
        readOne(reply);
        break;
    case 7:
        m_state = 0;
        m_index = 0;
        break;
    case 8:
        if (m_toDelete.isEmpty()) {
            readListing(reply);
        } else {
            // This "OK" confirms the delete of the first entry, so it is dropped before the next
            // one is sent.
            m_toDelete.removeFirst();
            deleteNextListed();
        }
        break;
    default:
        break;
    }
    readPending();
}

void TSMSPDUproc::retry(const QString& text)
{
    // transmit() has already counted the first try, so m_attempt is 1 at the first error and 2 at
    // the second.
    if (m_attempt < 2) {
        transmit();
        return;
    }
    m_attempt = 0;
    emit OnSndMonitor(text, SmsMonitorKind::Error);
    giveUp(text);
}

void TSMSPDUproc::giveUp(const QString& reason)
{
    m_waiting = false;
    m_clock->stopTicks();
    m_ticks = 0;
    // When one delete of a listing fails for good, the remaining ones are dropped and those
    // messages stay on the modem.
    m_toDelete.clear();
    if (m_sending) {
        m_sending = false;
        emit OnSendFailed(reason);
    }
}

void TSMSPDUproc::tick()
{
    if (++m_ticks <= kTimeoutTicks)
        return;
    m_ticks = 0;
    QString failed;
    if (m_waiting) {
        // The first timeout repeats the command and the second gives it up, so a silent modem is
        // reported after 2 × 51 = 102 ticks.
        if (m_attempt < 2) {
            transmit();
        } else {
            m_attempt = 0;
            failed = errorText();
            emit OnSndMonitor(failed, SmsMonitorKind::Error);
        }
    }
    // Fixed before the signal, since a handler may change m_waiting.
    const bool resent = m_waiting && failed.isEmpty();
    emit OnSndMonitor(QStringLiteral("通讯超时"), SmsMonitorKind::Timeout);
    m_ticks = 0;
    if (resent)
        return;
    if (!failed.isEmpty())
        giveUp(failed + QStringLiteral("（通讯超时）"));
    m_clock->stopTicks();
    readPending();
}

bool TSMSPDUproc::handOver(int index, const QString& header, const QString& pdu)
{
    const QString keep = QStringLiteral("存储位置 %1 的短信无法读取（%2），已保留在短信猫中");
    const int announced = announcedLength(header);
    // The first octet counts the service centre octets, and the announced length covers neither
    // these nor the count itself. With 8 such octets and an announced 24, the PDU must have 2 × (8
    // + 1 + 24) = 66 characters. A header without a length skips this check.
    const int scOctets = pdu.size() >= 2 ? pdu.left(2).toInt(nullptr, 16) : 0;
    if (pdu.isEmpty() || (announced >= 0 && pdu.size() != 2 * (scOctets + 1 + announced))) {
        emit OnSndMonitor(keep.arg(index).arg(QStringLiteral("短信不完整")), SmsMonitorKind::Error);
        return false;
    }
    const SmsPdu::Delivered d = SmsPdu::DecodePDU(pdu);
    if (!d.ok()) {
        emit OnSndMonitor(keep.arg(index).arg(d.error), SmsMonitorKind::Error);
        return false;
    }
    // The callers delete a message only on true, so it is handed over before its delete is sent,
    // and one that fails to decode stays stored.
    emit OnReceiveSMS(d.smsc, d.phone, d.text, d.time);
    return true;
}

void TSMSPDUproc::readOne(const QStringList& reply)
{
    QString header, pdu;
    // The header is searched for, because other lines may precede it in the reply; the PDU is the
    // line right after it.
    for (int i = 0; i < reply.size(); ++i)
        if (reply.at(i).startsWith(QLatin1String("+CMGR:"))) {
            header = reply.at(i);
            pdu = i + 1 < reply.size() ? reply.at(i + 1) : QString();
            break;
        }
    const bool whole = !header.isEmpty() && handOver(m_index, header, pdu);
    if (header.isEmpty())
        emit OnSndMonitor(QStringLiteral("存储位置 %1 没有短信").arg(m_index), SmsMonitorKind::Error);
    if (whole && DelAfterRev) {
        // m_index stays set until the delete is confirmed, which lets handleLine() recognise a
        // repeated notice for this message.
        m_state = 7;
        sendCommand(QStringLiteral("at+cmgd=%1").arg(m_index));
        return;
    }
    m_state = 0;
    m_index = 0;
}

void TSMSPDUproc::readListing(const QStringList& reply)
{
    QList<int> listed;
    for (int i = 0; i < reply.size(); ++i) {
        const QString& line = reply.at(i);
        if (!line.startsWith(QLatin1String("+CMGL:")))
            continue;
        const int index = indexAfter(line, QLatin1Char(':'), QLatin1Char(','));
        // A header directly followed by another header has no PDU; handOver() then reports the
        // message as incomplete.
        const bool hasPdu = i + 1 < reply.size() && !reply.at(i + 1).startsWith(QLatin1String("+CMGL:"));
        const QString pdu = hasPdu ? reply.at(i + 1) : QString();
        if (index <= 0 || listed.contains(index))
            continue;
        // Listed before decoding, so an unreadable message also leaves m_pending and is not
        // reported again by a separate read.
        listed << index;
        if (handOver(index, line, pdu) && DelAfterRev)
            m_toDelete << index;
    }
    // What the listing covered is not read a second time.
    for (int index : listed)
        m_pending.removeAll(index);
    deleteNextListed();
}

void TSMSPDUproc::deleteNextListed()
{
    if (m_toDelete.isEmpty()) {
        m_state = 0;
        m_index = 0;
        return;
    }
    m_index = m_toDelete.first();
    // Sends one delete and stays in state 8; the "OK" comes back through handleFinal(), which
    // calls this again until the list is empty.
    sendCommand(QStringLiteral("at+cmgd=%1").arg(m_index));
}

void TSMSPDUproc::readPending()
{
    if (m_waiting || !isReady() || m_pending.isEmpty())
        return;
    // The index leaves the queue before the read, so a message whose read fails is not tried again
    // until a new notice or a listing brings it up.
    m_index = m_pending.takeFirst();
    m_attempt = 0;
    m_state = 6;
    sendCommand(QStringLiteral("at+cmgr=%1").arg(m_index));
}
