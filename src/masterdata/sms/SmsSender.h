#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

class TSMSPDUproc;

// The SMS window's sending, without widgets: a message goes out in parts to one number or to
// each number of a group in turn (number 1 part 1, number 1 part 2, number 2 part 1 ...),
// each part after the modem accepted the previous one. A part that fails ends the whole send.
class SmsSender : public QObject {
    Q_OBJECT
public:
    explicit SmsSender(TSMSPDUproc* driver, QObject* parent = nullptr);

    // The text of a multi-line edit as it is sent: every line followed by CR LF, the last too.
    static QString messageText(const QString& plainText);
    // Parts of at most maxBytes GBK bytes (a character GBK lacks counts as its four GB18030
    // bytes), each ending on a character boundary.
    static QStringList splitParts(const QString& text, int maxBytes = 70);

    // Starts sending text to single when it is not blank, else to the group's numbers (blank
    // lines skipped, numbers the modem cannot take passed over and named at the end).
    // Returns a refusal, and then nothing is sent.
    QString start(const QString& text, const QString& single, const QStringList& group);
    bool isSending() const { return m_sending; }
    QString currentPart() const;
    QString currentNumber() const;

signals:
    // Just before a part goes to the modem.
    void partStarting(const QString& number, const QString& part);
    // The send is over: every part went out, or it ended early (message says why).
    void finished(bool ok, const QString& message);

private:
    void sent();
    void failed(const QString& reason);
    QString sendCurrent();
    void finish(bool ok, const QString& reason);

    TSMSPDUproc* m_driver;
    QStringList m_parts;
    QStringList m_numbers;
    QStringList m_skipped;
    int m_number = 0;
    int m_part = 0;
    bool m_sending = false;
};
