// The product list with its category tree, the product dialogs, the category forms and the
// colour and model lists, driven as the user drives them (prompts and modal forms scripted).
#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/Sql.h"
#include "framework/DataGrid.h"
#include "core/GridModel.h"
#include "framework/ModalRunner.h"
#include "framework/plmDBTreeView.h"
#include "masterdata/Category.h"
#include "masterdata/ProductService.h"
#include "masterdata/forms/CataTree.h"
#include "masterdata/forms/ColourModelForms.h"
#include "masterdata/forms/h_sp_fenlei.h"
#include "masterdata/forms/sp_jiben_frm.h"
#include "masterdata/forms/spcz_caozuo_frm.h"
#include "masterdata/forms/spcz_qt_frm.h"
#include "masterdata/forms/spfl_frm.h"
#include "support/DbFixture.h"
#include "support/TestEnv.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

namespace {
using Db::cell;
// A null or non-numeric cell reads as 0 here, so a check against 0 is only as good as the query
// behind it.
int count(const QString& sql, const QVariantList& binds = {}) { return cell(sql, binds).toInt(); }

// Searches the whole tree but matches the complete text of the first column: once "苹果" is renamed
// to "苹果 iOS", the old name finds nothing, and " 平板's " is found only with its spaces. With
// several equal names the first hit is returned, and with none a null pointer.
QTreeWidgetItem* nodeNamed(QTreeWidget* tv, const QString& name)
{
    const auto hits = tv->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return hits.isEmpty() ? nullptr : hits.first();
}

void type(ProductDialog& d, const QString& column, const QString& text) { d.setFieldText(column, text); }

// Screenshots go to the folder named by TXL_SHOTS, when it is set.
void shoot(QWidget* w, const QString& name)
{
    const QString dir = qEnvironmentVariable("TXL_SHOTS");
    if (dir.isEmpty())
        return;
    w->show();
    // A failed QVERIFY in a helper returns from the helper only; the test is marked as failed but
    // goes on running.
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTest::qWait(80);
    w->grab().save(dir + QLatin1Char('/') + name);
}

// Phones (with Apple and Android below it) and Cases; three products.
struct Shop {
    // Keys of the four categories, compared with what the forms report as the chosen category.
    QString phones, apple, android, cases;
    // Codes that the service gave the three products on saving.
    QString iphone, pixel, cover;
    // Needs the database opened by init(). Parents are stored before their children because a
    // child is added with its parent's key, and products come last because each carries the key of
    // its category.
    Shop()
    {
        // Two warehouses, so that a test can put opening stock in one and check that the other
        // gets no row.
        Sql::exec(dm().db(), "INSERT INTO ck (bianhao, mingcheng) VALUES ('CK1', '总仓'), ('CK2', '门店')");
        phones = category({}, "手机");
        apple = category(phones, "苹果");
        android = category(phones, "安卓");
        cases = category({}, "配件");
        iphone = product("iPhone 15", apple, "苹果");
        // The name carries both SQL LIKE wildcards, _ and %, and the next one carries double
        // quotes, for the search checks in treeFilterAndSearch().
        pixel = product("Pixel_8 100%", android, "安卓");
        cover = product("保护壳 \"透明\"", cases, "配件");
    }
    // The key is drawn first and returned to the caller, so it can serve as the parent of the next
    // category. An empty parent puts the category at the top level.
    static QString category(const QString& parent, const QString& name)
    {
        const QString key = Category::newKey();
        Category::add(key, parent, name);
        return key;
    }
    // A product holds its category twice: spfl takes the key and leixing a copy of the name, so
    // callers must pass a matching pair. The draft sets no opening stock. The return value is the
    // code under which the service stored the product.
    static QString product(const QString& name, const QString& key, const QString& category)
    {
        ProductService::Draft d;
        d.texts = {{"mingcheng", name}, {"leixing", category}, {"spfl", key}, {"lsjia", "100"}};
        return ProductService::save(ProductService::Dialog::Full, ProductService::Mode::Add, {}, d).code;
    }
};
}

