// The bundle and split forms as the staff use them: the definition with its component dialog
// through the product picker, the view and the retail price, split and assembly with their
// questions, the ordinary split with its detail-product dialog.
#include "FormRegistration.h"
#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/RowsModel.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "framework/DataGrid.h"
#include "framework/FormCatalog.h"
#include "framework/GridList.h"
#include "framework/ModalRunner.h"
#include "framework/PartyEdit.h"
#include "masterdata/forms/sp_jiben_frm1.h"
#include "masterdata/forms/spcz_caozuo_frm.h"
#include "stock/forms/cfsp_pt_frm.h"
#include "stock/forms/cfsp_tj_frm.h"
#include "stock/forms/kbcaifen_frm.h"
#include "stock/forms/kbsp_frm.h"
#include "stock/forms/kbsp_xz_frm.h"
#include "stock/forms/kbspxglsj.h"
#include "stock/forms/kbzengjia_frm.h"
#include "support/DbFixture.h"
#include "support/forms/ListHelpers.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
using ListHelpers::shoot;

// The picker as opened by a form: shown, the product located and double-clicked.
int pickInPicker(QWidget* w, const QString& product)
{
    auto* picker = qobject_cast<Tsp_jiben_frm1*>(w);
    if (!picker)
        return int(QDialog::Rejected);
    picker->show();
    if (!picker->grid->locate("bianhao", product))
        return int(QDialog::Rejected);
    picker->choose();
    return picker->result();
}
}

class TestBundleForms : public DbFixture {
    Q_OBJECT

