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

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QtTest>

#include <chrono>
#include <future>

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

// Watches the event loop while the code under test waits: counts its ticks, notes the wait
// window and what `probe` finds while it is shown, and releases the check once the window has
// been up for a few ticks.
struct Watch {
    SlowCheck& check;
    QString verdict;
    std::function<void()> probe;
    int ticks = 0;
    int ticksWithWindow = 0;
    QString shownText;
    QTimer timer;

    Watch(SlowCheck& c, QString v, std::function<void()> p = {}) : check(c), verdict(std::move(v)), probe(std::move(p))
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            ++ticks;
            if (FileCheckWaitDialog* d = shownWaitDialog()) {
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

int marks() { return dm().scalar(QStringLiteral("SELECT count(*) FROM tceshi WHERE t = 'wait-test'")).toInt(); }
}

class FileCheckWaitTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerAllForms(); }
    void init() { FileCheckWait::install(); }
    void cleanup() { Database::setVerdictWaiter({}); }
    void postingWaitsInViewThenWritesOnce_data();
    void postingWaitsInViewThenWritesOnce();
    void closingWaitsInViewThenAsksOnce_data();
    void closingWaitsInViewThenAsksOnce();
};

void FileCheckWaitTest::postingWaitsInViewThenWritesOnce_data()
{
    QTest::addColumn<QString>("verdict");
    QTest::newRow("file whole: written once") << QString();
    QTest::newRow("file damaged: refused, nothing written") << QStringLiteral("数据库文件 txl.db 已损坏，程序不能启动。");
}

void FileCheckWaitTest::postingWaitsInViewThenWritesOnce()
{
    QFETCH(QString, verdict);
    ShellEnv env;
    SlowCheck check;
    QCOMPARE(env.restart(), Tdm::StartResult::Ok);   // after a crash: no mark of a clean exit
    QVERIFY(!env.data().fileCheckDone());
    int whileWaiting = -1;
    Watch watch(check, verdict, [&] { whileWaiting = marks(); });
    QString refused;
    try {
        Transaction t(env.data().db());
        env.data().ExecTempSQL(QStringLiteral("INSERT INTO tceshi (t) VALUES ('wait-test')"));
        t.commit();
    } catch (const AppError& e) {
        refused = e.message();
    }
    QVERIFY2(watch.ticksWithWindow >= 5, "the wait window kept the event loop running");
    QCOMPARE(watch.shownText, Database::writeWaitText());
    QCOMPARE(whileWaiting, 0);   // nothing written before the verdict
    QCOMPARE(refused, verdict);
    QCOMPARE(marks(), verdict.isEmpty() ? 1 : 0);
    QVERIFY(!shownWaitDialog());
}

void FileCheckWaitTest::closingWaitsInViewThenAsksOnce_data()
{
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<bool>("closes");
    QTest::newRow("file whole: the exit backup is asked, the window closes") << QString() << true;
    QTest::newRow("file damaged: no backup, the run ends on the check's advice")
        << QStringLiteral("数据库文件 txl.db 已损坏，程序不能启动。") << false;
}

void FileCheckWaitTest::closingWaitsInViewThenAsksOnce()
{
    QFETCH(QString, verdict);
    QFETCH(bool, closes);
    ShellEnv env;
    SlowCheck check;
    QCOMPARE(env.restart(), Tdm::StartResult::Ok);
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
    QVERIFY2(watch.ticksWithWindow >= 5, "the wait window kept the event loop running");
    QCOMPARE(watch.shownText, Database::exitWaitText());
    QCOMPARE(asked, closes ? 1 : 0);
    QVERIFY(!askedBeforeVerdict);
    QVERIFY(!shownWaitDialog());
}

QTEST_MAIN(FileCheckWaitTest)
#include "tst_filecheckwait.moc"
