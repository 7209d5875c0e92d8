// The sales line dialogs on a test-only document form that edits a SaleDraft: the line entry
// (candidates, written line and marks, refusals), the line modify and the historic prices.
#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "framework/PartyEdit.h"
#include "documents/forms/B_xs_frm.h"
#include "sales/SaleDraftHolder.h"
#include "sales/forms/SalesDialogs.h"
#include "documents/forms/SerialPicker.h"
#include "sales/forms/lssj_frm.h"
#include "sales/forms/xiaoshouxg_frm.h"
#include "sales/forms/xs_xz_frm.h"
#include "support/DbFixture.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {
using Db::exec;
qint64 unitOf(const QString& serial)
{
    return Sql::scalar(dm().db(), "SELECT rowid FROM spch WHERE ch1 = ?", {serial}).toLongLong();
}

// The sales form as the dialogs see it: DocumentEntry from the base, the draft behind it.
class TestDocument : public TB_xs_frm, public SaleDraftHolder {
public:
    TestDocument() { setObjectName(QStringLiteral("xs_xs_frm")); }
    SaleDraft draft;
    int tier = 0;
    int current = 0;
    int edits = 0;
    QString level;

    int priceTier() const override { return tier; }
    std::optional<QString> saleMode() const override { return draft.header.saleMode; }
    void appendLine(const QVariantMap& line) override
    {
        draft.appendLine(line);
        TB_xs_frm::appendLine(line);
    }
    QList<QVariantMap> documentLines() const override { return draft.documentLines(); }
    SaleDraft& saleDraft() override { return draft; }
    int currentDraftLine() const override { return current; }
    void draftLinesEdited() override { ++edits; }
    void draftLineAdded() override { TB_xs_frm::appendLine(draft.documentLines().constLast()); }
    QString memberLevel() const override { return level; }
};

SaleLine lineOf(const QString& product, double quantity, Money price, const QString& serials = {})
{
    SaleLine l;
    l.productCode = product;
    l.warehouseCode = QStringLiteral("CK1");
    l.price = price;
    l.quantity = quantity;
    l.subtotal = price * quantity;
    l.serials = serials;
    return l;
}

QStringList texts(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}
}

