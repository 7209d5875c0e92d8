/*
 * Runs a job on its own thread while the caller waits, then hands the job's exception back to the
 * caller.
 */
#include "WorkerThread.h"

#include <atomic>
#include <exception>
#include <thread>

namespace WorkerThread {
void run(const std::function<void()>& job, const Wait& wait)
{
    std::atomic<bool> finished{false};
    std::exception_ptr error;
    std::thread worker([&] {
        try {
            job();
        } catch (...) {
            // An exception leaving the thread function would end the program.
            error = std::current_exception();
        }
        finished.store(true, std::memory_order_release);
    });
    if (wait)
        wait([&] { return finished.load(std::memory_order_acquire); });
    // Joining also makes the worker's write to error visible here.
    worker.join();
    if (error)
        std::rethrow_exception(error);
}
}
