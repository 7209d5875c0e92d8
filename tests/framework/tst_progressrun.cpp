// Long work on a worker thread leaves the window answering from its first moment: paints and
// timers go on while the progress dialog is not yet up, and a click made meanwhile starts
// nothing while the work runs.
#include "framework/ModalRunner.h"
#include "framework/ProgressRun.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>
#include <qpa/qwindowsysteminterface.h>

#include <atomic>

namespace {
// Ticks on the window's thread while the code under test waits: how many, and the longest time
// between two (the event loop standing still).
struct TickWatch {
    int ticks = 0;
    qint64 longestStillMs = 0;
    QTimer timer;
    QElapsedTimer sinceTick;
    std::function<void(int tick)> onTick;

    TickWatch()
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            longestStillMs = std::max(longestStillMs, sinceTick.restart());
            if (onTick)
                onTick(++ticks);
        });
        sinceTick.start();
        timer.start();
    }
};

// A click as the window system hands it over: queued, taken when the event loop takes input.
void queueClick(QWidget* button)
{
    QWindow* window = button->window()->windowHandle();
    const QPoint at = button->mapTo(button->window(), button->rect().center());
    const QPoint global = button->mapToGlobal(button->rect().center());
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
            window, at, global, type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::LeftButton,
            type);
}
}

class ProgressRunTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { ModalRunner::clearScript(); }
    void windowAnswersWhileTheWorkRuns_data();
    void windowAnswersWhileTheWorkRuns();
};

void ProgressRunTest::windowAnswersWhileTheWorkRuns_data()
{
    QTest::addColumn<int>("jobMs");
    QTest::addColumn<bool>("dialogShows");
    // ends before the dialog would show: the click is taken once the work is done
    QTest::newRow("short work, no dialog") << 150 << false;
    // the dialog comes, modal: the click on the window behind it is turned away
    QTest::newRow("long work, behind the dialog") << 600 << true;
}

void ProgressRunTest::windowAnswersWhileTheWorkRuns()
{
    QFETCH(int, jobMs);
    QFETCH(bool, dialogShows);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* button = new QPushButton(QStringLiteral("保存"), &window);
    layout->addWidget(button);
    window.resize(240, 120);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);

    std::atomic<bool> working{false};
    int clicks = 0;
    int clicksWhileWorking = 0;
    QObject::connect(button, &QPushButton::clicked, [&] {
        ++clicks;
        if (working)
            ++clicksWhileWorking;
    });
    ModalRunner::clearOpened();
    TickWatch watch;
    bool clickQueuedWhileWorking = false;
    watch.onTick = [&](int tick) {
        if (tick == 3) {   // well within the first moments
            clickQueuedWhileWorking = working;
            queueClick(button);
        }
    };
    QVERIFY(ProgressRun::run(QStringLiteral("打印"), [&](JobProgress&) {
        working = true;
        QThread::msleep(jobMs);
        working = false;
    }));
    watch.longestStillMs = std::max(watch.longestStillMs, watch.sinceTick.elapsed());
    QVERIFY2(clickQueuedWhileWorking, "the wait's first moments ran the window's timers");
    QVERIFY2(watch.longestStillMs < 50, qPrintable(QStringLiteral("stood still %1 ms").arg(watch.longestStillMs)));
    QCOMPARE(clicksWhileWorking, 0);
    QCOMPARE(ModalRunner::opened(), dialogShows ? QStringList{QStringLiteral("progress_dlg")} : QStringList());
    QCoreApplication::processEvents();
    QCOMPARE(clicks, dialogShows ? 0 : 1);   // held back, not lost; or refused by the modal dialog
}

QTEST_MAIN(ProgressRunTest)
#include "tst_progressrun.moc"
