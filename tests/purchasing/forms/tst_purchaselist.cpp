// The purchase list and the purchase view as the staff use them: listing with its filters,
// printing the list and opening its template in the designer, opening a purchase from the list
// or a later opener, and deleting a purchase (the database as before it, or refused with
// nothing changed).
#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "shell/forms/ShellForms.h"
#include "framework/DataGrid.h"
#include "framework/FormCatalog.h"
#include "framework/GridList.h"
#include "framework/ModalRunner.h"
#include "framework/PartyEdit.h"
#include "framework/RecordingReportHost.h"
#include "core/RowsModel.h"
#include "core/SqlListModel.h"
#include "masterdata/forms/MasterdataForms.h"
#include "purchasing/PurchaseDraft.h"
#include "purchasing/PurchasePosting.h"
#include "purchasing/forms/PurchasingLists.h"
#include "purchasing/forms/jinhuo_ck_frm.h"
#include "purchasing/forms/xiangxijh_frm.h"
#include "support/DbFixture.h"
#include "support/TableRows.h"
#include "support/TestEnv.h"
#include "support/forms/ListHelpers.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

namespace {
using ListHelpers::Opener;
using ListHelpers::rowOf;
using ListHelpers::shoot;
using Db::exec;
using Db::cell;

const QString today = QDate::currentDate().toString("yyyy-MM-dd");

// A purchase of two lines (three phones with serials, one case) stored as its rows.
void storePurchase(const QString& number, const QString& day, const QString& supplier, const QString& warehouse,
                   double payable, double paid, const QString& chae = "处理")
{
    exec("INSERT INTO jh (liushuihao, riqi, khbianhao, ckbianhao, jbywybianhao, zshuliang, zjine, zhekou, yfjine, "
         "sfjine, qkjine, qita, gscc, chae, zddanjuhao, beizhu) "
         "VALUES (?, ?, ?, ?, 'YWY1', 4, 320, 1, ?, ?, ?, 8, 'ZH1', ?, 'Z-7', '月底结清')",
         {number, day, supplier, warehouse, payable, paid, payable - paid, chae});
    exec("INSERT INTO jhc (liushuihao, spbianhao, ckbianhao, jinjia, zhekou, shuliang, xjjine, ch1) VALUES "
         "(?, 'P1', ?, 100, 1, 3, 300, 'SN-1\r\nSN-2\r\nSN-3\r\n'), (?, 'P2', ?, 20, 1, 1, 20, '')",
         {number, warehouse, number, warehouse});
}

QStringList purchaseRows() { return tableRows({"jh", "jhc", "kc", "spch", "sp", "gy", "gscc", "gsccmx", "gyhk"}); }

// Two phones with serials, bought today on part credit with other charges, through the posting.
QString postPurchase()
{
    PurchaseDraft d;
    d.setWarehouse("CK1", "一号仓");
    auto& h = d.header;
    h.date = QDate::currentDate();
    h.supplierCode = "GY1";
    h.supplierName = "华南通讯";
    h.salespersonCode = "YWY1";
    h.accountCode = "ZH1";
    PurchaseLine l;
    l.productCode = "P1";
    l.price = Money::fromDouble(700);
    l.quantity = 2;
    l.subtotal = Money::fromDouble(1400);
    l.serials = "SN-1\r\nSN-2\r\n";
    d.appendLine(l.toMap());
    d.addSerials("P1", {"SN-1", "SN-2"});
    h.due = d.linesTotal();
    h.paid = Money::fromDouble(1000);
    h.otherCharges = Money::fromDouble(20);
    return PurchasePosting::post(d);
}

}

