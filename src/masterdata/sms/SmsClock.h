#pragma once
#include <QObject>
#include <functional>

class QTimer;

// The modem driver's sense of time: its one-second command timer and the short waits of
// opening the port. The program uses the event loop's timers; tests advance time by hand.
class SmsClock : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The command timer: tick() once a second while it runs. Starting a running timer
    // leaves it as it is.
    virtual void startTicks() = 0;
    virtual void stopTicks() = 0;
    virtual bool ticking() const = 0;
    // Calls back once after ms milliseconds, from the event loop.
    virtual void after(int ms, std::function<void()> callback) = 0;

signals:
    void tick();
};

class EventLoopClock : public SmsClock {
    Q_OBJECT
public:
    // speed > 1 runs every interval that many times faster (tests through a real port).
    explicit EventLoopClock(QObject* parent = nullptr, double speed = 1.0);

    void startTicks() override;
    void stopTicks() override;
    bool ticking() const override;
    void after(int ms, std::function<void()> callback) override;

private:
    QTimer* m_timer;
    double m_speed;
};
