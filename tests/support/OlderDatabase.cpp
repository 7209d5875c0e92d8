/*
 * Builds database files as earlier versions of the program would have left them, for tests that
 * upgrade them. create() derives an old file from today's Schema by leaving out later tables,
 * columns and rights, then adds a few products and documents and stamps version 0. setBack()
 * instead takes an open current database back to version 0, 3 or 6. For 6 it rewrites the unit
 * history in one transaction, where the order of the statements matters.
 */
#include "OlderDatabase.h"

#include "core/AppError.h"
#include "core/Database.h"
#include "core/Schema.h"
#include "core/SchemaUpgrade.h"
#include "core/Sql.h"
#include "core/Transaction.h"

#include <QFileInfo>
#include <QSet>
#include <QSqlError>

namespace OlderDatabase {
namespace {
// Names are compared with Schema's exactly, case included; create() skips these tables whole and
// drops the columns below, written as table.column, from the tables it keeps.
const QSet<QString> kLaterTables = {
    QStringLiteral("kcpd"),    QStringLiteral("jfmx"),     QStringLiteral("temp_baobiao"),
    QStringLiteral("spfl"),    QStringLiteral("Pos_Setting"), QStringLiteral("myole"),
    QStringLiteral("tceshi"),  QStringLiteral("khjiehuo"), QStringLiteral("jiehuo"),
    QStringLiteral("ohterhytixing"),
};
const QSet<QString> kLaterColumns = {
    QStringLiteral("sp.pfjia2"),  QStringLiteral("sp.pfjia3"),  QStringLiteral("sp.pfjia4"),
    QStringLiteral("sp.spfl"),    QStringLiteral("thc.sfpf"),   QStringLiteral("yewuc.jifen"),
    QStringLiteral("thc.jifen"),  QStringLiteral("thc.tcds"),   QStringLiteral("yewuc.tcds"),
};
}

void setBack(const QSqlDatabase& db, int version)
{
    if (version != 0 && version != 3 && version != 6)
        throw AppError(QStringLiteral("no such earlier version: %1").arg(version));
    // Versions 0 and 3 lose the unit history altogether, so only the version number remains to be
    // set.
    if (version != 6) {
        SchemaUpgrade::dropUnitHistory(db);
        const Database::OlderFileWrites settingBack;
        Sql::exec(db, QStringLiteral("PRAGMA user_version=%1").arg(version));
        return;
    }
    const Database::OlderFileWrites settingBack;
    // Begun after the guard and so ended before it. SQLite keeps user_version in the file's
    // header, so the number set below is committed together with the rows.
    Transaction t(db);
    // Each phone's rows under the text it carries last: its unit's, else (gone) its last row's.
    Sql::exec(db, QStringLiteral(
        "UPDATE spchyd SET ch1 = COALESCE((SELECT s.ch1 FROM spch s WHERE s.rowid = spchyd.chid), "
        "(SELECT l.ch1 FROM spchyd l WHERE l.chid = spchyd.chid ORDER BY l.id DESC LIMIT 1)), "
        "qck = NULL, qzt = NULL, qrq = NULL WHERE chid IS NOT NULL"));
    // A purchase that is not the first row of its unit began a new unit row: the rows before it
    // name the row of the phone as it was, one no unit holds.
    qint64 fresh = Sql::scalar(db, QStringLiteral("SELECT max(COALESCE((SELECT max(rowid) FROM spch), 0), "
                                                  "COALESCE((SELECT max(chid) FROM spchyd), 0))")).toLongLong();
    // The list is read in full before any update, because the loop changes the very chid values
    // this query selects by.
    const QList<QVariantList> rebought = Sql::rows(db, QStringLiteral(
        "SELECT h.chid, h.id FROM spchyd h WHERE h.gl = 'jh' AND h.chid IS NOT NULL "
        "AND EXISTS (SELECT 1 FROM spchyd e WHERE e.chid = h.chid AND e.id < h.id) ORDER BY h.id"));
    // Ascending id order keeps each earlier life apart. Say unit 4 has purchases at ids 1, 5 and 9
    // and fresh is 9: the first pass moves the rows below 5 to 10, the second moves those from 5
    // to 8 to 11, and the rows from 9 on keep 4. Taking 9 first would merge the two earlier lives
    // under one number.
    for (const QVariantList& r : rebought)
        Sql::exec(db, QStringLiteral("UPDATE spchyd SET chid = ? WHERE chid = ? AND id < ?"), {++fresh, r[0], r[1]});
    // The table may be absent, and deleting from it then would fail the whole step.
    if (Sql::tableExists(db, QStringLiteral("spchwd")))
        Sql::exec(db, QStringLiteral("DELETE FROM spchwd"));
    Sql::exec(db, QStringLiteral("PRAGMA user_version=6"));
    t.commit();
}

// The connection stays registered under connectionName; whoever opens it removes it once no
// QSqlDatabase copy is left.
QSqlDatabase open(const QString& path, const QString& connectionName)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    if (!db.open())
        throw AppError(db.lastError().text());
    return db;
}

