/*
 * Runs the driver's clock on Qt timers, dividing each interval by one speed factor.
 */
#include "SmsClock.h"

#include <QTimer>

EventLoopClock::EventLoopClock(QObject* parent, double speed)
    : SmsClock(parent), m_timer(new QTimer(this)), m_speed(speed > 0 ? speed : 1.0)
{
    // A speed of 10 gives a tick every 100 ms.
    m_timer->setInterval(int(1000 / m_speed));
    connect(m_timer, &QTimer::timeout, this, &SmsClock::tick);
}

void EventLoopClock::startTicks()
{
    // QTimer::start() on a running timer would begin its interval again.
    if (!m_timer->isActive())
        m_timer->start();
}

void EventLoopClock::stopTicks() { m_timer->stop(); }

bool EventLoopClock::ticking() const { return m_timer->isActive(); }

void EventLoopClock::after(int ms, std::function<void()> callback)
{
    QTimer::singleShot(int(ms / m_speed), this, std::move(callback));
}
