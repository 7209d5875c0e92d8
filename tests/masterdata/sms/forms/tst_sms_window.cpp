// The SMS window driven as the staff use it, on a fake modem link and clock.
#include "core/Prompt.h"
#include "masterdata/sms/FakeModem.h"
#include "masterdata/sms/SmsModemDriver.h"
#include "masterdata/sms/SmsPdu.h"
#include "masterdata/sms/SmsSender.h"
#include "masterdata/sms/forms/SMSForm.h"
#include "platform/IniFile.h"
#include "platform/SoundPlayer.h"
#include "support/TestEnv.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QtTest>

namespace {
// 100 bytes with its line end: 40 Chinese characters and 18 letters.
const QString kHundred = QString(40, QChar(0x4E2D)) + QString(18, QLatin1Char('x'));

// One window on a simulated modem.
struct Window {
    // The link and clock are created here and handed to the driver, while these pointers stay
    // behind so that the test can feed bytes and move time.
    FakeLink* link = new FakeLink;
    FakeClock* clock = new FakeClock;
    // Placed before the form so that it is destroyed after it: the link keeps a pointer to this
    // modem for as long as the window may write.
    SimModem modem;
    TSMSForm form{nullptr, new TSMSPDUproc(link, clock)};

    Window() { link->modem = &modem; }
    template <class T>
    T* w(const char* name) { return form.findChild<T*>(QLatin1String(name)); }
    QPlainTextEdit* memo(const char* name) { return w<QPlainTextEdit>(name); }
    QLineEdit* edit4() { return w<QLineEdit>("Edit4"); }
    QString status() { return w<QLabel>("RzStatusPane2")->text(); }
    // "准备　短信猫": the port opens and the modem is initialised.
    void prepare()
    {
        w<QPushButton>("Button1")->click();
        // The click only starts the preparation. The port is opened after a delay on the fake
        // clock, which 1100 ms covers; without this step pump() would find no answers.
        clock->advance(1100);
        link->pump();
        QVERIFY(form.driver()->isReady());
        QCOMPARE(form.driver()->state(), 0);
        // Forgets the initialisation commands, so that index 0 of the transcript is the first
        // command of a send.
        link->clearWrites();
    }
    // Builds the expected PDUs number by number, with the parts of the text in order inside each
    // number. Two numbers and two parts give number 1 part 1, number 1 part 2, number 2 part 1,
    // number 2 part 2.
    QStringList pdus(const QStringList& numbers, const QString& text) const
    {
        QStringList out;
        for (const QString& n : numbers)
            for (const QString& part : SmsSender::splitParts(SmsSender::messageText(text)))
                out << SmsPdu::BuildSubmit({}, n, part, SmsPdu::tdUCS2).pdu;
        return out;
    }
};
}

// A test fills the window, calls prepare(), clicks a button and then plays the modem's side
// through pump() or feed(). The driver reacts only to received bytes and to the fake clock, so
// each stage can be checked before the next one is released, and no timeout takes real time.
class TstSmsWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    QStringList sounds;

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>(false, true);
        sounds.clear();
        // Records the paths in playing order instead of making a sound. One is expected for each
        // part sent and one for a received message.
        SoundPlayer::setOverride([this](const QString& path) { sounds << path; });
    }
    void cleanup()
    {
        SoundPlayer::setOverride({});
        env.reset();
    }
    void longMessageInPartsAfterEachOk();
    void groupWithABlankNumber();
    void portStoredAsItsPosition();
    void receivedLineAndClickToReply();
    void numberEditRules();
    void refusals();
};

