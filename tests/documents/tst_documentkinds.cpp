// The document kinds against a real database: every document table of the schema belongs to a
// kind or is named as owned elsewhere, the descriptors agree with the schema, and a stored
// document reads back through its kind.
#include "core/DataClearing.h"
#include "core/Schema.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "documents/DocumentKinds.h"
#include "documents/InUse.h"
#include "purchasing/Order.h"
#include "purchasing/PurchaseDraft.h"
#include "sales/SaleDraft.h"
#include "sales/SalePosting.h"
#include "support/DbFixture.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QSet>
#include <QTest>

using namespace Documents;
Q_DECLARE_METATYPE(Documents::Master)

namespace {
using Db::exec;

// The schema's columns that put a row under a document's number.
const QStringList kNumberColumns{"liushuihao", "djh", "lsh", "caozuo"};

const Schema::Table* schemaTable(const QString& name)
{
    for (const Schema::Table& t : Schema::tables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}
bool hasColumn(const Schema::Table& t, const QString& column)
{
    for (const Schema::Column& c : t.columns)
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
}

class TestDocumentKinds : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
    }
    void cleanup() { env.reset(); }

    // A table whose rows carry a document number is a kind's header or lines, or is named with
    // the reason it belongs to no kind; a new one of neither sort fails here.
    void everyDocumentTableHasAnOwner()
    {
        QSet<QString> owned;
        for (const Kind* k : all()) {
            owned << k->headerTable;
            if (!k->lineTable.isEmpty())
                owned << k->lineTable;
        }
        for (const OwnedElsewhere& o : tablesOwnedElsewhere()) {
            QVERIFY2(!owned.contains(o.table), qPrintable(o.table + " is a kind's and owned elsewhere"));
            QVERIFY2(schemaTable(o.table), qPrintable(o.table + " is not in the schema"));
            QVERIFY(!o.reason.isEmpty());
            owned << o.table;
        }
        QStringList unowned;
        for (const Schema::Table& t : Schema::tables())
            for (const QString& c : kNumberColumns)
                if (hasColumn(t, c) && !owned.contains(t.name)) {
                    unowned << t.name;
                    break;
                }
        QCOMPARE(unowned, QStringList());
    }

    // Every table and column a descriptor names exists where it says; numbers and prefixes are
    // unique across kinds; every kind id has its descriptor.
    void descriptorsAgreeWithTheSchema()
    {
        QSet<QString> prefixes, tables;
        for (const Kind* k : all()) {
            QCOMPARE(&of(k->id), k);
            const Schema::Table* header = schemaTable(k->headerTable);
            QVERIFY2(header, qPrintable(k->headerTable));
            QVERIFY(hasColumn(*header, k->numberColumn));
            for (const CodeColumn& c : k->headerCodes)
                QVERIFY2(hasColumn(*header, c.column), qPrintable(k->headerTable + "." + c.column));
            const Schema::Table* lines = k->lineTable.isEmpty() ? nullptr : schemaTable(k->lineTable);
            QVERIFY(k->lineTable.isEmpty() || lines);
            QVERIFY(lines || (k->lineCodes.isEmpty() && k->serialColumn.isEmpty()));
            if (lines) {
                QVERIFY(hasColumn(*lines, k->numberColumn));
                for (const CodeColumn& c : k->lineCodes)
                    QVERIFY2(hasColumn(*lines, c.column), qPrintable(k->lineTable + "." + c.column));
                QVERIFY(k->serialColumn.isEmpty() || hasColumn(*lines, k->serialColumn));
            }
            const Schema::Table* shared = k->sharedLineTable.isEmpty() ? nullptr : schemaTable(k->sharedLineTable);
            QVERIFY(k->sharedLineTable.isEmpty() || (shared && hasColumn(*shared, k->numberColumn)));
            for (const CodeColumn& c : k->sharedLineCodes)
                QVERIFY2(shared && hasColumn(*shared, c.column), qPrintable(k->sharedLineTable + "." + c.column));
            // the serial trace reads product, warehouse, salesperson and party of its kinds' lines
            QVERIFY(!k->serialTraceTab || !k->serialColumn.isEmpty());
            if (k->serialTraceTab) {
                QVERIFY(!k->lineColumnOf(Master::Product).isEmpty() && !k->lineColumnOf(Master::Warehouse).isEmpty()
                        && !k->lineColumnOf(Master::Salesperson).isEmpty());
                QVERIFY(k->lineColumnOf(Master::Customer).isEmpty() != k->lineColumnOf(Master::Supplier).isEmpty());
            }
            QVERIFY2(!prefixes.contains(k->prefix), qPrintable(k->prefix));
            prefixes << k->prefix;
            // The loan documents share their table (told apart by its marks), no other kinds do.
            if (k->headerTable != "khjiehuo" || k->id == KindId::Lend)
                QVERIFY(!tables.contains(k->headerTable) && (k->lineTable.isEmpty() || !tables.contains(k->lineTable)));
            tables << k->headerTable << k->lineTable;
            QCOMPARE(k->journalSource, k->money ? k->money->source : QString());
            QVERIFY(!k->name.isEmpty() && !k->entryForm.isEmpty() && !k->listForm.isEmpty());
        }
        QCOMPARE(all().size(), int(KindId::LoanConversion) + 1);
    }

