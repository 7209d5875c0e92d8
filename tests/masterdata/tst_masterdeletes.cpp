// Deleting master records while another desk writes: the in-use test and the delete are one write
// transaction, so a document naming the record either lands first (the delete is refused) or
// waits until the record is gone (and is then the other desk's own affair); never a line naming a
// deleted record. A failure in the delete leaves everything as it was.
#include "core/AppError.h"
#include "core/PartyKind.h"
#include "core/Tdm.h"
#include "masterdata/Category.h"
#include "masterdata/ColourModel.h"
#include "masterdata/MasterRecords.h"
#include "masterdata/PartyKinds.h"
#include "masterdata/ProductService.h"
#include "repairs/OutsideGoods.h"
#include "stock/BundleService.h"
#include "support/DbFixture.h"

#include <QSqlDriver>
#include <QTest>
#include <functional>
#include <sqlite3.h>

namespace {
// One master record, how it is made and deleted, and the write of another desk that names it.
struct Master {
    QString table;                    // the record's table: its delete is "DELETE FROM <table> WHERE"
    QStringList make;                 // the record (and what it needs)
    QStringList clear;                // undoes make and the late write
    QString exists;                   // count of the record
    QString lateWrite;                // another desk's line naming the record
    QString namesIt;                  // count of rows naming the record
    std::function<QString()> remove;  // the delete as the list runs it: the refusal, empty when deleted
    QString inUseRefusal;
    QString name;                     // the data row's name when the table has several rows
};

QString party(PartyKind kind, const QString& code) { return MasterRecords::remove(PartyKinds::of(kind), code); }

QList<Master> masters()
{
    const auto sale = [](const QString& column, const QString& code) {
        if (column == QLatin1String("spbianhao"))
            return QStringLiteral("INSERT INTO yewuc (liushuihao, spbianhao) VALUES ('XS1', '%1')").arg(code);
        return QStringLiteral("INSERT INTO yewuc (liushuihao, spbianhao, %1) VALUES ('XS1', 'P1', '%2')").arg(column, code);
    };
    const auto saleNames = [](const QString& column, const QString& code) {
        return QStringLiteral("SELECT count(*) FROM yewuc WHERE %1 = '%2'").arg(column, code);
    };
    const QStringList clearSale{"DELETE FROM yewuc"};
    QList<Master> out;
    out << Master{"ck", {"INSERT INTO ck (bianhao, mingcheng) VALUES ('CK9', '九仓')"}, clearSale + QStringList{"DELETE FROM ck WHERE bianhao = 'CK9'"},
                  "SELECT count(*) FROM ck WHERE bianhao = 'CK9'", sale("ckbianhao", "CK9"), saleNames("ckbianhao", "CK9"),
                  [] { return party(PartyKind::Warehouse, "CK9"); }, PartyKinds::of(PartyKind::Warehouse).inUseRefusal, {}};
    out << Master{"khinfo", {"INSERT INTO khinfo (bianhao, mingcheng) VALUES ('K9', '九客')"},
                  clearSale + QStringList{"DELETE FROM khinfo WHERE bianhao = 'K9'"}, "SELECT count(*) FROM khinfo WHERE bianhao = 'K9'",
                  sale("khbianhao", "K9"), saleNames("khbianhao", "K9"), [] { return party(PartyKind::Customer, "K9"); },
                  PartyKinds::of(PartyKind::Customer).inUseRefusal, {}};
    out << Master{"gy", {"INSERT INTO gy (bianhao, mingcheng) VALUES ('G9', '九供')"},
                  {"DELETE FROM jhc", "DELETE FROM gy WHERE bianhao = 'G9'"}, "SELECT count(*) FROM gy WHERE bianhao = 'G9'",
                  "INSERT INTO jhc (liushuihao, spbianhao, khbianhao) VALUES ('JH1', 'P1', 'G9')",
                  "SELECT count(*) FROM jhc WHERE khbianhao = 'G9'", [] { return party(PartyKind::Supplier, "G9"); },
                  PartyKinds::of(PartyKind::Supplier).inUseRefusal, {}};
    out << Master{"yewuyuan", {"INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('Y9', '九员')"},
                  clearSale + QStringList{"DELETE FROM yewuyuan WHERE bianhao = 'Y9'"}, "SELECT count(*) FROM yewuyuan WHERE bianhao = 'Y9'",
                  sale("ywybianhao", "Y9"), saleNames("ywybianhao", "Y9"), [] { return party(PartyKind::Salesperson, "Y9"); },
                  PartyKinds::of(PartyKind::Salesperson).inUseRefusal, {}};
    out << Master{"gscc", {"INSERT INTO gscc (bianhao, leixing, kahao, jine) VALUES ('A9', '银行', '009', 0)"},
                  {"DELETE FROM yewuzhu", "DELETE FROM gscc WHERE bianhao = 'A9'"}, "SELECT count(*) FROM gscc WHERE bianhao = 'A9'",
                  "INSERT INTO yewuzhu (liushuihao, gscc) VALUES ('XS1', 'A9')", "SELECT count(*) FROM yewuzhu WHERE gscc = 'A9'",
                  [] { return party(PartyKind::Account, "A9"); }, PartyKinds::of(PartyKind::Account).inUseRefusal, {}};
    out << Master{"sp", {"INSERT INTO sp (bianhao, mingcheng, sfkb, sfjkc) VALUES ('P9', '九品', '否', '是')"},
                  clearSale + QStringList{"DELETE FROM sp WHERE bianhao = 'P9'"}, "SELECT count(*) FROM sp WHERE bianhao = 'P9'",
                  sale("spbianhao", "P9"), saleNames("spbianhao", "P9"),
                  [] { return ProductService::remove("P9"); }, "此商品有相关连接，不能删除", {}};
    // Another desk defines a bundle naming the product, as component or as the bundle (a product
    // without a stock row, so only the definition holds it).
    out << Master{"sp", {"INSERT INTO sp (bianhao, mingcheng, sfkb, sfjkc) VALUES ('C9', '九配件', '否', '是')"},
                  {"DELETE FROM dbsp", "DELETE FROM sp WHERE bianhao = 'C9'"}, "SELECT count(*) FROM sp WHERE bianhao = 'C9'",
                  "INSERT INTO dbsp (sp, spbianhao, spshuliang, avgprice, kbchangku, chushi) VALUES ('KB', 'c9', 1, 1, 'W1', 0)",
                  "SELECT count(*) FROM dbsp WHERE spbianhao = 'C9'", [] { return ProductService::remove("C9"); },
                  "此商品有相关连接，不能删除", "sp component"};
    out << Master{"sp", {"INSERT INTO sp (bianhao, mingcheng, sfkb, sfjkc) VALUES ('KB', '套装', '是', '是')"},
                  {"DELETE FROM dbsp", "DELETE FROM sp WHERE bianhao = 'KB'"}, "SELECT count(*) FROM sp WHERE bianhao = 'KB'",
                  "INSERT INTO dbsp (sp, spbianhao, spshuliang, avgprice, kbchangku, chushi) VALUES ('KB', 'A', 2, 1, 'W1', 3)",
                  "SELECT count(*) FROM dbsp WHERE sp = 'KB'", [] { return ProductService::remove("KB"); },
                  "此商品有相关连接，不能删除", "sp bundle"};
    out << Master{"spfl", {"INSERT INTO spfl (keyid, parentid, CataName) VALUES ('S9', '', '九类')"},
                  {"DELETE FROM sp WHERE bianhao = 'PX'", "DELETE FROM spfl WHERE keyid = 'S9'"},
                  "SELECT count(*) FROM spfl WHERE keyid = 'S9'", "INSERT INTO sp (bianhao, mingcheng, spfl) VALUES ('PX', '新品', 'S9')",
                  "SELECT count(*) FROM sp WHERE spfl = 'S9'", [] { return Category::remove("S9"); },
                  "该分类下还有产品，如果要删除，请先删除该分类下面的产品！", {}};
    out << Master{"spys", {"INSERT INTO spys (id, yanse) VALUES (9, '紫')"},
                  {"DELETE FROM sp WHERE bianhao = 'PX'", "DELETE FROM spys WHERE id = 9"}, "SELECT count(*) FROM spys WHERE id = 9",
                  "INSERT INTO sp (bianhao, mingcheng, yanse) VALUES ('PX', '新品', '紫')", "SELECT count(*) FROM sp WHERE yanse = '紫'",
                  [] { return ColourModel::remove(ColourModel::colours(), 9); }, ColourModel::colours().inUseRefusal, {}};
    out << Master{"spxh", {"INSERT INTO spxh (id, xinghao) VALUES (9, 'M9')"},
                  {"DELETE FROM sp WHERE bianhao = 'PX'", "DELETE FROM spxh WHERE id = 9"}, "SELECT count(*) FROM spxh WHERE id = 9",
                  "INSERT INTO sp (bianhao, mingcheng, xinghao) VALUES ('PX', '新品', 'M9')", "SELECT count(*) FROM sp WHERE xinghao = 'M9'",
                  [] { return ColourModel::remove(ColourModel::models(), 9); }, ColourModel::models().inUseRefusal, {}};
    out << Master{"wxsp", {"INSERT INTO wxsp (bianhao, spch, mingcheng) VALUES ('WG9', 'W-9', '外来')"},
                  {"DELETE FROM wlspwx", "DELETE FROM wxsp WHERE bianhao = 'WG9'"}, "SELECT count(*) FROM wxsp WHERE bianhao = 'WG9'",
                  "INSERT INTO wlspwx (bianhao, xsbh) VALUES ('ZY1', 'WG9')", "SELECT count(*) FROM wlspwx WHERE xsbh = 'WG9'",
                  [] {
                      try {
                          OutsideGoods::remove("WG9");
                      } catch (const DbError&) {
                          throw;
                      } catch (const AppError& e) {
                          return e.message();
                      }
                      return QString();
                  },
                  "此商品有相关连接，不能删除", {}};
    return out;
}

sqlite3* handleOf(const QSqlDatabase& db)
{
    const QVariant v = db.driver()->handle();
    return v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(v.constData()) : nullptr;
}

// Another desk: a connection of its own to the shop's file that writes at once or not at all.
class OtherDesk {
public:
    explicit OtherDesk(sqlite3* shop)
    {
        sqlite3_open_v2(sqlite3_db_filename(shop, "main"), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(m_db, 0);
    }
    ~OtherDesk() { sqlite3_close(m_db); }
    OtherDesk(const OtherDesk&) = delete;
    OtherDesk& operator=(const OtherDesk&) = delete;
    int write(const QString& sql) { return sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr); }

private:
    sqlite3* m_db = nullptr;
};

// Runs the other desk's write as the shop's k-th statement starts (counting from 1), up to the
// end of the delete's write: its COMMIT or ROLLBACK, or the record's delete when it runs
// outside a transaction. A write after that comes after the delete and is no race.
struct Interleave {
    sqlite3* shop = nullptr;
    OtherDesk* desk = nullptr;
    QString lateWrite, deletePrefix;
    int at = 0;
    int seen = 0;
    bool ended = false;
    int result = -1;   // of the other desk's write; -1 when it did not run