void TstSmsWindow::longMessageInPartsAfterEachOk()
{
    ScriptedPrompt prompt;
    Window win;
    win.form.SetPhoneNumber("13900000000");
    win.form.show();
    win.memo("Memo5")->setPlainText(kHundred);
    win.prepare();
    // 40 Chinese characters take 80 bytes, 18 letters 18 and the line end 2, together 100. The
    // first part holds 35 characters (70 bytes) and the second the remaining 30 bytes.
    const QStringList parts = SmsSender::splitParts(SmsSender::messageText(kHundred));
    QCOMPARE(parts.size(), 2);

    win.link->modem = nullptr;   // the first "OK" comes by hand
    win.w<QPushButton>("Button2")->click();
    QCOMPARE(win.memo("Memo1")->toPlainText(), parts.at(0));
    QCOMPARE(sounds, QStringList{"Sound/捌.wav"});
    QVERIFY(!win.w<QPushButton>("Button2")->isEnabled());   // no second send while this one runs
    QVERIFY(!win.w<QComboBox>("ComboBox1")->isEnabled());
    // The prompt lets the driver send the PDU, the second write after the command. The display
    // must stay on part one, because only the "OK" finishes it.
    win.link->feed("\r\n> ");
    QCOMPARE(win.link->writes.size(), 2);
    QCOMPARE(win.memo("Memo1")->toPlainText(), parts.at(0));
    win.link->feed("\r\n+CMGS: 1\r\n\r\nOK\r\n");
    // 30 bytes: 5 characters, 18 letters, line end
    QCOMPARE(win.memo("Memo1")->toPlainText(), QString(parts.at(1)).replace("\r\n", "\n"));
    QCOMPARE(sounds.size(), 2);
    // The command for part two was written while no modem was attached, so nothing is queued for
    // it and its prompt is also fed by hand. The PDU that follows is answered by the modem.
    win.link->modem = &win.modem;
    win.link->feed("\r\n> ");
    win.link->pump();
    QCOMPARE(win.link->transcript().at(1), win.pdus({"13900000000"}, kHundred).at(0) + "^Z");
    // The modem saw only the second PDU; the first went out while it was detached and is checked
    // in the transcript instead.
    QCOMPARE(win.modem.sentPdus, QStringList{win.pdus({"13900000000"}, kHundred).at(1)});
    QCOMPARE(win.status(), QStringLiteral("短信发送完成"));
    QVERIFY(win.w<QPushButton>("Button2")->isEnabled());
    QVERIFY(prompt.calls.isEmpty());
}

void TstSmsWindow::groupWithABlankNumber()
{
    ScriptedPrompt prompt;
    Window win;
    win.form.SetGroupSend(true);
    // The blank number stays visible as an empty line in mmo1 but is skipped when sending, so the
    // expected PDUs cover two numbers.
    win.form.GroupNumbers = {"13900000001", "", "13900000002"};
    win.form.show();
    QCOMPARE(win.memo("mmo1")->toPlainText(), QStringLiteral("13900000001\n\n13900000002"));
    win.memo("Memo5")->setPlainText(kHundred);
    win.prepare();
    win.w<QPushButton>("Button2")->click();
    win.link->pump();
    QCOMPARE(win.modem.sentPdus, win.pdus({"13900000001", "13900000002"}, kHundred));
    // Two numbers with two parts each make four sounds.
    QCOMPARE(sounds.size(), 4);
    QCOMPARE(win.status(), QStringLiteral("短信发送完成"));
    // over: a stray "OK" sends nothing
    const int writes = int(win.link->writes.size());
    win.link->feed("\r\nOK\r\n");
    QCOMPARE(win.link->writes.size(), writes);

    // a modem error ends the group send and says so
    win.modem.sentPdus.clear();
    // Entries in failing are compared with the text without its terminator, so a whole PDU can be
    // refused. Part one of the first number passes and part two gets "ERROR".
    win.modem.failing << win.pdus({"13900000001"}, kHundred).at(1);
    win.w<QPushButton>("Button2")->click();
    win.link->pump();
    QCOMPARE(win.modem.sentPdus.size(), 1);
    // The first number was only half sent and the last one not begun, so two are reported; the
    // blank line is not counted. The PDU was refused here, hence AT+CMGS_2, whereas a missing
    // prompt in refusals() gives AT+CMGS_1.
    QCOMPARE(win.status(), QStringLiteral("短信发送中断：AT+CMGS_2发送错误（2 个号码未发送完）"));
    QVERIFY(prompt.calls.isEmpty());
}

