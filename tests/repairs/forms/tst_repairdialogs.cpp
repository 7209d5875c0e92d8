// The repair dialogs the other repair tests do not drive: the parts modify dialogs of both
// windows, the read-only detail views from the query, the professional collection's blank
// payment, and the caption dialog of the outside goods.
#include "FormRegistration.h"
#include "core/FieldCaptions.h"
#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "framework/DataGrid.h"
#include "framework/FormCatalog.h"
#include "framework/GridList.h"
#include "framework/ModalRunner.h"
#include "framework/PartyEdit.h"
#include "framework/zd_caozuo_frm.h"
#include "repairs/OutsideGoods.h"
#include "repairs/Repairs.h"
#include "repairs/forms/spwx_frm.h"
#include "repairs/forms/spwx_qz_frm.h"
#include "repairs/forms/spwx_xz_frm.h"
#include "repairs/forms/wlsp_frm.h"
#include "repairs/forms/wlspwx_frm.h"
#include "repairs/forms/wxcx_ck_frm.h"
#include "repairs/forms/wxcx_xx_frm.h"
#include "support/DbFixture.h"
#include "support/TestEnv.h"

#include <QLabel>
#include <QTabWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Repairs;

namespace {
using Db::exec;
using Db::cellText;

// A registration of the kind: the sold unit SN-1, or an outside good.
QString registered(RepairKind kind)
{
    // Both kinds share the serial, customer and day; what differs is where the product and the
    // sale number come from.
    Registration r;
    r.serial = "SN-1";
    r.customerCode = "K1";
    r.date = QDate(2024, 6, 1);
    if (kind == RepairKind::AfterSales) {
        // These match the sale seeded in init: unit SN-1 of product P1, sold on XS2 for 1999.
        r.productCode = "P1";
        r.saleNumber = "XS2";
        r.salePrice = Money::fromDouble(1999);
    } else {
        OutsideGoods::Good g;
        g.serial = "SN-1";
        g.name = "平板";
        // An outside good has no product code, so its name takes that place. The good must be
        // added before the registration, because the number add() returns is what the registration
        // keeps as its sale number.
        r.productCode = g.name;
        r.saleNumber = OutsideGoods::add(g);
    }
    return registerRepair(kind, r);
}

// Registered, recorded with two screens (40 each) and a labour fee of 10, collected: 90 due,
// 60 paid on account A1.
QString collected(RepairKind kind)
{
    // The three steps build on each other: registering yields the number, recording stores parts
    // and fees under it, and collecting settles that recorded repair.
    RepairDraft d;
    d.repairNumber = registered(kind);
    RepairPart p;
    p.productCode = "P2";
    p.warehouseCode = "CK1";
    p.price = Money::fromDouble(40);
    p.quantity = 2;
    p.total = Money::fromDouble(80);
    p.stockFlag = "是";
    d.lines << p;
    // The fees are set by hand and must fit the line: 2 x 40 = 80 for parts, plus 10 labour, gives
    // the 90 passed to the collection. With 60 paid, 30 stays owed.
    d.partsFee = Money::fromDouble(80);
    d.labourFee = Money::fromDouble(10);
    d.date = QDate(2024, 6, 2);
    d.fault = "屏碎";
    d.remark = "加急";
    record(kind, d);
    Collection c{d.repairNumber, 1, Money::fromDouble(90), Money::fromDouble(60), "A1", QDate(2024, 6, 3)};
    collect(kind, c);
    return d.repairNumber;
}
}

// QTest columns and QFETCH carry values as metatypes, so the enum has to be declared here, at
// global scope and ahead of the first addColumn that uses it.
Q_DECLARE_METATYPE(Repairs::RepairKind)

