// The party pickers over the callers as the program registers them: two-role callers, refusals,
// what is written, and the customer rules they write.
#include "FormRegistration.h"
#include "core/FormRegistry.h"
#include "core/PartyTier.h"
#include "masterdata/CustomerRules.h"
#include "masterdata/PartyCallers.h"

#include <QObject>
#include <QTest>

namespace {
using Table = QList<CallerRow>;

// A caller that records what a picker writes.
class FakeCaller : public QObject, public PartyTarget {
public:
    // The mode plays the side or page that a two-role form is on; pickerMode() gives it back for
    // whichever kind is asked.
    explicit FakeCaller(const QString& name, int mode = 0) : m_mode(mode) { setObjectName(name); }
    // Keeps all five arguments of the latest call. The counter tells a caller that was not written
    // from one that was written with empty values.
    void setParty(PartyKind kind, const QString& edit, const QString& code, const QString& name,
                  const PartyExtra& extra) override
    {
        this->kind = kind;
        this->edit = edit;
        this->code = code;
        this->name = name;
        this->extra = extra;
        ++writes;
    }
    // An edit that the test put no code in reads as empty.
    QString partyCode(const QString& e) const override { return codes.value(e); }
    int pickerMode(PartyKind) const override { return m_mode; }

    PartyKind kind{};
    QString edit, code, name;
    PartyExtra extra;
    int writes = 0;
    // Edit name to party code, filled by a test with what is already chosen on the form, such as
    // the source warehouse in ck0.
    QHash<QString, QString> codes;

private:
    int m_mode;
};
}