void TstSmsWindow::portStoredAsItsPosition()
{
    ScriptedPrompt prompt;
    {
        Window win;
        win.form.show();
        auto* combo = win.w<QComboBox>("ComboBox1");
        QCOMPARE(combo->count(), 99);
        QCOMPARE(combo->currentText(), QStringLiteral("COM1"));
        // Setting the index in code does not emit activated(), which Qt keeps for a choice by the
        // user, so the signal is sent separately.
        combo->setCurrentIndex(2);
        emit combo->activated(2);   // the user chooses COM3: opened at once
        QCOMPARE(win.form.driver()->CommName(), QStringLiteral("COM3"));
        win.clock->advance(1100);
        QVERIFY(win.link->opened);
        // The answer to "ate" is queued but never pumped, so the driver cannot go on to its next
        // command.
        QCOMPARE(win.link->transcript(), QStringList{"ate"});
        // The stored value is the position in the list, counted from 0, so COM3 is kept as 2. The
        // default of -1 would reveal a missing entry.
        QCOMPARE(IniFile(env->path("dxSet.ini")).readInteger("COM", "PORT", -1), 2);
    }
    Window next;
    next.form.show();
    QCOMPARE(next.w<QComboBox>("ComboBox1")->currentText(), QStringLiteral("COM3"));
    // Far longer than the 1100 ms after which a requested opening has happened, so a delayed one
    // would show up.
    next.clock->advance(5000);
    QVERIFY(!next.link->opened);   // restoring the stored port opens nothing
    QVERIFY(next.link->writes.isEmpty());

    // a port that cannot be opened says so, and sending says the modem is not ready
    next.link->openable = false;
    // The number and the text are filled in so that neither of the checks for empty input answers
    // first.
    next.edit4()->setText("13900000000");
    next.memo("Memo5")->setPlainText("hi");
    next.w<QPushButton>("Button1")->click();
    // Sending is locked while the opening is pending and released again after it fails.
    QVERIFY(!next.w<QPushButton>("Button2")->isEnabled());
    next.clock->advance(1100);
    QCOMPARE(prompt.texts(), QStringList{QStringLiteral("串口：COM3 无法打开")});
    QVERIFY(next.w<QPushButton>("Button2")->isEnabled());
    next.w<QPushButton>("Button2")->click();
    QCOMPARE(prompt.lastText(), TSMSPDUproc::notReadyText());
    QVERIFY(sounds.isEmpty());
}

void TstSmsWindow::receivedLineAndClickToReply()
{
    ScriptedPrompt prompt;
    Window win;
    win.form.show();
    // two lines of text from 8613900000000 through 8613800210500, 2024-07-26 12:00:05
    win.modem.stored.insert(3, "0891683108200105F0040D91683109000000F0000842706221005023" "0A" "4F60597D000D000A0061");
    // The preparation needs some number. This one differs from both senders, so the later clicks
    // have to change it.
    win.edit4()->setText("13500000000");
    win.prepare();
    // The notice names only the storage index. The driver then reads message 3 and deletes it,
    // which is why the store is empty at the end.
    win.link->feed("\r\n+CMTI: \"SM\",3\r\n");
    win.link->pump();
    // The line break inside the text becomes a space, which keeps one message on one line of the
    // memo. The fields are separated by two spaces.
    QCOMPARE(win.memo("Memo4")->toPlainText(),
             QStringLiteral("8613800210500  8613900000000  你好 a  2024-07-26 12:00:05"));
    QCOMPARE(sounds, QStringList{"Sound/tc.wav"});
    QVERIFY(win.modem.stored.isEmpty());

    // A second line in the same layout but from another sender shows that the reply number comes
    // from the clicked line.
    win.memo("Memo4")->appendPlainText(QStringLiteral("8613800210500  8613700000000  再见  2024-07-26 12:01:00"));
    QPlainTextEdit* memo4 = win.memo("Memo4");
    const QRect second = memo4->cursorRect(QTextCursor(memo4->document()->findBlockByNumber(1)));
    // cursorRect() is in viewport coordinates, so the viewport gets the click, slightly right of
    // the line's start. The number taken is the second field, the sender, and not the field under
    // the mouse.
    QTest::mouseClick(memo4->viewport(), Qt::LeftButton, {}, second.center() + QPoint(20, 0));
    QCOMPARE(win.edit4()->text(), QStringLiteral("8613700000000"));
    const QRect first = memo4->cursorRect(QTextCursor(memo4->document()->firstBlock()));
    QTest::mouseClick(memo4->viewport(), Qt::LeftButton, {}, first.center() + QPoint(20, 0));
    QCOMPARE(win.edit4()->text(), QStringLiteral("8613900000000"));
    QVERIFY(prompt.calls.isEmpty());
}

