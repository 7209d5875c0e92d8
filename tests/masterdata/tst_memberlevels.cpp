// Member levels (checks as one table of cases, add and delete) and discount schemes.
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "masterdata/CustomerRules.h"
#include "masterdata/DiscountSchemes.h"
#include "masterdata/MemberLevels.h"
#include "support/DbFixture.h"

#include <QTest>

using MemberLevels::Level;

namespace {
// "普通:0:100 银卡:100:500" -> levels in that (table) order.
QList<Level> levels(const QString& spec)
{
    // Each word must carry both colons, since p[1] and p[2] are read unchecked, so a name can hold
    // neither a blank nor a colon. "金卡:500:-1" becomes id 0, name 金卡, bounds 500 and -1. An empty
    // spec gives an empty list.
    QList<Level> out;
    for (const QString& word : spec.split(' ', Qt::SkipEmptyParts)) {
        const QStringList p = word.split(':');
        out.append({0, p[0], p[1].toDouble(), p[2].toDouble()});
    }
    return out;
}
}

// QTest calls the private slots in order and runs levelCheck once for each row of levelCheck_data.
// The row counts of 3 below hold only if djjf and spdz start empty.
class TestMemberLevels : public DbFixture {
    Q_OBJECT

private slots:
    void levelCheck_data()
    {
        // The bounds are text columns because check() does the parsing itself, so blanks and
        // letters can be tested too.
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("upper");
        QTest::addColumn<QString>("refusal");
        // This list has no level without an upper bound; the next one adds 金卡 with -1, which
        // stands for no upper bound.
        const QString two = "普通:0:100 银卡:100:500";
        const QString three = "普通:0:100 银卡:100:500 金卡:500:-1";
        QTest::newRow("open level above") << two << "金卡" << "500" << "-1" << "";
        QTest::newRow("bounded level above") << two << "金卡" << "600" << "700" << "";
        // A shared boundary is judged by the end that touches it: a lower of 500 on 银卡's upper 500
        // passes, while an upper of 100 on 银卡's lower 100 is refused further down.
        QTest::newRow("starts where one ends") << two << "金卡" << "500" << "800" << "";
        QTest::newRow("name taken") << two << "普通" << "600" << "700" << "等级编号不能重复";
        QTest::newRow("name taken with blanks") << two << " 普通 " << "600" << "700" << "等级编号不能重复";
        QTest::newRow("blank name") << two << "  " << "600" << "700" << "请把选项填写完整";
        QTest::newRow("blank lower") << two << "金卡" << " " << "700" << "请把选项填写完整";
        QTest::newRow("blank upper") << two << "金卡" << "600" << "" << "请把选项填写完整";
        // -1 has its special meaning only as an upper bound.
        QTest::newRow("negative lower") << two << "金卡" << "-1" << "700" << "输入的上下线有误";
        QTest::newRow("lower not a number") << two << "金卡" << "abc" << "700" << "输入的上下线有误";
        QTest::newRow("upper not a number") << two << "金卡" << "600" << "x" << "输入的上下线有误";
        // -2 is answered like an upper that is no number, while -5 gets as far as the comparison
        // with the lower bound.
        QTest::newRow("upper -2") << two << "金卡" << "600" << "-2" << "输入的上下线有误";
        QTest::newRow("upper -5") << two << "金卡" << "600" << "-5" << "上线积分不能小于下线积分";
        QTest::newRow("upper equals lower") << two << "金卡" << "600" << "600" << "上线积分不能小于下线积分";
        // Both 50 and 80 lie in 普通; the lower bound is the one reported.
        QTest::newRow("lower inside") << two << "金卡" << "50" << "80" << "积分下线在普通的区间里";
        QTest::newRow("lower inside second") << two << "金卡" << "400" << "600" << "积分下线在银卡的区间里";
        QTest::newRow("ends where one starts") << "银卡:100:500" << "普通" << "50" << "100" << "积分上线在银卡的区间里";
        // Neither 0 nor 1000 lies within 100 to 500, so testing the two ends alone would let this
        // through.
        QTest::newRow("contains") << "银卡:100:500" << "大" << "0" << "1000" << "新增区间包含了银卡";
        QTest::newRow("open over bounded") << two << "金卡" << "50" << "-1" << "积分下线在普通的区间里";
        // 600 also lies in 金卡's range, but the refusal of a second open level comes first.
        QTest::newRow("second open") << three << "钻石" << "600" << "-1" << "您已经有最大上线了，不能在增加最大上线";
        // A bounded level against the one without upper bound.
        QTest::newRow("bounded inside open") << three << "钻石" << "600" << "700" << "积分下线在金卡的区间里";
        QTest::newRow("bounded from open's start") << three << "钻石" << "500" << "700" << "积分下线在金卡的区间里";
        QTest::newRow("bounded reaching into open") << "普通:0:100 金卡:500:-1" << "银卡" << "200" << "600" << "积分上线在金卡的区间里";
        QTest::newRow("bounded ending at open's start") << "普通:0:100 金卡:500:-1" << "银卡" << "200" << "500" << "积分上线在金卡的区间里";
        // This fills the gap exactly: 100 touches 普通's upper bound and 499 stays one below 金卡's
        // start.
        QTest::newRow("bounded below open") << "普通:0:100 金卡:500:-1" << "银卡" << "100" << "499" << "";
    }
    void levelCheck()
    {
        QFETCH(QString, existing);
        QFETCH(QString, name);
        QFETCH(QString, lower);
        QFETCH(QString, upper);
        QFETCH(QString, refusal);
        // The existing levels are passed in as a list, so these cases need no rows in djjf. An
        // empty refusal means accepted.
        QCOMPARE(MemberLevels::check(name, lower, upper, levels(existing)), refusal);
    }

