#pragma once
#include "platform/IniFile.h"

#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// The shop's own record (table company).
struct CompanyInfo {
    QString userunitname;
    QString address;
    QString contact;
    QString phone;
};

// The data module as nearly all code uses it: the one database connection of the run, the
// settings store bound to data/sys.ini, the shop's record, the login of the run and the shared
// lookup data. Kept apart from the start-up and whole-file check (core/Tdm.h), which change
// more often, so that an edit there does not recompile every file that reads the database.
class TdmLookups : public QObject {
    Q_OBJECT
public:
    ~TdmLookups() override;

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

    // The login of the run.
    int CurrentUserId = 0;
    QString CurrentSalespersonCode;
    QString CurrentBranchCode;

signals:
    void companyChanged();

protected:
    // Made as a Tdm only: the one data module of the run is a started one.
    TdmLookups();
    // Called before the connection closes: whatever still reads the file ends first.
    virtual void beforeClose() {}

    QString m_databasePath;
    IniFile m_settings;

private:
    CompanyInfo m_company;
    QHash<int, QHash<QString, QString>> m_lookups;
};

// The one data module of the run (its start and whole-file check: dmRun() in core/Tdm.h).
TdmLookups& dm();
bool hasDm();