    QStringList stock() { return rows("SELECT spbianhao, ckbianhao, kcshuliang FROM kc ORDER BY spbianhao, ckbianhao"); }

private slots:
    void initTestCase() { registerAllForms(); }
    void init()
    {
        QVERIFY(openShop());
        exec("DELETE FROM ck");
        exec("INSERT INTO ck (bianhao, mingcheng) VALUES ('W1', '总店'), ('W2', '分店')");
        exec("INSERT INTO sp (bianhao, mingcheng, leixing, spfl, jinjia, avgPrice, lsjia, sfkb, sfjkc, cfptsp) VALUES "
             "('A', '手机壳', '配件', 'F', 8, 10, 12, '否', '是', ''), ('B', '充电器', '配件', 'F', 20, 25, 30, '否', '是', ''), "
             "('K', '手机套装', '套装', 'F', 0, 0, 99, '是', '是', ''), ('P', '数据线盒', '配件', 'F', 120, 96, 240, '否', '是', '')");
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('A', 5, 'W1'), ('B', 1, 'W1'), ('A', 3, 'W2'), "
             "('B', 3, 'W2'), ('K', 2, 'W1'), ('P', 5, 'W1')");
        ModalRunner::clearOpened();
    }
    void cleanup()
    {
        ModalRunner::clearScript();
        FormRegistry::clear();
        DbFixture::cleanup();
    }

    // The definition: "添加商品" without a warehouse is refused; the picker opens the component
    // dialog, which refuses a count that is no number, adds one component and closes the picker;
    // the warehouse at "确定" is written on every row.
    void definitionThroughThePicker()
    {
        ScriptedPrompt prompt;
        Tkbsp_frm f;
        f.startDefinition({"K", "手机套装", 2, {}, {}});
        f.show();
        FormRegistry::add(&f);
        f.addAction->trigger();
        QCOMPARE(prompt.lastText(), QString("请您先选择要选择的仓库"));
        f.setParty(PartyKind::Warehouse, "ck", "W1", "总店", {});

        for (const QString& product : {QString("A"), QString("B")}) {
            ModalRunner::clearOpened();
            ModalRunner::setScript([&](QWidget* w) {
                if (auto* d = qobject_cast<Tkbsp_xz_frm*>(w)) {
                    d->show();
                    d->quantityEdit->setText("x");
                    d->okButton->click();
                    [&] { QCOMPARE(prompt.lastText(), QString("“x”不是有效的数值")); }();
                    d->quantityEdit->setText(product == "A" ? "2" : "0");
                    d->okButton->click();
                    if (d->result() != QDialog::Accepted) {
                        [&] { QCOMPARE(prompt.lastText(), QString("数量必须大于0")); }();
                        d->quantityEdit->setText("1");
                        d->okButton->click();
                    }
                    return d->result();
                }
                return pickInPicker(w, product);
            });
            f.addAction->trigger();
            QCOMPARE(ModalRunner::opened(), (QStringList{"sp_jiben_frm1", "kbsp_xz_frm"}));
            QCOMPARE(f.AddingComponents, 0);
        }
        QCOMPARE(f.components().size(), 2);
        QCOMPARE(f.lines->rows()->rowCount(), 2);
        // "删除商品" takes the current row's component, whatever the grid's order.
        f.addComponent(BundleService::componentOf("P", 1));
        f.lines->rows()->sort(1, Qt::DescendingOrder);   // by code: P, B, A
        f.grid->locate("spbianhao", "B");
        f.deleteAction->trigger();
        QCOMPARE(f.components().size(), 2);
        QCOMPARE(f.components().at(0).product, QString("A"));
        QCOMPARE(f.components().at(1).product, QString("P"));
        f.grid->locate("spbianhao", "P");
        f.deleteAction->trigger();
        f.addComponent(BundleService::componentOf("B", 1));
        shoot(&f, "kbsp_frm.png");

        QVERIFY(f.confirm());
        QCOMPARE(rows("SELECT spbianhao, spshuliang, kbchangku, chushi FROM dbsp ORDER BY bianhao"),
                 (QStringList{"A|2|W1|2", "B|1|W1|2"}));
        QCOMPARE(stock(), (QStringList{"A|W1|1", "A|W2|3", "B|W1|-1", "B|W2|3", "K|W1|2", "P|W1|5"}));
        QCOMPARE(cell("SELECT avgPrice FROM sp WHERE bianhao = 'K'").toDouble(), 45.0);
        FormRegistry::remove(&f);
    }

    // Goods kept by serial are no component: the component dialog refuses the phone chosen in
    // the picker and stays open; a component that got a unit after it was added refuses "确定"
    // in its own words, naming it, and nothing is written.
    void serialisedGoodsRefusedAsComponents()
    {
        ScriptedPrompt prompt;
        exec("INSERT INTO sp (bianhao, mingcheng, leixing, spfl, jinjia, avgPrice, lsjia, sfkb, sfjkc, cfptsp) VALUES "
             "('H', '手机', '手机', 'F', 1000, 900, 1299, '否', '是', '')");
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('H', 1, 'W1')");
        exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1, ch2) VALUES ('H', '2024-05-01', 1, 'W1', 'SN-H', '')");
        Tkbsp_frm f;
        f.startDefinition({"K", "手机套装", 2, "W1", "总店"});
        f.show();
        FormRegistry::add(&f);
        bool stayedOpen = false;
        ModalRunner::setScript([&](QWidget* w) {
            if (auto* d = qobject_cast<Tkbsp_xz_frm*>(w)) {
                d->show();
                d->okButton->click();
                stayedOpen = d->result() != QDialog::Accepted;
                d->reject();
                return d->result();
            }
            return pickInPicker(w, "H");
        });
        f.addAction->trigger();
        QVERIFY(stayedOpen);
        QCOMPARE(prompt.lastText(), QString("串号商品不能作为捆绑明细"));
        QVERIFY(f.components().isEmpty());

        f.addComponent(BundleService::componentOf("A", 2));
        exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1, ch2) VALUES ('A', '2024-05-01', 1, 'W1', 'SN-A', '')");
        const QStringList before = stock() + tableDump("dbsp") + tableDump("spch");
        QVERIFY(!f.confirm());
        QCOMPARE(prompt.lastText(), QString("手机壳：串号商品不能作为捆绑明细"));
        QCOMPARE(stock() + tableDump("dbsp") + tableDump("spch"), before);
        FormRegistry::remove(&f);
    }

    // The warehouse changed after the components were added: every row gets the warehouse of
    // "确定" and the stock is taken from it.
    void warehouseAtConfirmWrittenOnEveryRow()
    {
        Tkbsp_frm f;
        f.startDefinition({"K", "手机套装", 2, "W1", "总店"});
        f.addComponent(BundleService::componentOf("A", 2));
        f.addComponent(BundleService::componentOf("B", 1));
        f.setParty(PartyKind::Warehouse, "ck", "W2", "分店", {});
        QVERIFY(f.confirm());
        QCOMPARE(rows("SELECT spbianhao, kbchangku, chushi FROM dbsp ORDER BY bianhao"), (QStringList{"A|W2|2", "B|W2|2"}));
        QCOMPARE(stock(), (QStringList{"A|W1|5", "A|W2|-1", "B|W1|1", "B|W2|1", "K|W1|2", "P|W1|5"}));
    }

    void cancelLeavesNewBundleWithoutComponents()
    {
        Tkbsp_frm f;
        f.startDefinition({"K", "手机套装", 2, "W1", "总店"});
        f.addComponent(BundleService::componentOf("A", 1));
        f.cancelButton->click();
        QCOMPARE(tableDump("dbsp"), QStringList{});
        QCOMPARE(stock(), (QStringList{"A|W1|5", "A|W2|3", "B|W1|1", "B|W2|3", "K|W1|2", "P|W1|5"}));
    }

    // The view: no header, no popup; "确定" sets the cost again. The retail price dialog starts
    // with lsjia and refuses what is no amount.
    void viewAndRetailPrice()
    {
        ScriptedPrompt prompt;
        exec("INSERT INTO dbsp (sp, spbianhao, spshuliang, avgprice, kbchangku, chushi) VALUES ('K', 'A', 2, 10, 'W1', 2)");
        Tkbsp_frm f;
        f.startView("K");
        f.show();
        QVERIFY(!f.headerPanel->isVisible());
        QCOMPARE(f.grid->contextMenuPolicy(), Qt::NoContextMenu);
        QCOMPARE(f.statusPane->text(), QString("99"));
        shoot(&f, "kbsp_frm_view.png");

        ModalRunner::setScript([&](QWidget* w) {
            auto* d = qobject_cast<TForm1*>(w);
            if (!d)
                return int(QDialog::Rejected);
            [&] { QCOMPARE(d->priceEdit->text(), QString("99")); }();
            d->priceEdit->setText("-5");
            d->okButton->click();
            [&] { QCOMPARE(prompt.lastText(), QString("“-5”不是有效的数值")); }();
            d->priceEdit->setText("128.5");
            d->okButton->click();
            return d->result();
        });
        f.openRetailPrice();
        QCOMPARE(cell("SELECT lsjia FROM sp WHERE bianhao = 'K'").toDouble(), 128.5);
        QCOMPARE(f.statusPane->text(), QString("128.5"));
        QVERIFY(f.confirm());
        QCOMPARE(cell("SELECT avgPrice FROM sp WHERE bianhao = 'K'").toDouble(), 20.0);
    }

    // Split: the picker writes the bundle into spbh; the refusals; the question with its text
    // (No: nothing written, the form stays), then Yes. Assembly: its question lists the short
    // components.
    void splitAndAssemblyQuestions()
    {
        ScriptedPrompt prompt;
        exec("INSERT INTO dbsp (sp, spbianhao, spshuliang, avgprice, kbchangku, chushi) VALUES "
             "('K', 'A', 2, 10, 'W1', 2), ('K', 'B', 1, 25, 'W1', 2)");
        Tkbcaifen_frm f;
        f.show();
        FormRegistry::add(&f);
        QVERIFY(!f.confirm());
        QCOMPARE(prompt.lastText(), QString("请填写拆分仓库和商品"));
        ModalRunner::setScript([&](QWidget* w) { return pickInPicker(w, "K"); });
        f.chooseBundle();
        QCOMPARE(f.spbh->code(), QString("K"));
        QCOMPARE(f.spbh->text(), QString("手机套装"));
        QCOMPARE(f.lines->rows()->rowCount(), 2);
        f.setParty(PartyKind::Warehouse, "ck", "W1", "总店", {});
        f.spshuliang->setText("0");
        QVERIFY(!f.confirm());
        QCOMPARE(prompt.lastText(), QString("数量必须大于0"));
        f.spshuliang->setText("3");
        shoot(&f, "kbcaifen_frm.png");
        const QStringList before = stock();
        prompt.pushAnswer(Prompt::Answer::No);
        QVERIFY(!f.confirm());
        QCOMPARE(prompt.calls.last().text, QString("仓库中只有2件商品供拆分. 是否继续操作"));
        QCOMPARE(prompt.calls.last().caption, QString("提示框"));
        QCOMPARE(stock(), before);
        prompt.pushAnswer(Prompt::Answer::Yes);
        QVERIFY(f.confirm());
        QCOMPARE(stock(), (QStringList{"A|W1|11", "A|W2|3", "B|W1|4", "B|W2|3", "K|W1|-1", "P|W1|5"}));
        FormRegistry::remove(&f);

        Tkbzengjia_frm g;
        g.show();
        FormRegistry::add(&g);
        g.setPickedProduct("spbh", "K", "手机套装");
        g.setParty(PartyKind::Warehouse, "ck", "W2", "分店", {});
        g.spshuliang->setText("2");
        shoot(&g, "kbzengjia_frm.png");
        prompt.pushAnswer(Prompt::Answer::No);
        QVERIFY(!g.confirm());
        QCOMPARE(prompt.calls.last().text, QString("\r\n手机壳库存数量为3数量不足是否继续添加"));
        g.setPickedProduct("spbh", "P", "数据线盒");
        QVERIFY(!g.confirm());
        QCOMPARE(prompt.lastText(), QString("您选择的不是捆绑商品，不能进行增加操作"));
        FormRegistry::remove(&g);
    }

    // Ordinary split: without M the picker empties spbh and asks for it; with M the detail
    // dialog opens prefilled with the prices divided by M; "确定" splits and says so. "删除"
    // of a stored detail product is refused.
    void ordinarySplit()
    {
        ScriptedPrompt prompt;
        Tcfsp_pt_frm f;
        f.show();
        FormRegistry::add(&f);
        f.chooseProduct();
        QCOMPARE(prompt.lastText(), QString("仓库不能为空"));
        f.setParty(PartyKind::Warehouse, "ck", "W1", "总店", {});
        f.spbh->setParty("A", "手机壳");
        ModalRunner::setScript([&](QWidget* w) { return pickInPicker(w, "P"); });
        f.chooseProduct();
        QCOMPARE(prompt.lastText(), QString("请填写拆分的明细数量"));
        QVERIFY(!f.spbh->hasParty());
        QCOMPARE(f.spbh->text(), QString());

        f.mxsl->setText("12");
        ModalRunner::setScript([&](QWidget* w) {
            if (auto* d = qobject_cast<Tcfsp_tj_frm*>(w)) {
                d->show();
                [&] {
                    QCOMPARE(d->field("jinjia")->text(), QString("10"));
                    QCOMPARE(d->field("lsjia")->text(), QString("20"));
                    QCOMPARE(d->field("tiaoxingma")->text(), QString());
                }();
                d->field("lsjia")->setText("2O");
                d->okButton->click();
                [&] { QCOMPARE(prompt.lastText(), QString("“2O”不是有效的数值")); }();
                d->field("lsjia")->setText("21");
                shoot(d, "cfsp_tj_frm.png");
                d->okButton->click();
                return d->result();
            }
            return pickInPicker(w, "P");
        });
        f.chooseProduct();
        QCOMPARE(f.spbh->code(), QString("P"));
        QCOMPARE(f.lines->rows()->rowCount(), 1);
        QCOMPARE(f.statusPane->text(), QString("总店仓库中有5件数据线盒"));
        f.spshuliang->setText("2");
        shoot(&f, "cfsp_pt_frm.png");
        QVERIFY(f.confirm());
        QCOMPARE(prompt.lastText(), QString("拆分成功"));
        const QString s = cell("SELECT sp FROM cfptsp WHERE spbianhao = 'P'").toString();
        QCOMPARE(cell("SELECT lsjia FROM sp WHERE bianhao = ?", {s}).toDouble(), 21.0);
        QCOMPARE(stock(), (QStringList{"A|W1|5", "A|W2|3", "B|W1|1", "B|W2|3", "K|W1|2", "P|W1|3", s + "|W1|24"}));
        FormRegistry::remove(&f);

        // Opened again: the recorded detail product and M, read-only; it cannot be deleted.
        Tcfsp_pt_frm again;
        again.show();
        FormRegistry::add(&again);
        again.setParty(PartyKind::Warehouse, "ck", "W1", "总店", {});
        ModalRunner::setScript([&](QWidget* w) { return pickInPicker(w, "P"); });
        again.chooseProduct();
        QCOMPARE(again.mxsl->text(), QString("12"));
        QVERIFY(again.mxsl->isReadOnly());
        again.setParty(PartyKind::Warehouse, "ck", "W1", "总店", {});
        QCOMPARE(again.statusPane->text(), QString("总店有3数据线盒"));
        QCOMPARE(again.lines->currentValue("bianhao").toString(), s);
        again.deleteDetail();
        QCOMPARE(prompt.lastText(), QString("商品已经存储，不能删除"));
        FormRegistry::remove(&again);
    }

    // The product dialogs open the bundle form: a new bundle its definition with the opening
    // quantity and first warehouse typed there, "查看捆绑" of a stored bundle its view.
    void openedFromTheProductDialogs()
    {
        ScriptedPrompt prompt;
        QStringList seen;
        ModalRunner::setScript([&](QWidget* w) {
            if (auto* f = qobject_cast<Tkbsp_frm*>(w))
                seen << QString("%1 %2 %3 %4").arg(f->isView() ? "view" : "definition", f->bundleCode(), f->spshuliang->text(),
                                                   f->ck->code());
            return int(QDialog::Rejected);
        });
        {
            Tspcz_caozuo_frm add(ProductDialog::Mode::Add, {});
            add.setFieldText("mingcheng", "新套装");
            add.setCategory("配件", "F");
            add.setFieldText("sfkb", "是");
            QVERIFY(add.openingStockEdits().size() == 2);
            add.openingStockEdits().at(1)->setText("3");
            add.okButton->click();
            QVERIFY(!add.code().isEmpty());
            QCOMPARE(seen, QStringList{"definition " + add.code() + " 3 W2"});
        }
        seen.clear();
        Tspcz_caozuo_frm modify(ProductDialog::Mode::Modify, "K");
        auto* button = modify.findChild<QPushButton*>("RzRapidFireButton3");
        QVERIFY(button && button->isEnabled());
        button->click();
        QCOMPARE(seen, QStringList{"view K 1 "});
    }

    // The main window's entries find their forms in the catalogue.
    void registered()
    {
        for (const char* key : {"kbsp_frm", "kbsp_xz_frm", "Form1", "kbcaifen_frm", "kbzengjia_frm", "cfsp_pt_frm", "cfsp_tj_frm"})
            QVERIFY2(FormCatalog::has(QString::fromLatin1(key)), key);
    }
};

QTEST_MAIN(TestBundleForms)
#include "tst_bundleforms.moc"
