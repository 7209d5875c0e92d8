#pragma once
#include "DbErrorText.h"

#include <QSqlDatabase>
#include <functional>
#include <optional>
#include <QSqlError>
#include <QString>

struct sqlite3;

// Opening, creating and checking the shop's SQLite file. Opening never creates a file:
// a missing or foreign file is an error the user sees.
namespace Database {
// Opens an existing database of this program under the given connection name.
// Throws AppError with a Chinese message when the file is missing, not a database,
// or not this program's; a full disk is named first.
QSqlDatabase openExisting(const QString& path, const QString& connectionName);

// A file of an older schema version than the program's opens (the upgrade wizard, 升级数据库,
// must reach it), but nothing writes to it until it is upgraded. The older-file gate of a
// connection opened by openExisting is asked where the write gate is: the outermost Transaction
// asks olderFileRefusal before it begins (and throws it as an AppError); every statement that
// would change the file is refused when it is prepared (prepareStatement throws it as a DbError,
// and a statement that fails to prepare on such a file, meeting a table or column the upgrade
// brings, is refused in the same words); a commit that wrote to the file is turned back. The
// version is read at each ask while the file is older, so an upgrade made by the wizard (on a
// connection of its own) or by another desk frees the connection at once. Empty for a current
// file, a connection not opened by openExisting, and on a thread where OlderFileWrites lives.
QString olderFileRefusal(const QSqlDatabase& db);
// What a start on an older file says, and what each refused entry and write says.
QString olderFileText(int version);
// The writes an older file takes before its upgrade, on the calling thread while one lives: the
// upgrade's own, and the shop's name the start asks for before the upgrade can be reached (only
// when the shop has none).
class OlderFileWrites {
public:
    OlderFileWrites();
    ~OlderFileWrites();
    OlderFileWrites(const OlderFileWrites&) = delete;
    OlderFileWrites& operator=(const OlderFileWrites&) = delete;
};

// Checks a file on a separate connection (application id, schema version, integrity) without
// changing it. Returns an empty string when it is a usable database of this program, else why not.
QString checkFile(const QString& path);

// A consistent copy of the database at source into the new file target (VACUUM INTO), made on
// a read-only connection of the calling thread (a worker thread may call it). Returns an empty
// string, else why it failed.
QString copyInto(const QString& source, const QString& target);

// The start's write test of an opened database (a change that is rolled back). Returns an empty
// string, or the message that refuses the start and says what to do.
QString writeCheck(const QSqlDatabase& db, const QString& path);

// The start's check of the file's structure (quick_check: every page read once, stopping at the
// first problem) on a read-only connection of the calling thread, so that it can run beside the
// login. Returns an empty string when the file is whole, else the message that refuses the start.
QString damageCheck(const QString& path);

// A statement of the run's connection failed. A fault that stays (I/O error, damaged file, a file
// or journal that cannot be opened or written) is kept, and the first one of the run is told to
// the observer once: the program says so and asks for a restart instead of letting every later
// statement fail on its own.
void noteFailure(const QSqlError& error, const QString& file);
void noteFailure(DbFault fault, const QString& file);
// The fault of a failed statement of the connection: as dbFaultOf, but a failed read, write or
// open whose system reason is a full disk is called a full disk.
DbFault faultOf(const QSqlDatabase& db, const QSqlError& error);
// The text of the first lasting fault of the run; empty when none.
QString lastingFault();
// Forgets the lasting fault (the connection was opened again).
void clearLastingFault();
void setFaultObserver(std::function<void(const QString& text)> observer);

// Switches a file that has been found whole to write-ahead logging (kept in the file): readers
// (a backup, the whole-file check, another desk's lists) never hold up a writer, nor a writer
// them. A file that another program holds in the older mode stays as it is for now. Returns
// whether the file now logs ahead.
bool useWriteAheadLog(const QSqlDatabase& db);
// The same switch made on a read-write connection of the calling thread (the whole-file check's
// worker, once it has found the file whole), closed after. It waits for no lock: false when
// another connection holds the file at that moment (the program's own reading or writing), and the
// switch is left to the program's connection. The file's pages not yet on the disk (a file just
// copied: a restored backup) are flushed first, outside any lock, so that the switch's own sync
// holds up other connections for moments, not for the half second such a flush takes.
bool useWriteAheadLog(const QString& path);
// Whether the file logs ahead as the connection finds it: it reads the file's header first, since
// a connection learns of a switch made by another only when it next reads.
bool logsAhead(const QSqlDatabase& db);

// What must be known before a connection writes: after a start that did not follow a clean exit,
// the verdict of the whole-file check. The gate answers empty when writing may go on, else why
// not; asked with wait, it waits for a verdict still to come, else it answers from what is known.
// A connection opened by openExisting asks it before each write: the outermost Transaction
// before it begins, a statement that writes to the file when it is prepared (both may wait: no
// lock is held then; the statement waits outside the engine's call, see prepareStatement), and
// every commit (which never waits: the file is locked then; a refusal turns the commit into a
// rollback). A refused statement fails as on a damaged file. An empty
// gate removes it. Asked without wait, a gate answers nothing while its verdict is still to come.
using WriteGate = std::function<std::optional<QString>(bool wait)>;
void setWriteGate(const QString& connectionName, WriteGate gate);
// The gate's answer for the connection before a transaction begins; empty when it has none. A
// verdict still to come is waited for through waitShown (writeWaitText).
QString mayWrite(const QSqlDatabase& db);
// Prepares a statement of the connection through `prepare` (true when it was prepared). A write
// met before the verdict is not held inside the engine's call, where no event loop may run: it is
// turned back there, waits through mayWrite (in view, like a transaction) and is prepared again,
// then answered by the verdict. Every statement the program runs is prepared this way (Sql), so
// no write outside a transaction waits on the program's thread without the waiter either. No kind
// of write is let through before the verdict: a number drawn or a setting saved changes pages a
// damaged file may share with the documents. On a file of an older version a write, and any
// statement that cannot be prepared, throws the older-file refusal (DbError, olderFileText)
// at once, waiting for no verdict.
bool prepareStatement(const QSqlDatabase& db, const std::function<bool()>& prepare);

// How the run waits for the whole-file check where a user would see the wait (a posting, the
// end of the program): the program installs a waiter that says why it waits and keeps its
// windows answering while `wait` runs on a worker thread; it returns what `wait` returned.
// Without a waiter (tools, tests), and on a thread that is not the waiter's, `wait` runs on the
// calling thread. `wait` may run on any thread; it touches no connection.
using VerdictWaiter = std::function<QString(const QString& why, const std::function<QString()>& wait)>;
void setVerdictWaiter(VerdictWaiter waiter);
// Runs wait through the installed waiter. A wait asked while one is shown (work started by the
// event loop of the first) runs on the calling thread: one dialog at a time.
QString waitShown(const QString& why, const std::function<QString()>& wait);
// Why a write (a posting, a report's work table) waits and why the program's end waits, as the
// waiter shows them, in the same words. A write waits only after a crash; the end waits after a
// clean start too (afterCrash false), for the check that start began: the exit backup copies a
// checked file and the mark of a clean exit needs the verdict.
QString writeWaitText();
QString exitWaitText(bool afterCrash);

void close(const QString& connectionName);

// A read-only connection of the calling thread to a file, with the program's wait for a busy
// file, closed with the object: reads that run beside the program's own connection (an export on
// a worker thread, a report's reads side by side). Throws DbError when the file cannot be opened.
class Reader {
public:
    explicit Reader(const QString& path);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    QSqlDatabase db() const;
    // Fixes the state the reads that follow read, up to the reader's end: the file as it stands
    // now, whatever other connections commit meanwhile. A file that logs ahead (WAL) keeps no
    // writer out for it. Readers that begin while one connection holds the file's write lock all
    // read one state; the lock may go as soon as the last has begun. Throws DbError.
    void beginRead();

private:
    QString m_name;
};

// The file behind a connection ("file:...?mode=rw" or a plain path); empty for a database in
// memory, which no second connection can read.
QString fileOf(const QString& databaseName);
// The file a Reader reads as the connection sees it: empty while the connection holds changes
// not yet committed, which no other connection sees, or works in memory.
QString fileForReaders(const QSqlDatabase& db);

// The engine's own connection behind an open connection of the driver; nullptr when there is none.
sqlite3* handleOf(const QSqlDatabase& db);
}
