#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

class IniFile;

// Brings an older shop database to the current schema: creates the tables and columns later
// versions introduced, adds the rights rows, turns the old product types into root categories,
// seeds the receipt layout and writes the caption settings. Every step tests first, so the
// upgrade may run any number of times. The conversions that cannot test first are numbered by
// schema version and run once each, by the file's PRAGMA user_version.
//
// The whole run is one transaction: when any statement fails (the category conversion
// included) the database is left exactly as it was and the error is thrown, so a later run
// does everything again. The settings are written after the commit.
class SchemaUpgrade {
public:
    using LogSink = std::function<void(const QString& line)>;

    // Works on the data module's database and settings store.
    SchemaUpgrade();
    // Works on the given connection and the data module's settings store.
    explicit SchemaUpgrade(const QSqlDatabase& db);

    // Runs every step: upgradeFile, then finish. Each log line is kept and also handed to the
    // sink as it is written. Throws AppError / DbError after the rollback.
    void run(const LogSink& sink = {});
    // The file's part: every step in the one transaction. Throws after the rollback.
    void upgradeFile(const LogSink& sink = {});
    // The settings' part, after the file's commit, and the last line.
    void finish(const LogSink& sink = {});
    // The file's part on a connection of its own to the file at path, opened and closed here, so
    // that a worker thread can run it while the window waits (the settings stay with the
    // caller's thread: finish).
    static void upgradeFileAt(const QString& path, const LogSink& sink);

    QStringList log() const { return m_log; }

    // The numbered conversions the file's user_version has not had yet, in order, each stamping
    // its version; inside the caller's transaction. Gives how many ran. (run() calls it.)
    static int runNumberedSteps(const QSqlDatabase& db);

    // Sets a file back to what a shop made before the unit history was kept looks like: its
    // history rows (and the texts an upgrade left undecided) gone and its schema version 3, so that the next upgrade rebuilds the history
    // from its documents. For the tests and the bench, which make such files from current shops.
    static void dropUnitHistory(const QSqlDatabase& db);

    static QString startLine() { return QStringLiteral("***********开始升级*************"); }
    static QString endLine() { return QStringLiteral("***********升级完成*************"); }
    static QString conversionOkLine() { return QStringLiteral("商品分类升级成功"); }
    static QString conversionFailedLine() { return QStringLiteral("商品分类升级失败，详情请联系开发商"); }
    static QString rolledBackLine() { return QStringLiteral("升级失败，数据库已恢复到升级前的状态"); }

private:
    void write(const QString& line);
    void createLaterTables(bool& categoriesCreated);
    void createOtherTables();
    void addLaterColumns(int from, int to);
    void addOtherColumns();
    void addRights(bool byKey);
    void convertCategories();
    void fixSalesHeaderColumns();
    void fillEmptyTexts();
    void seedReceiptLayout();
    void createIndexes();
    // Logs every stored serial text that is not one line (SerialText): a unit's, or one of a
    // document line's list. Reported, not changed: the shop corrects them.
    void reportSerialTexts();
    void writeSettings();

    QSqlDatabase m_db;
    IniFile& m_settings;
    LogSink m_sink;
    QStringList m_log;
    QStringList m_tables;   // lower-cased names present
};