void create(const QString& path)
{
    // SQLite would open an existing file as it is, and the CREATE statements would then run
    // against its contents.
    if (QFileInfo::exists(path))
        throw AppError(QStringLiteral("exists: ") + path);
    const QString name = QStringLiteral("older_fixture");
    {
        // The inner block destroys this handle before removeDatabase() below, which Qt requires to
        // release a connection properly.
        QSqlDatabase db = open(path, name);
        // Taken by value, since the columns are trimmed for this file only.
        for (Schema::Table t : Schema::tables()) {
            if (kLaterTables.contains(t.name))
                continue;
            t.columns.removeIf([&](const Schema::Column& c) {
                return kLaterColumns.contains(t.name + QLatin1Char('.') + c.name);
            });
            Sql::exec(db, Schema::createTableSql(t));
        }
        for (const Schema::Right& r : Schema::rightsTree()) {
            if (r.added > 0)   // the rights later versions brought
                continue;
            // An empty key is stored as NULL, and the same value goes into both compass and
            // beizhu.
            const QVariant key = r.key.isEmpty() ? QVariant() : QVariant(r.key);
            Sql::exec(db, QStringLiteral("INSERT INTO pass (id, pid, name, compass, beizhu) VALUES (?, ?, ?, ?, ?)"),
                      {r.id, r.pid, r.name, key, key});
        }
        Sql::exec(db, QStringLiteral("INSERT INTO log (id, name, password, qx) VALUES (2, ?, '', 'a')"),
                  {Schema::administratorName()});

        // SP4 has no type: its null pointer becomes a NULL leixing, where an empty string would be
        // a different case.
        const char* products[][3] = {
            {"SP1", "甲手机", "手机"}, {"SP2", "乙手机", "手机"}, {"SP3", "充电器", "配件"}, {"SP4", "服务", nullptr},
        };
        for (const auto& p : products)
            Sql::exec(db, QStringLiteral("INSERT INTO sp (bianhao, mingcheng, leixing) VALUES (?, ?, ?)"),
                      {QString::fromUtf8(p[0]), QString::fromUtf8(p[1]),
                       p[2] ? QVariant(QString::fromUtf8(p[2])) : QVariant()});
        Sql::exec(db, QStringLiteral("INSERT INTO yewuzhu (liushuihao, riqi, khbianhao, qkjine) "
                                     "VALUES ('XS7', '2009-03-01', 'KH1', 12.5)"));
        // Unlike XS7, this document sets djzhuangtai and sfshangchuan explicitly, so both kinds of
        // row are present.
        Sql::exec(db, QStringLiteral("INSERT INTO yewuzhu (liushuihao, riqi, khbianhao, qkjine, djzhuangtai, "
                                     "sfshangchuan) VALUES ('XS8', '2009-03-02', 'KH1', 3, 3, '已还')"));
        Sql::exec(db, QStringLiteral("INSERT INTO yewuc (liushuihao, spbianhao, shuliang) VALUES ('XS7', 'SP1', 1)"));
        // KHTH9 has a line here but no yewuzhu row is written for it.
        Sql::exec(db, QStringLiteral("INSERT INTO thc (liushuihao, spbianhao, shuliang) VALUES ('KHTH9', 'SP1', 1)"));
        Sql::exec(db, QStringLiteral("PRAGMA application_id=%1").arg(Schema::ApplicationId));
        Sql::exec(db, QStringLiteral("PRAGMA user_version=0"));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}
}
