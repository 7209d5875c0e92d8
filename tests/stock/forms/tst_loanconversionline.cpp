// The conversion's line dialog ("借货转销售修改"): it opens on the handed-over line at the customer's
// price, refuses what is no number and leaves the line as it was, and changes price, discount and
// total of the line; nothing is written before the conversion is saved.
#include "FormRegistration.h"
#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "framework/DataGrid.h"
#include "framework/ModalRunner.h"
#include "stock/LoanDraft.h"
#include "stock/LoanPosting.h"
#include "stock/forms/LoanEntryForms.h"
#include "stock/forms/LoanLineDialogs.h"
#include "stock/forms/khjh_ck_frm.h"
#include "support/DbFixture.h"
#include "support/TestEnv.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
using Db::exec;
using Db::cellText;
}

// Every run starts from a lend of two P1 phones to KH1 that init has already posted. The test
// selects that lend in the list, starts the conversion and answers the forms through one script.
// The script runs nested: answering the conversion form opens the line dialog, which calls the
// same script again. What the dialogs showed is collected on the way and compared only after the
// list has control again.
class TestLoanConversionLine : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void initTestCase() { registerAllForms(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        exec("INSERT INTO sp (bianhao, mingcheng, guige, xinghao, danwei, lsjia, pfjia, pfjia3, avgPrice, sfjkc, sfkb) "
             "VALUES ('P1', '手机', '128G', 'X9', '台', 150, 120, 100, 90, '是', '否')");
        exec("INSERT INTO ck (bianhao, mingcheng, sfmr) VALUES ('CK1', '门店', '是')");
        exec("INSERT INTO khinfo (bianhao, mingcheng, zhengjianlx, jiesuanje, qiankuanje, yucunje) VALUES "
             "('KH1', '张三', '三类批发客户', 0, 0, 0)");
        exec("INSERT INTO gscc (bianhao, leixing, kahao, jine) VALUES ('ZH1', '现金', '001', 1000)");
        exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('Y1', '小王')");
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P1', 2, 'CK1')");
        // Two units with their own serials match the stock of 2 above, so the lend below can take
        // both from its candidates.
        exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1, ch2) VALUES "
             "('P1', '2024-05-01', 1, 'CK1', 'A-1', ''), ('P1', '2024-05-01', 1, 'CK1', 'A-2', '')");
        LoanDraft lend(LoanDraft::Kind::Lend);
        lend.header.date = QDate(2024, 8, 1);
        lend.header.customerCode = "KH1";
        lend.header.salespersonCode = "Y1";
        lend.setWarehouse("CK1");
        lend.addLine("P1", 2, lend.candidates("P1"));
        LoanPosting::postLend(lend);
    }
    void cleanup()
    {
        // The script captures locals of the test by reference. They are gone by now, also when a
        // failed check ended the test early, so the script must not outlive it.
        ModalRunner::clearScript();
        env.reset();
    }

    void modifyConversionLine()
    {
        ScriptedPrompt prompt;
        Tkhjh_ck_frm list;
        FormRegistration open(&list);
        list.show();
        list.grid->selectRow(0);
        struct Typed { QString price, discount; bool taken; };
        // One row for each opening of the line dialog: a price that is no number, a discount that
        // is none, then figures that pass.
        const QList<Typed> typed{{"9元", "1", false}, {"90", "半", false}, {"90", "0.5", true}};
        QStringList seen;
        LoanLine after;
        int next = 0;   // the figures the line dialog gets next
        ModalRunner::setScript([&](QWidget* w) -> int {
            if (auto* d = qobject_cast<Tkhjh_tjxg_frm*>(w)) {
                const Typed& t = typed.at(next++);
                // Read before anything is typed, so it shows what the line itself holds. Each
                // opening adds two entries, this prefill and the outcome: indexes 0-1, 2-3 and
                // 4-5.
                seen << d->windowTitle() + "|" + d->priceEdit->text() + "|" + d->quantityEdit->text() + "|"
                            + d->discountEdit->text();
                d->priceEdit->setText(t.price);
                d->discountEdit->setText(t.discount);
                // Emptied so that the refusal read after the click belongs to this click and not
                // to the opening before.
                prompt.clear();
                d->okButton->click();
                seen << (d->result() == QDialog::Accepted ? QString("taken") : "refused:" + prompt.lastText());
                return d->result();
            }
            if (auto* f = qobject_cast<Tkhjh_xstj_frm*>(w)) {
                f->show();
                for (int i = 0; i < typed.size(); ++i)
                    f->modifyLine();
                // Copied while the conversion form is still open. The script then rejects the form
                // without clicking its okButton, which is why yewuzhu must stay empty.
                after = f->draft().lines.at(0);
            }
            return QDialog::Rejected;
        });
        list.convertButton->click();
        QCOMPARE(seen.size(), 6);
        // 100 is pfjia3, the price for a 三类批发客户, not lsjia 150 or pfjia 120.
        QCOMPARE(seen.at(0), QString("借货转销售修改|100|2|1"));
        QVERIFY2(seen.at(1).startsWith("refused:") && seen.at(1).contains("9元"), qPrintable(seen.at(1)));
        QCOMPARE(seen.at(2), QString("借货转销售修改|100|2|1"));   // the refused figures left the line
        QVERIFY2(seen.at(3).startsWith("refused:") && seen.at(3).contains("半"), qPrintable(seen.at(3)));
        QCOMPARE(seen.at(5), QString("taken"));
        QCOMPARE(after.price, Money::fromDouble(90));
        QCOMPARE(after.discount, 0.5);
        // The total equals the price only because two units at half price cancel out: 90 × 2 × 0.5
        // = 90.
        QCOMPARE(after.subtotal(), Money::fromDouble(90));
        QCOMPARE(cellText("SELECT count(*) FROM yewuzhu"), QString("0"));
    }
};

QTEST_MAIN(TestLoanConversionLine)
#include "tst_loanconversionline.moc"
