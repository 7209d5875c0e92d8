// The repair windows as the staff use them: find and register, parts through the product picker
// and the parts dialog (short stock asked, bad numbers refused), the record (a failure keeps the
// draft, "确定" twice writes once), the collection dialog, the query's delete and the outside
// goods register.
#include "FormRegistration.h"
#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "framework/DataGrid.h"
#include "framework/GridList.h"
#include "framework/ModalRunner.h"
#include "framework/PartyEdit.h"
#include "masterdata/forms/sp_jiben_frm1.h"
#include "repairs/Repairs.h"
#include "repairs/forms/spwx_frm.h"
#include "repairs/forms/spwx_qz_frm.h"
#include "repairs/forms/spwx_xz_frm.h"
#include "repairs/forms/wlsp_frm.h"
#include "repairs/forms/wlspwx_frm.h"
#include "repairs/forms/wxcx_ck_frm.h"
#include "support/DbFixture.h"
#include "support/TestEnv.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace Repairs;

namespace {
using Db::exec;
using Db::cellText;

// The picker opens for the window and its line dialog is filled and confirmed as given.
ModalRunner::Script pickPart(const QString& product, const QString& quantity, QString* dialogTitle = nullptr)
{
    return [=](QWidget* w) -> int {
        if (auto* p = qobject_cast<Tsp_jiben_frm1*>(w)) {
            p->show();
            p->grid->locate("bianhao", product);
            p->choose();
            return p->result();
        }
        if (auto* d = qobject_cast<TRepairLineDialog*>(w)) {
            if (dialogTitle)
                *dialogTitle = d->windowTitle();
            d->quantityEdit->setText(quantity);
            d->followTotal();
            QTest::mouseClick(d->okButton, Qt::LeftButton);
            return d->result();
        }
        return QDialog::Rejected;
    };
}
}

class TestRepairForms : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    void find(TRepairWindow& w, const QString& serial)
    {
        w.serialEdit->setText(serial);
        QTest::keyClick(w.serialEdit, Qt::Key_Return);
    }