    // Every clearing of business data takes every kind's documents and the rows kept under
    // their numbers; the hidden clearing keeps only the points, loans and other entries.
    void clearingsTakeEveryKind()
    {
        const QStringList every = DataClearing::allTables(), business = DataClearing::businessTables(),
                          hidden = DataClearing::hiddenTables();
        for (const Kind* k : all())
            for (const QString& t : {k->headerTable, k->lineTable}) {
                if (t.isEmpty())   // a kind without a line table of its own (the repairs, the loans)
                    continue;
                // the hidden clearing keeps the loans
                QVERIFY2(every.contains(t) && business.contains(t) && (hidden.contains(t) || t == "khjiehuo"),
                         qPrintable(t));
            }
        for (const OwnedElsewhere& o : tablesOwnedElsewhere()) {
            QVERIFY2(every.contains(o.table) && business.contains(o.table), qPrintable(o.table));
            QVERIFY2(hidden.contains(o.table) || o.table == "jfmx", qPrintable(o.table));
        }
    }

    // Every kind's print template is shipped.
    void templatesShipped()
    {
        for (const Kind* k : all())
            QVERIFY2(QFile::exists(TestEnv::sourceDir() + "/resources/report/" + k->printTemplate),
                     qPrintable(k->printTemplate));
    }

