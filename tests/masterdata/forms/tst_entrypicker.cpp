// The document-entry base and the product picker over open forms: a test-only document form on
// TB_xs_frm stands for the sales desk (and, renamed, the purchase form); a scripted line dialog
// appends a line and marks its serial as the real one will.
#include "FormRegistration.h"
#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/Sql.h"
#include "framework/DataGrid.h"
#include "framework/FormCatalog.h"
#include "framework/ModalRunner.h"
#include "framework/PartyEdit.h"
#include "core/RowsModel.h"
#include "framework/plmDBTreeView.h"
#include "masterdata/Category.h"
#include "masterdata/PartyCallers.h"
#include "documents/forms/B_xs_frm.h"
#include "masterdata/forms/sp_jiben_frm1.h"
#include "masterdata/forms/spcz_caozuo_frm.h"
#include "support/DbFixture.h"
#include "support/TestEnv.h"

#include <QLabel>
#include <QToolButton>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
using Db::exec;

// A document form is its layout plus a few hooks: here the lines' columns, a serial set, and
// the warehouse hook that drops the lines with their marks.
class TestDocument : public TB_xs_frm {
public:
    explicit TestDocument(const QString& name = QStringLiteral("xs_xs_frm"))
    {
        setObjectName(name);
        setWindowTitle(QStringLiteral("销售单"));
        setBannerTitle(QStringLiteral("-----销售单-----"));
        setCaptionOf(QStringLiteral("ghshang"), QStringLiteral("客户："));
        lines->setColumns({GridColumn(QStringLiteral("spbianhao"), QStringLiteral("商品编号")),
                           GridColumn(QStringLiteral("shuliang"), QStringLiteral("数量")).sum(),
                           GridColumn(QStringLiteral("ch1"), QStringLiteral("串号"))});
    }
    QHash<QString, int> serials;   // serial -> sl (1 in stock, 0 taken by a line)
    int warehouseChanges = 0;

    void addSoldLine(const QString& product, const QString& serial)
    {
        serials[serial] = 0;
        appendLine({{QStringLiteral("spbianhao"), product}, {QStringLiteral("shuliang"), 1},
                    {QStringLiteral("ch1"), serial}, {QStringLiteral("ckbianhao"), warehouseCode()}});
    }

protected:
    void warehouseChanged() override
    {
        ++warehouseChanges;
        while (lineCount() > 0)
            removeLine(0);
    }
    void undoLineMarks(const QVariantMap& line) override
    {
        for (const QString& s : line.value(QStringLiteral("ch1")).toString().split(QLatin1Char('\r'), Qt::SkipEmptyParts))
            serials[s] = 1;
    }
};

QStringList shownCodes(Tsp_jiben_frm1* picker)
{
    QStringList out;
    GridModel* m = picker->list->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->value(r, QStringLiteral("bianhao")).toString();
    out.sort();
    return out;
}

bool selectProduct(Tsp_jiben_frm1* picker, const QString& code) { return picker->grid->locate(QStringLiteral("bianhao"), code); }

QTreeWidgetItem* nodeNamed(QTreeWidget* tv, const QString& name)
{
    const auto hits = tv->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return hits.isEmpty() ? nullptr : hits.first();
}

void clickNode(Tsp_jiben_frm1* picker, QTreeWidgetItem* node)
{
    picker->tv->setCurrentItem(node);
    emit picker->tv->itemClicked(node, 0);
}
}