    static int onStatement(unsigned, void* context, void* statement, void*)
    {
        auto* self = static_cast<Interleave*>(context);
        const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement))).trimmed();
        if (self->ended)
            return 0;
        if (++self->seen == self->at)
            self->result = self->desk->write(self->lateWrite);
        if (sql.startsWith(QLatin1String("COMMIT")) || sql.startsWith(QLatin1String("ROLLBACK"))
            || (sql.startsWith(self->deletePrefix) && sqlite3_get_autocommit(self->shop)))
            self->ended = true;
        return 0;
    }
};
}

Q_DECLARE_METATYPE(Master)

class TestMasterDeletes : public DbFixture {
    Q_OBJECT

    void make(const Master& m)
    {
        for (const QString& sql : m.clear)
            exec(sql);
        for (const QString& sql : m.make)
            exec(sql);
    }
    int count(const QString& sql) { return cell(sql).toInt(); }
    static void eachMaster()
    {
        QTest::addColumn<Master>("master");
        for (const Master& m : masters())
            QTest::newRow(qPrintable(m.name.isEmpty() ? m.table : m.name)) << m;
    }

private slots:
    void init()
    {
        QVERIFY(openShop());
        // The whole-file check reads on a thread of its own and would hold the other desk off by
        // itself; its end also puts the file in write-ahead logging, as the program runs it.
        QCOMPARE(dmRun().waitForFileCheck(), QString());
    }