    // A master is in use when a row of a kind's header or lines holds its code in a column the
    // kind names for that master (a product or warehouse also by a stock row, a party by a row of
    // its ledger).
    void inUse_data()
    {
        QTest::addColumn<Master>("master");
        QTest::addColumn<QString>("table");   // where the referring row lies, empty for none
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("probe");
        QTest::addColumn<bool>("inUse");
        const Master product = Master::Product, warehouse = Master::Warehouse, salesperson = Master::Salesperson,
                     customer = Master::Customer, supplier = Master::Supplier, account = Master::Account;
        QTest::newRow("product only in stock") << product << "kc" << "spbianhao" << "SP7" << "SP7" << true;
        QTest::newRow("product on a sale line") << product << "yewuc" << "spbianhao" << "SP7" << "SP7" << true;
        QTest::newRow("product in supplier return") << product << "gsthc" << "spbianhao" << "SP7" << "SP7" << true;
        QTest::newRow("product nowhere") << product << "" << "spbianhao" << "" << "SP7" << false;
        QTest::newRow("other product") << product << "kc" << "spbianhao" << "SP7" << "SP70" << false;
        QTest::newRow("code case differs") << product << "jhc" << "spbianhao" << "SP7" << "sp7" << true;
        QTest::newRow("product only on an order") << product << "gsydc" << "spbianhao" << "SP7" << "SP7" << false;
        QTest::newRow("warehouse in sale line") << warehouse << "yewuc" << "ckbianhao" << "CK1" << "CK1" << true;
        QTest::newRow("warehouse in return line") << warehouse << "thc" << "ckbianhao" << "CK1" << "CK1" << true;
        QTest::newRow("warehouse only in stock") << warehouse << "kc" << "ckbianhao" << "CK1" << "CK1" << true;
        QTest::newRow("warehouse only on a header") << warehouse << "yewuzhu" << "ckbianhao" << "CK1" << "CK1" << false;
        QTest::newRow("salesperson in sale line") << salesperson << "yewuc" << "ywybianhao" << "YWY1" << "YWY1" << true;
        QTest::newRow("salesperson in return line") << salesperson << "thc" << "ywybianhao" << "YWY1" << "YWY1" << true;
        QTest::newRow("salesperson in purchase line") << salesperson << "jhc" << "ywybianhao" << "YWY1" << "YWY1" << true;
        QTest::newRow("salesperson in supplier return line")
            << salesperson << "gsthc" << "ywybianhao" << "YWY1" << "YWY1" << true;
        QTest::newRow("salesperson only on a header")
            << salesperson << "jh" << "jbywybianhao" << "YWY1" << "YWY1" << false;
        QTest::newRow("customer in sale line") << customer << "yewuc" << "khbianhao" << "KH5" << "KH5" << true;
        QTest::newRow("customer in return line") << customer << "thc" << "khbianhao" << "KH5" << "KH5" << true;
        QTest::newRow("customer code on purchase lines") << customer << "jhc" << "khbianhao" << "KH5" << "KH5" << false;
        QTest::newRow("customer only on an order") << customer << "khydc" << "khbianhao" << "KH5" << "KH5" << false;
        QTest::newRow("supplier in purchase line") << supplier << "jhc" << "khbianhao" << "GHS2" << "GHS2" << true;
        QTest::newRow("supplier in supplier return") << supplier << "gsthc" << "khbianhao" << "GHS2" << "GHS2" << true;
        QTest::newRow("supplier code on sales lines") << supplier << "yewuc" << "khbianhao" << "GHS2" << "GHS2" << false;
        QTest::newRow("supplier only on a header") << supplier << "jh" << "khbianhao" << "GHS2" << "GHS2" << false;
        QTest::newRow("customer only in its ledger") << customer << "khhk" << "khbianhao" << "KH5" << "KH5" << true;
        QTest::newRow("supplier only in its ledger") << supplier << "gyhk" << "khbianhao" << "GHS2" << "GHS2" << true;
        QTest::newRow("customer code in the supplier ledger") << customer << "gyhk" << "khbianhao" << "KH5" << "KH5" << false;
        QTest::newRow("account on a sale") << account << "yewuzhu" << "gscc" << "KH9" << "KH9" << true;
        QTest::newRow("account on a customer return") << account << "th" << "gscc" << "KH9" << "KH9" << true;
        QTest::newRow("account on a purchase") << account << "jh" << "gscc" << "KH9" << "KH9" << true;
        QTest::newRow("account on a supplier return") << account << "gsth" << "gscc" << "KH9" << "KH9" << true;
        QTest::newRow("account unused") << account << "" << "gscc" << "" << "KH9" << false;
        QTest::newRow("product only on repair parts") << product << "spwxc" << "spbianhao" << "SP7" << "SP7" << true;
        QTest::newRow("warehouse only on repair parts") << warehouse << "spwxc" << "ckbianhao" << "CK1" << "CK1" << true;
    }
    void inUse()
    {
        QFETCH(Master, master);
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(QString, probe);
        QFETCH(bool, inUse);
        if (!table.isEmpty())
            exec(QString("INSERT INTO %1 (%2) VALUES (?)").arg(table, column), {stored});
        QCOMPARE(codeInUse(master, probe), inUse);
    }

