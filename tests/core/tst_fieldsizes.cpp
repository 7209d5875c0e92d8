// Texts longer than their column takes: each service that stores what a user typed refuses them
// with the field's name and the size, and writes nothing; a text of exactly the size is stored
// whole; a memo column takes any length.
#include "core/AppError.h"
#include "documents/DocumentPosting.h"
#include "core/FieldSizes.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "finance/OtherMoney.h"
#include "finance/Payments.h"
#include "masterdata/MasterRecords.h"
#include "masterdata/PartyKinds.h"
#include "repairs/OutsideGoods.h"
#include "support/DbFixture.h"
#include "support/TableRows.h"
#include "support/TestEnv.h"
#include "support/Thrown.h"

#include <QTest>

#include <functional>

// Test data columns store their values by meta type, so the function type has to be known there.
// The macro belongs at global scope, outside the namespace below.
Q_DECLARE_METATYPE(std::function<QString(int)>)

namespace {
using Db::exec;
using Db::cellText;
// One character here is one UTF-16 unit but three bytes in UTF-8: text(200) is 600 bytes. A size
// counted in bytes would therefore refuse texts that the tests expect to be stored.
QString text(int n) { return QString(n, QChar(0x5b57)); }   // 字字字…

// What a write gives back: its refusal, or empty when it stored the text.
using Thrown::messageOf;

// The codes KH1, YWY1 and ZH1 are the rows that init() inserts; a payment naming others would not
// test the remark's length alone.
Payments::Payment payment(const QString& remark)
{
    Payments::Payment p;
    p.party = MoneyLedger::Party::Customer;
    p.direction = Payments::Direction::PartyPays;
    p.partyCode = "KH1";
    p.partyName = "张三";
    p.salesperson = "YWY1";
    p.account = "ZH1";
    p.remark = remark;
    p.date = QDate(2024, 9, 2);
    p.amount = Money::fromDouble(10);
    return p;
}

OtherMoney::Entry entry(const QString& item, const QString& remark)
{
    // Filled by position, so a change in the order of Entry's members has to be followed here.
    return {0, item, "小店", Money::fromDouble(5), remark, "YWY1", "ZH1", QDate(2024, 9, 2)};
}

QString saveWarehouse(const QString& address)
{
    // The refusal comes back as a value in Saved, not as an exception, so this case needs no
    // messageOf. The address length goes into the name: the calls with 0, 50 and 51 characters
    // create 新仓0, 新仓50 and 新仓51, and a repeated name cannot be the reason for a refusal.
    const MasterRecords::Saved s = MasterRecords::save(PartyKinds::of(PartyKind::Warehouse), MasterRecords::Mode::Add, {},
                                                       {{"mingcheng", "新仓" + QString::number(address.size())},
                                                        {"dizhi", address}});
    return s.refusal;
}
}

