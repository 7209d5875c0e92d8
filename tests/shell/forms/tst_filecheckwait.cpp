// A posting or the end of the program that comes before the whole-file check's verdict (a start
// after a crash) waits behind a window that says why, while the event loop keeps running; the
// write then goes on once, or is refused when the check found the file damaged.
#include "core/AppError.h"
#include "core/Database.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "core/Transaction.h"
#include "framework/FileCheckWait.h"
#include "shell/forms/mainjc_frm.h"
#include "FormRegistration.h"
#include "tst_shell_fixture.h"

#include "core/Prompt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

#include <chrono>
#include <future>
#include <optional>

namespace {
// The start's check, planted: it answers when released (or after ten seconds).
class SlowCheck {
public:
    SlowCheck()
    {
        std::shared_future<QString> verdict = m_verdict.get_future().share();
        // a wait that never shows the window gets no release from the test: it ends on its own
        Tdm::setFileCheck([verdict](const QString&) {
            if (verdict.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
                return QStringLiteral("the planted check was never released");
            return verdict.get();
        });
    }
    ~SlowCheck()
    {
        release();
        Tdm::setFileCheck({});
    }
    void release(const QString& verdict = {})
    {
        if (m_released)
            return;
        m_released = true;
        m_verdict.set_value(verdict);
    }
    bool released() const { return m_released; }

private:
    std::promise<QString> m_verdict;
    bool m_released = false;
};

FileCheckWaitDialog* shownWaitDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<FileCheckWaitDialog*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

// Watches the event loop while the code under test waits: counts its ticks (those before the
// window too: the wait's first moments must answer), the longest time between two, notes the wait
// window and what `probe` finds while it is shown, and releases the check once the window has
// been up for a few ticks.
struct Watch {
    SlowCheck& check;
    QString verdict;
    std::function<void()> probe;
    int ticks = 0;
    int ticksBeforeWindow = 0;
    int ticksWithWindow = 0;
    qint64 longestStillMs = 0;
    QString shownText;
    QTimer timer;
    QElapsedTimer sinceTick;

    Watch(SlowCheck& c, QString v, std::function<void()> p = {}) : check(c), verdict(std::move(v)), probe(std::move(p))
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (ticks++ > 0)
                longestStillMs = std::max(longestStillMs, sinceTick.elapsed());
            sinceTick.start();
            FileCheckWaitDialog* d = shownWaitDialog();
            if (!d && ticksWithWindow == 0)
                ++ticksBeforeWindow;
            if (d) {
                shownText = d->textLabel->text();
                if (++ticksWithWindow == 5) {
                    if (probe)
                        probe();
                    check.release(verdict);
                }
            }
            if (ticks > 1000)   // ten seconds without the window: let the test end and fail
                check.release(verdict);
        });
        timer.start();
    }
};

// The wait was seen and the event loop answered throughout: from its first moments (no tick
// can come but from the waiter's loop) and never standing still for long.
void verifyAnsweredInView(const Watch& watch, const QString& why)
{
    QVERIFY2(watch.ticksWithWindow >= 5, "the wait window kept the event loop running");
    QCOMPARE(watch.shownText, why);
    QVERIFY2(watch.ticksBeforeWindow >= 1, "the wait's first moments answered events");
    QVERIFY2(watch.longestStillMs < 200, qPrintable(QStringLiteral("stood still %1 ms").arg(watch.longestStillMs)));
    QVERIFY(!shownWaitDialog());
}

int marks() { return dm().scalar(QStringLiteral("SELECT count(*) FROM tceshi WHERE t = 'wait-test'")).toInt(); }
int numbersDrawn() { return dm().scalar(QStringLiteral("SELECT count(*) FROM tceshi")).toInt(); }
const QString damaged = QStringLiteral("数据库文件 txl.db 已损坏，程序不能启动。");
}

class FileCheckWaitTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerAllForms(); }
    void init() { FileCheckWait::install(); }
    void cleanup() { Database::setVerdictWaiter({}); }
    void postingWaitsInViewThenWritesOnce_data();
    void postingWaitsInViewThenWritesOnce();
    void formOpenedWaitsInViewThenDrawsItsNumber_data();
    void formOpenedWaitsInViewThenDrawsItsNumber();
    void closingWaitsInViewThenAsksOnce_data();
    void closingWaitsInViewThenAsksOnce();
};

void FileCheckWaitTest::postingWaitsInViewThenWritesOnce_data()
{
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<bool>("inTransaction");
    QTest::newRow("file whole: written once") << QString() << true;
    QTest::newRow("file damaged: refused, nothing written") << damaged << true;
    // a statement of its own (a number drawn, a setting saved) waits as a posting does
    QTest::newRow("statement alone, file whole: written once") << QString() << false;
    QTest::newRow("statement alone, file damaged: refused, nothing written") << damaged << false;
}