// The caller tables are registered once and read by all slots; which forms count as open is set up
// per test, either as a plain set of names or through FormRegistry.
class TestPickers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerAllForms(); }
    // Also runs after each data row, so a caller added by one test is not taken for an open form
    // by the next.
    void cleanup() { FormRegistry::clear(); }

    // A table is built from what the callers declare, in any registration order: by place, the
    // picker's own rows only, with the form of the registration.
    void tableFollowsPlaces()
    {
        // Uses declarations of its own, so the order checked here does not depend on what the
        // program registers.
        FormDeclarations d;
        d.add("c_frm", PartyPick{.picker = PartyPicker::Customer, .place = 3, .edit = "kh"});
        d.add("a_frm", PartyPick{.picker = PartyPicker::Customer, .place = 1, .edit = "ghshang", .priceTier = true});
        // Shares the form name with one customer row and the place with another, yet must stay out
        // of the customer table because its picker differs.
        d.add("a_frm", PartyPick{.picker = PartyPicker::Warehouse, .place = 2, .edit = "ck"});
        d.add("b_frm", PartyPick{.picker = PartyPicker::Customer, .place = 2, .edit = "ghshang"});
        // The places 3, 1 and 2 were added in that order and must come out as 1, 2, 3: a_frm,
        // b_frm, c_frm.
        const Table t = PartyCallers::build(PartyPicker::Customer, d.of<PartyPick>());
        QStringList order;
        for (const CallerRow& r : t)
            order << r.form + "." + r.edit;
        QCOMPARE(order, (QStringList{"a_frm.ghshang", "b_frm.ghshang", "c_frm.kh"}));
        QVERIFY(t.first().priceTier);
        // A picker that no form declares gets an empty table.
        QVERIFY(PartyCallers::build(PartyPicker::Account, d.of<PartyPick>()).isEmpty());
    }

    // Two-role callers: the transfer's side and the repair query's page choose the edit.
    void modes_data()
    {
        // A row names a picker's table, the open forms and the mode they report; expected is
        // "form.edit", or empty where no caller is to be found.
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QStringList>("open");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("expected");
        QTest::newRow("transfer source") << "warehouse" << QStringList{"diaoboz_frm", "spwx_frm"} << 0 << "diaoboz_frm.ck0";
        QTest::newRow("transfer target") << "warehouse" << QStringList{"diaoboz_frm", "spwx_frm"} << 1 << "diaoboz_frm.ck1";
        // Mode 7 is neither the source (0) nor the target (1), so the transfer's rows are passed
        // over and the open repair form is taken.
        QTest::newRow("transfer other side goes on") << "warehouse" << QStringList{"diaoboz_frm", "spwx_frm"} << 7 << "spwx_frm.ck";
        // The same passing over with no other form open ends without a route.
        QTest::newRow("transfer other side, nothing else") << "warehouse" << QStringList{"diaoboz_frm"} << 2 << "";
        QTest::newRow("repair query page 0, customer") << "customer" << QStringList{"wxcx_ck_frm"} << 0 << "wxcx_ck_frm.shkh";
        QTest::newRow("repair query page 1, customer") << "customer" << QStringList{"wxcx_ck_frm"} << 1 << "wxcx_ck_frm.zykh";
        QTest::newRow("repair query page 1, salesperson") << "salesperson" << QStringList{"wxcx_ck_frm"} << 1 << "wxcx_ck_frm.zyywy";
        // Both forms are open, and the sale must win over the list it was opened from.
        QTest::newRow("reservation list opened a sale") << "customer" << QStringList{"khyd_ck_frm", "xs_xs_frm"} << 0 << "xs_xs_frm.ghshang";
        QTest::newRow("order list opened a sale, warehouse") << "warehouse" << QStringList{"khyd_ck_frm", "xs_xs_frm"} << 0 << "xs_xs_frm.ck";
        QTest::newRow("opened from the main window") << "account" << QStringList{"gscc_jiben_frm"} << 0 << "";
    }
    void modes()
    {
        QFETCH(QString, picker);
        QFETCH(QStringList, open);
        QFETCH(int, mode);
        QFETCH(QString, expected);
        // Any picker name other than the three tested falls through to the account table, so a
        // misspelt name in the data would test that one.
        const Table& table = picker == "warehouse" ? PartyCallers::warehouse()
            : picker == "customer"                 ? PartyCallers::customer()
            : picker == "salesperson"              ? PartyCallers::salesperson()
                                                   : PartyCallers::account();
        // The function answers the same mode for whichever form is asked. The repair form is still
        // chosen at mode 7, so its row does not depend on the mode.
        const auto route = PartyCallers::resolve(table, QSet<QString>(open.begin(), open.end()),
                                                 [mode](const QString&) { return mode; });
        QCOMPARE(route ? route->form + "." + route->edit : QString(), expected);
    }

    // The target side of a transfer refuses the source warehouse and keeps the list open.
    void transferTargetRefusesSource()
    {
        // Mode 1 puts the transfer on its target side, with CK7 already chosen as the source.
        FakeCaller transfer("diaoboz_frm", 1);
        transfer.codes["ck0"] = "CK7";
        FormRegistry::add(&transfer);
        // The code is given in lower case on purpose: "ck7" must be refused against the "CK7" in
        // ck0, so the comparison ignores case.
        auto same = PartyCallers::apply(PartyKind::Warehouse, PartyCallers::warehouse(), "ck7", "总仓");
        QVERIFY(!same.written);
        QCOMPARE(same.refusal, QStringLiteral("调出仓库 和调入仓库不能是同一个仓库"));
        QCOMPARE(transfer.writes, 0);

        // The caller and its mode are unchanged, so the other code alone makes the difference, and
        // it lands in the target edit ck1.
        auto other = PartyCallers::apply(PartyKind::Warehouse, PartyCallers::warehouse(), "CK8", "门店");
        QVERIFY(other.written);
        QCOMPARE(transfer.edit, QStringLiteral("ck1"));
        QCOMPARE(transfer.code, QStringLiteral("CK8"));
        QCOMPARE(transfer.name, QStringLiteral("门店"));
    }

    // Writing goes through the interface of the winning caller only; extras follow its row.
    void applyWritesTheWinnerOnly()
    {
        FakeCaller list("khyd_ck_frm"), sale("xs_xs_frm");
        FormRegistry::add(&list);
        FormRegistry::add(&sale);
        QVariantMap customer{{"zhengjianlx", "三类批发客户"}, {"zbianhao", ""}, {"mingcheng", "张三"}};
        // The last argument makes the extras for the row that won. It reads the row's priceTier
        // flag, so a caller without that flag would get no tier.
        auto a = PartyCallers::apply(PartyKind::Customer, PartyCallers::customer(), "KH5", "张三",
                                     [&](const CallerRow& row) {
                                         PartyExtra e;
                                         if (row.priceTier)
                                             e.priceTier = partyTierOfCustomerClass(customer.value("zhengjianlx").toString());
                                         return e;
                                     });
        QVERIFY(a.written);
        QCOMPARE(list.writes, 0);
        QCOMPARE(sale.writes, 1);
        QCOMPARE(sale.extra.priceTier, std::optional<int>(3));
        // The function above never sets showHint, so true comes from elsewhere; compare the
        // purchase below, where it is false.
        QVERIFY(sale.extra.showHint);

        // Nothing open: nothing written, no refusal.
        FormRegistry::clear();
        auto none = PartyCallers::apply(PartyKind::Customer, PartyCallers::customer(), "KH5", "张三");
        QVERIFY(!none.written);
        QVERIFY(none.refusal.isEmpty());
    }

    // No function for the extras is passed, so the false showHint is not the test's doing.
    void purchaseSalespersonKeepsHintSetting()
    {
        FakeCaller purchase("jinhuo_xs_frm");
        FormRegistry::add(&purchase);
        QVERIFY(PartyCallers::apply(PartyKind::Salesperson, PartyCallers::salesperson(), "YWY1", "李四").written);
        QVERIFY(!purchase.extra.showHint);
    }

    // The four wholesale class names give 1 to 4, and other text gives 0, even when it contains 客户
    // as "大客户" does.
    void priceTier_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<int>("tier");
        QTest::newRow("retail") << "零售客户" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("free text") << "大客户" << 0;
        QTest::newRow("one") << "一类批发客户" << 1;
        QTest::newRow("two") << "二类批发客户" << 2;
        QTest::newRow("three") << "三类批发客户" << 3;
        QTest::newRow("four") << "四类批发客户" << 4;
    }
    void priceTier()
    {
        QFETCH(QString, cls);
        QFETCH(int, tier);
        QCOMPARE(partyTierOfCustomerClass(cls), tier);
    }

    // Both bounds are exclusive. 100 is not above the lower bound of 银卡, and 500 is neither below
    // its upper bound nor above the lower bound of 金卡, so both give no level.
    void memberLevel_data()
    {
        QTest::addColumn<double>("points");
        QTest::addColumn<QString>("level");
        QTest::newRow("below all") << 0.0 << "";
        QTest::newRow("on lower bound") << 100.0 << "";
        QTest::newRow("inside") << 150.0 << "银卡";
        QTest::newRow("on upper bound") << 500.0 << "";
        QTest::newRow("open top") << 501.0 << "金卡";
        QTest::newRow("far above") << 1e7 << "金卡";
    }
    void memberLevel()
    {
        QFETCH(double, points);
        QFETCH(QString, level);
        // The fields are name, lower bound and upper bound; -1 stands for no upper bound, which is
        // why 1e7 still gives 金卡.
        const QList<CustomerRules::LevelRow> levels{{"银卡", 100, 500}, {"金卡", 500, -1}};
        QCOMPARE(CustomerRules::levelFor(points, levels), level);
    }

    void memberDetails()
    {
        const QList<CustomerRules::LevelRow> levels{{"银卡", 100, 500}};
        QVariantMap member{{"zbianhao", "VIP01"}, {"mingcheng", "王五"}, {"qiankuanje", 12.5},
                           {"yucunje", 0.0}, {"jifen", 150.0}};
        auto m = CustomerRules::memberDetails(member, levels);
        QVERIFY(m.isMember);
        QCOMPARE(m.cardNumber, QStringLiteral("VIP01"));
        // Numbers are written without needless decimals: 12.5 stays, 0.0 becomes 0, and the 150.0
        // points below become "150".
        QCOMPARE(m.statusText, QStringLiteral("会员客户王五欠我公司12.5在公司还有结余金额0"));
        QCOMPARE(m.pointsText, QStringLiteral("150"));
        QCOMPARE(m.level, QStringLiteral("银卡"));

        // A member in no level gets an empty level, never the previous customer's.
        member["jifen"] = 50.0;
        // 50 points lie below the lower bound of 100.
        QCOMPARE(CustomerRules::memberDetails(member, levels).level, QString());

        // "否" is no card; null balances give no text.
        QVariantMap plain{{"zbianhao", "否"}, {"mingcheng", "赵六"}, {"qiankuanje", QVariant()}, {"yucunje", 3.0}};
        auto p = CustomerRules::memberDetails(plain, levels);
        QVERIFY(!p.isMember);
        QCOMPARE(p.pointsText, QStringLiteral("不是会员"));
        QVERIFY(p.cardNumber.isEmpty() && p.level.isEmpty());
        // The null arrears leave nothing between 欠我公司 and 在公司, while the deposit of 3.0 is written
        // as 3. The text starts with 客户 where a member's starts with 会员客户.
        QCOMPARE(p.statusText, QStringLiteral("客户赵六欠我公司在公司还有结余金额3"));
    }
};

// The test class sits in this .cpp file, so its moc output has to be included below.
QTEST_MAIN(TestPickers)
#include "tst_pickers.moc"
