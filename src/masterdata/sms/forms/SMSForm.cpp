/*
 * Connects the widgets of the SMS window to the modem driver and to an SmsSender. Button1 or a new
 * choice in ComboBox1 closes and reopens the port, and Button2 hands text and numbers to the
 * sender. Results come back as signals: opened() reports the port, received() adds a line to
 * Memo4, and the sender's signals fill Memo1 and the status pane. Memo4Click() depends on the line
 * layout that received() writes. After each change of state updateButtons() works out afresh which
 * controls are enabled.
 */
#include "SMSForm.h"
#include "ui_SMSForm.h"

#include "core/DateUtil.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "masterdata/sms/SmsClock.h"
#include "masterdata/sms/SmsModemDriver.h"
#include "masterdata/sms/SmsSender.h"
#include "platform/AppPaths.h"
#include "platform/SerialLink.h"
#include "platform/SoundPlayer.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QTextBlock>

namespace {
const QString kSendSound = QStringLiteral("Sound/捌.wav");
const QString kReceiveSound = QStringLiteral("Sound/tc.wav");
constexpr int kPorts = 99;
}

TSMSForm::TSMSForm(QWidget* parent, TSMSPDUproc* driver)
    : QDialog(parent), ui(new Ui::SMSForm),
      m_driver(driver ? driver : new TSMSPDUproc(new SerialPortLink, new EventLoopClock))
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("SMSForm"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The form becomes the driver's parent, so a driver passed in by the caller is also destroyed
    // with the form.
    m_driver->setParent(this);
    m_sender = new SmsSender(m_driver, this);

    RzStatusPane1 = new QLabel(QStringLiteral("1、设置短信猫使用的端口；2、 点击 “准备 短信猫” 进行连接 3、输入“发送内容”  4、“发送 "
                                              "短信”  进行短信发送。"));
    RzStatusPane1->setObjectName(QStringLiteral("RzStatusPane1"));
    RzStatusPane1->setContentsMargins(8, 0, 0, 0);
    RzStatusPane2 = new QLabel;
    RzStatusPane2->setObjectName(QStringLiteral("RzStatusPane2"));
    RzStatusPane2->setStyleSheet(QStringLiteral("color: #b00000;"));
    RzStatusPane2->setContentsMargins(0, 0, 8, 0);
    ui->RzStatusBar1->addWidget(RzStatusPane1, 1);
    ui->RzStatusBar1->addPermanentWidget(RzStatusPane2);

    // setPath() reads the file at once, so FormShow() can take the stored port from memory.
    m_ports.setPath(AppPaths::file(QStringLiteral("dxSet.ini")));
    for (int i = 1; i <= kPorts; ++i)
        ui->ComboBox1->addItem(QStringLiteral("COM%1").arg(i));
    ui->ComboBox1->setCurrentIndex(0);
    ui->Memo5->clear();
    ui->Edit4->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ui->Edit4));
    ui->Edit4->installEventFilter(this);
    // A text edit receives its mouse events on the viewport, so a filter on Memo4 itself would not
    // see the clicks.
    ui->Memo4->viewport()->installEventFilter(this);

    // Bound once: a message announced before "准备　短信猫" is listed and deleted like any other.
    m_driver->DelAfterRev = true;
    connect(m_driver, &TSMSPDUproc::OnReceiveSMS, this, &TSMSForm::received);
    connect(m_driver, TSMSPDUproc::OnError, this, [this](const QString& text, SmsMonitorKind kind) {
        // Texts of kind Command are left out, so they don't replace the last error or result in
        // the pane.
        if (kind != SmsMonitorKind::Command)
            RzStatusPane2->setText(text);
    });
    connect(m_driver, &TSMSPDUproc::OnOpened, this, &TSMSForm::opened);
    connect(m_sender, &SmsSender::partStarting, this, [this](const QString&, const QString& part) {
        ui->Memo1->setPlainText(part);
        SoundPlayer::play(kSendSound);
    });
    connect(m_sender, &SmsSender::finished, this, [this](bool, const QString& message) {
        RzStatusPane2->setText(message);
        updateButtons();
    });

    // a port is opened only when the user chooses one, never when the stored one is restored
    connect(ui->ComboBox1, &QComboBox::activated, this, [this](int i) { guarded([&] { ComboBox1Change(i); }); });
    connect(ui->Button1, &QPushButton::clicked, this, [this] { guarded([&] { Button1Click(); }); });
    connect(ui->Button2, &QPushButton::clicked, this, [this] { guarded([&] { Button2Click(); }); });
    connect(ui->btn1, &QPushButton::clicked, this, [this] { guarded([&] { btn1Click(); }); });
}

TSMSForm::~TSMSForm()
{
    // The driver is a child object and outlives ui, which is deleted here. Closing it first means
    // that a signal sent during the closing still finds live widgets.
    m_driver->setActive(false);
    delete ui;
}

void TSMSForm::SetPhoneNumber(const QString& number)
{
    // Passing the same number again leaves whatever the user has typed in Edit4 meanwhile.
    if (number == m_phoneNumber)
        return;
    m_phoneNumber = number;
    ui->Edit4->setText(number);
}

void TSMSForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored. Running FormShow() then would overwrite an edited group list and the chosen port.
    if (!event->spontaneous())
        FormShow();
}

