#include "EventLoopWait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

namespace EventLoopWait {
namespace {
// How often a wait looks whether its work has ended.
constexpr int PollMs = 2;
}

bool runsLoop()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

bool until(const Done& done, qint64 ms, QEventLoop::ProcessEventsFlags flags)
{
    QElapsedTimer waited;
    waited.start();
    const auto timeLeft = [&] { return ms < 0 || waited.elapsed() < ms; };
    if (!runsLoop()) {
        while (!done() && timeLeft())
            QThread::msleep(PollMs);
        return done();
    }
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(PollMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || !timeLeft())
            loop.quit();
    });
    poll.start();
    while (!done() && timeLeft()) {
        // Once the program is told to end, a loop returns at once: the events are then handled
        // here, as the work behind the wait still has to end.
        if (loop.exec(flags) < 0) {
            QCoreApplication::processEvents(flags);
            QThread::msleep(PollMs);
        }
    }
    return done();
}
}