class TestFieldSizes : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    // Runs before each test function and each data row, so every case starts with a new
    // environment holding just these three rows.
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        exec("INSERT INTO khinfo (bianhao, mingcheng, jiesuanje, qiankuanje, yucunje, jifen) VALUES ('KH1', '张三', 0, 0, 0, 0)");
        exec("INSERT INTO gscc (bianhao, leixing, jine) VALUES ('ZH1', '现金', 1000)");
        exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('YWY1', '李四')");
    }
    void cleanup() { env.reset(); }

    void sizesAsData()
    {
        QCOMPARE(FieldSizes::maxLength("jh", "beizhu"), 200);
        // Table and column names are matched without regard to case.
        QCOMPARE(FieldSizes::maxLength("JH", "BeiZhu"), 200);
        QCOMPARE(FieldSizes::maxLength("khhk", "beizhu"), 50);
        // 0 means that no limit applies. It is the answer for a memo, for a text column without a
        // size and for a table that is not known.
        QCOMPARE(FieldSizes::maxLength("gsqtsr", "bz"), 0);       // memo
        QCOMPARE(FieldSizes::maxLength("khhk", "zhanghao"), 0);   // text without a size
        QCOMPARE(FieldSizes::maxLength("nosuch", "beizhu"), 0);
        QCOMPARE(FieldSizes::refusal("jh", "beizhu", text(201)), QString("备注不能超过200个字符"));
        // The fourth argument replaces the field's own name in the message.
        QCOMPARE(FieldSizes::refusal("jh", "beizhu", text(201), "说明"), QString("说明不能超过200个字符"));
        // Without a name for the column the message falls back to 输入的文字.
        QCOMPARE(FieldSizes::refusal("spwx", "wxr", text(51)), QString("输入的文字不能超过50个字符"));
        QVERIFY(FieldSizes::refusal("jh", "beizhu", text(200)).isEmpty());
        // A number draws no refusal, however many digits it would take when written out.
        QVERIFY(FieldSizes::refusal("jh", "zshuliang", 1e300).isEmpty());
    }

    // Each service: the size stored whole, one more refused with the named field and nothing written.
    void servicesRefuseLongerText_data()
    {
        QTest::addColumn<std::function<QString(int)>>("write");   // the refusal, empty when stored
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("refusal");
        // Each query takes the longest text, because the row from write(0) may stand beside the
        // one under test.
        QTest::addColumn<QString>("stored");   // what counts the stored text
        using W = std::function<QString(int)>;
        QTest::newRow("document header") << W([](int n) {
            return messageOf([&] {
                DocumentPosting::post({.prefix = "JH", .headerTable = "jh", .lineTable = "jhc"}, {}, {}, [&](const QString& number) {
                    DocumentPosting::insert("jh", {{"liushuihao", number}, {"beizhu", text(n)}});
                });
            });
        }) << 200 << "备注不能超过200个字符" << "SELECT max(length(beizhu)) FROM jh";
        // The header is already inserted when the line is refused, so the unchanged tables
        // afterwards show that post takes the header back as well.
        QTest::newRow("document line") << W([](int n) {
            return messageOf([&] {
                DocumentPosting::post({.prefix = "JH", .headerTable = "jh", .lineTable = "jhc"}, {}, {}, [&](const QString& number) {
                    DocumentPosting::insert("jh", {{"liushuihao", number}});
                    DocumentPosting::insert("jhc", {{"liushuihao", number}, {"spbianhao", text(n)}});
                });
            });
        }) << 50 << "输入的文字不能超过50个字符" << "SELECT max(length(spbianhao)) FROM jhc";
        QTest::newRow("master record") << W([](int n) { return saveWarehouse(text(n)); })
                                       << 50 << "地址不能超过50个字符" << "SELECT max(length(dizhi)) FROM ck";
        QTest::newRow("payment remark") << W([](int n) { return messageOf([&] { Payments::payOnAccount(payment(text(n))); }); })
                                        << 50 << "备注不能超过50个字符" << "SELECT max(length(beizhu)) FROM khhk";
        // The item has the size limit here; the remark is a memo and stays short.
        QTest::newRow("income item") << W([](int n) {
            return messageOf([&] { OtherMoney::book(OtherMoney::Kind::Income, entry(text(n), "x")); });
        }) << 50 << "收入项目不能超过50个字符" << "SELECT max(length(srxm)) FROM gsqtsr";
        QTest::newRow("outside good added") << W([](int n) {
            return messageOf([&] {
                OutsideGoods::Good g;
                g.name = "旧手机";
                g.remark = text(n);
                OutsideGoods::add(g);
            });
        }) << 50 << "备注不能超过50个字符" << "SELECT max(length(bz)) FROM wxsp";
        // The first call, write(0), finds no row and adds one without a colour. The later calls
        // find its code and modify that same row, so the limit is checked on the way through
        // modify.
        QTest::newRow("outside good modified") << W([](int n) {
            return messageOf([&] {
                OutsideGoods::Good g;
                g.name = "旧手机";
                const QString code = cellText("SELECT bianhao FROM wxsp LIMIT 1");
                if (code.isEmpty()) {
                    OutsideGoods::add(g);
                    return;
                }
                g.colour = text(n);
                OutsideGoods::modify(code, g, false);
            });
        }) << 50 << "颜色不能超过50个字符" << "SELECT max(length(yanse)) FROM wxsp";
    }
    void servicesRefuseLongerText()
    {
        QFETCH(std::function<QString(int)>, write);
        QFETCH(int, size);
        QFETCH(QString, refusal);
        QFETCH(QString, stored);
        write(0);   // a first row, where a case modifies one
        // An empty return means stored, and the length read back shows that nothing was cut off on
        // the way.
        QCOMPARE(write(size), QString());
        QCOMPARE(cellText(stored).toInt(), size);
        // Taken after the permitted write, so that the comparison covers the refused one alone. It
        // spans more tables than the one with the long text: a payment that left a trace in
        // another of them would show too.
        const QStringList before = tableRows({"jh", "jhc", "ck", "khinfo", "khhk", "gscc", "gsccmx", "gsqtsr", "wxsp", "tceshi"});
        // One character over the size, for example 201 for the header's remark, is enough for the
        // refusal.
        QCOMPARE(write(size + 1), refusal);
        QCOMPARE(tableRows({"jh", "jhc", "ck", "khinfo", "khhk", "gscc", "gsccmx", "gsqtsr", "wxsp", "tceshi"}), before);
    }

    // A memo column takes any length: the income's remark.
    void memoTakesAnyLength()
    {
        // The item itself stays within its 50 characters, so just the remark is put to the test.
        OtherMoney::book(OtherMoney::Kind::Income, entry("佣金", text(100000)));
        QCOMPARE(cellText("SELECT length(bz) FROM gsqtsr").toInt(), 100000);
    }
};

QTEST_MAIN(TestFieldSizes)
#include "tst_fieldsizes.moc"
