#pragma once
#include "platform/IniFile.h"

#include <QDateTime>
#include <QDialog>
#include <QStringList>

class QLabel;
class SmsSender;
class TSMSPDUproc;
namespace Ui { class SMSForm; }

// Sends short messages through a GSM modem to one number or to a list of numbers, and lists
// the messages the modem receives. The modem's port is kept in dxSet.ini (COM/PORT, the
// position in the list COM1 ... COM99).
class TSMSForm : public QDialog {
    Q_OBJECT
public:
    // driver: the modem driver to use (tests); by default one on the real serial port.
    explicit TSMSForm(QWidget* parent = nullptr, TSMSPDUproc* driver = nullptr);
    ~TSMSForm() override;

    // The numbers for a group send, filled by the opener.
    QStringList GroupNumbers;
    // In group mode the window shows GroupNumbers in the group list when it opens.
    void SetGroupSend(bool flag) { m_groupSend = flag; }
    bool groupSend() const { return m_groupSend; }
    void SetPhoneNumber(const QString& number);

    TSMSPDUproc* driver() const { return m_driver; }
    SmsSender* sender() const { return m_sender; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void ComboBox1Change(int index);
    void Button1Click();
    void Button2Click();
    void btn1Click();
    void Memo4Click();
    bool Edit4Exit();
    void received(const QString& smsc, const QString& phone, const QString& info, const QDateTime& time);
    void opened(bool ok, const QString& error);
    void updateButtons();
    QString messageText() const;

    Ui::SMSForm* ui;
    QLabel* RzStatusPane1;
    QLabel* RzStatusPane2;   // what the modem did last: errors, timeouts, the end of a send
    TSMSPDUproc* m_driver;
    SmsSender* m_sender;
    IniFile m_ports;
    bool m_groupSend = false;
    QString m_phoneNumber;
};
