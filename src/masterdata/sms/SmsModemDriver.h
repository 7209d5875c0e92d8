#pragma once
#include "SmsPdu.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class SerialLink;
class SmsClock;

// What a monitor text is: a command sent, an error given up on, a timeout notice.
enum class SmsMonitorKind { Command, Error, Timeout };

// Drives a GSM modem in PDU mode: initialises it, sends one message part at a time, reads
// the messages it announces or holds, and deletes them once handed over. One command is
// outstanding at a time; a reply is collected until its final result ("OK", "ERROR",
// "+CMS ERROR", or the "> " prompt) before the state machine acts on it, and "+CMTI"
// notices are taken wherever they appear. A failed command is sent once more, then given up
// with the state's error text; 51 seconds without a final result count as a failure.
//
// States: 0 idle, 1 "ate", 2 "at+cmgf=0", 3 "at+cnmi=2,1,0,0,0", 4 "at+cmgs=", 5 the PDU,
// 6 "at+cmgr=", 7 "at+cmgd=", 8 "at+cmgl=4" and the deletes of what it listed.
class TSMSPDUproc : public QObject {
    Q_OBJECT
public:
    using TTP_DCS = SmsPdu::TTP_DCS;

    // Takes ownership of the link and the clock.
    TSMSPDUproc(SerialLink* link, SmsClock* clock, QObject* parent = nullptr);
    ~TSMSPDUproc() override;

    TTP_DCS TP_DCS = SmsPdu::tdUCS2;
    // Delete each message from the modem once it has been handed over.
    bool DelAfterRev = false;

    // Numbers follow the "86" rule (SmsPdu::NormalizeNumber); the setters return its error.
    QString SMSC() const { return m_smsc; }
    QString setSMSC(const QString& number);   // empty: the modem's own service centre
    QString TP_DA() const { return m_da; }
    QString setTP_DA(const QString& number);
    void SetMessageText(const QString& text) { m_text = text; }
    // The SMS-SUBMIT of TP_DA and the message text; also sets CMGSLen. Empty on an error.
    QString PUDStr();
    QString CMGSLen() const { return m_cmgsLen; }

    QString CommName() const { return m_commName; }
    void setCommName(const QString& name);
    quint32 BaudRate() const { return m_baud; }
    void setBaudRate(quint32 baud);

    // true: close the port, after 1000 ms open it, after another 100 ms initialise the modem
    // (OnOpened tells how opening went). A port that cannot be opened leaves the driver
    // inactive. false: close the port and stop the timer.
    bool Active() const { return m_active; }
    void setActive(bool active);

    void InitModem();
    // Starts sending one part; the result comes as OnSent or OnSendFailed. Returns a refusal
    // ("目标号码无效", modem not ready or busy) and then sends nothing.
    QString SendSMS(const QString& number, const QString& text);
    // Lists every message stored on the modem, hands over those that decode and (with
    // DelAfterRev) deletes them one by one.
    QString ReadStoredSMS();

    int state() const { return m_state; }
    int messageIndex() const { return m_index; }
    bool isOpening() const { return m_opening; }
    // Port open and the open sequence over.
    bool isReady() const;
    // A command is outstanding.
    bool isBusy() const { return m_waiting; }
    bool isSending() const { return m_sending; }

    static QString notReadyText();
    static QString busyText();

signals:
    void OnRevMonitor(const QString& text);
    // Every command sent, every error text, every timeout notice.
    void OnSndMonitor(const QString& text, SmsMonitorKind kind);
    void OnReceiveSMS(const QString& smsc, const QString& phone, const QString& info, const QDateTime& time);
    // The part started by SendSMS was accepted by the modem / was given up.
    void OnSent();
    void OnSendFailed(const QString& reason);
    // The open sequence ended.
    void OnOpened(bool ok, const QString& error);

public:
    // The error event is the monitor event under its other name: one handler serves both.
    static constexpr auto OnError = &TSMSPDUproc::OnSndMonitor;

private:
    enum class Final { Ok, Error, Prompt };
    void received(const QByteArray& bytes);
    void handleLine(const QString& line);
    void handleFinal(Final result);
    void tick();
    void sendCommand(const QString& text, bool pdu = false);
    void transmit();
    void retry(const QString& errorText);
    void giveUp(const QString& reason);
    QString errorText() const;
    void readOne(const QStringList& reply);
    void readListing(const QStringList& reply);
    bool handOver(int index, const QString& header, const QString& pdu);
    void deleteNextListed();
    void readPending();
    void deactivate(const QString& reason);
    void openFailed();

    SerialLink* m_link;
    SmsClock* m_clock;

    QString m_smsc;
    QString m_da;
    QString m_text;
    QString m_pdu;
    QString m_cmgsLen;
    QString m_commName;
    quint32 m_baud = 4800;

    bool m_active = false;
    bool m_opening = false;
    int m_generation = 0;   // a newer open sequence or a switch-off cancels the waits of an older one

    int m_state = 0;
    int m_attempt = 0;
    int m_ticks = 0;
    int m_index = 0;
    bool m_waiting = false;
    bool m_sending = false;
    QString m_lastText;
    QByteArray m_lastBytes;

    QByteArray m_partial;   // bytes after the last line end
    QStringList m_reply;    // lines of the reply being collected
    QList<int> m_pending;   // announced messages still to read
    QList<int> m_toDelete;  // listed messages handed over, still to delete (state 8)
};
