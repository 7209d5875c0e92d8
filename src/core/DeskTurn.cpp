#include "DeskTurn.h"

#include "DbErrorText.h"

#include <QFile>
#include <QHash>
#include <QMutex>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace DeskTurn {
namespace {
// The lock file beside the database through which the desks of one file take turns to write,
// and by which a desk shows that it has the file open. Its bytes:
enum LockByte : off_t {
    Present = 0,   // shared by every desk while its connection is open
    Queue = 1,     // held by the next desk while it waits for the turn
    Turn = 2,      // held by the desk that writes
};

QString lockFileOf(const QString& path) { return path + QStringLiteral(".lock"); }

bool lockByte(int fd, LockByte byte, short type)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = byte;
    fl.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// Tries again every half millisecond until the deadline.
bool lockByteBy(int fd, LockByte byte, std::chrono::steady_clock::time_point deadline)
{
    while (!lockByte(fd, byte, F_WRLCK)) {
        if (errno != EAGAIN && errno != EACCES && errno != EINTR)
            return false;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
}

int openLockFile(const QString& path)
{
    return ::open(QFile::encodeName(lockFileOf(path)).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
}

struct DeskLocks {
    QMutex mutex;
    QHash<QString, int> fds;   // connection name -> its lock file
};
DeskLocks& deskLocks()
{
    static DeskLocks d;
    return d;
}

int lockFdOf(const QString& connectionName)
{
    DeskLocks& d = deskLocks();
    QMutexLocker lock(&d.mutex);
    return d.fds.value(connectionName, -1);
}
}

void drop(const QString& connectionName)
{
    DeskLocks& d = deskLocks();
    QMutexLocker lock(&d.mutex);
    if (d.fds.contains(connectionName))
        ::close(d.fds.take(connectionName));   // its locks go with it
}

void keep(const QString& connectionName, const QString& path)
{
    drop(connectionName);
    const int fd = openLockFile(path);
    if (fd < 0)
        return;   // a folder that cannot be written: the start's check says so
    lockByte(fd, Present, F_RDLCK);
    DeskLocks& d = deskLocks();
    QMutexLocker lock(&d.mutex);
    d.fds.insert(connectionName, fd);
}

bool take(const QSqlDatabase& db)
{
    const int fd = lockFdOf(db.connectionName());
    if (fd < 0)
        return true;
    // Two steps, so that a desk that has just written cannot take the turn again before a desk
    // that waits for it: the waiter holds the queue while it waits for the turn.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(BusyWaitMs);
    if (!lockByteBy(fd, Queue, deadline))
        return false;
    const bool turn = lockByteBy(fd, Turn, deadline);
    lockByte(fd, Queue, F_UNLCK);
    return turn;
}

void give(const QSqlDatabase& db)
{
    const int fd = lockFdOf(db.connectionName());
    if (fd >= 0)
        lockByte(fd, Turn, F_UNLCK);
}

bool openElsewhere(const QString& path)
{
    const int fd = ::open(QFile::encodeName(lockFileOf(path)).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool others = !lockByte(fd, Present, F_WRLCK);
    ::close(fd);
    return others;
}
}
