// The loans as the staff use them: the lend form's refusals in order, its line dialogs through the
// product picker (candidates, the repeat refusal, the stock questions, bad quantities), a failed
// save kept and retried once; the list's hand-overs (empty list: nothing), the give-back's
// question, the conversion's refusals, the list re-read after those saves but not after a lend.
#include "FormRegistration.h"
#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "framework/DataGrid.h"
#include "framework/GridList.h"
#include "framework/ModalRunner.h"
#include "framework/PartyEdit.h"
#include "documents/forms/SerialPicker.h"
#include "masterdata/forms/sp_jiben_frm1.h"
#include "stock/forms/LoanEntryForms.h"
#include "stock/forms/LoanLineDialogs.h"
#include "stock/forms/khhh_jl_frm.h"
#include "stock/forms/khjh_ck_frm.h"
#include "support/DbFixture.h"
#include "support/TableRows.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {
using Db::exec;
using Db::cell;

QStringList texts(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

void typeSerial(SerialPicker* picker, const QString& serial)
{
    picker->entry->setText(serial);
    QTest::keyClick(picker->entry, Qt::Key_Return);
}

const QStringList kTables{"khjiehuo", "jiehuo", "kc", "spch", "yewuzhu", "yewuc", "gscc", "khinfo"};
}

class TestLoanForms : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Lends P1 with and 3 chargers to KH1 through the lend form; returns the number.
    QString lendThroughForm()
    {
        Tkhjh_xs_frm form;
        FormRegistration open(&form);
        form.show();
        form.ghshang->setParty("KH1", "张三", 3);
        form.draft().addLine("P1", 2, form.draft().candidates("P1"));
        form.draft().addLine("P2", 3, {});
        form.draftLineAdded();
        form.okButton->click();
        return cell("SELECT bianhao FROM khjiehuo ORDER BY id DESC LIMIT 1").toString();
    }