class TestEntryPicker : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    int serialNo = 0;

    // Opens the picker from the document's "添加" and runs `visit` on it while it is open; the
    // sales line dialog (xs_xz_frm) appends one line of the picker's current product.
    // Other dialogs opened meanwhile go to `other` (default: accepted untouched).
    void visitPicker(TestDocument& doc, const std::function<void(Tsp_jiben_frm1*)>& visit,
                     const std::function<int(QWidget*)>& other = {})
    {
        const auto lineDialog = FormCatalog::Override::form(QStringLiteral("xs_xz_frm"), [] {
            auto* d = new QDialog;
            d->setObjectName(QStringLiteral("xs_xz_frm"));
            return d;
        });
        ModalRunner::setScript([&](QWidget* form) -> int {
            if (auto* picker = qobject_cast<Tsp_jiben_frm1*>(form)) {
                picker->show();
                visit(picker);
                picker->hide();
                return picker->result();
            }
            if (form->objectName() == QLatin1String("xs_xz_frm"))
                doc.addSoldLine(Tsp_jiben_frm1::currentProduct().value(QStringLiteral("bianhao")).toString(),
                                QStringLiteral("N%1").arg(++serialNo));
            else if (other)
                return other(form);
            return QDialog::Accepted;
        });
        doc.addAction->trigger();
        ModalRunner::clearScript();
    }

