// What a clerk reads when a save or delete of the shared forms does not happen: a refusal (a rule
// of the program said no) in its own words, a write that failed led by "保存失败：" / "删除失败：".
// Each path is driven through its real form, once refused and once with its write failing (a
// trigger aborting it), and neither leaves anything changed. Then the sizes the own-number and
// remark edits take.
#include "FormRegistration.h"
#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/TdmLookups.h"
#include "framework/DataGrid.h"
#include "framework/PartyEdit.h"
#include "masterdata/MasterRecords.h"
#include "masterdata/forms/ck_jiben_frm.h"
#include "masterdata/forms/ckcz_caozuo_frm.h"
#include "purchasing/forms/gs_yuding_frm.h"
#include "purchasing/forms/jinhuo_xs_frm.h"
#include "sales/SaleDraft.h"
#include "sales/SalePosting.h"
#include "sales/forms/xs_ck_frm.h"
#include "sales/forms/xs_ckxx_frm.h"
#include "sales/forms/xs_xs_frm.h"
#include "stock/forms/LoanEntryForms.h"
#include "stock/forms/diaoboz_frm.h"
#include "support/DbFixture.h"
#include "support/PostingHarness.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {
using Db::exec;

// A failed statement as the clerk reads it after its lead.
const QString kFailed = QStringLiteral("数据库操作失败（详细信息：forced）");

void failBefore(const char* event, const char* table)
{
    exec(QStringLiteral("CREATE TEMP TRIGGER forced BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'forced'); END")
             .arg(QLatin1String(event), QLatin1String(table)));
}

// A phone sold today from CK1 to KH1.
QString postSale(const QString& serial)
{
    SaleDraft d;
    d.setWarehouse("CK1", "门店");
    auto& h = d.header;
    h.date = QDate::currentDate();
    h.customerCode = h.customerName = "KH1";
    h.salespersonCode = "YWY1";
    h.accountCode = "ZH1";
    if (d.scan(serial).kind != SaleDraft::ScanResult::Added)
        qFatal("scan failed");
    d.recomputeDue();
    h.paid = h.due;
    return SalePosting::post(d);
}

// The sales list open on its one sale, for the delete and the view.
struct SalesList {
    Txs_ck_frm list;
    FormRegistration open{&list};
    SalesList()
    {
        list.show();
        list.grid->selectRow(0);
    }
};

enum class Path { DocumentSave, DocumentListDelete, MasterListDelete, RecordDialogSave, SaleViewRemark };

// Runs one path on its real form, prepared to be refused or with its write failing (the trigger
// set after the form has its entries); the differences its try left in the database.
QStringList runPath(Path path, bool writeFails, ScriptedPrompt& prompt)
{
    switch (path) {
    case Path::DocumentSave: {
        Tdiaoboz_frm form;
        FormRegistration open(&form);
        form.show();
        form.ck->setParty("CK1", "门店");
        form.ck1->setParty("CK2", "后仓");
        form.scanEdit->setText("SN-A");
        QTest::keyClick(form.scanEdit, Qt::Key_Return);
        if (writeFails)
            failBefore("INSERT", "diaoboc");
        else
            exec("UPDATE spch SET sl = 0 WHERE ch1 = 'SN-A'");   // taken by another desk meanwhile
        const ShopSnapshot before = ShopSnapshot::take();
        form.okButton->click();
        if (form.lineCount() != 1)
            return {"the draft lost its line"};
        return ShopSnapshot::take().differencesFrom(before);
    }
    case Path::DocumentListDelete: {
        postSale("SN-A");
        if (writeFails)
            failBefore("DELETE", "yewuzhu");   // the last write of the delete
        else
            exec("UPDATE spch SET sl = 1 WHERE ch1 = 'SN-A'");   // back in stock since
        SalesList open;
        const ShopSnapshot before = ShopSnapshot::take();
        prompt.pushAnswer(Prompt::Answer::Yes);
        open.list.deleteAction->trigger();
        return ShopSnapshot::take().differencesFrom(before);
    }
    case Path::MasterListDelete: {
        if (writeFails)
            failBefore("DELETE", "ck");
        else
            exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P1', 0, 'CK2')");
        Tck_jiben_frm list;
        list.ensureCreated();
        if (!list.grid->locate("bianhao", "CK2"))
            return {"CK2 not listed"};
        const ShopSnapshot before = ShopSnapshot::take();
        prompt.pushAnswer(Prompt::Answer::Yes);
        list.deleteButton->click();
        return ShopSnapshot::take().differencesFrom(before);
    }
    case Path::RecordDialogSave: {
        Tckcz_caozuo_frm dialog(MasterRecords::Mode::Add, {});
        if (writeFails) {
            dialog.findChild<QLineEdit*>("mingcheng")->setText("三号仓");
            failBefore("INSERT", "ck");
        }
        const ShopSnapshot before = ShopSnapshot::take();
        dialog.okButton->click();
        if (dialog.result() != QDialog::Rejected)
            return {"the dialog closed"};
        return ShopSnapshot::take().differencesFrom(before);
    }
    case Path::SaleViewRemark: {
        // a remark stored longer than the column takes (by an older build): shown whole, and
        // storing a change that is still too long is refused
        const QString number = postSale("SN-A");
        exec("UPDATE yewuzhu SET beizhu = ? WHERE liushuihao = ?", {QString(60, QChar(u'长')), number});
        SalesList open;
        Txs_ckxx_frm view;
        if (writeFails) {
            view.bz->setText("送货上门");
            failBefore("UPDATE", "yewuzhu");
        } else {
            view.bz->setText(QString(55, QChar(u'短')));
        }
        const ShopSnapshot before = ShopSnapshot::take();
        view.printButton->click();
        return ShopSnapshot::take().differencesFrom(before);
    }
    }
    return {"unknown path"};
}
}
Q_DECLARE_METATYPE(Path)