private slots:
    void initTestCase() { registerAllForms(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        exec("INSERT INTO ck (bianhao, mingcheng, sfmr) VALUES ('CK1', '门店', '是'), ('CK2', '后仓', '否')");
        exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('Y1', '王五')");
        exec("INSERT INTO khinfo (bianhao, mingcheng, zhengjianlx, jiesuanje, qiankuanje, yucunje) VALUES "
             "('KH1', '张三', '三类批发客户', 0, 0, 0)");
        exec("INSERT INTO gscc (bianhao, leixing, kahao, jine) VALUES ('ZH1', '现金', '001', 0)");
        exec("INSERT INTO sp (bianhao, mingcheng, xinghao, danwei, lsjia, pfjia3, sfkb, sfjkc) VALUES "
             "('P1', '星辰X5', 'X5', '台', 150, 100, '否', '是'), ('P2', '充电器', 'C1', '个', 20, 15, '否', '是')");
        exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1) VALUES "
             "('P1', '2024-01-02', 1, 'CK1', 'A-1'), ('P1', '2024-01-02', 1, 'CK1', 'A-2'), "
             "('P1', '2024-01-02', 1, 'CK2', 'B-1')");
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P1', 2, 'CK1'), ('P1', 1, 'CK2'), "
             "('P2', 5, 'CK1')");
        for (const char* key : {"khjh_xs_pas", "khhh_xs_pas", "xs_xs_pas"})
            dm().settings().writeInteger("printshow", key, 2);   // no print after the save
    }
    void cleanup()
    {
        ModalRunner::clearScript();
        env.reset();
    }

    // Refusals in order; the picker only with warehouse and customer; its line dialog offers the
    // warehouse's units (another case typed matches), refuses what is no number and a product
    // twice, asks about short stock; a failed save keeps lines and marks, the retry posts once
    // under a fresh number and the form starts the next lend.
    void lendForm()
    {
        ScriptedPrompt prompt;
        Tkhjh_xs_frm form;
        FormRegistration open(&form);
        form.show();
        QCOMPARE(form.ck->code(), QString("CK1"));   // the default warehouse
        form.ck->clearParty();
        form.okButton->click();
        QCOMPARE(prompt.lastText(), QString("请先填写仓库信息"));
        form.addButton->click();
        QCOMPARE(prompt.lastText(), QString("请先填写仓库信息"));
        form.ck->setParty("CK1", "门店");
        form.okButton->click();
        QCOMPARE(prompt.lastText(), QString("请先填写客户信息"));
        form.addButton->click();
        QCOMPARE(prompt.lastText(), QString("请先填写客户信息"));
        form.ghshang->setParty("KH1", "张三", 3);
        QTest::keyClicks(form.ghshang, "x");   // typed over: no customer chosen any more
        form.okButton->click();
        QCOMPARE(prompt.lastText(), QString("请先填写客户信息"));
        form.ghshang->setParty("KH1", "张三", 3);
        form.okButton->click();
        QCOMPARE(prompt.lastText(), QString("无借货记录，不能保存单据"));

        QStringList offered;
        int dialogs = 0;
        ModalRunner::setScript([&](QWidget* w) -> int {
            if (auto* p = qobject_cast<Tsp_jiben_frm1*>(w)) {
                p->show();
                p->grid->locate("bianhao", "P1");
                p->choose();   // the line dialog
                p->choose();   // the same product again: refused before any dialog
                p->hide();
                return QDialog::Accepted;
            }
            if (auto* d = qobject_cast<Tkhjh_xz_frm*>(w)) {
                ++dialogs;
                offered = texts(d->serials->candidates);
                typeSerial(d->serials, "a-2");
                typeSerial(d->serials, "B-1");   // another warehouse's unit
                d->quantityEdit->setText("abc");
                d->okButton->click();
                d->quantityEdit->setText("0");
                d->okButton->click();
                d->quantityEdit->setText("3");   // above the stock of 2: asked, No stays
                prompt.pushAnswer(Prompt::Answer::No);
                d->okButton->click();
                d->quantityEdit->setText("1");
                d->okButton->click();
                return d->result();
            }
            return QDialog::Rejected;
        });
        form.addButton->click();
        QCOMPARE(dialogs, 1);
        QCOMPARE(offered, (QStringList{"A-1", "A-2"}));
        QVERIFY(prompt.saw("这种商品无此编号"));
        QVERIFY(prompt.saw("“abc”不是有效的数值"));
        QVERIFY(prompt.saw("数量必须大于0"));
        QVERIFY(prompt.saw("库存数量不足是否继续添加?"));
        QVERIFY(prompt.saw("已经添加过商品不能继续添加，请修改数量。"));
        QCOMPARE(form.lineCount(), 1);
        QCOMPARE(form.draft().lines.at(0).serials(), QStringList{"A-2"});

        // "修改数量": the line's own unit chosen, A-1 a candidate; above the stock asks with it.
        form.grid->selectRow(0);
        ModalRunner::setScript([&](QWidget* w) -> int {
            auto* d = qobject_cast<Tkhjh_xg_frm*>(w);
            if (!d)
                return QDialog::Rejected;
            offered = texts(d->serials->candidates) + QStringList{"|"} + texts(d->serials->chosenList);
            d->quantityEdit->setText("5");
            prompt.pushAnswer(Prompt::Answer::Yes);
            d->okButton->click();
            return d->result();
        });
        form.modifyAction->trigger();
        QCOMPARE(offered, (QStringList{"A-1", "|", "A-2"}));
        QVERIFY(prompt.saw("库存数量不足是否继续添加借货?"));
        QCOMPARE(form.draft().lines.at(0).quantity, 5.0);

        const QStringList before = tableRows(kTables);
        exec("CREATE TRIGGER fail_rows BEFORE INSERT ON khjiehuo BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        const QString shown = form.bianhao->text();
        form.okButton->click();
        QVERIFY2(prompt.lastText().startsWith("保存失败：") && prompt.lastText().contains("disk full"),
                 qPrintable(prompt.lastText()));
        QCOMPARE(tableRows(kTables), before);
        QCOMPARE(form.lineCount(), 1);
        QCOMPARE(form.draft().lines.at(0).serials(), QStringList{"A-2"});
        exec("DROP TRIGGER fail_rows");
        form.bz->setText("门店试用");
        form.okButton->click();
        QVERIFY(prompt.saw("添加成功"));
        QCOMPARE(cell("SELECT DISTINCT bz FROM khjiehuo").toString(), QString("门店试用"));
        QCOMPARE(form.bz->text(), QString("门店试用"));   // the next lend keeps the remark
        const QString stored = cell("SELECT bianhao FROM khjiehuo").toString();
        QCOMPARE(cell("SELECT count(DISTINCT bianhao) FROM khjiehuo").toInt(), 1);
        QVERIFY(stored != shown && stored.startsWith("KHJH"));
        QCOMPARE(form.lineCount(), 0);
        QCOMPARE(form.ghshang->code(), QString("KH1"));   // the next lend keeps the customer
        QVERIFY(form.bianhao->text().startsWith("KHJH") && form.bianhao->text() != stored);
    }

    // The list: hand-overs on an empty list open nothing; a new lend shows only after "刷新"; the
    // give-back asks above the balance and re-reads the open list; the conversion refuses a
    // missing salesperson and account, then posts and the list keeps its row.
    void listHandOvers_noReReadAfterLendUntilRefresh()
    {
        ScriptedPrompt prompt;
        Tkhjh_ck_frm list;
        FormRegistration open(&list);
        list.show();
        int opened = 0;
        ModalRunner::setScript([&](QWidget*) -> int {
            ++opened;
            return QDialog::Rejected;
        });
        list.giveBackButton->click();
        list.convertButton->click();
        list.giveBackLineAction->trigger();
        list.convertLineAction->trigger();
        QCOMPARE(opened, 0);

        const QString lend = lendThroughForm();
        QCOMPARE(list.grid->model()->rowCount(), 0);   // no re-read after a lend
        list.refreshButton->click();
        QCOMPARE(list.grid->model()->rowCount(), 2);
        // the footer: "合计：" under the customer, the rows under the product, the quantity's sum
        const auto column = [&](const char* field) { return list.grid->model()->columnIndex(QString::fromLatin1(field)); };
        QCOMPARE(list.grid->footerCellText(column("bianhao")), QString());
        QCOMPARE(list.grid->footerCellText(column("khmc")), QString("合计："));
        QCOMPARE(list.grid->footerCellText(column("spmc")), QString("2"));

        // Give back the chargers' row alone, 4 of 3: asked, Yes.
        list.grid->selectRow(1);
        QString handed;
        ModalRunner::setScript([&](QWidget* w) -> int {
            if (auto* f = qobject_cast<Tkhhh_xs_frm*>(w)) {
                f->show();
                handed = QString::number(f->lineCount()) + f->ghshang->code() + f->ck->code();
                f->grid->selectRow(0);
                f->modifyLine();
                f->okButton->click();
                return f->result();
            }
            if (auto* d = qobject_cast<Tkhhh_xg_frm*>(w)) {
                d->quantityEdit->setText("4");
                prompt.pushAnswer(Prompt::Answer::Yes);
                d->okButton->click();
                return d->result();
            }
            return QDialog::Rejected;
        });
        list.giveBackLineAction->trigger();
        QCOMPARE(handed, QString("1KH1CK1"));
        QVERIFY(prompt.saw("还货数量超过客户借货数量，是否继续?"));
        QCOMPARE(cell("SELECT sysl FROM khjiehuo WHERE bianhao = ? AND spbianhao = 'P2'", {lend}).toDouble(), -1.0);
        QCOMPARE(list.grid->model()->rowCount(), 2);   // re-read: the row at -1 stays listed

        // Convert the whole lend: refusals, then the sale.
        list.grid->selectRow(0);
        QStringList refusals;
        ModalRunner::setScript([&](QWidget* w) -> int {
            auto* f = qobject_cast<Tkhjh_xstj_frm*>(w);
            if (!f)
                return QDialog::Rejected;
            f->show();
            f->ywy->clearParty();
            f->gscc->clearParty();
            f->okButton->click();
            refusals << prompt.lastText();
            f->ywy->setParty("Y1", "王五");
            f->okButton->click();
            refusals << prompt.lastText();
            f->gscc->setParty("ZH1", "现金001");
            f->okButton->click();
            return f->result();
        });
        list.convertButton->click();
        QCOMPARE(refusals, (QStringList{"请选择经办人", "请选择操作账号"}));
        // The phones at the tier price; the chargers' row at -1 has nothing out to sell and stays.
        QCOMPARE(cell("SELECT sfpf || '|' || zjine FROM yewuzhu").toString(), QString("借货转销售|200.0"));
        QCOMPARE(cell("SELECT jine FROM gscc WHERE bianhao = 'ZH1'").toDouble(), 200.0);
        QCOMPARE(list.grid->model()->rowCount(), 1);
        QCOMPARE(list.list->currentValue("spbianhao").toString(), QString("P2"));
    }

    // The summary lists every balance and "去除为零商品" removes exact zeros only.
    void summaryPurge()
    {
        exec("INSERT INTO jiehuo (khbianhao, spbianhao, shuliang) VALUES ('KH1', 'P1', 0), ('KH1', 'P2', -1)");
        Tkhhh_jl_frm summary;
        summary.show();
        QCOMPARE(summary.grid->model()->rowCount(), 2);
        summary.purgeButton->click();
        QCOMPARE(summary.grid->model()->rowCount(), 1);
    }
};

QTEST_MAIN(TestLoanForms)
#include "tst_loanforms.moc"
