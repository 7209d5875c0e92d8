#pragma once
#include <QString>

class QSqlError;

// What went wrong with the database file, told from the engine's result code.
enum class DbFault {
    None,       // an error of the statement itself (constraint, syntax ...)
    Busy,       // another program holds the file (busy or locked) beyond the wait
    Full,       // the disk is full
    Io,         // the disk or device failed a read or write
    CantOpen,   // the file or the journal beside it cannot be opened
    ReadOnly,   // the file cannot be written
    Damaged,    // the file is damaged or not a database
};
DbFault dbFaultOf(const QSqlError& error);

// Faults that stay for the rest of the run: the connection cannot be trusted until a restart.
bool isLastingFault(DbFault fault);

// How long a statement waits for another program that holds the file.
constexpr int BusyWaitMs = 5000;

// What the user is told about a fault, with what to do; empty for None. file is the database
// file (default: the program's txl.db); a journal left beside it is named when that is what
// cannot be opened.
QString dbFaultText(DbFault fault, const QString& file = {});

// The text a user sees for a failed database operation: a Chinese lead, then the engine's own
// words ("数据库操作失败：UNIQUE constraint failed: sp.bianhao"), then for a fault of the file
// what it means and what to do. Without engine words the lead stands alone.
QString dbErrorText(const QSqlError& error, const QString& lead = QStringLiteral("数据库操作失败"),
                    const QString& file = {});
