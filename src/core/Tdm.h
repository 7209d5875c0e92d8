#pragma once
#include "TdmLookups.h"

#include <QString>
#include <functional>
#include <future>
#include <optional>

// The data module with the state of its run: the start-up, the whole-file check beside the login
// and the mark of a clean exit. What most code needs (connection, settings, lookups, login) is
// TdmLookups (core/TdmLookups.h); only the start, the shell and their tests include this one.
class Tdm : public TdmLookups {
public:
    enum class StartResult { Ok, DatabaseFailed, MissingIni, CheckFailed };

    // The program folder is taken from AppPaths.
    Tdm();
    ~Tdm() override;

    // Start-up in the fixed order: database first (a full disk is named before it), then the
    // start-up checks (the program's folder and the database can be written), then the settings
    // file, branch reset. On failure, startError() holds the text to show. The check that the
    // file is whole reads every page (seconds on years of data): it starts here on a thread and
    // a connection of its own and runs beside the login. Until its verdict nothing is written
    // (the connection's write gate, Database::setWriteGate): the first write waits for it, and
    // a damaged file refuses every write with the check's message.
    StartResult start();
    QString startError() const { return m_startError; }

    // The whole-file check as far as a first write needs it: empty when the file is whole (or no
    // check ran), else the message that refuses the start. It waits for the check, except after
    // a clean exit on a file unchanged since (startsTrusted()), where an unfinished check answers
    // empty and goes on beside the run. The write gate asks the same.
    QString fileCheckResult() const;
    // Waits for the whole-file check whatever the start found. The check's worker switches a file
    // it finds whole to write-ahead logging (Database::useWriteAheadLog on a connection of its
    // own); where the program's connection held the file at that moment, the first answer that
    // the file is whole (here or from fileCheckResult) switches it on the program's connection.
    QString waitForFileCheck() const;
    // The end of the program's wait for the check: as waitForFileCheck, but a check still running
    // is waited for through the installed waiter (Database::waitShown), which tells the user why
    // (Database::exitWaitText, after a crash or after a clean start).
    QString awaitFileCheckAtExit() const;
    // Whether the check has finished (without waiting).
    bool fileCheckDone() const;
    // The last run ended cleanly (whole file, no fault) and the file is unchanged since: same
    // size, modification time and file, no journal beside it.
    bool startsTrusted() const { return m_trusted; }

    // The end of a run that went well: closes the connection and leaves the mark by which the
    // next start knows the file unchanged since. Nothing is marked when the whole-file check
    // failed or the run met a lasting fault of the file.
    void closeAtCleanExit();
    // The mark's file beside the database.
    static QString cleanExitMarkFile(const QString& databaseFile);

    // The whole-file check each start runs on its thread (path of the file in, verdict out);
    // empty: Database::damageCheck. Tests plant a slow one.
    using FileCheck = std::function<QString(const QString& path)>;
    static void setFileCheck(FileCheck check);

protected:
    void beforeClose() override;

private:
    QString startChecks(int folderFault);
    // The connection's write gate: fileCheckResult without switching the journal (it is asked
    // while statements are prepared and committed); without wait, an unfinished check answers
    // nothing (after a trusted start: empty).
    std::optional<QString> writeVerdict(bool wait) const;

    // What the check's worker returns: the verdict, and whether it switched the file to
    // write-ahead logging.
    struct CheckOutcome {
        QString verdict;
        bool logAhead = false;
    };

    QString m_startError;
    bool m_trusted = false;
    mutable bool m_logAhead = false;
    // Shared so that every asker gets the one answer; the last holder of a check started with
    // std::async waits for it, so replacing or dropping it ends the check first.
    std::shared_future<CheckOutcome> m_fileCheck;
};

// The one data module of the run with its run state (dm() for everything else).
Tdm& dmRun();
