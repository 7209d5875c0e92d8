#pragma once
#include <functional>

// Long file work (copies, checks) runs on a worker thread so that the window keeps painting.
// The calling thread waits: wait(done) runs there until done() is true (a modal progress
// dialog's loop in the program; nothing in tests, which simply block). Whatever the job throws
// is thrown again on the calling thread. The job must not touch objects of the calling thread
// (the data module's connection included).
namespace WorkerThread {
using Done = std::function<bool()>;
using Wait = std::function<void(const Done& done)>;

void run(const std::function<void()>& job, const Wait& wait = {});
}