class TestSalesDialogs : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<TestDocument> doc;
    std::unique_ptr<FormRegistration> open;

    // A line dialog for P1 on the document, its serials S2 and S3 offered (S1 is on the draft).
    std::unique_ptr<Txs_xz_frm> lineDialog()
    {
        auto d = std::make_unique<Txs_xz_frm>();
        d->load(QStringLiteral("P1"));
        return d;
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        exec("INSERT INTO ck (bianhao, mingcheng, sfmr) VALUES ('CK1', '总仓', '是'), ('CK2', '门店', '否')");
        exec("INSERT INTO sp (bianhao, mingcheng, sfjkc, sfkb, lsjia, pfjia, pfjia2, pfjia3, pfjia4, mc, avgPrice, ygtc) "
             "VALUES ('P1', '手机甲', '是', '否', 100, 95, 90, 80, 70, 'A', 60, 2), "
             "('P2', '手机乙', '是', '否', 50, 50, 50, 50, 50, '', 30, 0)");
        exec("INSERT INTO kc (spbianhao, ckbianhao, kcshuliang) VALUES ('P1', 'CK1', 3), ('P1', 'CK2', 1)");
        exec("INSERT INTO spch (spbianhao, ckbianhao, ch1, sl) VALUES ('P1', 'CK1', 'S1', 1), ('P1', 'CK1', 'S2', 1), "
             "('P1', 'CK1', 'S3', 1), ('P1', 'CK1', 'S0', 0), ('P1', 'CK2', 'S9', 1)");
        exec("INSERT INTO spdz (mc, hydj, dzbl) VALUES ('A', '金卡', 0.9)");
        doc = std::make_unique<TestDocument>();
        open = std::make_unique<FormRegistration>(doc.get());
        doc->setParty(PartyKind::Warehouse, "ck", "CK1", "总仓", {});
        doc->draft.setWarehouse("CK1", "总仓");
        doc->draft.markTaken(unitOf("S1"), "S1");
    }
    void cleanup()
    {
        open.reset();
        doc.reset();
        FormRegistry::clear();
        env.reset();
    }

    // Tier price, member discount, and the candidates: in stock, this warehouse, not on the draft.
    void proposal_data()
    {
        QTest::addColumn<int>("tier");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("discount");
        QTest::newRow("retail, no member") << 0 << "" << "100.00" << "1";
        QTest::newRow("tier 3, gold member") << 3 << "金卡" << "80.00" << "0.9";
        QTest::newRow("level without scheme") << 1 << "银卡" << "95.00" << "1";
    }
    void proposal()
    {
        QFETCH(int, tier);
        QFETCH(QString, level);
        doc->tier = tier;
        doc->level = level;
        auto d = lineDialog();
        QTEST(d->priceEdit->text(), "price");
        QTEST(d->discountEdit->text(), "discount");
        QCOMPARE(texts(d->serials->candidates), (QStringList{"S2", "S3"}));
    }

    // Serials moved with "<<" and back set the quantity; "确定" writes the line with the product's
    // cost and commission and marks exactly the chosen units.
    void lineWrittenWithMarks()
    {
        ScriptedPrompt prompt;
        doc->tier = 3;
        doc->level = "金卡";
        auto d = lineDialog();
        d->serials->checkAll(true);
        d->serials->moveChecked();
        QCOMPARE(d->quantityEdit->text(), QStringLiteral("2"));
        d->serials->chosenList->setCurrentRow(0);   // S2 back
        d->serials->moveBack();
        QCOMPARE(d->quantityEdit->text(), QStringLiteral("1"));
        d->okButton->click();
        QVERIFY(prompt.calls.isEmpty());
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QCOMPARE(doc->draft.lines.size(), 1);
        const SaleLine& l = doc->draft.lines.at(0);
        QCOMPARE(l.productCode, QStringLiteral("P1"));
        QCOMPARE(l.serials, QStringLiteral("S3"));
        QCOMPARE(l.price, Money::fromUnits(800000));
        QCOMPARE(l.discount, 0.9);
        QCOMPARE(l.subtotal, Money::fromUnits(720000));
        QCOMPARE(l.avgPrice, Money::fromUnits(600000));
        QCOMPARE(l.commission, 2.0);
        QCOMPARE(l.saleMode, QStringLiteral("零售"));
        QVERIFY(doc->draft.isTaken(unitOf("S3")));
        QVERIFY(!doc->draft.isTaken(unitOf("S2")));
        QCOMPARE(doc->lineCount(), 1);
        // The next dialog no longer offers S3.
        QCOMPARE(texts(lineDialog()->serials->candidates), QStringList{"S2"});
    }

    // Refusals leave draft and marks unchanged and the dialog open: a quantity, discount or price
    // that is no number, a typed serial that is no candidate, and "No" to the stock question.
    void refusals()
    {
        ScriptedPrompt prompt;
        auto d = lineDialog();
        d->quantityEdit->setText("abc");
        d->okButton->click();
        QVERIFY(prompt.saw(QStringLiteral("“abc”不是有效的数值")));
        d->quantityEdit->setText("1");
        d->discountEdit->setText("x");
        d->okButton->click();
        QVERIFY(prompt.saw(QStringLiteral("“x”不是有效的数值")));
        d->discountEdit->setText("1");
        const QString price = d->priceEdit->text();
        const qsizetype lines = doc->draft.lines.size();
        d->priceEdit->setText("1,000");
        d->okButton->click();
        QCOMPARE(prompt.lastText(), QStringLiteral("“1,000”不是有效的数值"));
        QCOMPARE(doc->draft.lines.size(), lines);
        d->priceEdit->setText(price);

        d->serials->entry->setText("S1");   // already on the draft
        d->serials->typeSerial();
        QCOMPARE(prompt.lastText(), QStringLiteral("这种商品无此编号"));
        d->serials->entry->setText("s2");   // case does not matter
        d->serials->typeSerial();
        QCOMPARE(texts(d->serials->chosenList), QStringList{"S2"});

        // Stock 3, one on the document already: 3 more asks, No keeps everything.
        doc->appendLine(lineOf("P1", 1, Money()).toMap());
        d->discountEdit->setText("1");
        d->quantityEdit->setText("3");
        prompt.pushAnswer(Prompt::Answer::No);
        d->okButton->click();
        QCOMPARE(prompt.lastText(), SaleDraft::shortStockQuestion());
        QCOMPARE(doc->draft.lines.size(), 1);
        QVERIFY(!doc->draft.isTaken(unitOf("S2")));
        QVERIFY(d->result() != int(QDialog::Accepted));

        // Yes adds it anyway.
        prompt.pushAnswer(Prompt::Answer::Yes);
        d->okButton->click();
        QCOMPARE(doc->draft.lines.size(), 2);
        QVERIFY(doc->draft.isTaken(unitOf("S2")));

        if (const QByteArray dir = qgetenv("SHOTS_DIR"); !dir.isEmpty()) {
            auto shot = lineDialog();
            shot->serials->checkAll(true);
            shot->show();
            QVERIFY(shot->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath("xs_xz_frm.png")));
        }
    }

    // A product without a stock row (a service) is added without the stock question.
    void serviceWithoutStockRow()
    {
        ScriptedPrompt prompt;
        auto d = std::make_unique<Txs_xz_frm>();
        d->load("P2");
        d->quantityEdit->setText("5");
        d->okButton->click();
        QVERIFY(prompt.calls.isEmpty());
        QCOMPARE(doc->draft.lines.size(), 1);
        QCOMPARE(doc->draft.lines.at(0).subtotal, Money::fromUnits(2500000));
    }

    // The quantity editor lists the line's serials; moving one back frees it after "确定", the
    // line's quantity, serials and total follow. Only units of the line's warehouse are offered.
    void modifyQuantity()
    {
        ScriptedPrompt prompt;
        doc->draft.markTaken(unitOf("S2"), "S2");
        doc->draft.lines.append(lineOf("P1", 2, Money::fromUnits(1000000), "S1\rS2"));
        Txiaoshouxg_frm d;
        d.setEditor(Txiaoshouxg_frm::Editor::Quantity);
        QCOMPARE(d.shuliang->text(), QStringLiteral("2"));
        QCOMPARE(texts(d.serials->chosenList), (QStringList{"S1", "S2"}));
        QCOMPARE(texts(d.serials->candidates), QStringList{"S3"});
        d.serials->chosenList->setCurrentRow(0);
        d.serials->moveBack();
        QCOMPARE(d.shuliang->text(), QStringLiteral("1"));
        d.okButton->click();
        QVERIFY(prompt.calls.isEmpty());
        const SaleLine& l = doc->draft.lines.at(0);
        QCOMPARE(l.serials, QStringLiteral("S2"));
        QCOMPARE(l.quantity, 1.0);
        QCOMPARE(l.subtotal, Money::fromUnits(1000000));
        QVERIFY(!doc->draft.isTaken(unitOf("S1")));
        QVERIFY(doc->draft.isTaken(unitOf("S2")));
        QCOMPARE(doc->edits, 1);
    }

    // The price editor: a text that is no number is refused with the line unchanged; too little
    // stock still asks, and No keeps the line.
    void modifyPriceRefusals()
    {
        ScriptedPrompt prompt;
        doc->draft.lines.append(lineOf("P1", 4, Money::fromUnits(1000000)));
        Txiaoshouxg_frm d;
        d.setEditor(Txiaoshouxg_frm::Editor::Discount);
        QVERIFY(d.zhekou->isVisibleTo(&d) && !d.danjia->isVisibleTo(&d));
        d.zhekou->setText("x");
        d.okButton->click();
        QVERIFY(prompt.saw(QStringLiteral("“x”不是有效的数值")));
        d.zhekou->setText("0.5");
        prompt.pushAnswer(Prompt::Answer::No);
        d.okButton->click();
        QCOMPARE(prompt.calls.last().caption, QStringLiteral("库存数量：3"));
        QCOMPARE(doc->draft.lines.at(0).subtotal, Money::fromUnits(4000000));
        prompt.pushAnswer(Prompt::Answer::Yes);
        d.okButton->click();
        QCOMPARE(doc->draft.lines.at(0).subtotal, Money::fromUnits(2000000));
        QCOMPARE(doc->edits, 1);
    }

    // The stock question of a changed line: the line's quantity and the other lines of the
    // product against the stock row; without a row the stock is 0 and the caption stops at the
    // colon.
    void modifyStockQuestion_data()
    {
        QTest::addColumn<QString>("product");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("otherLine");
        QTest::addColumn<QString>("caption");   // empty: no question
        QTest::newRow("no row, positive") << "P2" << 1.0 << 0.0 << "库存数量：";
        QTest::newRow("no row, zero") << "P2" << 0.0 << 0.0 << "";
        QTest::newRow("within stock") << "P1" << 3.0 << 0.0 << "";
        QTest::newRow("above stock") << "P1" << 4.0 << 0.0 << "库存数量：3";
        QTest::newRow("with another line") << "P1" << 2.0 << 2.0 << "库存数量：3";
    }
    void modifyStockQuestion()
    {
        QFETCH(QString, product);
        QFETCH(double, quantity);
        QFETCH(double, otherLine);
        QFETCH(QString, caption);
        ScriptedPrompt prompt;
        doc->draft.lines.append(lineOf(product, quantity, Money::fromUnits(1000000)));
        if (otherLine > 0)
            doc->draft.lines.append(lineOf(product, otherLine, Money::fromUnits(1000000)));
        Txiaoshouxg_frm d;
        d.setEditor(Txiaoshouxg_frm::Editor::Price);
        d.danjia->setText("50");
        prompt.pushAnswer(Prompt::Answer::No);
        d.okButton->click();
        if (caption.isEmpty()) {
            QVERIFY(prompt.calls.isEmpty());
            QCOMPARE(doc->edits, 1);
        } else {
            QCOMPARE(prompt.calls.size(), 1);
            QCOMPARE(prompt.calls.last().text, QStringLiteral("库存数量不足是否继续添加?"));
            QCOMPARE(prompt.calls.last().caption, caption);
            QCOMPARE(doc->edits, 0);   // No keeps the line
        }
    }

    // Historic prices behind the right: refused without it; the dialog shows the customer's
    // prices first and every customer's on "所有客户".
    void historicPrices()
    {
        exec("INSERT INTO khinfo (bianhao, mingcheng) VALUES ('K1', '张三'), ('K2', '李四')");
        exec("INSERT INTO yewuc (liushuihao, spbianhao, khbianhao, danjia) VALUES ('X1', 'P1', 'K1', 100), "
             "('X2', 'P1', 'K2', 90)");
        Tlssj_frm d;
        d.PartyCode = "K1";
        d.ProductCode = "P1";
        d.show();
        QCOMPARE(d.grid->rowCount(), 1);
        QCOMPARE(d.grid->item(0, 0)->text(), QStringLiteral("张三"));
        d.allButton->click();
        QCOMPARE(d.grid->rowCount(), 2);

        ScriptedPrompt prompt;
        dm().CurrentUserId = 7;
        Sql::exec(dm().db(), "INSERT INTO logpass (logid, passid, enable) SELECT ?, id, 0 FROM pass WHERE compass = 'lsjj_frm'",
                  {dm().CurrentUserId});
        lineDialog()->showHistory();
        QCOMPARE(prompt.lastText(), QStringLiteral("您没有权限"));
    }
};

QTEST_MAIN(TestSalesDialogs)
#include "tst_salesdialogs.moc"
