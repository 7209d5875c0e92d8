#pragma once
#include <QElapsedTimer>
#include <QFileInfo>
#include <QList>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

// How every benchmark figure is timed: the median of repeated runs, in milliseconds.
namespace BenchTiming {
// The median; -1 (not measured) for no times.
inline double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? -1 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

inline double msOf(const std::function<void()>& f)
{
    QElapsedTimer c;
    c.start();
    f();
    return c.nsecsElapsed() / 1e6;
}

// Milliseconds of each of `runs` calls of f, as a median.
inline double timed(int runs, const std::function<void()>& f)
{
    QList<double> t;
    for (int i = 0; i < runs; ++i)
        t << msOf(f);
    return median(t);
}

// The postings' ratios: at least this many runs, whatever --runs says. A posting takes a few
// milliseconds, most of them its commit and the pages it reads: on a shared machine one slow
// commit moves a median of few runs.
constexpr int PostingRuns = 21;

// A figure and its bare SQL run by turns (program, bare, program, ...), so that a noisy moment of
// the shared machine falls on both sides alike; the medians of each.
struct Pair {
    double ms = -1, bare = -1;
};
inline Pair alternated(int runs, const std::function<void(int run)>& program, const std::function<void(int run)>& bare)
{
    QList<double> a, b;
    for (int i = 0; i < runs; ++i) {
        a << msOf([&] { program(i); });
        b << msOf([&] { bare(i); });
    }
    return {median(a), median(b)};
}

// Drops a file's pages from the system's page cache, as after a reboot (no root needed for a
// file of one's own). Whether it worked; a missing file has none to drop.
inline bool evictFile(const QString& path)
{
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY);
    if (fd < 0)
        return errno == ENOENT;
    // pages not yet written stay in the cache: write them first
    const bool ok = ::fdatasync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    ::close(fd);
    return ok;
}

// The database file and the log and index beside it (a file that logs ahead is read through
// them): none of them left in the cache. Whether it worked for each.
inline bool evict(const QString& databaseFile)
{
    bool ok = QFileInfo::exists(databaseFile);
    for (const char* suffix : {"", "-wal", "-shm"})
        ok = evictFile(databaseFile + QString::fromLatin1(suffix)) && ok;
    return ok;
}
}
