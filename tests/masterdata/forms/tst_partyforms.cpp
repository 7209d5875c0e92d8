// The party lists and dialogs driven as the staff use them, with scripted prompts.
#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/Sql.h"
#include "core/forms/DataGrid.h"
#include "core/forms/ModalRunner.h"
#include "masterdata/PartyRecords.h"
#include "masterdata/forms/db_frm.h"
#include "masterdata/forms/kh_jiben_frm.h"
#include "masterdata/forms/khcz_caozuo_frm.h"
#include "masterdata/forms/ck_jiben_frm.h"
#include "masterdata/forms/ghs_jiben_frm.h"
#include "support/TestEnv.h"

#include "core/forms/SqlListModel.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QTableView>
#include <QToolButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {
class FakeSale : public QObject, public PartyTarget {
public:
    explicit FakeSale(const QString& form = QStringLiteral("xs_xs_frm")) { setObjectName(form); }
    void setParty(PartyKind, const QString& e, const QString& c, const QString& n, const PartyExtra& x) override
    {
        edit = e;
        code = c;
        name = n;
        extra = x;
    }
    QString edit, code, name;
    PartyExtra extra;
};

QString shotDir()
{
    const QString d = qEnvironmentVariable("TXL_SHOTS");
    return d;
}
}

class TestPartyForms : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
    }
    void cleanup()
    {
        ModalRunner::clearScript();
        env.reset();
    }

    // Add through the dialog; a refusal keeps the dialog open and writes nothing.
    void customerDialogAdd()
    {
        ScriptedPrompt prompt;
        Tkhcz_caozuo_frm dlg(PartyRecords::Mode::Add, {});
        dlg.findChild<QLineEdit*>("mingcheng")->setText("王五");
        dlg.RzBitBtn1->click();
        QCOMPARE(prompt.lastText(), QStringLiteral("批发客户类型为必填项"));
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(Sql::scalar(dm().db(), "SELECT count(*) FROM khinfo").toInt(), 0);

        dlg.findChild<QComboBox*>("zhengjianlx")->setEditText("二类批发客户");
        dlg.findChild<QComboBox*>("kehulx")->setEditText("城东");
        dlg.findChild<QLineEdit*>("qiankuanje")->setText("12.5");
        dlg.RzBitBtn1->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        const auto r = PartyRecords::load(PartyRecords::Kind::Customer, dlg.code());
        QCOMPARE(r.value("zhengjianlx").toString(), QStringLiteral("二类批发客户"));
        QCOMPARE(r.value("qiankuanje").toDouble(), 12.5);
        QCOMPARE(r.value("pinyin").toString(), QStringLiteral("ww"));
    }

    // The list's tree groups by region and class; a double-click picks into the open sale with
    // tier and member details; opened alone, the list stays open.
    void customerListPicks()
    {
        Sql::exec(dm().db(), "INSERT INTO djjf (hydj, jfxx, jfsx) VALUES ('金卡', 100, -1)");
        PartyRecords::save(PartyRecords::Kind::Customer, PartyRecords::Mode::Add, {},
                           {{"mingcheng", "赵六"}, {"zhengjianlx", "一类批发客户"}, {"kehulx", "城东"},
                            {"zbianhao", "VIP9"}, {"jifen", "300"}, {"qiankuanje", "8"}});
        PartyRecords::save(PartyRecords::Kind::Customer, PartyRecords::Mode::Add, {},
                           {{"mingcheng", "钱七"}, {"zhengjianlx", "零售客户"}, {"kehulx", "城西"}});
        Tkh_jiben_frm list;
        list.resize(1100, 600);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QCOMPARE(list.RzTreeView1->topLevelItemCount(), 2);
        QCOMPARE(list.RzTreeView1->topLevelItem(0)->childCount(), 2);
        QCOMPARE(list.DBGridEh1->footerCellText(gridColumnIndex(list.ADOQuery->columns(), "qiankuanje")), QStringLiteral("8.00"));
        if (!shotDir().isEmpty())
            list.grab().save(shotDir() + "/kh_jiben_frm.png");

        QVERIFY(list.DBGridEh1->locate("mingcheng", "赵六"));
        emit list.DBGridEh1->activated(list.DBGridEh1->currentRow());
        QVERIFY(list.isVisible());   // no caller open

        FakeSale sale;
        FormRegistry::add(&sale);
        emit list.DBGridEh1->activated(list.DBGridEh1->currentRow());
        QCOMPARE(sale.edit, QStringLiteral("ghshang"));
        QCOMPARE(sale.name, QStringLiteral("赵六"));
        QCOMPARE(sale.extra.priceTier, std::optional<int>(1));
        QVERIFY(sale.extra.member && sale.extra.member->isMember);
        QCOMPARE(sale.extra.member->level, QStringLiteral("金卡"));
        QCOMPARE(sale.extra.member->statusText, QStringLiteral("会员客户赵六欠我公司8在公司还有结余金额0"));
        QVERIFY(!list.isVisible());
        FormRegistry::remove(&sale);
    }

    // Enter picks like the double-click on the customer list; the supplier list answers only a
    // double-click. Both lists read 添加 删除 修改 on their toolbar.
    void pickerKeys()
    {
        PartyRecords::save(PartyRecords::Kind::Customer, PartyRecords::Mode::Add, {},
                           {{"mingcheng", "孙八"}, {"zhengjianlx", "零售客户"}, {"kehulx", "城北"}});
        const QString supplier =
            PartyRecords::save(PartyRecords::Kind::Supplier, PartyRecords::Mode::Add, {}, {{"mingcheng", "华南供应"}}).code;

        FakeSale purchase(QStringLiteral("jinhuo_xs_frm"));
        FormRegistry::add(&purchase);
        Tghs_jiben_frm suppliers;
        suppliers.show();
        QVERIFY(QTest::qWaitForWindowExposed(&suppliers));
        QVERIFY(suppliers.DBGridEh1->locate("bianhao", supplier));
        QTest::keyClick(suppliers.DBGridEh1->view(), Qt::Key_Return);
        QVERIFY(purchase.code.isEmpty());
        QVERIFY(suppliers.isVisible());
        emit suppliers.DBGridEh1->activated(suppliers.DBGridEh1->currentRow());
        QCOMPARE(purchase.code, supplier);
        QCOMPARE(purchase.edit, QStringLiteral("ghshang"));
        FormRegistry::remove(&purchase);

        FakeSale sale;
        FormRegistry::add(&sale);
        Tkh_jiben_frm customers;
        customers.show();
        QVERIFY(QTest::qWaitForWindowExposed(&customers));
        QVERIFY(customers.DBGridEh1->locate("mingcheng", "孙八"));
        QTest::keyClick(customers.DBGridEh1->view(), Qt::Key_Return);
        QCOMPARE(sale.name, QStringLiteral("孙八"));
        QVERIFY(!customers.isVisible());
        FormRegistry::remove(&sale);

        for (TB_jiben_frm* list : {static_cast<TB_jiben_frm*>(&suppliers), static_cast<TB_jiben_frm*>(&customers)}) {
            auto* row = qobject_cast<QBoxLayout*>(list->RzToolbar1->layout());
            QVERIFY(row->indexOf(list->RzToolButton2) < row->indexOf(list->RzToolButton3));
        }
    }

    // Delete from the list: refused while in use, asks first otherwise.
    void warehouseListDelete()
    {
        ScriptedPrompt prompt;
        const QString used = PartyRecords::save(PartyRecords::Kind::Warehouse, PartyRecords::Mode::Add, {}, {{"mingcheng", "甲"}}).code;
        Sql::exec(dm().db(), "INSERT INTO kc (spbianhao, ckbianhao, kcshuliang) VALUES ('SP1', ?, 1)", {used});
        Tck_jiben_frm list;
        list.ensureCreated();
        QVERIFY(list.DBGridEh1->locate("bianhao", used));
        list.RzToolButton2->click();
        QCOMPARE(prompt.lastText(), QStringLiteral("此商品有相关连接，不能删除"));

        Sql::exec(dm().db(), "DELETE FROM kc");
        prompt.pushAnswer(Prompt::Answer::Yes);
        list.RzToolButton2->click();
        QCOMPARE(prompt.lastText(), QStringLiteral("确实要删除所选中的数据么?"));
        QVERIFY(PartyRecords::load(PartyRecords::Kind::Warehouse, used).isEmpty());
    }

    // The branch choice refuses without a branch and locks after a choice.
    void branchChoiceDialog()
    {
        ScriptedPrompt prompt;
        {
            Tdb_frm dlg;
            QCOMPARE(dlg.findChild<QComboBox*>("RzComboBox1")->count(), 0);
            dlg.findChild<QPushButton*>("RzBitBtn1")->click();
            QCOMPARE(prompt.lastText(), QStringLiteral("请选择店别"));
            QCOMPARE(dm().settings().readInteger("db", "modify", 0), 0);
        }
        PartyRecords::save(PartyRecords::Kind::Branch, PartyRecords::Mode::Add, {}, {{"mingcheng", "一店"}});
        {
            Tdb_frm dlg;
            dlg.findChild<QComboBox*>("RzComboBox1")->setCurrentIndex(0);
            dlg.findChild<QPushButton*>("RzBitBtn1")->click();
            QCOMPARE(prompt.lastText(), QStringLiteral("修改成功"));
        }
        Tdb_frm again;
        QCOMPARE(again.findChild<QComboBox*>("RzComboBox1")->currentText(), QStringLiteral("一店"));
        QVERIFY(!again.findChild<QPushButton*>("RzBitBtn1")->isEnabled());
    }

    void customerDialogShot()
    {
        if (shotDir().isEmpty())
            QSKIP("screenshots only with TXL_SHOTS");
        Tkhcz_caozuo_frm dlg(PartyRecords::Mode::Add, {});
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.grab().save(shotDir() + "/khcz_caozuo_frm.png");
    }
};

QTEST_MAIN(TestPartyForms)
#include "tst_partyforms.moc"
