#pragma once
#include "platform/IniFile.h"

#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <future>

// The shop's own record (table company).
struct CompanyInfo {
    QString userunitname;
    QString address;
    QString contact;
    QString phone;
};

// The data module: the one database connection of the run, the settings store bound to
// data/sys.ini, the state of the run and the shared lookup data.
class Tdm : public QObject {
    Q_OBJECT
public:
    enum class StartResult { Ok, DatabaseFailed, MissingIni, CheckFailed };

    // The program folder is taken from AppPaths.
    Tdm();
    ~Tdm() override;

    // Start-up in the fixed order: database first, then the start-up checks (the program's folder
    // and the database can be written), then the settings file, branch reset. On failure,
    // startError() holds the text to show. The check that the file is whole reads every page (a
    // second on years of data): it starts here on a thread of its own and runs beside the login.
    StartResult start();
    QString startError() const { return m_startError; }

    // The whole-file check as far as a first write needs it: empty when the file is whole (or no
    // check ran), else the message that refuses the start. Nothing may write before it has
    // passed; it waits for the check, except after a clean exit on a file unchanged since
    // (startsTrusted()), where an unfinished check answers empty and goes on beside the run.
    QString fileCheckResult() const;
    // Waits for the whole-file check whatever the start found. The first answer that the file
    // is whole (here or from fileCheckResult) switches it to write-ahead logging.
    QString waitForFileCheck() const;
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

    QSqlDatabase db() const;
    static QString connectionName() { return QStringLiteral("txl"); }
    QString databasePath() const { return m_databasePath; }

    // OpenTempQuery / ExecTempSQL with bound values; both throw DbError.
    QSqlQuery OpenTempQuery(const QString& sql, const QVariantList& binds = {}) const;
    int ExecTempSQL(const QString& sql, const QVariantList& binds = {}) const;
    QVariant scalar(const QString& sql, const QVariantList& binds = {}) const;

    // Backup and restore close and reopen the connection.
    void closeDatabase();
    void reopenDatabase();   // throws AppError

    IniFile& settings() { return m_settings; }

    // The shop's record; reloaded after a restore or an edit.
    const CompanyInfo& company() const { return m_company; }
    void reloadCompany();

    // Lookup data: names for codes. A form that changes a master table calls refreshLookups.
    enum class Lookup { Salesperson, Product, Warehouse, Account, Supplier, Customer, OutsideGoods };
    QString lookupName(Lookup kind, const QString& code);
    void refreshLookups(Lookup kind);
    void refreshAllLookups();

    // Full path of the skin style sheet chosen in skindata/skin, or empty when none applies.
    QString skinFile() const;

    // State of the run.
    int CurrentUserId = 0;
    QString CurrentSalespersonCode;
    QString CurrentBranchCode;

signals:
    void companyChanged();

private:
    QString startChecks();

    QString m_databasePath;
    QString m_startError;
    bool m_trusted = false;
    mutable bool m_logAhead = false;
    // Shared so that every asker gets the one answer; the last holder of a check started with
    // std::async waits for it, so replacing or dropping it ends the check first.
    std::shared_future<QString> m_fileCheck;
    IniFile m_settings;
    CompanyInfo m_company;
    QHash<int, QHash<QString, QString>> m_lookups;
};

// The one data module of the run.
Tdm& dm();
bool hasDm();