    // The other desk writes a line naming the record at every statement the delete runs, in turn:
    // either the line lands before the in-use test (refused, the record kept) or it cannot be
    // written until the delete has ended. Never a deleted record named by a line.
    void aDocumentWrittenMeanwhileNeverNamesADeletedRecord_data() { eachMaster(); }
    void aDocumentWrittenMeanwhileNeverNamesADeletedRecord()
    {
        QFETCH(Master, master);
        sqlite3* shop = handleOf(dm().db());
        QVERIFY(shop);
        OtherDesk desk(shop);
        int deleted = 0, refused = 0;
        for (int at = 1;; ++at) {
            make(master);
            Interleave w{shop, &desk, master.lateWrite, QStringLiteral("DELETE FROM %1 WHERE").arg(master.table), at};
            sqlite3_trace_v2(shop, SQLITE_TRACE_STMT, &Interleave::onStatement, &w);
            QString refusal;
            try {
                refusal = master.remove();
            } catch (...) {
                sqlite3_trace_v2(shop, 0, nullptr, nullptr);
                throw;
            }
            sqlite3_trace_v2(shop, 0, nullptr, nullptr);
                if (w.result < 0)
                break;   // every statement of the delete has been tried
            const bool kept = count(master.exists) == 1;
            const bool named = count(master.namesIt) > 0;
            QVERIFY2(kept || !named, qPrintable(QStringLiteral("a line names the deleted record (statement %1)").arg(at)));
            QCOMPARE(refusal, kept ? master.inUseRefusal : QString());
            QCOMPARE(w.result == SQLITE_OK, named);
            (kept ? refused : deleted) += 1;
        }
        QVERIFY(deleted > 0);   // the other desk was held off at least once
        QVERIFY(refused > 0);   // and landed first at least once
    }

