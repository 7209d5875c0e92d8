// Every kind that posts through the skeleton refuses a document whose stored rows name a product,
// warehouse, party, salesperson or account another desk deleted meanwhile: the refusal names the
// record, nothing is written. The real postings over the same check: tests/sales, tests/purchasing.
#include "core/AppError.h"
#include "core/TdmLookups.h"
#include "documents/DocumentKinds.h"
#include "documents/DocumentPosting.h"
#include "support/DbFixture.h"
#include "support/PostingHarness.h"

#include <QTest>

using Documents::KindId;
Q_DECLARE_METATYPE(Documents::KindId)

namespace {
// The codes the rows name, in another case than the master records hold them.
QString codeIn(const QString& masterTable)
{
    static const QHash<QString, QString> codes{{"sp", "p1"},       {"ck", "ck1"},     {"yewuyuan", "y1"},
                                               {"khinfo", "kh1"},  {"gy", "gy1"},     {"gscc", "zh1"}};
    return codes.value(masterTable);
}

// Writes one header row and one line row of the kind, every named column naming its record
// except `gone` ("table.column"), which names one that does not exist.
void writeDocument(const DocumentPosting::Tables& tables, const QString& number, const QString& gone)
{
    for (const QString& table : {tables.headerTable, tables.lineTable}) {
        if (table.isEmpty())
            continue;
        DocumentPosting::Row row{{tables.numberColumn, number}};
        for (const DocumentPosting::Tables::Named& n : tables.named)
            if (n.table == table)
                row.append({n.column, table + '.' + n.column == gone ? QStringLiteral("GONE") : codeIn(n.masterTable)});
        DocumentPosting::insert(table, row);
    }
}
}

class TestNamedRecords : public DbFixture {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(openShop());
        exec("INSERT INTO sp (bianhao, mingcheng) VALUES ('P1', '手机')");
        exec("INSERT INTO ck (bianhao, mingcheng) VALUES ('CK1', '门店')");
        exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('Y1', '小王')");
        exec("INSERT INTO khinfo (bianhao, mingcheng) VALUES ('KH1', '张三')");
        exec("INSERT INTO gy (bianhao, mingcheng) VALUES ('GY1', '供应商甲')");
        exec("INSERT INTO gscc (bianhao, leixing, jine) VALUES ('ZH1', '现金', 0)");
    }

    // One row per kind and record it names.
    void missingRecordIsRefused_data()
    {
        QTest::addColumn<KindId>("kind");
        QTest::addColumn<QString>("gone");      // table.column naming the deleted record
        QTest::addColumn<QString>("message");
        const auto row = [](KindId kind, const QString& gone, const char* word) {
            QTest::addRow("%s", qPrintable(gone)) << kind << gone << QString("%1“GONE”不存在").arg(QString::fromUtf8(word));
        };
        struct Paying {
            KindId kind;
            const char *header, *lines, *party;
        };
        for (const Paying& p : {Paying{KindId::Purchase, "jh", "jhc", "供应商"}, Paying{KindId::Sale, "yewuzhu", "yewuc", "客户"},
                                Paying{KindId::SupplierReturn, "gsth", "gsthc", "供应商"},
                                Paying{KindId::CustomerReturn, "th", "thc", "客户"}}) {
            const QString h = QString::fromLatin1(p.header), l = QString::fromLatin1(p.lines);
            row(p.kind, h + ".gscc", "账号");
            row(p.kind, h + ".khbianhao", p.party);
            row(p.kind, h + ".ckbianhao", "仓库");
            row(p.kind, h + ".jbywybianhao", "业务员");
            row(p.kind, l + ".spbianhao", "商品");
            row(p.kind, l + ".ckbianhao", "仓库");
            row(p.kind, l + ".ywybianhao", "业务员");
            row(p.kind, l + ".khbianhao", p.party);
        }
        row(KindId::Transfer, "diaoboz.ckbianhao0", "仓库");
        row(KindId::Transfer, "diaoboz.ckbianhao1", "仓库");
        row(KindId::Transfer, "diaoboz.jbywybianhao", "业务员");
        row(KindId::Transfer, "diaoboc.spbianhao", "商品");
        row(KindId::Transfer, "diaoboc.ckbianhao0", "仓库");
        row(KindId::Transfer, "diaoboc.ckbianhao1", "仓库");
        row(KindId::Transfer, "diaoboc.ywybianhao", "业务员");
        for (const auto& [kind, header] : {std::pair{KindId::AfterSalesRepair, "spwx"}, std::pair{KindId::ProfessionalRepair, "wlspwx"}}) {
            const QString h = QString::fromLatin1(header);
            row(kind, h + ".khbianhao", "客户");
            row(kind, h + ".wxr", "业务员");
            row(kind, h + ".ck", "仓库");
            row(kind, h + ".jbr", "账号");
            row(kind, h + "|spwxc.spbianhao", "商品");
            row(kind, h + "|spwxc.ckbianhao", "仓库");
        }
        for (const KindId kind : {KindId::Lend, KindId::GiveBack, KindId::LoanConversion}) {
            const QString k = Documents::of(kind).prefix + "|khjiehuo";
            row(kind, k + ".spbianhao", "商品");
            row(kind, k + ".ckbianhao", "仓库");
            row(kind, k + ".khbianhao", "客户");
            row(kind, k + ".ywybianhao", "业务员");
        }
    }
    void missingRecordIsRefused()
    {
        QFETCH(KindId, kind);
        QFETCH(QString, gone);
        QFETCH(QString, message);
        gone = gone.section('|', -1);   // the row name's kind before '|' only tells rows apart
        const DocumentPosting::Tables& tables = Documents::postingTables(kind);
        QString refusal;
        QCOMPARE(PostingHarness::refused([&] {
                     DocumentPosting::post(tables, QString(), QString(),
                                           [&](const QString& number) { writeDocument(tables, number, gone); });
                 }, {}, &refusal),
                 QStringList());
        QCOMPARE(refusal, message);

        // Every record there (codes in another case): the same document posts.
        const QString number = DocumentPosting::post(tables, QString(), QString(),
                                                     [&](const QString& n) { writeDocument(tables, n, QString()); });
        QVERIFY(cell(QString("SELECT count(*) FROM %1 WHERE %2 = ?").arg(tables.headerTable, tables.numberColumn), {number})
                    .toInt() > 0);
    }

    // A change to a stored document (a repair recorded) is checked as its posting is; an empty
    // code names nothing.
    void amendIsChecked()
    {
        const DocumentPosting::Tables& tables = Documents::postingTables(KindId::AfterSalesRepair);
        const QString number = DocumentPosting::post(tables, QString(), QString(), [&](const QString& n) {
            DocumentPosting::insert(tables.headerTable, {{"bianhao", n}, {"khbianhao", "KH1"}, {"wxr", ""}});
        });
        QString refusal;
        QCOMPARE(PostingHarness::refused([&] {
                     DocumentPosting::amend(tables, number, [&] {
                         exec("UPDATE spwx SET wxr = 'Y9', ck = 'ck1' WHERE bianhao = ?", {number});
                     });
                 }, {}, &refusal),
                 QStringList());
        QCOMPARE(refusal, QString("业务员“Y9”不存在"));
        DocumentPosting::amend(tables, number, [&] { exec("UPDATE spwx SET wxr = 'y1' WHERE bianhao = ?", {number}); });
        QCOMPARE(cell("SELECT wxr FROM spwx").toString(), QString("y1"));
    }
};

QTEST_GUILESS_MAIN(TestNamedRecords)
#include "tst_namedrecords.moc"