private slots:
    void initTestCase() { registerAllForms(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        exec("INSERT INTO sp (bianhao, mingcheng, guige, xinghao, yanse, lsjia, avgPrice, sfjkc, sfkb) VALUES "
             "('P1', '手机', '128G', 'X9', '黑', 1999, 1500, '是', '否'), ('P2', '屏幕', '', 'S1', '', 40, 20, '是', '否'), "
             "('SV', '维修服务', '', '', '', 30, 0, '否', '否')");
        exec("INSERT INTO ck (bianhao, mingcheng, sfmr) VALUES ('CK1', '门店', '是')");
        exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('Y1', '小王')");
        exec("INSERT INTO khinfo (bianhao, mingcheng) VALUES ('K1', '张三')");
        exec("INSERT INTO gscc (bianhao, leixing, kahao, jine, sfmr) VALUES ('A1', '现金', '001', 1000, '是')");
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P2', 3, 'CK1')");
        exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1) VALUES ('P1', '2024-05-01', 0, 'CK1', 'SN-1')");
        exec("INSERT INTO yewuzhu (liushuihao, riqi, khbianhao) VALUES ('XS2', '2024-05-01', 'K1')");
        exec("INSERT INTO yewuc (liushuihao, spbianhao, danjia, shuliang, ch1) VALUES ('XS2', 'P1', 1999, 1, 'SN-1')");
        for (const char* key : {"spwx_pas", "spwx_qz_pas", "wlspwx_pas", "wlspwx_qz_pas"})
            dm().settings().writeInteger("printshow", key, 2);
    }
    void cleanup()
    {
        ModalRunner::clearScript();
        env.reset();
    }

    // Find, register, parts (short stock asked: No keeps the dialog, Yes adds), the record with a
    // failure kept for a retry, "确定" twice, then the collection and the query's delete.
    void afterSalesFromFindToDelete()
    {
        ScriptedPrompt prompt;
        for (const auto& [key, caption] : {std::pair{"mingcheng", "品名"}, {"guige", "规格型"}, {"yase", "机色"}, {"xinghao", "机型"}})
            dm().settings().writeString("sp", key, QString::fromUtf8(caption));
        Tspwx_frm w;
        FormRegistration reg(&w);
        w.show();
        find(w, "nope");
        QCOMPARE(prompt.lastText(), QString("没有查找到此商品的销售记录"));
        QTest::mouseClick(w.registerButton, Qt::LeftButton);
        QCOMPARE(prompt.lastText(), QString("没有查找到符合记录的商品,不能添加"));
        find(w, " sn-1 ");
        QCOMPARE(w.saleLink->text(), QString("XS2"));
        QCOMPARE(w.customerEdit->code(), QString("K1"));
        QCOMPARE(w.currentDocumentNumber("xs_ckxx_frm"), QString());   // asked only by the link
        QTest::mouseClick(w.registerButton, Qt::LeftButton);
        const QString number = cellText("SELECT bianhao FROM spwx");
        QCOMPARE(w.draftRepairNumber(), number);
        // the registration on the record page: the unit with its product (under the shop's
        // caption words), then its sale
        QCOMPARE(w.recordingLabel->text(),
                 "维修编号：" + number + "    串号：sn-1    商品编号：P1    品名：手机    规格型：128G    "
                 "机色：黑    机型：X9\n销售单号：XS2    销售价格：1999    送修日期："
                     + cellText("SELECT sxrq FROM spwx") + "    是售后维修");
        QTest::mouseClick(w.registerButton, Qt::LeftButton);
        QCOMPARE(prompt.lastText(), QString("维修的此产品尚未取走，不能重新添加"));

        // parts: a warehouse first
        w.addPart();
        QCOMPARE(prompt.lastText(), QString("请您先选择仓库"));
        w.warehouseEdit->setParty("CK1", "门店");
        w.salespersonEdit->setParty("Y1", "小王");
        QString title;
        ModalRunner::setScript(pickPart("P2", "abc", &title));
        w.addPart();
        QCOMPARE(title, QString("售后维修选择"));
        QCOMPARE(prompt.lastText(), QString("“abc”不是有效的数值"));
        QCOMPARE(w.repairDraft().lines.size(), qsizetype(0));
        ModalRunner::setScript(pickPart("P2", "2"));
        w.addPart();
        prompt.pushAnswer(Prompt::Answer::No);   // 2 + 2 > 3: asked, No keeps the draft
        ModalRunner::setScript(pickPart("P2", "2"));
        w.addPart();
        QCOMPARE(prompt.lastText(), QString("库存数量不足是否继续添加?"));
        QCOMPARE(w.repairDraft().lines.size(), qsizetype(1));
        prompt.pushAnswer(Prompt::Answer::Yes);   // the picker: no stock row of the service
        ModalRunner::setScript(pickPart("SV", "1"));
        w.addPart();
        QCOMPARE(w.repairDraft().lines.size(), qsizetype(2));
        QCOMPARE(w.partsFeeEdit->text(), QString("110"));
        w.labourFeeEdit->setText("50");
        w.faultEdit->setText("屏幕碎");

        // a failure at the last write keeps draft and entries; the retry writes once
        exec("CREATE TEMP TRIGGER injected BEFORE UPDATE ON spwx BEGIN SELECT RAISE(ABORT, 'injected'); END");
        QTest::mouseClick(w.recordButton, Qt::LeftButton);
        QVERIFY(prompt.lastText().startsWith("添加失败："));
        QCOMPARE(w.repairDraft().lines.size(), qsizetype(2));
        QCOMPARE(w.faultEdit->text(), QString("屏幕碎"));
        QCOMPARE(cellText("SELECT kcshuliang FROM kc WHERE spbianhao = 'P2'"), QString("3"));
        exec("DROP TRIGGER temp.injected");
        w.labourFeeEdit->setText("5 0");
        QTest::mouseClick(w.recordButton, Qt::LeftButton);
        QCOMPARE(prompt.lastText(), QString("维修费用“5 0”不是有效的数值"));
        w.labourFeeEdit->setText("50");
        QTest::mouseClick(w.recordButton, Qt::LeftButton);
        QCOMPARE(prompt.lastText(), QString("添加成功"));
        QTest::mouseClick(w.recordButton, Qt::LeftButton);
        QCOMPARE(prompt.lastText(), QString("请选择要维修的商品在进行维修"));
        QCOMPARE(cellText("SELECT count(*) FROM spwxc"), QString("2"));
        QCOMPARE(cellText("SELECT printf('%g|%g|%g|', pjfy, wxfy, zjje) || kb FROM spwx"), QString("110|50|160|修好"));
        QCOMPARE(cellText("SELECT kcshuliang FROM kc WHERE spbianhao = 'P2'"), QString("1"));

        // the collection: the default account preselected; "取消" books nothing
        ModalRunner::setScript([&](QWidget* f) -> int {
            Q_UNUSED(f);
            return QDialog::Rejected;
        });
        w.collect();
        QCOMPARE(Repairs::stateOf(RepairKind::AfterSales, number), Repaired);
        QString account, due;
        ModalRunner::setScript([&](QWidget* f) -> int {
            auto* d = qobject_cast<TRepairCollectDialog*>(f);
            if (!d)
                return QDialog::Rejected;
            account = d->accountEdit->code();
            due = d->dueEdit->text();
            QTest::mouseClick(d->findChild<QPushButton*>("RzBitBtn1"), Qt::LeftButton);   // empty payment
            d->paidEdit->setText("100");
            QTest::mouseClick(d->findChild<QPushButton*>("RzBitBtn1"), Qt::LeftButton);
            return d->result();
        });
        w.collect();
        QCOMPARE(account, QString("A1"));
        QCOMPARE(due, QString("160"));
        QVERIFY(prompt.texts().contains("实际付款“”不是有效的数值"));
        QCOMPARE(Repairs::stateOf(RepairKind::AfterSales, number), Collected);
        QCOMPARE(cellText("SELECT qiankuanje FROM khinfo"), QString("60"));
        QCOMPARE(cellText("SELECT jine FROM gscc WHERE bianhao = 'A1'"), QString("1100"));

        // the query: the collected repair found and deleted with its reversal
        Twxcx_ck_frm q;
        FormRegistration qreg(&q);
        q.showAll(RepairKind::AfterSales);
        QCOMPARE(q.currentRepair(RepairKind::AfterSales), number);
        QCOMPARE(q.currentDocumentNumber("xs_ckxx_frm"), QString("XS2"));
        q.remove(RepairKind::AfterSales);
        QCOMPARE(cellText("SELECT count(*) FROM spwx"), QString("0"));
        QCOMPARE(cellText("SELECT kcshuliang FROM kc WHERE spbianhao = 'P2'"), QString("3"));
        QCOMPARE(cellText("SELECT jine FROM gscc WHERE bianhao = 'A1'"), QString("1000"));
    }

    // The query deletes only a collected repair: one found by serial in another state is refused.
    void queryRefusesAnUncollectedRepair()
    {
        ScriptedPrompt prompt;
        const QString n = registerRepair(RepairKind::AfterSales, {"SN-1", "P1", "XS2", Money(), "K1", QDate(2024, 6, 1)});
        Twxcx_ck_frm q;
        FormRegistration reg(&q);
        q.pages->setCurrentIndex(0);
        q.pageOf(RepairKind::AfterSales).serial->setText("sn-1");
        q.bySerial(RepairKind::AfterSales);
        QCOMPARE(q.currentRepair(RepairKind::AfterSales), n);
        q.remove(RepairKind::AfterSales);
        QCOMPARE(prompt.lastText(), QString("此维修尚未取走，不能在此删除"));
        QCOMPARE(Repairs::stateOf(RepairKind::AfterSales, n), Registered);
    }

    // The professional window: a good added through its dialog, its date search keeping the
    // first day, found and registered (a customer required), deleted only while no repair names it.
    void professionalRegisterAndRegistration()
    {
        ScriptedPrompt prompt;
        Twlspwx_frm w;
        FormRegistration reg(&w);
        w.show();
        QCOMPARE(w.pages->tabText(0), QString("外来商品"));
        ModalRunner::setScript([&](QWidget* f) -> int {
            auto* d = qobject_cast<Twlsp_frm*>(f);
            if (!d)
                return QDialog::Rejected;
            d->serialEdit->setText("W-9");
            d->nameEdit->setText("平板");
            d->dateEdit->setDate(QDate(2024, 6, 5));
            QTest::mouseClick(d->findChild<QPushButton*>("RzBitBtn1"), Qt::LeftButton);
            return d->result();
        });
        w.addGood();
        QCOMPARE(prompt.lastText(), QString("添加成功"));
        const QString good = w.currentGood();
        QVERIFY(good.startsWith("WLSP"));
        w.registerFrom->setDate(QDate(2024, 6, 5));
        w.registerTo->setDate(QDate(2024, 6, 5));
        w.searchGoods();
        QCOMPARE(w.currentGood(), good);

        find(w, "W-9");
        QTest::mouseClick(w.registerButton, Qt::LeftButton);
        QCOMPARE(prompt.lastText(), QString("请添加维修商品的客户信息"));
        w.customerEdit->setParty("K1", "张三");
        QTest::mouseClick(w.registerButton, Qt::LeftButton);
        QCOMPARE(cellText("SELECT sjbh || '|' || xsbh || '|' || sfxs FROM wlspwx"), "平板|" + good + "|是专业维修");
        w.removeGood();
        QCOMPARE(prompt.lastText(), QString("此商品有相关连接，不能删除"));
    }
};

QTEST_MAIN(TestRepairForms)
#include "tst_repairforms.moc"