class TestRepairDialogs : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Shared by the _data slots. It stands outside the private slots, so Qt Test does not take it
    // for a test.
    void kinds()
    {
        QTest::addColumn<RepairKind>("kind");
        QTest::newRow("after-sales") << RepairKind::AfterSales;
        QTest::newRow("professional") << RepairKind::Professional;
    }
    std::unique_ptr<TRepairWindow> window(RepairKind kind)
    {
        if (kind == RepairKind::AfterSales)
            return std::make_unique<Tspwx_frm>();
        return std::make_unique<Twlspwx_frm>();
    }

private slots:
    // Runs once, ahead of the first init. The last test opens its dialog by name through the form
    // catalog.
    void initTestCase() { registerAllForms(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        exec("INSERT INTO sp (bianhao, mingcheng, xinghao, lsjia, avgPrice, sfjkc, sfkb) VALUES "
             "('P1', '手机', 'X9', 1999, 1500, '是', '否'), ('P2', '屏幕', 'S1', 40, 20, '是', '否')");
        exec("INSERT INTO ck (bianhao, mingcheng, sfmr) VALUES ('CK1', '门店', '是')");
        exec("INSERT INTO khinfo (bianhao, mingcheng) VALUES ('K1', '张三')");
        exec("INSERT INTO gscc (bianhao, leixing, kahao, jine, sfmr) VALUES ('A1', '现金', '001', 1000, '是')");
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P2', 5, 'CK1')");
        // Quantity 0 together with the sale rows below makes SN-1 a unit already sold to K1, which
        // the after-sales registration refers to.
        exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1) VALUES ('P1', '2024-05-01', 0, 'CK1', 'SN-1')");
        exec("INSERT INTO yewuzhu (liushuihao, riqi, khbianhao) VALUES ('XS2', '2024-05-01', 'K1')");
        exec("INSERT INTO yewuc (liushuihao, spbianhao, danjia, shuliang, ch1) VALUES ('XS2', 'P1', 1999, 1, 'SN-1')");
        for (const char* key : {"spwx_pas", "spwx_qz_pas", "wlspwx_pas", "wlspwx_qz_pas"})
            dm().settings().writeInteger("printshow", key, 2);
    }
    void cleanup()
    {
        // The script in the last test captures its locals by reference, so it must not outlive
        // that test. Cleanup runs after a failed check too, which is why the script is dropped
        // here.
        ModalRunner::clearScript();
        env.reset();
    }

    // The modify dialog opens on the current line, refuses a bad quantity, changes the line and
    // the proposed parts fee, and stays open; nothing is written before the record.
    void modifyDialogChangesTheCurrentLine_data() { kinds(); }
    void modifyDialogChangesTheCurrentLine()
    {
        QFETCH(RepairKind, kind);
        // Declared ahead of the windows, so it is destroyed after them and can take their messages
        // throughout the test.
        ScriptedPrompt prompt;
        const QString number = registered(kind);
        auto w = window(kind);
        // The dialog below is built without being given this window, yet it edits the window's
        // lines. The window is therefore registered before the dialog is created and stays
        // registered until after it is gone.
        FormRegistration reg(w.get());
        w->show();
        // The window was not told the number: it picks up the one repair registered in the new
        // database.
        QCOMPARE(w->draftRepairNumber(), number);
        RepairPart p;
        p.productCode = "P2";
        p.warehouseCode = "CK1";
        p.price = Money::fromDouble(40);
        p.total = Money::fromDouble(40);
        p.stockFlag = "是";
        w->repairDraft().lines << p;
        w->partsEdited();
        QCOMPARE(w->currentPartLine(), 0);

        // The two branches have unrelated pointer types; casting the first to the base gives the
        // conditional a common type.
        std::unique_ptr<TRepairLineDialog> d(kind == RepairKind::AfterSales ? static_cast<TRepairLineDialog*>(new Tspwx_xg_frm)
                                                                            : new Twlspwx_xg_frm);
        FormRegistration dreg(d.get());
        d->show();
        QCOMPARE(d->windowTitle(), kind == RepairKind::AfterSales ? QString("售后维修单修改") : QString("专业维修单修改"));
        QCOMPARE(d->priceEdit->text(), QString("40"));
        QCOMPARE(d->quantityEdit->text(), QString("1"));
        d->quantityEdit->setText("0");
        QTest::mouseClick(d->okButton, Qt::LeftButton);
        QCOMPARE(prompt.lastText(), QString("数量必须大于0"));
        // The refusal comes before the line is touched, so the quantity is still the original 1.
        QCOMPARE(w->repairDraft().lines.at(0).quantity, 1.0);
        d->quantityEdit->setText("3");
        d->discountEdit->setText("0.5");
        // setText does not emit textEdited as typing does, so the test asks for the new total
        // itself: 40 x 3 x 0.5 = 60.
        d->followTotal();
        QTest::mouseClick(d->okButton, Qt::LeftButton);
        QVERIFY(d->isVisible());
        // Fetched after the click, so that it refers to the line as the dialog left it.
        const RepairPart& l = w->repairDraft().lines.at(0);
        QCOMPARE(l.quantity, 3.0);
        QCOMPARE(l.discount, 0.5);
        QCOMPARE(l.total, Money::fromDouble(60));
        QCOMPARE(w->partsFeeEdit->text(), QString("60"));
        QCOMPARE(cellText("SELECT count(*) FROM spwxc"), QString("0"));
        // Three screens on the draft take nothing from stock: the seeded 5 remain.
        QCOMPARE(cellText("SELECT kcshuliang FROM kc WHERE spbianhao = 'P2'").toDouble(), 5.0);
    }

    // The query's detail view of a collected repair: its fees and collection in the edits, its
    // parts with their sums; the view prints the collection note of that repair.
    void detailViewShowsTheCollectedRepair_data() { kinds(); }
    void detailViewShowsTheCollectedRepair()
    {
        QFETCH(RepairKind, kind);
        const QString number = collected(kind);
        Twxcx_ck_frm q;
        FormRegistration reg(&q);
        q.show();
        // The enum's value serves as the tab index, so the order of the pages and the order of the
        // kinds must stay the same.
        q.pages->setCurrentIndex(int(kind));
        q.showAll(kind);
        QCOMPARE(q.currentRepair(kind), number);
        // The view receives no number either. It shows the query's current repair, so the query
        // must be open, registered and filled first.
        std::unique_ptr<TRepairView> v(kind == RepairKind::AfterSales ? static_cast<TRepairView*>(new Twxcx_xx_frm)
                                                                      : new Twlspwx_xx_frm);
        v->show();
        QCOMPARE(v->number(), number);
        QMap<QString, QString> shown;
        for (QLineEdit* e : std::as_const(v->edits)) {
            QVERIFY(e->isReadOnly());
            // Keyed by object name, so the checks below do not depend on the order of the edits,
            // though renaming an edit would break them.
            shown.insert(e->objectName(), e->text());
        }
        QCOMPARE(shown.value("bianhao"), number);
        QCOMPARE(shown.value("czkh"), QString("张三"));
        QCOMPARE(shown.value("zjje"), QString("90"));
        QCOMPARE(shown.value("sfjine"), QString("60"));
        // 90 due less the 60 paid.
        QCOMPARE(shown.value("qkjine"), QString("30"));
        QCOMPARE(shown.value("gzyy"), QString("屏碎"));
        QCOMPARE(shown.value("bz"), QString("加急"));
        QVERIFY(!v->parts->isEmpty());
        // Footer cells go by column position, 6 for the quantity and 7 for the total; a column
        // inserted before them would shift both.
        QCOMPARE(v->partsGrid->footerCellText(6), QString("2"));
        QCOMPARE(v->partsGrid->footerCellText(7), QString("80.00"));
    }

    // The collection of a professional repair takes a blank payment as 0 (all of it owed); the
    // after-sales collection asks for a number.
    void blankPayment_data() { kinds(); }
    void blankPayment()
    {
        QFETCH(RepairKind, kind);
        ScriptedPrompt prompt;
        RepairDraft d;
        d.repairNumber = registered(kind);
        // Without parts the labour fee alone is due, hence the 25 in the dialog. The repair must
        // be recorded before the window opens, since the collection works on a recorded repair.
        d.labourFee = Money::fromDouble(25);
        d.date = QDate(2024, 6, 2);
        record(kind, d);
        auto w = window(kind);
        FormRegistration reg(w.get());
        w->show();
        std::unique_ptr<TRepairCollectDialog> c(kind == RepairKind::AfterSales ? static_cast<TRepairCollectDialog*>(new Tspwx_qz_frm)
                                                                                : new Twlspwx_qz_frm);
        FormRegistration creg(c.get());
        c->show();
        QCOMPARE(c->dueEdit->text(), QString("25"));
        c->paidEdit->clear();
        // With the account filled in, the blank payment is the one thing left for the dialog to
        // object to.
        c->accountEdit->setParty("A1", "现金001");
        QTest::mouseClick(c->findChild<QPushButton*>("RzBitBtn1"), Qt::LeftButton);
        if (kind == RepairKind::Professional) {
            QCOMPARE(c->result(), int(QDialog::Accepted));
            // The repair moves on to 取走 with nothing paid and all 25 owed. The customer's debt
            // rises by the same 25, while the account keeps its 1000 because no money came in.
            QCOMPARE(cellText("SELECT kb || '|' || sfjine || '|' || qkjine FROM wlspwx"), QString("取走|0.0|25.0"));
            QCOMPARE(cellText("SELECT qiankuanje FROM khinfo WHERE bianhao = 'K1'").toDouble(), 25.0);
            QCOMPARE(cellText("SELECT jine FROM gscc WHERE bianhao = 'A1'").toDouble(), 1000.0);
        } else {
            QCOMPARE(prompt.lastText(), QString("实际付款“”不是有效的数值"));
            // Still in the state the record left it in, so the refused collection wrote nothing.
            QCOMPARE(cellText("SELECT kb FROM spwx"), QString("修好"));
        }
    }

    // The caption dialog of the outside goods opens on the captions in use: "确定" without a
    // change keeps every caption; a caption changed there titles the next register dialog.
    void outsideGoodsCaptionDialog()
    {
        // The rounds share one database and their order matters: the first confirms the default
        // caption untouched, the second replaces it. An empty typed text means leave the field
        // alone.
        for (const auto& [typed, shown] : {std::pair{QString(), QString("外来商品：")},
                                           std::pair{QString("机器名称"), QString("机器名称：")}}) {
            // Set before the dialog is opened, because the script stands in for the user while it
            // runs modally: it fills the field, clicks the button and hands back the result. A
            // form of another type is rejected.
            ModalRunner::setScript([&](QWidget* f) -> int {
                auto* z = qobject_cast<Tzd_caozuo_frm*>(f);
                if (!z)
                    return QDialog::Rejected;
                z->show();
                if (!typed.isEmpty())
                    z->edit("mingcheng")->setText(typed);
                QTest::mouseClick(z->okButton, Qt::LeftButton);
                return z->result();
            });
            FormCatalog::open(QStringLiteral("wlsp_zd_frm"));
            // Built after the caption dialog has closed, so its labels are made from the captions
            // just saved.
            Twlsp_frm g;
            QStringList labels;
            for (QLabel* l : g.findChildren<QLabel*>())
                labels << l->text();
            QVERIFY2(labels.contains(shown), qPrintable(labels.join(' ')));
            // Checked in both rounds: changing one caption must leave the others as they were.
            QVERIFY2(labels.contains(QStringLiteral("颜色：")), qPrintable(labels.join(' ')));
        }
    }
};

// The tests show and click widgets, which need a QApplication; the main without a GUI would not
// create one.
QTEST_MAIN(TestRepairDialogs)
#include "tst_repairdialogs.moc"
