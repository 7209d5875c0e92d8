#pragma once
#include <QMutex>
#include <QString>
#include <atomic>

// What a long job on a worker thread (a printout's layout, an export) tells the window that
// waits for it, and the window's "取消". Written by the worker, read by the window's thread.
class JobProgress {
public:
    // Work done and the whole (rows, pages; total 0 when not known).
    void set(qint64 done, qint64 total = -1)
    {
        m_done.store(done, std::memory_order_relaxed);
        if (total >= 0)
            m_total.store(total, std::memory_order_relaxed);
    }
    qint64 done() const { return m_done.load(std::memory_order_relaxed); }
    qint64 total() const { return m_total.load(std::memory_order_relaxed); }

    // The line shown above the bar ("已排版 12 页").
    void setText(const QString& text)
    {
        QMutexLocker lock(&m_mutex);
        m_text = text;
    }
    QString text() const
    {
        QMutexLocker lock(&m_mutex);
        return m_text;
    }

    void cancel() { m_cancelled.store(true, std::memory_order_release); }
    bool cancelled() const { return m_cancelled.load(std::memory_order_acquire); }

private:
    std::atomic<qint64> m_done{0};
    std::atomic<qint64> m_total{0};
    std::atomic<bool> m_cancelled{false};
    mutable QMutex m_mutex;
    QString m_text;
};