class TestPurchaseList : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void initTestCase()
    {
        FormCatalog::install([](FormCatalog& c) {
            registerShellForms(c);
            registerMasterdataForms(c);
            registerPurchasingLists(c);
        });
    }
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        exec("INSERT INTO gy (bianhao, mingcheng, jiesuanje, qiankuanje, yucunje) "
             "VALUES ('GY1', '华南通讯', 0, 0, 0), ('GY2', '北方数码', 0, 0, 0)");
        exec("INSERT INTO ck (bianhao, mingcheng) VALUES ('CK1', '一号仓'), ('CK2', '二号仓')");
        exec("INSERT INTO gscc (bianhao, leixing, kahao, jine) VALUES ('ZH1', '现金', '001', 1000)");
        exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('YWY1', '王五')");
        exec("INSERT INTO sp (bianhao, mingcheng, xinghao, yanse, sfkb, sfjkc) VALUES ('P1', '手机', 'X9', '黑', '否', '是'), "
             "('P2', '手机壳', 'K1', '透明', '否', '否')");
        ModalRunner::clearOpened();
    }
    void cleanup()
    {
        ModalRunner::clearScript();
        env.reset();
    }

    // Today's purchases on creation; a supplier through the picker's contract with the
    // warehouse at "全部" lists that supplier in every warehouse; a warehouse narrows it;
    // "全部" lists every date; 查看 opens the view on the current row.
    void listFiltersAndView()
    {
        ScriptedPrompt prompt;
        storePurchase("JH1", today, "GY1", "CK1", 320, 320);
        storePurchase("JH2", today, "GY2", "CK1", 320, 300, "优惠");
        storePurchase("JH3", today, "GY2", "CK2", 320, 320);
        storePurchase("JH0", "2001-02-03", "GY2", "CK1", 320, 320);
        Tjinhuo_ck_frm list;
        FormRegistration open(&list);
        list.show();
        QCOMPARE(list.grid->model()->rowCount(), 3);
        QCOMPARE(list.grid->footerCellText(list.list->sql()->columnIndex("zshuliang")), QString("12"));
        shoot(&list, "purchase_list.png");

        list.setParty(PartyKind::Supplier, "ghshang", "GY2", "北方数码", {});
        QCOMPARE(list.partyCode("ghshang"), QString("GY2"));
        list.queryButton->click();
        QCOMPARE(list.grid->model()->rowCount(), 2);
        list.warehouse->setCurrentIndex(list.warehouse->findData("CK2"));
        list.queryButton->click();
        QCOMPARE(list.grid->model()->rowCount(), 1);
        QCOMPARE(list.currentDocumentNumber({}), QString("JH3"));
        list.clearPartyButton->click();
        QVERIFY(list.ghshang->code().isEmpty());
        list.showAllButton->click();
        QCOMPARE(list.grid->model()->rowCount(), 4);

        list.grid->selectRow(rowOf(list, "JH2"));
        QString shown;
        ModalRunner::setScript([&](QWidget* w) {
            auto* view = qobject_cast<Txiangxijh_frm*>(w);
            if (!view)
                return 0;
            shown = view->number();
            [&] {
                QCOMPARE(view->windowTitle(), QString("进货单查看"));
                QCOMPARE(view->bianhao->text(), QString("JH2"));
                QCOMPARE(view->ghshang->text(), QString("北方数码"));
                QCOMPARE(view->ck->text(), QString("一号仓"));
                QCOMPARE(view->ywy->text(), QString("王五"));
                QCOMPARE(view->zbianhao->text(), QString("Z-7"));
                QCOMPARE(view->gscc->text(), QString("现金001"));
                QCOMPARE(view->sfjine->text(), QString("300.00"));
                QCOMPARE(view->arrearsLabel->text(), QString("20.00"));
                QVERIFY(view->differenceIsDiscount->isChecked());
                QCOMPARE(view->lines->rows()->rowCount(), 2);
                QCOMPARE(view->lines->rows()->index(0, view->lines->rows()->columnIndex("ch1")).data().toString(),
                         QString("SN-1\r\nSN-2\r\nSN-3\r\n"));
                QCOMPARE(view->grid->footerCellText(view->lines->rows()->columnIndex("xjjine")), QString("320.00"));
            }();
            shoot(view, "purchase_view.png");
            return 0;
        });
        list.viewAction->trigger();
        QCOMPARE(shown, QString("JH2"));
        QVERIFY(prompt.texts().isEmpty());
    }

    // "打印" hands the shown rows and the period to the list's template; "打印设置" opens the
    // same template with the same data in the designer.
    void printAndDesign()
    {
        RecordingReportHost host;
        storePurchase("JH1", today, "GY1", "CK1", 320, 320);
        storePurchase("JH0", "2001-02-03", "GY2", "CK1", 320, 320);
        Tjinhuo_ck_frm list;
        list.show();
        QVERIFY(list.designButton->isVisible());
        QCOMPARE(list.designButton->text(), QString("打印设置"));

        list.showAllButton->click();
        list.printButton->click();
        list.designButton->click();
        QCOMPARE(host.calls.size(), 2);
        for (const auto& call : host.calls) {
            QCOMPARE(call.templateFile, QString("进货列表.fr3"));
            QCOMPARE(call.variables.value("开始日期").toString(), QString("全部日期"));
            QVERIFY(call.dataset("frxDBDataset1"));
            QCOMPARE(call.dataset("frxDBDataset1")->rowCount(), 2);
        }
        QCOMPARE(host.calls.first().kind, QString("preview"));
        QCOMPARE(host.calls.last().kind, QString("design"));

        list.fromDate->setDate(QDate(2001, 2, 3));
        list.toDate->setDate(QDate(2001, 2, 3));
        list.queryButton->click();
        list.printButton->click();
        const auto& period = host.calls.last();
        QCOMPARE(period.variables.value("开始日期").toString(), QString("从： 2001-02-03"));
        QCOMPARE(period.variables.value("结束日期").toString(), QString("到： 2001-02-03"));
        QCOMPARE(period.dataset("frxDBDataset1")->rowCount(), 1);
        QCOMPARE(period.dataset("frxDBDataset1")->value(0, "czkh").toString(), QString("北方数码"));
    }

    // The view prints the purchase note with the header and lines under their names, and the
    // capital words of both amounts; an overpaid amount that is negative leaves its words empty.
    void viewPrints()
    {
        RecordingReportHost host;
        storePurchase("JH1", today, "GY1", "CK1", 320, 320);
        exec("UPDATE jh SET yfjine = -20 WHERE liushuihao = 'JH1'");
        Opener journal("gsccmx_frm", "JH1");
        FormRegistration open(&journal);
        Txiangxijh_frm view;
        QCOMPARE(view.number(), QString("JH1"));
        view.printButton->click();
        view.designButton->click();
        QCOMPARE(host.calls.size(), 2);
        const auto& call = host.calls.first();
        QCOMPARE(call.templateFile, QString("进货单.fr3"));
        QCOMPARE(host.calls.last().templateFile, QString("进货单.fr3"));
        QCOMPARE(call.dataset("frxDBDatasetz")->value(0, "czkh").toString(), QString("华南通讯"));
        QCOMPARE(call.dataset("frxDBDatasetc")->rowCount(), 2);
        QCOMPARE(call.dataset("frxDBDatasetc")->value(0, "jinjia").toDouble(), 100.0);
        QCOMPARE(call.variables.value("兑付金额大写").toString(), QString("叁佰贰拾零元零角零分"));
        QCOMPARE(call.variables.value("金额大写").toString(), QString());
    }

    // Deleting from the list: "No" keeps the purchase, "Yes" leaves the database as before it;
    // on an empty list nothing is asked.
    void deleteRestores()
    {
        ScriptedPrompt prompt;
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P1', 10, 'CK1')");
        exec("UPDATE sp SET avgPrice = 500 WHERE bianhao = 'P1'");
        exec("UPDATE gy SET qiankuanje = 15 WHERE bianhao = 'GY1'");
        const QStringList before = purchaseRows();
        postPurchase();
        Tjinhuo_ck_frm list;
        list.show();
        QCOMPARE(list.grid->model()->rowCount(), 1);
        list.grid->selectRow(0);
        prompt.pushAnswer(Prompt::Answer::No);
        list.deleteAction->trigger();
        QCOMPARE(prompt.calls.last().text, QString("确实要删除所选中的数据么?"));
        QCOMPARE(prompt.calls.last().caption, QString("提示框"));
        QCOMPARE(cell("SELECT count(*) FROM jh").toInt(), 1);

        prompt.pushAnswer(Prompt::Answer::Yes);
        list.deleteAction->trigger();
        QCOMPARE(purchaseRows(), before);
        QCOMPARE(list.grid->model()->rowCount(), 0);
        list.deleteAction->trigger();
        QCOMPARE(prompt.calls.size(), 2);
    }

    // A unit of the purchase that moved on refuses the delete after the question in its own
    // words, nothing changed, the purchase still listed.
    void deleteRefused_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("sold") << "UPDATE spch SET sl = 0 WHERE ch1 = 'SN-2'";
        QTest::newRow("moved") << "UPDATE spch SET ckbianhao = 'CK2' WHERE ch1 = 'SN-2'";
    }
    void deleteRefused()
    {
        QFETCH(QString, sql);
        ScriptedPrompt prompt;
        postPurchase();
        exec(sql);
        const QStringList before = purchaseRows();
        Tjinhuo_ck_frm list;
        list.show();
        list.grid->selectRow(0);
        prompt.pushAnswer(Prompt::Answer::Yes);
        list.deleteAction->trigger();
        QCOMPARE(prompt.texts().last(), QString("SN-2串号已有后续业务，不能删除此进货单"));
        QCOMPARE(purchaseRows(), before);
        QCOMPARE(list.grid->model()->rowCount(), 1);
    }

    // Of several open openers the last in the fixed order gives the number; a number that
    // matches no purchase shows an empty view.
    void viewOpeners()
    {
        storePurchase("JH1", today, "GY1", "CK1", 320, 320);
        storePurchase("JH2", today, "GY1", "CK1", 320, 320);
        Tjinhuo_ck_frm list;
        FormRegistration openList(&list);
        list.show();
        list.grid->selectRow(rowOf(list, "JH1"));
        {
            Opener ledger("ghshkmx_frm", "JH2");
            FormRegistration openLedger(&ledger);
            Txiangxijh_frm view;
            QCOMPARE(view.number(), QString("JH2"));
        }
        {
            Txiangxijh_frm view;
            QCOMPARE(view.number(), QString("JH1"));
        }
        Opener trace("spch_ck_frm", "JH-none");
        FormRegistration openTrace(&trace);
        Txiangxijh_frm view;
        QVERIFY(view.number().isEmpty());
        QVERIFY(view.bianhao->text().isEmpty());
        QVERIFY(view.gscc->text().isEmpty());
        QVERIFY(!view.differenceIsDiscount->isChecked());
        QCOMPARE(view.lines->rows()->rowCount(), 0);
    }
};

QTEST_MAIN(TestPurchaseList)
#include "tst_purchaselist.moc"