    // The probed code is a bound value whatever it holds.
    void probedCodesAreData_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("quote") << "KH'1";
        QTest::newRow("injection") << "x' OR '1'='1";
        QTest::newRow("percent") << "%";
        QTest::newRow("nul") << QString("KH") + QChar(0) + "1";
        QTest::newRow("long") << QString(100000, QChar(u'码'));
        QTest::newRow("outside gbk") << QString::fromUtf8("KH😀");
    }
    void probedCodesAreData()
    {
        QFETCH(QString, code);
        exec("INSERT INTO yewuc (khbianhao) VALUES ('KH1')");
        exec("INSERT INTO yewuzhu (gscc) VALUES ('KH1')");
        QVERIFY(!codeInUse(Master::Customer, code));
        QVERIFY(!codeInUse(Master::Account, code));
        exec("INSERT INTO thc (khbianhao) VALUES (?)", {code});
        exec("INSERT INTO th (gscc) VALUES (?)", {code});
        QVERIFY(codeInUse(Master::Customer, code));
        QVERIFY(codeInUse(Master::Account, code));
        QVERIFY(!codeInUse(Master::Customer, "KH2"));
    }

    // A posted sale reads back through its kind: its header, its lines in the order they were
    // written and nothing of another sale; an unknown number finds nothing.
    void loadReadsAPostedSale()
    {
        exec("INSERT INTO khinfo (bianhao, mingcheng, jiesuanje, qiankuanje, yucunje, jifen) "
             "VALUES ('KH1', '张三', 0, 0, 0, 0)");
        exec("INSERT INTO gscc (bianhao, leixing, jine) VALUES ('ZH1', '现金', 0)");
        exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('YWY1', '王五')");
        exec("INSERT INTO ck (bianhao, mingcheng) VALUES ('CK1', '一号仓')");
        exec("INSERT INTO sp (bianhao, mingcheng, lsjia, avgPrice, sfkb, sfjkc) VALUES "
             "('PB', '贴膜', 20, 5, '否', '否'), ('PA', '耳机', 30, 10, '否', '否')");
        auto post = [](const QStringList& products) {
            SaleDraft d;
            d.setWarehouse("CK1", "一号仓");
            d.header.date = QDate(2024, 5, 7);
            d.header.customerCode = "KH1";
            d.header.customerName = "张三";
            d.header.salespersonCode = "YWY1";
            d.header.accountCode = "ZH1";
            for (const QString& p : products) {
                SaleLine l;
                l.productCode = p;
                l.warehouseCode = "CK1";
                l.price = l.subtotal = Money::fromUnits(100000);
                l.saleMode = "零售";
                d.appendLine(l.toMap());
            }
            d.recomputeDue();
            d.header.paid = d.header.due;
            return SalePosting::post(d);
        };
        const QString first = post({"PB", "PA", "PB"});
        post({"PA"});
        QVERIFY(first.startsWith(of(KindId::Sale).prefix));

        const Stored s = load(of(KindId::Sale), first);
        QVERIFY(s.found());
        QCOMPARE(s.header.value("liushuihao").toString(), first);
        QCOMPARE(s.header.value("khbianhao").toString(), QString("KH1"));
        QCOMPARE(s.header.value("zshuliang").toDouble(), 3.0);
        QStringList products;
        for (const QVariantMap& l : s.lines) {
            QCOMPARE(l.value("liushuihao").toString(), first);
            products << l.value("spbianhao").toString();
        }
        QCOMPARE(products, QStringList({"PB", "PA", "PB"}));

        QVERIFY(!load(of(KindId::Sale), "XS0").found());
        QVERIFY(load(of(KindId::Sale), "XS0").lines.isEmpty());
        QVERIFY(!load(of(KindId::Purchase), first).found());   // the number of another kind
        QVERIFY(!load(of(KindId::Sale), "' OR '1'='1").found());
    }
};

QTEST_GUILESS_MAIN(TestDocumentKinds)
#include "tst_documentkinds.moc"
