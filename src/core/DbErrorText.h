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

// The text a user sees for a failed database operation, in Chinese from its first word: the lead,
// for a fault of the file what it means and what to do, and the engine's own words only at the
// end as a detail ("数据库操作失败（详细信息：UNIQUE constraint failed: sp.bianhao）"). Without
// engine words the lead stands alone. The fault is read from the error unless given (a caller
// that knows more, such as the system's reason behind an I/O error, passes its own).
QString dbErrorText(const QSqlError& error, const QString& lead = QStringLiteral("数据库操作失败"),
                    const QString& file = {});
QString dbErrorText(const QSqlError& error, DbFault fault, const QString& lead, const QString& file = {});

// The engine's own words of an error as a detail: the engine's text, else the driver's; without
// the driver's fixed phrases ("Unable to fetch row") that tell a user nothing.
QString dbEngineWords(const QSqlError& error);