    // Adding through the database: the stored row, refusals writing nothing, the lookup rule.
    void addAndLookUp()
    {
        QCOMPARE(MemberLevels::add(" 普通 ", "0", "100"), QString());
        QCOMPARE(MemberLevels::add("银卡", "100", "500"), QString());
        QCOMPARE(MemberLevels::add("金卡", "500", "-1"), QString());
        QCOMPARE(MemberLevels::add("普通", "600", "700"), QString("等级编号不能重复"));
        QCOMPARE(MemberLevels::add("钻石", "900", "-1"), QString("您已经有最大上线了，不能在增加最大上线"));
        // Five adds were tried and two refused, so three rows remain.
        QCOMPARE(cell("SELECT count(*) FROM djjf").toInt(), 3);
        QCOMPARE(cell("SELECT hydj FROM djjf ORDER BY id LIMIT 1").toString(), QString("普通"));
        QCOMPARE(cell("SELECT jfsx FROM djjf WHERE hydj = '金卡'").toDouble(), -1.0);

        const auto stored = CustomerRules::loadLevels();
        // 100 is both 普通's upper and 银卡's lower bound and belongs to neither; 101 is the first
        // whole number in 银卡.
        QCOMPARE(CustomerRules::levelFor(100, stored), QString());
        QCOMPARE(CustomerRules::levelFor(101, stored), QString("银卡"));
        QCOMPARE(CustomerRules::levelFor(100000, stored), QString("金卡"));

        const qint64 id = cell("SELECT id FROM djjf WHERE hydj = '银卡'").toLongLong();
        MemberLevels::remove(id);
        QCOMPARE(DiscountSchemes::levelNames(), QStringList({"普通", "金卡"}));
        // The text spells out an upper bound of -1 as 无穷大, and a removed level gives an empty
        // text.
        QCOMPARE(DiscountSchemes::levelInfo("普通"), QString("积分下线是0积分上线是100"));
        QCOMPARE(DiscountSchemes::levelInfo("金卡"), QString("积分下线是500积分上线是无穷大"));
        QCOMPARE(DiscountSchemes::levelInfo("银卡"), QString());
    }

    // Scheme pairs are unique, factors are numbers >= 0, and the lookup finds the factor.
    void schemes()
    {
        using namespace DiscountSchemes;
        QCOMPARE(add("手机类", "普通", "0.9"), QString());
        // The pair alone decides, so another factor does not help; the same name with another
        // level passes next.
        QCOMPARE(add("手机类", "普通", "0.8"), QString("打折命名和会员等级合起来是唯一的"));
        QCOMPARE(add("手机类", "银卡", "0.8"), QString());
        QCOMPARE(add("配件'%_", "普通", "0"), QString());
        const QString badFactor = "打折折扣必须是不小于0的数字，如0.9为打九折";
        QCOMPARE(add("配件", "普通", "abc"), badFactor);
        QCOMPARE(add("配件", "普通", "-0.1"), badFactor);
        QCOMPARE(add("配件", "普通", " "), badFactor);
        QCOMPARE(cell("SELECT count(*) FROM spdz").toInt(), 3);

        QCOMPARE(factorFor("手机类", "普通"), std::optional<double>(0.9));
        QCOMPARE(factorFor("手机类", "银卡"), std::optional<double>(0.8));
        // A factor of 0 is a found value, distinct from no scheme at all, so callers have to test
        // has_value() and not the number.
        QCOMPARE(factorFor("配件'%_", "普通"), std::optional<double>(0.0));
        QVERIFY(!factorFor("手机类", "金卡").has_value());
        QVERIFY(!factorFor("", "普通").has_value());
        QVERIFY(!factorFor("手机类", "").has_value());
        // As a LIKE pattern this name would match the stored 配件'%_; the lookup has to compare
        // literally.
        QVERIFY(!factorFor("配件%", "普通").has_value());
        // A negative factor left by an older version never reaches a sale.
        Sql::exec(dm().db(), "INSERT INTO spdz (mc, hydj, dzbl) VALUES ('旧', '普通', -0.5)");
        QVERIFY(!factorFor("旧", "普通").has_value());

        // 手机类 has two rows but is listed once, and the order is by name, not by insertion: 旧 was
        // added last.
        QCOMPARE(schemeNames(), QStringList({"手机类", "旧", "配件'%_"}));
        const qint64 id = cell("SELECT id FROM spdz WHERE hydj = '银卡'").toLongLong();
        remove(id);
        QVERIFY(!factorFor("手机类", "银卡").has_value());
    }
};

// The guiless main creates a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestMemberLevels)
#include "tst_memberlevels.moc"