using Factory = std::function<QWidget*()>;
Q_DECLARE_METATYPE(Factory)

class TestRefusalWords : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void initTestCase() { registerAllForms(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        exec("INSERT INTO ck (bianhao, mingcheng, sfmr) VALUES ('CK1', '门店', '是'), ('CK2', '后仓', '否')");
        exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('YWY1', '王五')");
        exec("INSERT INTO khinfo (bianhao, mingcheng, jiesuanje, qiankuanje, yucunje, jifen) "
             "VALUES ('KH1', '张三', 0, 0, 0, 0)");
        exec("INSERT INTO gscc (bianhao, leixing, kahao, jine, sfmr) VALUES ('ZH1', '现金', '001', 1000, '是')");
        exec("INSERT INTO sp (bianhao, mingcheng, lsjia, avgPrice, sfkb, sfjkc) "
             "VALUES ('P1', '星辰X5', 40, 30, '否', '是')");
        exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1) VALUES "
             "('P1', '2024-01-02', 1, 'CK1', 'SN-A'), ('P1', '2024-01-02', 1, 'CK1', 'SN-B')");
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P1', 2, 'CK1')");
        dm().settings().writeInteger("printshow", "diaoboz_pas", 2);   // no print after a save
    }
    void cleanup() { env.reset(); }

    void refusalOrFailedWrite_data()
    {
        QTest::addColumn<Path>("path");
        QTest::addColumn<bool>("writeFails");
        QTest::addColumn<QString>("shown");
        QTest::newRow("document save refused") << Path::DocumentSave << false << "串号SN-A已不在调出仓库的库存中";
        QTest::newRow("document save, write fails") << Path::DocumentSave << true << "保存失败：" + kFailed;
        QTest::newRow("document list delete refused")
            << Path::DocumentListDelete << false << "串号SN-A的商品已经不是此单据售出的状态，不能删除";
        QTest::newRow("document list delete, write fails") << Path::DocumentListDelete << true << "删除失败：" + kFailed;
        QTest::newRow("master list delete refused") << Path::MasterListDelete << false << "此商品有相关连接，不能删除";
        QTest::newRow("master list delete, write fails") << Path::MasterListDelete << true << "删除失败：" + kFailed;
        QTest::newRow("record dialog refused") << Path::RecordDialogSave << false << "仓库名称为必填项目";
        QTest::newRow("record dialog, write fails") << Path::RecordDialogSave << true << "保存失败：" + kFailed;
        QTest::newRow("sale view remark refused") << Path::SaleViewRemark << false << "备注不能超过50个字符";
        QTest::newRow("sale view remark, write fails") << Path::SaleViewRemark << true << "保存失败：" + kFailed;
    }
    void refusalOrFailedWrite()
    {
        QFETCH(Path, path);
        QFETCH(bool, writeFails);
        QFETCH(QString, shown);
        ScriptedPrompt prompt;
        QCOMPARE(runPath(path, writeFails, prompt), QStringList());
        QCOMPARE(prompt.lastText(), shown);
    }

    // The own number and the remark take no more than the header column the form saves them to.
    void editsTakeTheirColumnsSize_data()
    {
        QTest::addColumn<Factory>("make");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("size");
        const auto rows = [](const char* name, Factory make, int ownNumber, int remark) {
            QTest::addRow("%s 自编号", name) << make << "zbianhao" << ownNumber;
            if (remark > 0)
                QTest::addRow("%s 备注", name) << make << "bz" << remark;
        };
        rows("sale", [] { return new Txs_xs_frm; }, 50, 50);
        rows("purchase", [] { return new Tjinhuo_xs_frm; }, 50, 200);
        rows("transfer", [] { return new Tdiaoboz_frm; }, 50, 50);
        rows("purchase order", [] { return new Tgs_yuding_frm; }, 50, 0);
        // the loans keep own number and remark in khjiehuo.zbianhao and bz
        rows("lend", [] { return new Tkhjh_xs_frm; }, 50, 50);
        rows("give-back", [] { return new Tkhhh_xs_frm; }, 50, 50);
    }
    void editsTakeTheirColumnsSize()
    {
        QFETCH(Factory, make);
        QFETCH(QString, edit);
        QFETCH(int, size);
        std::unique_ptr<QWidget> form(make());
        auto* e = form->findChild<QLineEdit*>(edit);
        QVERIFY(e);
        QCOMPARE(e->maxLength(), size);
        e->setFocus();
        QTest::keyClicks(e, QString(size + 5, QLatin1Char('9')));
        QCOMPARE(e->text().size(), size);
    }

    // The sale view's remark takes 50 characters; one stored longer before is shown whole (a cut
    // text would be stored by "打印").
    void saleViewRemarkSize()
    {
        ScriptedPrompt prompt;
        const QString first = postSale("SN-A");
        const QString second = postSale("SN-B");
        exec("UPDATE yewuzhu SET beizhu = ? WHERE liushuihao = ?", {QString(60, QChar(u'长')), second});
        Txs_ck_frm list;
        FormRegistration open(&list);
        list.show();
        for (const auto& [number, size] : {std::pair{first, 50}, std::pair{second, 60}}) {
            QVERIFY(list.grid->locate("liushuihao", number));
            Txs_ckxx_frm view;
            QCOMPARE(view.number(), number);
            QCOMPARE(view.bz->maxLength(), size);
            QCOMPARE(view.bz->text().size(), size == 60 ? 60 : 0);
        }
    }
};

QTEST_MAIN(TestRefusalWords)
#include "tst_refusalwords.moc"
