/*
 * Sends a text through the modem driver one part at a time and reports progress by signals.
 * start() checks the input, cuts the text with splitParts() and sends the first part; after that
 * the driver's OnSent and OnSendFailed signals move the send along through sent() and failed().
 * m_number and m_part mark the position, and m_sending decides whether driver signals are heeded
 * at all. A send that got under way ends in finish(), while a refusal from start() is only
 * returned and emits no finished signal.
 */
#include "SmsSender.h"
#include "SmsModemDriver.h"
#include "SmsPdu.h"

#include <QStringEncoder>

SmsSender::SmsSender(TSMSPDUproc* driver, QObject* parent) : QObject(parent), m_driver(driver)
{
    connect(driver, &TSMSPDUproc::OnSent, this, &SmsSender::sent);
    connect(driver, &TSMSPDUproc::OnSendFailed, this, &SmsSender::failed);
}

QString SmsSender::messageText(const QString& plainText)
{
    // Splitting an empty string yields one empty line, which would come out as a bare CR LF.
    if (plainText.isEmpty())
        return {};
    QStringList lines = plainText.split(QLatin1Char('\n'));
    // "a\n" splits into "a" and "", so dropping the last entry gives "a\r\n" and not a second,
    // empty line.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    QString out;
    for (const QString& line : lines)
        out += line + QStringLiteral("\r\n");
    return out;
}

QStringList SmsSender::splitParts(const QString& text, int maxBytes)
{
    QStringList parts;
    QStringEncoder gb18030("GB18030");
    QString part;
    int bytes = 0;
    for (int i = 0; i < text.size();) {
        // A surrogate pair is taken as one character of two units, so a part can't end in the
        // middle of it.
        const int units = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QString ch = text.mid(i, units);
        // With the default 70 bytes, 35 two-byte characters fill a part and the 36th opens the
        // next one.
        const int size = ch.at(0).unicode() < 0x80 ? 1 : qMax(2, int(QByteArray(gb18030.encode(ch)).size()));
        // The check for an empty part lets a character larger than maxBytes have a part to itself,
        // without an empty part before it.
        if (bytes + size > maxBytes && !part.isEmpty()) {
            parts << part;
            part.clear();
            bytes = 0;
        }
        part += ch;
        bytes += size;
        i += units;
    }
    if (!part.isEmpty())
        parts << part;
    return parts;
}

QString SmsSender::currentPart() const { return m_sending ? m_parts.value(m_part) : QString(); }

QString SmsSender::currentNumber() const { return m_sending ? m_numbers.value(m_number) : QString(); }

QString SmsSender::start(const QString& text, const QString& single, const QStringList& group)
{
    if (m_sending)
        return QStringLiteral("正在发送短信，请稍候");
    if (text.trimmed().isEmpty())
        return QStringLiteral("发送内容不能为空!");
    QStringList numbers;
    QStringList skipped;
    if (!single.trimmed().isEmpty()) {
        const SmsPdu::Number n = SmsPdu::NormalizeNumber(single);
        if (!n.ok())
            return n.error;
        numbers << single.trimmed();
    } else {
        for (const QString& line : group) {
            const QString number = line.trimmed();
            if (number.isEmpty())
                continue;
            if (SmsPdu::NormalizeNumber(number).ok())
                numbers << number;
            else
                skipped << number;
        }
    }
    if (numbers.isEmpty())
        return skipped.isEmpty() ? QStringLiteral("用于发送的手机不能为空!")
                                 : QStringLiteral("没有可以发送的号码：%1").arg(skipped.join(QStringLiteral("、")));
    if (!m_driver->isReady())
        return TSMSPDUproc::notReadyText();
    if (m_driver->isBusy())
        return TSMSPDUproc::busyText();
    m_parts = splitParts(text);
    m_numbers = numbers;
    m_skipped = skipped;
    m_number = 0;
    m_part = 0;
    // Set before sendCurrent(), because currentPart() and currentNumber() answer with empty
    // strings unless a send is running, and partStarting is emitted inside that call.
    m_sending = true;
    const QString refusal = sendCurrent();
    if (!refusal.isEmpty())
        m_sending = false;
    return refusal;
}

QString SmsSender::sendCurrent()
{
    const QString number = m_numbers.at(m_number);
    const QString part = m_parts.at(m_part);
    emit partStarting(number, part);
    return m_driver->SendSMS(number, part);
}

void SmsSender::sent()
{
    if (!m_sending)
        return;
    // With two numbers and two parts, the positions (number, part) run 0,0 then 0,1 then 1,0 then
    // 1,1; the next signal finishes the send.
    if (++m_part >= m_parts.size()) {
        m_part = 0;
        if (++m_number >= m_numbers.size()) {
            finish(true, {});
            return;
        }
    }
    const QString refusal = sendCurrent();
    if (!refusal.isEmpty())
        finish(false, refusal);
}

void SmsSender::failed(const QString& reason)
{
    if (m_sending)
        finish(false, reason);
}

void SmsSender::finish(bool ok, const QString& reason)
{
    // Cleared before finished is emitted, so a receiver that asks isSending() already gets false.
    m_sending = false;
    QString message;
    if (!ok) {
        // m_number equals the count of completed numbers, so the interrupted one is included: a
        // failure at index 2 of 5 leaves 3.
        const int left = int(m_numbers.size()) - m_number;
        message = QStringLiteral("短信发送中断：%1").arg(reason);
        if (m_numbers.size() > 1)
            message += QStringLiteral("（%1 个号码未发送完）").arg(left);
    } else {
        message = QStringLiteral("短信发送完成");
        if (!m_skipped.isEmpty())
            message += QStringLiteral("，以下号码无效未发送：%1").arg(m_skipped.join(QStringLiteral("、")));
    }
    emit finished(ok, message);
}
