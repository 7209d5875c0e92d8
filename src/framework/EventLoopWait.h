#pragma once
#include <QEventLoop>
#include <functional>

// Waiting on the window's thread without standing still: while work runs on a worker thread the
// event loop keeps running, so the windows paint and their timers tick.
namespace EventLoopWait {
using Done = std::function<bool()>;

// True on the main thread of a program with windows (a QApplication): only there does a wait
// run the event loop. A tool, a test without widgets or a worker thread simply waits.
bool runsLoop();

// Waits until done() or until ms have passed (no limit when negative), running the event loop
// with flags where runsLoop(), sleeping elsewhere. Returns done().
bool until(const Done& done, qint64 ms, QEventLoop::ProcessEventsFlags flags);

// The first moments of a wait, before any window would show: paints and timers go on, but user
// input is held back until after them, so nothing clicked meanwhile starts a second action.
inline bool firstMoments(const Done& done, qint64 ms) { return until(done, ms, QEventLoop::ExcludeUserInputEvents); }
}