    // A line written after the list's own in-use test (before its question was answered) still
    // refuses the delete.
    void aRecordThatBecameInUseIsRefused_data() { eachMaster(); }
    void aRecordThatBecameInUseIsRefused()
    {
        QFETCH(Master, master);
        make(master);
        exec(master.lateWrite);
        const QStringList before = tableDump(master.table) + tableDump("kc") + tableDump("dbsp");
        QCOMPARE(master.remove(), master.inUseRefusal);
        QCOMPARE(tableDump(master.table) + tableDump("kc") + tableDump("dbsp"), before);
    }

    // A failure in the record's delete undoes the whole delete.
    void aFailedDeleteLeavesEverything_data() { eachMaster(); }
    void aFailedDeleteLeavesEverything()
    {
        QFETCH(Master, master);
        make(master);
        const QStringList before = tableDump(master.table) + tableDump("kc") + tableDump("dbsp");
        exec(QStringLiteral("CREATE TEMP TRIGGER injected BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, 'injected'); END").arg(master.table));
        QVERIFY_THROWS_EXCEPTION(AppError, master.remove());
        exec("DROP TRIGGER temp.injected");
        QCOMPARE(tableDump(master.table) + tableDump("kc") + tableDump("dbsp"), before);
        QCOMPARE(master.remove(), QString());   // the retry deletes
        QCOMPARE(count(master.exists), 0);
    }
};

QTEST_GUILESS_MAIN(TestMasterDeletes)
#include "tst_masterdeletes.moc"