private slots:
    void initTestCase() { registerAllForms(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        exec("INSERT INTO ck (bianhao, mingcheng, sfmr) VALUES ('CK1', '总仓', '是'), ('CK2', '门店', '是'), "
             "('CK3', '二仓', '是'), ('CK4', '库房', '否')");
        exec("INSERT INTO gscc (bianhao, leixing, kahao, sfmr) VALUES ('ZH1', '银行', '6222', '是'), ('ZH2', '现金', '1', '是')");
        // service, stocked, zero stock, other warehouse, bundle
        exec("INSERT INTO sp (bianhao, mingcheng, sfjkc, sfkb) VALUES ('S1', '贴膜服务', '否', '否'), "
             "('P1', '手机甲', '是', '否'), ('P0', '手机零', '是', '否'), ('P2', '手机乙', '是', '否'), "
             "('B1', '套装', '是', '是')");
        exec("INSERT INTO kc (spbianhao, ckbianhao, kcshuliang) VALUES ('P1', 'CK1', 5), ('P0', 'CK1', 0), "
             "('P2', 'CK2', 3), ('B1', 'CK1', 2)");
        // phones > (smart: P1, P2; basic: P0); services: S1; the bundle has no category
        const auto category = [](const QString& parent, const QString& name) {
            const QString key = Category::newKey();
            Category::add(key, parent, name);
            return key;
        };
        const QString phones = category({}, QStringLiteral("手机"));
        const QString smart = category(phones, QStringLiteral("智能机"));
        const QString basic = category(phones, QStringLiteral("老人机"));
        const QString services = category({}, QStringLiteral("服务"));
        Sql::exec(dm().db(), "UPDATE sp SET spfl = ? WHERE bianhao IN ('P1', 'P2')", {smart});
        Sql::exec(dm().db(), "UPDATE sp SET spfl = ? WHERE bianhao = 'P0'", {basic});
        Sql::exec(dm().db(), "UPDATE sp SET spfl = ? WHERE bianhao = 'S1'", {services});
    }
    void cleanup()
    {
        ModalRunner::clearScript();
        FormRegistry::clear();
        env.reset();
    }

    // Creation preselects the first default warehouse (the warehouse hook fires) and the first
    // default account; Up/Down step through the default warehouses and stop at either end; a
    // picker writing the warehouse fires the hook too, which here drops the lines with their marks.
    void defaultsAndWarehouseHook()
    {
        TestDocument doc;
        FormRegistration open(&doc);
        doc.show();
        QCOMPARE(doc.ck->code(), QStringLiteral("CK1"));
        QCOMPARE(doc.gscc->text(), QStringLiteral("银行6222"));
        QCOMPARE(doc.gscc->code(), QStringLiteral("ZH1"));
        QCOMPARE(doc.warehouseChanges, 1);
        QCOMPARE(doc.findChild<QLabel*>("RzLabel6")->text(), QStringLiteral("客户："));

        QTest::keyClick(doc.ck, Qt::Key_Up);
        QCOMPARE(doc.ck->code(), QStringLiteral("CK1"));
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(doc.ck, Qt::Key_Down);
        QCOMPARE(doc.ck->code(), QStringLiteral("CK3"));

        doc.addSoldLine("P1", "A1");
        doc.setParty(PartyKind::Warehouse, "ck", "CK2", "门店", {});
        QCOMPARE(doc.warehouseName(), QStringLiteral("门店"));
        QCOMPARE(doc.lineCount(), 0);
        QCOMPARE(doc.serials.value("A1"), 1);
    }

    // The second warehouse edit stays hidden until a form asks for it; the warehouse picker then
    // writes into the edit last clicked, through the caller rows of the transfer (ck0 / ck1).
    void secondWarehouse()
    {
        ScriptedPrompt prompt;
        TestDocument doc(QStringLiteral("diaoboz_frm"));
        FormRegistration open(&doc);
        doc.show();
        QVERIFY(!doc.ck1->isVisible());
        doc.showSecondWarehouse(QStringLiteral("调入仓库："));
        QVERIFY(doc.ck1->isVisible());
        QCOMPARE(doc.findChild<QLabel*>("RzLabelCk1")->text(), QStringLiteral("调入仓库："));

        ModalRunner::setScript([](QWidget*) { return int(QDialog::Rejected); });
        QTest::mouseClick(doc.ck1, Qt::LeftButton);
        QCOMPARE(doc.pickerMode(PartyKind::Warehouse), 1);
        PartyCallers::Applied a = PartyCallers::apply(PartyKind::Warehouse, PartyCallers::warehouse(), "CK1", "总仓");
        QCOMPARE(a.refusal, QStringLiteral("调出仓库 和调入仓库不能是同一个仓库"));
        a = PartyCallers::apply(PartyKind::Warehouse, PartyCallers::warehouse(), "CK2", "门店");
        QVERIFY(a.written);
        QCOMPARE(doc.ck1->code(), QStringLiteral("CK2"));
        QCOMPARE(doc.ck->code(), QStringLiteral("CK1"));

        QTest::mouseClick(doc.ck, Qt::LeftButton);
        QCOMPARE(doc.pickerMode(PartyKind::Warehouse), 0);
        QVERIFY(PartyCallers::apply(PartyKind::Warehouse, PartyCallers::warehouse(), "CK3", "二仓").written);
        QCOMPARE(doc.ck->code(), QStringLiteral("CK3"));
        QCOMPARE(doc.ck1->code(), QStringLiteral("CK2"));
    }

    // The product set of each caller on the fixture: the sales desk offers service goods and
    // goods in stock in its warehouse (none without a warehouse but the services); the purchase
    // form every product that is no bundle.
    void productSets_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("warehouse");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("sale CK1") << "xs_xs_frm" << "CK1" << QStringList{"B1", "P1", "S1"};
        QTest::newRow("sale CK2") << "xs_xs_frm" << "CK2" << QStringList{"P2", "S1"};
        QTest::newRow("sale no warehouse") << "xs_xs_frm" << "" << QStringList{"S1"};
        QTest::newRow("purchase") << "jinhuo_xs_frm" << "CK1" << QStringList{"P0", "P1", "P2", "S1"};
    }
    void productSets()
    {
        QFETCH(QString, form);
        QFETCH(QString, warehouse);
        QFETCH(QStringList, expected);
        TestDocument doc(form);
        FormRegistration open(&doc);
        doc.show();
        if (warehouse.isEmpty())
            doc.ck->clearParty();
        else
            doc.setParty(PartyKind::Warehouse, "ck", warehouse, warehouse, {});
        QStringList shown;
        bool toolbar = false, addDelete = false;
        // The purchase form needs no warehouse for its picker; the sales form is refused without one.
        ScriptedPrompt prompt;
        visitPicker(doc, [&](Tsp_jiben_frm1* p) {
            shown = shownCodes(p);
            toolbar = p->toolbar->isVisible();
            addDelete = p->addButton->isVisible() && p->deleteButton->isVisible() && !p->modifyButton->isVisible();
        });
        if (warehouse.isEmpty() && form == QLatin1String("xs_xs_frm")) {
            QCOMPARE(prompt.lastText(), QStringLiteral("请您先选择仓库"));
            // Opened anyway (by another caller's command), the set holds the services only.
            Tsp_jiben_frm1 picker;
            FormRegistration p(&picker);
            picker.show();
            shown = shownCodes(&picker);
        } else {
            QCOMPARE(toolbar, form == QLatin1String("jinhuo_xs_frm"));
            QCOMPARE(addDelete, form == QLatin1String("jinhuo_xs_frm"));
        }
        QCOMPARE(shown, expected);
    }

    // Two earlier lines, three added in this visit: the earlier ones cannot be deleted while the
    // picker is open, the lower grid shows all five, "取消" removes exactly the three new ones
    // with their serial marks. A service without a stock row asks first; No opens nothing.
    void chooseAndTakeBack()
    {
        TestDocument doc;
        FormRegistration open(&doc);
        doc.show();
        doc.addSoldLine("P1", "A1");
        doc.addSoldLine("P1", "A2");
        ScriptedPrompt prompt;
        visitPicker(doc, [&](Tsp_jiben_frm1* p) {
            QCOMPARE(p->PriorLineCount, 2);
            for (int i = 0; i < 3; ++i) {
                QVERIFY(selectProduct(p, "P1"));
                p->choose();
            }
            QVERIFY(selectProduct(p, "S1"));
            prompt.pushAnswer(Prompt::Answer::No);
            p->choose();
            QCOMPARE(prompt.lastText(), QStringLiteral("总仓无此商品是否继续添加?"));
            QCOMPARE(doc.lineCount(), 5);
            QCOMPARE(p->lowerLines->rows()->rowCount(), 5);
            QCOMPARE(p->lowerGrid->footerCellText(6), QStringLiteral("5"));   // shuliang

            for (int row : {0, 1}) {
                QVERIFY(!doc.deleteLine(row));
                QCOMPARE(prompt.lastText(), QStringLiteral("不能在此窗口删除上次记录"));
            }
            QCOMPARE(doc.lineCount(), 5);
            p->takeBack();
            QVERIFY(!p->isVisible());
        });
        QCOMPARE(doc.lineCount(), 2);
        QCOMPARE(doc.serials, (QHash<QString, int>{{"A1", 0}, {"A2", 0}, {"N1", 1}, {"N2", 1}, {"N3", 1}}));
        // With the picker closed the earlier lines can be deleted again.
        QVERIFY(doc.deleteLine(0));
        QCOMPARE(doc.serials.value("A1"), 1);
    }

    // The picker has the product list's tree: a category lists its products and those below it
    // whatever the caller, the root every product, "全部" the caller's set again. The stock
    // total follows the current product while on; products on the sales document draw in blue.
    void treeFilterAndStockTotal()
    {
        TestDocument doc;
        FormRegistration open(&doc);
        doc.show();
        doc.addSoldLine("P1", "A1");
        visitPicker(doc, [&](Tsp_jiben_frm1* p) {
            QVERIFY(p->tv->isVisible());
            QCOMPARE(p->tv->topLevelItem(0)->text(0), QStringLiteral("全部分类"));
            QCOMPARE(shownCodes(p), (QStringList{"B1", "P1", "S1"}));
            clickNode(p, nodeNamed(p->tv, "手机"));
            QCOMPARE(shownCodes(p), (QStringList{"P0", "P1", "P2"}));
            clickNode(p, nodeNamed(p->tv, "老人机"));
            QCOMPARE(shownCodes(p), QStringList{"P0"});
            clickNode(p, p->tv->topLevelItem(0));
            QCOMPARE(shownCodes(p), (QStringList{"B1", "P0", "P1", "P2", "S1"}));
            p->showAllButton->click();
            QCOMPARE(shownCodes(p), (QStringList{"B1", "P1", "S1"}));

            // The category set is still picked from under the caller's rules.
            clickNode(p, nodeNamed(p->tv, "手机"));
            ScriptedPrompt prompt;
            prompt.pushAnswer(Prompt::Answer::No);
            QVERIFY(selectProduct(p, "P2"));
            p->choose();
            QCOMPARE(prompt.lastText(), QStringLiteral("总仓无此商品是否继续添加?"));
            QCOMPARE(doc.lineCount(), 1);

            for (int r = 0; r < p->list->model()->rowCount(); ++r)
                QCOMPARE(p->drawnAsOnDocument(r), p->list->model()->value(r, "bianhao").toString() == "P1");

            QVERIFY(!p->stockTotalOn());
            p->switchStockTotal();
            QVERIFY(selectProduct(p, "P1"));
            QCOMPARE(p->stockTotalPane->text(), QStringLiteral("5"));
            QVERIFY(selectProduct(p, "P0"));
            QCOMPARE(p->stockTotalPane->text(), QStringLiteral("0"));
            p->switchStockTotal();   // the switch lives for the run
        });
    }

    // The purchase caller's 添加 is the product list's: the new product gets the tree's leaf
    // category, becomes the current row in the caller's set, and this visit's lines stay
    // takeable back.
    void purchaseAddsProduct()
    {
        TestDocument doc(QStringLiteral("jinhuo_xs_frm"));
        FormRegistration open(&doc);
        doc.show();
        doc.addSoldLine("P1", "A1");
        QString added;
        visitPicker(
            doc,
            [&](Tsp_jiben_frm1* p) {
                doc.addSoldLine("P2", "A2");
                clickNode(p, nodeNamed(p->tv, "智能机"));
                p->showAllButton->click();
                p->addButton->click();
                QVERIFY(!added.isEmpty());
                QCOMPARE(p->currentCode(), added);
                QVERIFY(shownCodes(p).contains(added));
                QCOMPARE(p->PriorLineCount, 1);
                p->takeBack();
            },
            [&](QWidget* w) {
                auto* d = qobject_cast<Tspcz_caozuo_frm*>(w);
                if (!d)
                    return int(QDialog::Rejected);
                d->setFieldText("mingcheng", "手机丙");
                d->okButton->click();
                added = d->code();
                return d->result();
            });
        QCOMPARE(doc.lineCount(), 1);
        QCOMPARE(Sql::scalar(dm().db(), "SELECT spfl FROM sp WHERE bianhao = ?", {added}).toString(),
                 Sql::scalar(dm().db(), "SELECT keyid FROM spfl WHERE CataName = '智能机'").toString());
    }

    // A search without a hit leaves no row, so a double-click picks nothing until "全部"; a
    // product deleted while the picker is open is refused and the list read again.
    void noHitAndDeletedProduct()
    {
        TestDocument doc;
        FormRegistration open(&doc);
        doc.show();
        ScriptedPrompt prompt;
        visitPicker(doc, [&](Tsp_jiben_frm1* p) {
            p->searchEdit->setText("不存在");
            p->searchButton->click();
            QCOMPARE(p->list->model()->rowCount(), 0);
            p->choose();
            QCOMPARE(doc.lineCount(), 0);
            p->showAllButton->click();
            QCOMPARE(shownCodes(p), (QStringList{"B1", "P1", "S1"}));

            QVERIFY(selectProduct(p, "P1"));
            exec("DELETE FROM sp WHERE bianhao = 'P1'");
            p->choose();
            QCOMPARE(prompt.lastText(), QStringLiteral("此商品已经被删除，请重新选择"));
            QCOMPARE(doc.lineCount(), 0);
            QCOMPARE(shownCodes(p), (QStringList{"B1", "S1"}));
        });
    }

    void screenshot()
    {
        const QString dir = qEnvironmentVariable("TXL_SHOTS");
        if (dir.isEmpty())
            QSKIP("TXL_SHOTS not set");
        TestDocument doc;
        FormRegistration open(&doc);
        doc.show();
        doc.addSoldLine("P1", "A1");
        visitPicker(doc, [&](Tsp_jiben_frm1* p) {
            p->resize(1100, 700);
            QVERIFY(selectProduct(p, "P1"));
            p->choose();
            QTest::qWait(100);
            p->grab().save(dir + "/sp_jiben_frm1.png");
            doc.grab().save(dir + "/B_xs_frm.png");
        });
    }
};

QTEST_MAIN(TestEntryPicker)
#include "tst_entrypicker.moc"