void TSMSForm::FormShow()
{
    ui->RzLabel3->setText(windowTitle());
    const int stored = m_ports.readInteger(QStringLiteral("COM"), QStringLiteral("PORT"), 0);
    // The stored value is a list index: 4 selects COM5, while -1 or 99 is out of range and falls
    // back to COM1.
    ui->ComboBox1->setCurrentIndex(stored >= 0 && stored < kPorts ? stored : 0);
    if (m_groupSend)
        ui->mmo1->setPlainText(GroupNumbers.join(QLatin1Char('\n')));
    updateButtons();
}

void TSMSForm::ComboBox1Change(int index)
{
    // The old port is closed before the name changes, then the driver is opened under the new
    // name.
    m_driver->setActive(false);
    m_driver->setCommName(ui->ComboBox1->itemText(index));
    m_driver->setActive(true);
    updateButtons();
    // The index is saved without regard to whether the port opened; that outcome is reported
    // through opened().
    if (!m_ports.writeInteger(QStringLiteral("COM"), QStringLiteral("PORT"), index))
        Prompt::current().warning(QStringLiteral("端口设置无法保存到 dxSet.ini"));
}

QString TSMSForm::messageText() const { return SmsSender::messageText(ui->Memo5->toPlainText()); }

void TSMSForm::Button1Click()
{
    // Disabled during the preparation. The early return has to enable it again itself, while the
    // normal path leaves that to updateButtons().
    ui->Button1->setEnabled(false);
    m_driver->TP_DCS = SmsPdu::tdUCS2;
    if (ui->Edit4->text().trimmed().isEmpty() && ui->mmo1->toPlainText().trimmed().isEmpty()) {
        Prompt::show(QStringLiteral("用于发送的手机不能为空!"));
        ui->Edit4->setFocus();
        ui->Button1->setEnabled(true);
        return;
    }
    m_driver->setBaudRate(9600);
    m_driver->setActive(false);
    // The port shown is used but not saved; only ComboBox1Change() writes it to the ini file.
    m_driver->setCommName(ui->ComboBox1->currentText());
    m_driver->SetMessageText(messageText());
    RzStatusPane2->clear();
    m_driver->setActive(true);
    updateButtons();
}

void TSMSForm::Button2Click()
{
    RzStatusPane2->clear();
    // A refusal comes back as the return value without a finished signal, so it is prompted here.
    // A failure later in the send arrives through finished and goes to RzStatusPane2.
    const QString refusal = m_sender->start(messageText(), ui->Edit4->text(), ui->mmo1->toPlainText().split(QLatin1Char('\n')));
    updateButtons();
    if (!refusal.isEmpty())
        Prompt::show(refusal);
}

void TSMSForm::btn1Click()
{
    const QString refusal = m_driver->ReadStoredSMS();
    if (!refusal.isEmpty())
        Prompt::show(refusal);
}

void TSMSForm::opened(bool ok, const QString& error)
{
    updateButtons();
    if (!ok)
        Prompt::current().error(error);
}

void TSMSForm::updateButtons()
{
    // no second prepare, send or port change while the port opens or a send runs
    const bool free = !m_driver->isOpening() && !m_sender->isSending();
    ui->Button1->setEnabled(free);
    ui->Button2->setEnabled(free);
    ui->btn1->setEnabled(free);
    ui->ComboBox1->setEnabled(free);
}

void TSMSForm::received(const QString& smsc, const QString& phone, const QString& info, const QDateTime& time)
{
    SoundPlayer::play(kReceiveSound);
    // one line per message: line breaks inside the text become blanks
    QString text = info;
    // CR LF is replaced first, so the pair becomes one blank and not two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString sep = QStringLiteral("  ");
    // Two blanks separate the fields, and Memo4Click() finds the phone number between the first
    // two separators. Changing the order or the separator here means changing it there too.
    ui->Memo4->appendPlainText(smsc + sep + phone + sep + text + sep + DateUtil::toDb(time));
}

void TSMSForm::Memo4Click()
{
    // Takes the line under the cursor. In "+861  13900  hi  ..." the separators are at 4 and 11,
    // so mid(6, 5) gives 13900. An empty first field works as well, because the first separator is
    // then at 0.
    const QString line = ui->Memo4->textCursor().block().text();
    const int first = int(line.indexOf(QLatin1String("  ")));
    if (first < 0)
        return;
    const int second = int(line.indexOf(QLatin1String("  "), first + 2));
    if (second < 0)
        return;
    ui->Edit4->setText(line.mid(first + 2, second - first - 2).trimmed());
}

// Accepts an empty number or one of 10 to 13 characters; any other length is prompted, cleared and
// given the focus again.
bool TSMSForm::Edit4Exit()
{
    const QString number = ui->Edit4->text().trimmed();
    if (number.isEmpty() || (number.size() >= 10 && number.size() <= 13))
        return true;
    Prompt::show(QStringLiteral("请检查手机号码长度!"));
    ui->Edit4->clear();
    ui->Edit4->setFocus();
    return false;
}

bool TSMSForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->Memo4->viewport() && event->type() == QEvent::MouseButtonRelease) {
        guarded([&] { Memo4Click(); });
    } else if (watched == ui->Edit4 && event->type() == QEvent::FocusOut) {
        // leaving the edit for another control of this window, not switching windows
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A context menu counts as a popup and doesn't trigger the check. The visibility test
        // keeps the prompt from appearing when the edit loses focus because the window is being
        // hidden.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && isVisible())
            guarded([&] { Edit4Exit(); });
    }
    // The filter only listens; the event goes on to the base class, so the edits keep their normal
    // behaviour.
    return QDialog::eventFilter(watched, event);
}
