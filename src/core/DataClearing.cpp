#include "DataClearing.h"

#include "AppError.h"
#include "PasswordHash.h"
#include "SchemaTotals.h"
#include "Sql.h"
#include "TdmLookups.h"
#include "Transaction.h"

namespace DataClearing {
namespace {
// Master data and settings: emptied by the clearing of everything only.
const char* const kMasterData =
    "cfptsp@ck@company@dbsp@djjf@fd@floor@gscc@gy@kc@khinfo@log@logpass@sp@spdz@wxsp@yewuyuan@spfl@myole";

// The business data beside the documents (documentTables()): the serials, the CRM records, the
// stocktake, other income and expense, the loan quantities, the work tables and the reserved
// ones. The grants stay as the login users do: emptying them would give every restricted user
// every right.
const char* const kOtherBusiness =
    "cfsp@chengjiaojl@djjf1@khcanpin@lianxiren@shhuifang@shiwutixing@spbaojia@spch@spxh@spys@thc1@"
    "toushufankui@warning@yewulianxi@kcpd@gsqtsr@gsqtzc@jiehuo@spchwd";

QStringList split(const char* list) { return QString::fromLatin1(list).split(QLatin1Char('@')); }

void markModified()
{
    dm().settings().writeInteger(QStringLiteral("db"), QStringLiteral("modify"), 0);
}
}

QStringList& documentTables()
{
    static QStringList installed;
    return installed;
}

QStringList businessTables()
{
    // Without the kinds' tables a clearing would leave every document behind.
    if (documentTables().isEmpty())
        throw AppError(QStringLiteral("无法确定单据的数据表，不能清除数据"));
    QStringList t = documentTables();
    for (const QString& table : split(kOtherBusiness))
        if (!t.contains(table))
            t << table;
    return t;
}

QStringList allTables()
{
    QStringList t = split(kMasterData);
    for (const QString& table : businessTables())
        if (!t.contains(table))
            t << table;
    return t;
}

QStringList hiddenTables()
{
    // Points, loans and other income and expense stay, by name: a table added to the business
    // list anywhere is cleared here too unless it is named.
    static const QStringList kept{QStringLiteral("jfmx"), QStringLiteral("khjiehuo"), QStringLiteral("jiehuo"),
                                  QStringLiteral("gsqtsr"), QStringLiteral("gsqtzc")};
    QStringList t = businessTables();
    t.removeIf([](const QString& table) { return kept.contains(table); });
    return t;
}

void clearTables(const QStringList& tables)
{
    auto db = dm().db();
    Transaction t(db);
    bool users = false;
    bool grants = false;
    // The sales lines go without their triggers (a row at a time through them would take minutes
    // on a large shop); the day totals are then counted again from what stays.
    bool linesCleared = false;
    const bool totals = SalesTotals::kept(db);
    // Only names of the lists ever reach a statement.
    const QStringList known = allTables();
    for (const QString& raw : tables) {
        const QString table = raw.trimmed().toLower();
        if (table.isEmpty())
            continue;
        if (!known.contains(table, Qt::CaseInsensitive))
            throw AppError(QStringLiteral("未知的数据表：%1").arg(table));
        if (!Sql::tableExists(db, table))
            continue;
        if (table == QLatin1String("log")) {
            Sql::exec(db, QStringLiteral("DELETE FROM log WHERE qx IS NULL"));
            users = true;
        } else if (table == QLatin1String("logpass")) {
            grants = true;   // after the users: only the grants of removed users go
        } else {
            if (totals && !linesCleared && (table == QLatin1String("yewuc") || table == QLatin1String("thc"))) {
                for (const QString& sql : SalesTotals::dropTriggerSql())
                    Sql::exec(db, sql);
                linesCleared = true;
            }
            // The file's table: a summary's TEMP work table of the same name hides it otherwise.
            Sql::exec(db, QStringLiteral("DELETE FROM main.") + table);
        }
    }
    if (linesCleared) {
        SalesTotals::rebuild(db);
        for (const QString& sql : SalesTotals::triggerSql())
            Sql::exec(db, sql);
    }
    if (users)
        Sql::exec(db, QStringLiteral("UPDATE log SET password = ''"));
    if (grants)
        Sql::exec(db, QStringLiteral("DELETE FROM logpass WHERE logid NOT IN (SELECT id FROM log)"));
    t.commit();
}

void clearAll()
{
    clearTables(allTables());
    markModified();
    dm().reloadCompany();
    dm().refreshAllLookups();
}

void clearBusiness(const Options& o)
{
    auto db = dm().db();
    {
        Transaction t(db);
        clearTables(businessTables());
        if (Sql::tableExists(db, QStringLiteral("kc")))
            Sql::exec(db, o.clearStock ? QStringLiteral("DELETE FROM kc") : QStringLiteral("UPDATE kc SET kcshuliang = 0"));
        struct Balance {
            bool on;
            const char* table;
            const char* column;
        };
        const Balance balances[] = {
            {o.supplierReceivable, "gy", "qiankuanje"},
            {o.supplierPayable, "gy", "yucunje"},
            {o.supplierSettled, "gy", "jiesuanje"},
            {o.customerReceivable, "khinfo", "qiankuanje"},
            {o.customerPayable, "khinfo", "yucunje"},
            {o.customerSettled, "khinfo", "jiesuanje"},
        };
        for (const Balance& b : balances)
            if (b.on && Sql::tableExists(db, QString::fromLatin1(b.table)))
                Sql::exec(db, QStringLiteral("UPDATE %1 SET %2 = 0").arg(QLatin1String(b.table), QLatin1String(b.column)));
        t.commit();
    }
    markModified();
    dm().refreshAllLookups();
}

void clearHidden()
{
    auto db = dm().db();
    {
        Transaction t(db);
        clearTables(hiddenTables());
        if (Sql::tableExists(db, QStringLiteral("gscc")))
            Sql::exec(db, QStringLiteral("UPDATE gscc SET jine = 0"));
        t.commit();
    }
    markModified();
    dm().refreshAllLookups();
}

namespace {
QString storedCode()
{
    IniFile& ini = dm().settings();
    QString stored = ini.readString(codeSection(), codeKey()).trimmed();
    if (!stored.isEmpty() && !PasswordHash::isHashed(stored)) {
        // Written by hand in clear: keep only its hash from now on.
        const QString hashed = PasswordHash::hash(stored);
        if (ini.writeString(codeSection(), codeKey(), hashed))
            stored = hashed;
    }
    return stored;
}
}

bool hiddenClearingAvailable() { return !storedCode().isEmpty(); }

bool checkAccessCode(const QString& typed)
{
    const QString stored = storedCode();
    if (stored.isEmpty() || typed.isEmpty())
        return false;
    return PasswordHash::verify(stored, typed);
}

void setAccessCode(const QString& code)
{
    const QString value = code.isEmpty() ? QString() : PasswordHash::hash(code);
    if (!dm().settings().writeString(codeSection(), codeKey(), value))
        throw AppError(QStringLiteral("无法保存设置"));
}
}