// Qt Test calls init() before and cleanup() after each test slot, so every test starts with its
// own TestEnv and none can rely on rows left by another.
class TestProductForms : public QObject {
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
        // Scripts capture locals of the test by reference, and a failed QVERIFY returns before the
        // test's own clearScript(). Clearing here keeps the next test from calling a script whose
        // variables are gone.
        ModalRunner::clearScript();
        // The forms are locals of the test slot and are already destroyed at this point, so the
        // environment outlives them.
        env.reset();
    }

    // A category lists its own products and those of every category below it; the root all;
    // the search runs over the shown set, quotes, % and _ taken as text.
    void treeFilterAndSearch()
    {
        Shop shop;
        Tsp_jiben_frm list;
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QCOMPARE(list.tv->topLevelItem(0)->text(0), QStringLiteral("全部分类"));
        // Asks for the model afresh on each call, so the count stays right even if a filter or
        // search replaces the model.
        auto rows = [&] { return list.list->model()->rowCount(); };
        QCOMPARE(rows(), 3);
        list.tv->setCurrentItem(nodeNamed(list.tv, "手机"));
        // Selecting a node in code does not send itemClicked, which Qt emits for a real mouse
        // click, so the signal is sent by hand after each selection.
        emit list.tv->itemClicked(list.tv->currentItem(), 0);
        // "手机" holds no product itself; the two rows come from its children, the iPhone under "苹果"
        // and the Pixel under "安卓".
        QCOMPARE(rows(), 2);
        list.tv->setCurrentItem(nodeNamed(list.tv, "安卓"));
        emit list.tv->itemClicked(list.tv->currentItem(), 0);
        QCOMPARE(rows(), 1);
        QCOMPARE(list.currentCode(), shop.pixel);
        list.tv->setCurrentItem(list.tv->topLevelItem(0));
        emit list.tv->itemClicked(list.tv->currentItem(), 0);
        QCOMPARE(rows(), 3);

        // The root is selected, so all three products are searched. Taken as a wildcard, "%" alone
        // would match all three; taken as text it is found only in "Pixel_8 100%".
        for (const auto& [text, hits] : QList<std::pair<QString, int>>{{"100%", 1}, {"_8", 1}, {"\"透明\"", 1}, {"%", 1}}) {
            list.searchEdit->setText(text);
            list.searchButton->click();
            QVERIFY2(rows() == hits, qPrintable(text));
        }
        list.showAllButton->click();
        QCOMPARE(rows(), 3);
        shoot(&list, "product_list.png");
    }

    // Add, modify, copy and delete through the dialogs, with the stored columns.
    void addModifyCopyDelete()
    {
        Shop shop;
        ScriptedPrompt prompt;
        Tsp_jiben_frm list;
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.tv->setCurrentItem(nodeNamed(list.tv, "苹果"));
        emit list.tv->itemClicked(list.tv->currentItem(), 0);

        QString added;
        // The script plays the user on the modal dialog, and its return value serves as the
        // dialog's result. A wrong form or category is answered with Rejected, so nothing is
        // saved, added stays empty and the checks after the click fail.
        ModalRunner::setScript([&](QWidget* w) {
            auto* d = qobject_cast<Tspcz_caozuo_frm*>(w);
            if (!d)
                return int(QDialog::Rejected);
            // the tree's leaf is the category
            if (d->categoryKey() != shop.apple)
                return int(QDialog::Rejected);
            d->okButton->click();   // no name yet
            type(*d, "mingcheng", "iPhone 16 \"Pro\"");
            type(*d, "jinjia", "3000");
            type(*d, "lsjia", "12abc");   // the validator refuses junk; what stays is stored as 0 or a number
            type(*d, "shangxian", "");
            type(*d, "tiaoxingma", "690123");
            // The second edit belongs to the second warehouse, CK2. The first is left empty and
            // must produce no stock row.
            d->openingStockEdits().at(1)->setText("5");
            d->okButton->click();
            // The code is read here because the dialog is within reach only while the script runs.
            added = d->code();
            return d->result();
        });
        list.addButton->click();
        // The first prompt is the refusal of the empty name. Taking value(0) gives an empty string
        // if no prompt came, so the check fails without an out-of-range access.
        QVERIFY(prompt.texts().value(0).endsWith(QStringLiteral("为必填项")));
        QVERIFY(!added.isEmpty());
        // The list must move to the new product by itself, as the modify and copy steps below act
        // on its current row.
        QCOMPARE(list.currentCode(), added);
        const QVariantMap row = ProductService::load(added);
        QCOMPARE(row.value("mingcheng").toString(), QStringLiteral("iPhone 16 \"Pro\""));
        QCOMPARE(row.value("spfl").toString(), shop.apple);
        QCOMPARE(row.value("leixing").toString(), QStringLiteral("苹果"));
        // The limit field was emptied in the dialog, and the stored row then carries 10000.
        QCOMPARE(row.value("shangxian").toDouble(), 10000.0);
        QCOMPARE(row.value("avgPrice").toDouble(), 3000.0);   // empty: the purchase price
        QCOMPARE(count("SELECT count(*) FROM kc WHERE spbianhao = ? AND ckbianhao = 'CK2' AND kcshuliang = 5", {added}), 1);
        // Together with the line above this proves that the CK2 row is the only one.
        QCOMPARE(count("SELECT count(*) FROM kc WHERE spbianhao = ?", {added}), 1);

        // modify: the list's current product; kc untouched, code kept
        ModalRunner::setScript([&](QWidget* w) {
            auto* d = qobject_cast<Tspcz_caozuo_frm*>(w);
            if (d->findChild<QLineEdit*>("mingcheng")->text() != QStringLiteral("iPhone 16 \"Pro\""))
                return int(QDialog::Rejected);
            // In modify mode the dialog has no opening stock edits. Rejecting here would leave the
            // price unsaved, so the comparison with 6999.5 below would fail.
            if (!d->openingStockEdits().isEmpty())
                return int(QDialog::Rejected);
            type(*d, "lsjia", "6999.5");
            d->okButton->click();
            return d->result();
        });
        list.modifyButton->click();
        QCOMPARE(cell("SELECT lsjia FROM sp WHERE bianhao = ?", {added}).toDouble(), 6999.5);
        QCOMPARE(count("SELECT count(*) FROM kc WHERE spbianhao = ?", {added}), 1);

        // copy: a new code, no barcode
        QString copied;
        ModalRunner::setScript([&](QWidget* w) {
            auto* d = qobject_cast<Tspcz_caozuo_frm*>(w);
            // Nothing is typed, so all that the copy holds comes from the product as modified just
            // before, including the price 6999.5.
            d->okButton->click();
            copied = d->code();
            return d->result();
        });
        list.copyAction->trigger();
        QVERIFY(!copied.isEmpty() && copied != added);
        const QVariantMap copy = ProductService::load(copied);
        QCOMPARE(copy.value("mingcheng").toString(), QStringLiteral("iPhone 16 \"Pro\""));
        QCOMPARE(copy.value("lsjia").toDouble(), 6999.5);
        // Tells an empty string from NULL and from a copied barcode: '' gives "text", "690123"
        // would give "text690123", and NULL makes the whole concatenation NULL.
        QCOMPARE(cell("SELECT typeof(tiaoxingma) || tiaoxingma FROM sp WHERE bianhao = ?", {copied}).toString(),
                 QStringLiteral("text"));

        // delete: a stock row blocks; the copy goes after the question
        ModalRunner::clearScript();
        QVERIFY(list.grid->locate("bianhao", added));
        prompt.clear();
        list.deleteButton->click();
        QCOMPARE(prompt.lastText(), QStringLiteral("此商品有相关连接，不能删除"));
        QVERIFY(list.grid->locate("bianhao", copied));
        prompt.clear();
        // No answer has been queued, so the prompt falls back to its default, which leaves the row
        // in place.
        list.deleteButton->click();   // answered No
        QCOMPARE(count("SELECT count(*) FROM sp WHERE bianhao = ?", {copied}), 1);
        prompt.pushAnswer(Prompt::Answer::Yes);
        list.deleteButton->click();
        QCOMPARE(count("SELECT count(*) FROM sp WHERE bianhao = ?", {copied}), 0);
        // The list is still filtered to "苹果": iPhone 15 and the added product remain there once
        // the copy is gone.
        QCOMPARE(list.list->model()->rowCount(), 2);
    }

    // The quick dialog: origin required, no category key; "捆绑商品" stored as typed.
    void quickDialog()
    {
        Shop shop;
        ScriptedPrompt prompt;
        Tspcz_qt_frm d;
        QCOMPARE(d.objectName(), QStringLiteral("spcz_qt_frm"));
        type(d, "mingcheng", "号卡");
        d.okButton->click();
        // The name is already filled in, so the prompt must be about the origin.
        QCOMPARE(prompt.lastText(), QStringLiteral("产地为必填项"));
        type(d, "candi", "移动");
        type(d, "leixing", "号码");
        type(d, "sfjkc", "捆绑商品");
        d.okButton->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        const QVariantMap row = ProductService::load(d.code());
        QCOMPARE(row.value("sfjkc").toString(), QStringLiteral("捆绑商品"));
        // The column must be a real NULL; an empty string would fail this check.
        QVERIFY(cell("SELECT spfl IS NULL FROM sp WHERE bianhao = ?", {d.code()}).toBool());
        QCOMPARE(row.value("leixing").toString(), QStringLiteral("号码"));
    }

    // Categories from the tree popup: add (refused below a category holding products), rename
    // (the products' name copy follows), delete (refused for the root, a parent, a category
    // with products); the picker takes leaf categories only.
    void categoryForms()
    {
        Shop shop;
        ScriptedPrompt prompt;
        Tsp_jiben_frm list;
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // Builds a script that first confirms a name of blanks, which must be refused with the
        // dialog still usable, and then confirms the given name. The name is captured by value
        // because the script runs after this call has returned.
        auto nameDialog = [](const QString& name) {
            return [name](QWidget* w) {
                auto* f = qobject_cast<Tspfl_frm*>(w);
                if (!f)
                    return int(QDialog::Rejected);
                f->findChild<QLineEdit*>("RzEdit1")->setText("   ");
                f->findChild<QPushButton*>("RzBitBtn5")->click();
                f->findChild<QLineEdit*>("RzEdit1")->setText(name);
                f->findChild<QPushButton*>("RzBitBtn5")->click();
                return f->result();
            };
        };
        list.tv->setCurrentItem(nodeNamed(list.tv, "苹果"));
        list.addCategory();
        QCOMPARE(prompt.lastText(), QStringLiteral("不能在叶子节点添加分类"));

        // a cancelled name dialog stores nothing but has used up one number of the counter
        const int drawn = count("SELECT count(*) FROM tceshi");
        // Both counts are taken before the cancelled attempt and serve as the base for the checks
        // after it.
        const int categories = count("SELECT count(*) FROM spfl");
        ModalRunner::setScript([](QWidget*) { return int(QDialog::Rejected); });
        list.tv->setCurrentItem(list.tv->topLevelItem(0));
        list.addCategory();
        QCOMPARE(count("SELECT count(*) FROM tceshi"), drawn + 1);
        QCOMPARE(count("SELECT count(*) FROM spfl"), categories);

        // the row keeps the trimmed name under the root (parent ''), the node shows it as typed
        ModalRunner::setScript(nameDialog(" 平板's "));
        list.tv->setCurrentItem(list.tv->topLevelItem(0));
        list.addCategory();
        QVERIFY(prompt.saw(QStringLiteral("分类名称不能为空！")));
        // IS '' matches an empty string only, so a NULL parent would not be counted. The doubled
        // quote is SQL's way of writing the apostrophe in the name.
        QCOMPARE(count("SELECT count(*) FROM spfl WHERE CataName = '平板''s' AND parentid IS ''"), 1);
        // One number went to the cancelled attempt and one to this category.
        QCOMPARE(count("SELECT count(*) FROM tceshi"), drawn + 2);
        QVERIFY(nodeNamed(list.tv, " 平板's "));

        ModalRunner::setScript(nameDialog("苹果 iOS"));
        list.tv->setCurrentItem(nodeNamed(list.tv, "苹果"));
        list.renameCategory();
        // leixing is a copy of the category name in the product row, so a rename has to update the
        // products as well as the category.
        QCOMPARE(cell("SELECT leixing FROM sp WHERE bianhao = ?", {shop.iphone}).toString(), QStringLiteral("苹果 iOS"));
        QVERIFY(nodeNamed(list.tv, "苹果 iOS"));
        ModalRunner::clearScript();

        // Questions are now answered with Ok, so the refusals below must hold even for a user who
        // agrees to everything.
        prompt.defaultAnswer = Prompt::Answer::Ok;
        for (const auto& [node, refusal] : QList<std::pair<QString, QString>>{
                 {"全部分类", "根或者有子类的不能删除"},
                 {"手机", "根或者有子类的不能删除"},
                 {"配件", "该分类下还有产品，如果要删除，请先删除该分类下面的产品！"}}) {
            list.tv->setCurrentItem(nodeNamed(list.tv, node));
            list.deleteCategory();
            QCOMPARE(prompt.lastText(), refusal);
        }
        list.tv->setCurrentItem(nodeNamed(list.tv, " 平板's "));
        list.deleteCategory();
        QCOMPARE(prompt.lastText(), QStringLiteral("删除分类，成功!"));
        // Phones, Apple, Android and Cases are left; the fifth category was the one just deleted.
        QCOMPARE(count("SELECT count(*) FROM spfl"), 4);
        QVERIFY(!nodeNamed(list.tv, " 平板's "));

        // the picker: the root and a parent refused, a leaf chosen
        Th_sp_fenlei picker;
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        // An empty optional means the signal never came, which differs from a signal with empty
        // texts.
        std::optional<std::pair<QString, QString>> chosen;
        connect(&picker, &Th_sp_fenlei::chosen, this, [&](const QString& k, const QString& n) { chosen = {k, n}; });
        QPushButton* ok = picker.findChild<QPushButton*>("RzBitBtn1");
        for (const QString& n : {QStringLiteral("全部分类"), QStringLiteral("手机")}) {
            picker.tv()->setCurrentItem(nodeNamed(picker.tv(), n));
            ok->click();
            QCOMPARE(prompt.lastText(), QStringLiteral("不能选择\"全部分类\"或者有下层的分类，请选择其中的一类"));
        }
        QVERIFY(!chosen);
        picker.tv()->setCurrentItem(nodeNamed(picker.tv(), "安卓"));
        ok->click();
        QVERIFY(chosen);
        QCOMPARE(chosen->first, shop.android);

        // the product dialog's category box offers no list: opening it opens the picker
        Tspcz_caozuo_frm product(ProductDialog::Mode::Add, {});
        product.show();
        QVERIFY(QTest::qWaitForWindowExposed(&product));
        int pickers = 0;
        // Counts the pickers opened and chooses "安卓" in each, so the key and the name must travel
        // from the picker's signal into the dialog.
        ModalRunner::setScript([&](QWidget* w) {
            auto* p = qobject_cast<Th_sp_fenlei*>(w);
            if (!p)
                return int(QDialog::Rejected);
            ++pickers;
            p->show();
            p->tv()->setCurrentItem(nodeNamed(p->tv(), "安卓"));
            p->findChild<QPushButton*>("RzBitBtn1")->click();
            return int(QDialog::Accepted);
        });
        auto* box = product.findChild<QComboBox*>("leixing");
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(pickers, 1);
        QCOMPARE(product.categoryKey(), shop.android);
        QCOMPARE(box->currentText(), QStringLiteral("安卓"));
        box->setFocus();
        // F4 is the key that opens a Qt combo box's list. It must lead to the picker just as the
        // mouse click does.
        QTest::keyClick(box, Qt::Key_F4);
        QCOMPARE(pickers, 2);
        ModalRunner::clearScript();
    }

    // An older database whose categories loop back on themselves still loads and filters.
    void categoryLoop()
    {
        // S1 and S2 name each other as parent, so neither hangs below the root and a walk along
        // the parents without a stop would never end. The rows are written directly in SQL to get
        // this state.
        Sql::exec(dm().db(), "INSERT INTO spfl (keyid, parentid, CataName) VALUES ('S1', 'S2', 'A'), ('S2', 'S1', 'B')");
        Sql::exec(dm().db(), "INSERT INTO ck (bianhao, mingcheng) VALUES ('CK1', '总仓')");
        Shop::product("x", "S1", "A");
        Tsp_jiben_frm list;
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QTreeWidgetItem* a = nodeNamed(list.tv, "A");
        QVERIFY(a);
        list.tv->setCurrentItem(a);
        emit list.tv->itemClicked(a, 0);
        QCOMPARE(list.list->model()->rowCount(), 1);
    }

    // The colour list writes its current row into the open product dialog when it closes in
    // any way; the model list refuses two entries; a colour in use stays.
    void colourAndModelLists()
    {
        Shop shop;
        ScriptedPrompt prompt;
        Tspcz_caozuo_frm product(ProductDialog::Mode::Modify, shop.iphone);
        // ColourModelList is given no pointer to the dialog; this registration is what makes the
        // dialog known as an open form.
        FormRegistration open(&product);

        ModalRunner::setScript([&](QWidget* w) {
            if (auto* add = qobject_cast<ColourModelAdd*>(w)) {
                add->nameEdit->setText("  ");
                add->confirm();
                add->nameEdit->setText("午夜黑");
                add->confirm();
                return add->result();
            }
            return int(QDialog::Rejected);
        });
        {
            ColourModelList colours(ColourModel::colours());
            colours.addButton->click();
            // The script first confirms a blank name, so the first prompt is the refusal, and the
            // dialog stays usable for the real name.
            QCOMPARE(prompt.texts().value(0), QStringLiteral("颜色不能为空"));
            QCOMPARE(colours.currentName(), QStringLiteral("午夜黑"));
            colours.pickButton->click();
            // The first pick enters the colour; the second finds it already there and is refused.
            colours.pickButton->click();
            QCOMPARE(prompt.lastText(), QStringLiteral("不能添加重复的颜色选项"));
            colours.exitButton->click();   // closing by 退出 also hands the colour over
        }
        QCOMPARE(product.findChild<QComboBox*>("yanse")->currentText(), QStringLiteral("午夜黑"));
        // Saving puts the colour into the product row, which is what makes it count as used when
        // the second list tries to delete it.
        product.okButton->click();
        QCOMPARE(cell("SELECT yanse FROM sp WHERE bianhao = ?", {shop.iphone}).toString(), QStringLiteral("午夜黑"));
        {
            ColourModelList colours(ColourModel::colours());
            colours.deleteButton->click();
            QCOMPARE(prompt.lastText(), QStringLiteral("这种颜色已经使用过了"));
            QCOMPARE(colours.DBGridEh1->rowCount(), 1);
        }

        ColourModel::add(ColourModel::models(), "A2848");
        ColourModel::add(ColourModel::models(), "A2849");
        Tspcz_caozuo_frm fresh(ProductDialog::Mode::Add, {});
        // Two product dialogs are registered from here on. The checks at the end expect the model
        // in this later one and an empty box in the earlier one.
        FormRegistration openFresh(&fresh);
        ColourModelList models(ColourModel::models());
        models.DBGridEh1->setCurrentCell(0, 1);
        models.pickButton->click();
        models.DBGridEh1->setCurrentCell(1, 1);
        models.pickButton->click();
        // Both models have been picked, so OK must refuse.
        models.okButton->click();
        QCOMPARE(prompt.lastText(), QStringLiteral("只能选填一种型号"));
        // This list was never shown, so it is the result that decides: a QDialog's result is
        // Rejected until the dialog is accepted.
        QVERIFY(models.isVisible() || models.result() != QDialog::Accepted);
        models.reject();
        // Even a rejected list hands over its current row, the second one, and not the model
        // picked first.
        QCOMPARE(fresh.findChild<QComboBox*>("xinghao")->currentText(), QStringLiteral("A2849"));
        // the quick dialog's boxes are never written
        QCOMPARE(product.findChild<QComboBox*>("xinghao")->currentText(), QString());
        shoot(&fresh, "product_dialog.png");
    }
};

QTEST_MAIN(TestProductForms)
#include "tst_productforms.moc"