void FileCheckWaitTest::postingWaitsInViewThenWritesOnce()
{
    QFETCH(QString, verdict);
    QFETCH(bool, inTransaction);
    ShellEnv env;
    SlowCheck check;
    QCOMPARE(env.restart(), Tdm::StartResult::Ok);   // after a crash: no mark of a clean exit
    QVERIFY(!env.data().fileCheckDone());
    int whileWaiting = -1;
    Watch watch(check, verdict, [&] { whileWaiting = marks(); });
    QString refused;
    try {
        std::optional<Transaction> t;
        if (inTransaction)
            t.emplace(env.data().db());
        env.data().ExecTempSQL(QStringLiteral("INSERT INTO tceshi (t) VALUES ('wait-test')"));
        if (t)
            t->commit();
    } catch (const AppError& e) {
        refused = e.message();
    }
    verifyAnsweredInView(watch, Database::writeWaitText());
    QCOMPARE(whileWaiting, 0);   // nothing written before the verdict
    if (inTransaction)
        QCOMPARE(refused, verdict);
    else   // turned back by the engine as on a damaged file met during the run
        QVERIFY2(verdict.isEmpty() ? refused.isEmpty() : refused.contains(QStringLiteral("已损坏")), qPrintable(refused));
    QCOMPARE(marks(), verdict.isEmpty() ? 1 : 0);
    Database::clearLastingFault();
}

// Opening an entry form draws its number, a write of its own: it waits behind the window too,
// then the form opens with its number (or, on a damaged file, without one drawn).
void FileCheckWaitTest::formOpenedWaitsInViewThenDrawsItsNumber_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("verdict");
    QTest::newRow("销售单, file whole") << QStringLiteral("xs_xs_frm") << QString();
    QTest::newRow("入库单, file whole") << QStringLiteral("jinhuo_xs_frm") << QString();
    QTest::newRow("销售单, file damaged") << QStringLiteral("xs_xs_frm") << damaged;
}

void FileCheckWaitTest::formOpenedWaitsInViewThenDrawsItsNumber()
{
    QFETCH(QString, form);
    QFETCH(QString, verdict);
    ShellEnv env;
    ScriptedPrompt prompt;
    SlowCheck check;
    QCOMPARE(env.restart(), Tdm::StartResult::Ok);
    dm().CurrentUserId = 2;
    QVERIFY(!env.data().fileCheckDone());
    const int before = numbersDrawn();
    int whileWaiting = -1;
    Watch watch(check, verdict, [&] { whileWaiting = numbersDrawn(); });
    QString number;
    ModalRunner::setScript([&](QWidget* w) {
        w->show();   // its show draws the number
        if (auto* edit = w->findChild<QLineEdit*>(QStringLiteral("bianhao")))
            number = edit->text();
        return int(QDialog::Rejected);
    });
    FormCatalog::open(form);
    verifyAnsweredInView(watch, Database::writeWaitText());
    QCOMPARE(whileWaiting, before);
    QCOMPARE(numbersDrawn(), before + (verdict.isEmpty() ? 1 : 0));
    QCOMPARE(number.isEmpty(), !verdict.isEmpty());
    if (!verdict.isEmpty())   // the form's own guard tells the refusal
        QVERIFY(!prompt.calls.isEmpty() && prompt.calls.last().text.contains(QStringLiteral("已损坏")));
    Database::clearLastingFault();
}

// The end of the program waits for the verdict behind the window as a write does, and says why
// in the same words: after a crash the file is checked before the end; after a clean start the
// check that start began must end first.
void FileCheckWaitTest::closingWaitsInViewThenAsksOnce_data()
{
    QTest::addColumn<bool>("afterCrash");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("why");
    const QString afterCrash = QStringLiteral("程序上次没有正常退出，退出之前要先检查数据库文件是否完好。");
    QTest::newRow("after a crash, file whole: the exit backup is asked, the window closes")
        << true << QString() << true << afterCrash;
    QTest::newRow("after a crash, file damaged: no backup, the run ends on the check's advice")
        << true << damaged << false << afterCrash;
    QTest::newRow("after a clean exit, file whole: the check the start began ends first")
        << false << QString() << true << QStringLiteral("启动时开始的数据库文件检查还没有结束，退出之前要先确认数据库文件完好。");
}

void FileCheckWaitTest::closingWaitsInViewThenAsksOnce()
{
    QFETCH(bool, afterCrash);
    QFETCH(QString, verdict);
    QFETCH(bool, closes);
    QFETCH(QString, why);
    ShellEnv env;
    if (!afterCrash)
        env.data().closeAtCleanExit();
    SlowCheck check;
    QCOMPARE(env.restart(), Tdm::StartResult::Ok);
    QCOMPARE(env.data().startsTrusted(), !afterCrash);
    dm().CurrentUserId = 2;
    int asked = 0;
    bool askedBeforeVerdict = false;
    std::vector<FormCatalog::Override> overrides;
    overrides.push_back(FormCatalog::Override::action(QStringLiteral("exit_backup"), [&](const FormCatalog::ActionContext&) {
        ++asked;
        askedBeforeVerdict = !check.released();
        return true;
    }));
    TMainjc_frm w;
    w.show();
    Watch watch(check, verdict);
    QCOMPARE(w.close(), closes);
    // why first, then the words of the wait before a write
    const QString goesOn = QStringLiteral("\n\n正在检查数据库文件，请稍候…检查完成后会自动继续");
    verifyAnsweredInView(watch, why + goesOn + QStringLiteral("退出。"));
    QCOMPARE(Database::writeWaitText(),
             QStringLiteral("程序上次没有正常退出，写入数据之前要先检查数据库文件是否完好。") + goesOn + QStringLiteral("。"));
    QCOMPARE(asked, closes ? 1 : 0);
    QVERIFY(!askedBeforeVerdict);
    Database::clearLastingFault();
}

QTEST_MAIN(FileCheckWaitTest)
#include "tst_filecheckwait.moc"