void TstSmsWindow::numberEditRules()
{
    ScriptedPrompt prompt;
    Window win;
    win.form.show();
    // The length check runs when the edit loses focus, and focus moves properly only in an active
    // window.
    QApplication::setActiveWindow(&win.form);
    QVERIFY(QTest::qWaitForWindowActive(&win.form));
    QLineEdit* edit = win.edit4();
    QPlainTextEdit* other = win.memo("Memo5");

    edit->setFocus(Qt::TabFocusReason);
    // Typed characters are filtered one at a time: a, b, the dash and the space are dropped and 1,
    // 3, 9, 0, 0 remain.
    QTest::keyClicks(edit, "13a9b-0 0");
    QCOMPARE(edit->text(), QStringLiteral("13900"));
    edit->selectAll();
    // The whole old text is selected, so a refused paste must also leave the selection in place
    // instead of deleting it.
    edit->insert(QStringLiteral("abc"));   // pasted text that is not digits
    QCOMPARE(edit->text(), QStringLiteral("13900"));

    struct Case {
        QString number;
        bool refused;
    };
    // 9 and 14 digits are refused, while 10, 11 and 13 pass. An empty edit passes too, so the user
    // can leave it without typing a number.
    const QList<Case> cases{{"139000000", true},     {"13900000000", false}, {"8613900000000", false},
                            {"86139000000001", true}, {"", false},            {"1390000000", false}};
    for (const Case& c : cases) {
        prompt.clear();
        edit->setFocus(Qt::TabFocusReason);
        edit->setText(c.number);
        other->setFocus(Qt::TabFocusReason);
        QCOMPARE(prompt.saw(QStringLiteral("请检查手机号码长度!")), c.refused);
        // A refused number is wiped and the focus returns to the edit, ready for new input.
        QCOMPARE(edit->text(), c.refused ? QString() : c.number);
        if (c.refused)
            QVERIFY(edit->hasFocus());
    }
}

void TstSmsWindow::refusals()
{
    ScriptedPrompt prompt;
    Window win;
    win.form.show();
    win.w<QPushButton>("Button1")->click();
    QCOMPARE(prompt.lastText(), QStringLiteral("用于发送的手机不能为空!"));
    QVERIFY(win.w<QPushButton>("Button1")->isEnabled());
    // Moves past the opening delay to show that the refused click scheduled nothing.
    win.clock->advance(2000);
    QVERIFY(!win.link->opened);

    // Lines with only blanks count as no number at all.
    win.memo("mmo1")->setPlainText("\n  \n");
    win.w<QPushButton>("Button1")->click();
    QCOMPARE(prompt.lastText(), QStringLiteral("用于发送的手机不能为空!"));

    win.edit4()->setText("13900000000");
    win.prepare();
    win.w<QPushButton>("Button2")->click();
    QCOMPARE(prompt.lastText(), QStringLiteral("发送内容不能为空!"));
    win.edit4()->clear();
    win.memo("Memo5")->setPlainText("hi");
    win.w<QPushButton>("Button2")->click();
    QCOMPARE(prompt.lastText(), QStringLiteral("用于发送的手机不能为空!"));
    // prepare() cleared the list, so it being empty shows that both refused sends stopped before
    // the first command.
    QVERIFY(win.link->writes.isEmpty());
    QVERIFY(sounds.isEmpty());

    // the modem falls silent: its timeout notice and then the end of the send are shown
    win.link->modem = nullptr;
    win.edit4()->setText("13900000000");
    win.w<QPushButton>("Button2")->click();
    // The first 51 seconds bring only the timeout notice and the send is still pending; the second
    // 51 end it and unlock the button.
    win.clock->seconds(51);
    QCOMPARE(win.status(), QStringLiteral("通讯超时"));
    win.clock->seconds(51);
    QCOMPARE(win.status(), QStringLiteral("短信发送中断：AT+CMGS_1发送错误（通讯超时）"));
    QVERIFY(win.w<QPushButton>("Button2")->isEnabled());
}

QTEST_MAIN(TstSmsWindow)
#include "tst_sms_window.moc"
