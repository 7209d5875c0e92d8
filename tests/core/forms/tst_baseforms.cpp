/*
 * Tests the base forms that the program's lists, record dialogs and document views derive from,
 * through small subclasses or direct instances, and the SQL generator. Each test gets a fresh
 * TestEnv with the tables used here, so rows, settings and modal scripts do not carry over.
 * ScriptedPrompt collects messages, RecordingReportHost collects print requests and a ModalRunner
 * script answers record dialogs. Tests about Enter, focus or layouts need an active window, so
 * they wait for activation before they send keys.
 */
#include "RecordingReportHost.h"
#include "core/AppError.h"
#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/SqlGenerator.h"
#include "core/Transaction.h"
#include "core/forms/B_ck_frm.h"
#include "core/forms/B_jiben_frm.h"
#include "core/forms/B_xx_frm.h"
#include "core/forms/DataGrid.h"
#include "core/forms/ModalRunner.h"
#include "core/forms/RowsModel.h"
#include "core/forms/SqlListModel.h"
#include "core/forms/b_caozuo_frm.h"
#include "core/forms/b_xz_frm.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {
const char* kCkTable =
    "CREATE TABLE IF NOT EXISTS ck (bianhao TEXT COLLATE NOCASE, zbianhao TEXT, mingcheng TEXT, pinyin TEXT, "
    "lianxiren TEXT, dianhua TEXT, shouji TEXT, dizhi TEXT, sfmr TEXT)";

// A master list as a later list is written: a column table, a query and a few hooks.
class DemoList : public TB_jiben_frm {
public:
    // The query is a parameter so that a test can also open the list on a select without rows.
    explicit DemoList(const QString& sql = QStringLiteral("select * from ck"))
    {
        setObjectName(QStringLiteral("demo_jiben_frm"));
        setWindowTitle(QStringLiteral("仓库信息"));
        // Columns without a title take it from the settings section named by the last argument.
        // The first column's footer holds a fixed label and the second one counts the rows.
        setColumnTable({GridColumn("bianhao", {}).text(QStringLiteral("合计：")), GridColumn("mingcheng", {}, 140).count(),
                        GridColumn("pinyin", {}), GridColumn("lianxiren", {}), GridColumn("dianhua", {}, 120)},
                       QStringLiteral("ck"));
        setListQuery(sql);
        setTreeVisible(false);
    }

    // record dialogs read EditMode and the current row
    int dialogsOpened = 0;
    int activations = 0;
    QStringList picked;

    void RzToolButton1Click() override
    {
        // Set before the dialog runs, because a record dialog reads the mode from the list while
        // it is open.
        EditMode = 0;
        ModalRunner::run(new QDialog);
        ++dialogsOpened;
    }
    void RzToolButton3Click() override
    {
        // Without a row there is nothing to edit, so neither the mode nor the dialog counter
        // changes.
        if (isEmpty())
            return;
        EditMode = 1;
        ModalRunner::run(new QDialog);
        ++dialogsOpened;
    }
    void DBGridEh1DblClick() override { picked << currentValue("mingcheng").toString(); }
    void FormActivate() override
    {
        // The base restores the saved layout and so must run first; hiding the code column before
        // it could be undone by that layout.
        TB_jiben_frm::FormActivate();
        ++activations;
        DBGridEh1->setColumnVisible("bianhao", false);   // the code column stays hidden
    }
    using TB_jiben_frm::FormActivate;
};

// A document list that narrows its rows to a period. RzButton1Click binds the two dates again,
// while RzBitBtn1Click replaces the query with one that has no dates.
class DemoDocList : public TB_ck_frm {
public:
    DemoDocList()
    {
        setObjectName(QStringLiteral("demo_ck_frm"));
        setBannerTitle(QStringLiteral("销售列表"));
        setColumnTable({GridColumn("liushuihao", QStringLiteral("流水号")).text(QStringLiteral("合计：")),
                        GridColumn("riqi", QStringLiteral("日期"), 90, GridColumn::Format::Date),
                        GridColumn("yfjine", QStringLiteral("应收金额"), 90, GridColumn::Format::Money).sum()});
        setReportTemplate(QStringLiteral("销售列表.fr3"));
        query();
    }
    void query()
    {
        const auto r = period();
        // The end is exclusive because riqi is text and may carry a time. For a period ending on
        // 2024-03-05 the bound is 2024-03-06, and '2024-03-05 23:59:59' still sorts below it.
        setListQuery(QStringLiteral("select * from yewuzhu where riqi >= ? and riqi < ?"), {r.from, r.toExclusive});
    }
    void RzButton1Click() override { query(); }
    void RzBitBtn1Click() override { setListQuery(QStringLiteral("select * from yewuzhu")); }
};

// Overrides no click handler, so it shows what the base's buttons do by themselves.
class PlainDocList : public TB_ck_frm {
public:
    PlainDocList() { setListQuery(QStringLiteral("select * from yewuzhu")); }
};
}

class BaseFormsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init and cleanup around every test function and around every row of a data
    // table.
    void init();
    void cleanup();
    void listWindowGeometry_data();
    void listWindowGeometry();
    void derivedListIsColumnsPlusHooks();
    void searchRunsOverAllRows();
    void layoutComesBackOnEveryActivation();
    void savingLayoutWithoutFolderFails();
    void reloadKeepsThePosition();
    void recordDialogEnterMovesToNextField();
    void lineTotal_data();
    void lineTotal();
    void lineDialogRecomputesOnLeavingAField();
    void documentListPeriodAndPrint();
    void documentViewShowsAndPrints();
    void statementGeneratorNeedsAProvider();

private:
    void addWarehouses(int n);
    std::unique_ptr<TestEnv> m_env;
};

void BaseFormsTest::init()
{
    m_env = std::make_unique<TestEnv>();
    QVERIFY(m_env->started());
    m_env->data().ExecTempSQL(QString::fromUtf8(kCkTable));
    // riqi is a text column, so dates are compared as strings and must be written year first.
    m_env->data().ExecTempSQL(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS yewuzhu (liushuihao TEXT COLLATE NOCASE, riqi TEXT, khbianhao TEXT, yfjine REAL, "
        "sfjine REAL, qita REAL, zhekou REAL, beizhu TEXT, chae TEXT, qkjine REAL)"));
    m_env->data().ExecTempSQL(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS yewuc (liushuihao TEXT COLLATE NOCASE, spbianhao TEXT, shuliang REAL, danjia REAL, "
        "xjjine REAL, ch1 TEXT)"));
}

void BaseFormsTest::cleanup()
{
    // The script may refer to locals of the test that has just ended, so it is dropped before
    // anything else.
    ModalRunner::clearScript();
    m_env.reset();
}

// Codes are padded to four digits and names are not: number 7 gives CK0007 and 仓库7. Searches in
// the tests rely on this difference.
void BaseFormsTest::addWarehouses(int n)
{
    // All rows go in under one commit, which matters for the test with 450 of them.
    Transaction tx(m_env->data().db());
    for (int i = 1; i <= n; ++i)
        m_env->data().ExecTempSQL(
            QStringLiteral("INSERT INTO ck (bianhao, mingcheng, pinyin, lianxiren, dianhua) VALUES (?, ?, ?, ?, ?)"),
            {QStringLiteral("CK%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("仓库%1").arg(i),
             QStringLiteral("ck%1").arg(i), QStringLiteral("联系人%1").arg(i), QStringLiteral("1390000%1").arg(i)});
    tx.commit();
}

void BaseFormsTest::listWindowGeometry_data()
{
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<QRect>("expected");
    // The expected values fit a window of 90% by 85% of the work area, cut to whole pixels and
    // centred: 1024 gives a width of 921 and a left edge of (1024 - 921) / 2 = 51.
    QTest::newRow("1024x738") << QRect(0, 0, 1024, 738) << QRect(51, 55, 921, 627);
    QTest::newRow("1280x994") << QRect(0, 0, 1280, 994) << QRect(64, 75, 1152, 844);
    // Same size as the row above; the top edge moves with the area's origin, 75 + 40 = 115.
    QTest::newRow("taskbar on top") << QRect(0, 40, 1280, 994) << QRect(64, 115, 1152, 844);
}

void BaseFormsTest::listWindowGeometry()
{
    QFETCH(QRect, workArea);
    QFETCH(QRect, expected);
    QCOMPARE(TB_jiben_frm::geometryFor(workArea), expected);
}

void BaseFormsTest::derivedListIsColumnsPlusHooks()
{
    addWarehouses(3);
    // The section is emptied first, so that just the one title written next is found and the other
    // columns have to fall back.
    m_env->data().settings().eraseSection("ck");
    m_env->data().settings().writeString("ck", "mingcheng", QStringLiteral("仓库名称"));
    DemoList list;
    // Makes the list known to FormRegistry for the life of this object; the script below looks it
    // up by its object name.
    FormRegistration open(&list);
    // Builds and loads the list without showing its window.
    list.ensureCreated();
    QCOMPARE(list.ADOQuery->rowCount(), 3);
    // titles from the caption section, the field name where a key is missing
    QCOMPARE(list.ADOQuery->headerData(1, Qt::Horizontal).toString(), QStringLiteral("仓库名称"));
    QCOMPARE(list.ADOQuery->headerData(3, Qt::Horizontal).toString(), QStringLiteral("lianxiren"));
    QCOMPARE(list.DBGridEh1->footerCellText(0), QStringLiteral("合计："));
    QCOMPARE(list.DBGridEh1->footerCellText(1), QStringLiteral("3"));
    // the popup of a master list
    QCOMPARE(list.N1->text(), QStringLiteral("隐藏选中列"));
    QCOMPARE(list.N4->text(), QStringLiteral("修改显示列"));
    QVERIFY(!list.DBGridEh1->exportAction()->isVisible());

    int seenMode = -1;
    QString seenRow;
    // Runs in place of the dialog and notes what a real record dialog would find at that moment:
    // the list's mode and its current row.
    ModalRunner::setScript([&](QWidget*) {
        auto* l = dynamic_cast<DemoList*>(FormRegistry::find("demo_jiben_frm"));
        seenMode = l->EditMode;
        seenRow = l->currentValue("bianhao").toString();
        return int(QDialog::Accepted);
    });
    // Rows count from 0, so row 1 is the second warehouse, CK0002.
    list.DBGridEh1->selectRow(1);
    list.RzToolButton3->click();
    QCOMPARE(seenMode, 1);
    QCOMPARE(seenRow, QStringLiteral("CK0002"));
    list.RzToolButton1->click();
    // The earlier edit left the mode at 1; adding a record has to put it back to 0.
    QCOMPARE(seenMode, 0);
    QCOMPARE(list.dialogsOpened, 2);

    // Enter on a row is the picker's double-click
    list.show();
    list.DBGridEh1->view()->setFocus();
    QTest::keyClick(list.DBGridEh1->view(), Qt::Key_Return);
    QCOMPARE(list.picked, QStringList{QStringLiteral("仓库2")});
    QVERIFY(list.isVisible());

    // "修改" on an empty list opens nothing
    DemoList empty(QStringLiteral("select * from ck where 1=2"));
    empty.ensureCreated();
    empty.RzToolButton3->click();
    QCOMPARE(empty.dialogsOpened, 0);
}

void BaseFormsTest::searchRunsOverAllRows()
{
    addWarehouses(450);   // more than one page of the windowed model
    DemoList list;
    list.ensureCreated();
    list.show();
    // With 450 warehouses just one name contains 仓库449, and it lies far down the list, beyond the
    // rows loaded first.
    QCOMPARE(list.search(QStringLiteral("仓库449")), true);
    QCOMPARE(list.ADOQuery->rowCount(), 1);
    // A search may leave the list without a current row; the code is then read from the first row
    // shown.
    QCOMPARE(list.currentValue("bianhao").toString().isEmpty() ? list.ADOQuery->value(0, "bianhao").toString()
                                                               : list.currentValue("bianhao").toString(),
             QStringLiteral("CK0449"));
    // pinyin and codes are searched too
    QVERIFY(list.search(QStringLiteral("ck0450")));
    // The hit comes from the code CK0450, whatever the case of the letters. The pinyin of that row
    // is ck450, which does not contain the text.
    QCOMPARE(list.ADOQuery->rowCount(), 1);

    // no hit: every row shows and the caller hears it
    QCOMPARE(list.search(QStringLiteral("不存在的仓库")), false);
    QCOMPARE(list.ADOQuery->rowCount(), 450);
    // a text with ")" switches the search off
    QVERIFY(list.search(QStringLiteral("仓库1)")));
    // The search reported success although it filtered nothing, unlike a search without a hit,
    // which returns false.
    QCOMPARE(list.ADOQuery->rowCount(), 450);
    // wildcards are text, not patterns
    QVERIFY(!list.search(QStringLiteral("仓库%9")));

    // Enter in the search edit searches and does not close the list
    list.RzEdit1->setText(QStringLiteral("仓库12"));
    list.RzEdit1->setFocus();
    QTest::keyClick(list.RzEdit1, Qt::Key_Return);
    QCOMPARE(list.ADOQuery->rowCount(), 11);   // 仓库12, 仓库120..129
    QVERIFY(list.isVisible());
    QCOMPARE(list.result(), 0);
    list.RzBitBtn2->click();   // "全部"
    QCOMPARE(list.ADOQuery->rowCount(), 450);
    // Enter with an empty text removes the search
    list.RzEdit1->setText(QStringLiteral("仓库12"));
    // The button has to search in the same way as Enter did above.
    list.RzBitBtn1->click();
    QCOMPARE(list.ADOQuery->rowCount(), 11);
    list.RzEdit1->clear();
    QTest::keyClick(list.RzEdit1, Qt::Key_Return);
    QCOMPARE(list.ADOQuery->rowCount(), 450);
}

void BaseFormsTest::layoutComesBackOnEveryActivation()
{
    ScriptedPrompt prompt;
    addWarehouses(3);
    DemoList list;
    list.show();
    list.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&list));
    // Showing and activating the window counts as one activation, not two.
    QCOMPARE(list.activations, 1);
    QVERIFY(!list.DBGridEh1->isColumnVisible("bianhao"));

    // hide the contact column and save: the layout remembers it hidden
    list.DBGridEh1->setColumnVisible("lianxiren", false);
    // Saved at this point with lianxiren hidden. What happens to the columns after this line is
    // not part of the saved layout.
    list.N3->trigger();
    QVERIFY(prompt.saw(QStringLiteral("列状态保存成功!")));
    // "显示全部列" shows it until the next activation
    list.N2->trigger();
    QVERIFY(list.DBGridEh1->isColumnVisible("lianxiren"));
    // a title click selects the column that "隐藏选中列" hides
    list.DBGridEh1->setSortOnTitleClick(false);
    // Clicks five pixels inside the header of column 4, counted from 0, which is dianhua. The
    // position is taken from the header, so it also holds while other columns are hidden.
    QTest::mouseClick(list.DBGridEh1->view()->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(list.DBGridEh1->view()->horizontalHeader()->sectionViewportPosition(4) + 5, 5));
    QCOMPARE(list.DBGridEh1->selectedColumn(), 4);
    list.N1->trigger();
    QVERIFY(!list.DBGridEh1->isColumnVisible("dianhua"));

    // a dialog opened from the list closes: the list comes back with its saved layout
    QDialog child;
    // An ordinary window takes the activation away from the list, as a record dialog would.
    child.show();
    child.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&child));
    child.close();
    list.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&list));
    // Retried for a while, because the handler may run a little after the window has become
    // active.
    QTRY_COMPARE(list.activations, 2);
    // The saved state wins over both later changes: lianxiren had been shown again and is hidden,
    // and dianhua had been hidden without saving and is back.
    QVERIFY(!list.DBGridEh1->isColumnVisible("lianxiren"));
    QVERIFY(list.DBGridEh1->isColumnVisible("dianhua"));
}

void BaseFormsTest::savingLayoutWithoutFolderFails()
{
    ScriptedPrompt prompt;
    DemoList list;
    list.ensureCreated();
    // The folder is removed after the list has been created, so that only the saving can fail.
    QVERIFY(QDir(m_env->path("code")).removeRecursively());
    list.N3->trigger();
    QVERIFY(prompt.saw(QStringLiteral("列状态保存失败!")));
}

void BaseFormsTest::reloadKeepsThePosition()
{
    addWarehouses(5);
    DemoList list;
    list.ensureCreated();
    // Row 2 is CK0003, the code expected again after the reload.
    list.DBGridEh1->selectRow(2);
    m_env->data().ExecTempSQL(QStringLiteral("INSERT INTO ck (bianhao, mingcheng) VALUES ('CK0009', '新仓库')"));
    list.reload();
    QCOMPARE(list.ADOQuery->rowCount(), 6);
    QCOMPARE(list.currentValue("bianhao").toString(), QStringLiteral("CK0003"));
    // The key is given in lower case and still has to find CK0009.
    list.reloadAndLocate(QStringLiteral("ck0009"));
    QCOMPARE(list.currentValue("mingcheng").toString(), QStringLiteral("新仓库"));
    // the current row deleted: the list stays on a neighbour
    m_env->data().ExecTempSQL(QStringLiteral("DELETE FROM ck WHERE bianhao = 'CK0009'"));
    list.reload();
    QCOMPARE(list.ADOQuery->rowCount(), 5);
    // Which neighbour becomes current is left open; the list just must not lose its position
    // altogether.
    QVERIFY(list.DBGridEh1->currentRow() >= 0);
}

void BaseFormsTest::recordDialogEnterMovesToNextField()
{
    Tb_caozuo_frm dlg;
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    auto* label = new QLabel(QStringLiteral("联系人："));
    // The label is matched by its name: Rz followed by the field, which is also the key in the
    // settings section.
    label->setObjectName(QStringLiteral("Rzlianxiren"));
    auto* a = new QLineEdit;
    auto* b = new QComboBox;
    b->addItems({QStringLiteral("否"), QStringLiteral("是")});
    auto* c = new QLineEdit;
    form->addRow(label, a);
    form->addRow(QStringLiteral("是否默认："), b);
    form->addRow(QStringLiteral("地址："), c);
    dlg.setPageContent(page);
    int accepted = 0;
    // Enter in a QDialog normally presses the default button. The counter shows whether that
    // happened while the keys were meant to move the focus.
    connect(&dlg, &QDialog::accepted, [&] { ++accepted; });
    m_env->data().settings().writeString("ck", "lianxiren", QStringLiteral("负责人："));
    dlg.applyLabelCaptions("ck");
    QCOMPARE(label->text(), QStringLiteral("负责人："));

    dlg.show();
    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    a->setFocus();
    QTest::keyClick(a, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), b);
    // Return was used on the first field and the keypad's Enter is used here, so both keys are
    // covered, and a combo box as well as an edit.
    QTest::keyClick(b, Qt::Key_Enter);
    QCOMPARE(QApplication::focusWidget(), c);
    QCOMPARE(accepted, 0);
    QVERIFY(dlg.isVisible());

    // a dialog that keeps Enter to itself: no move, and nothing is confirmed either
    dlg.setEnterMovesFocus(false);
    a->setFocus();
    QTest::keyClick(a, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), a);
    QCOMPARE(accepted, 0);
    dlg.RzBitBtn2->click();
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QVERIFY(!dlg.isVisible());
}

void BaseFormsTest::lineTotal_data()
{
    // The inputs are text, because the function is given what stands in the edits, including empty
    // and half-typed values.
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("total");   // empty: refused
    QTest::newRow("defaults") << "0" << "1" << "1" << "0";
    QTest::newRow("price only") << "12.5" << "1" << "1" << "12.5";
    // 99.9 * 0.95 * 2 = 189.81.
    QTest::newRow("discounted") << "99.9" << "0.95" << "2" << "189.81";
    // An empty price counts as 0, whereas the empty quantity further down is refused.
    QTest::newRow("empty price reads 0") << "" << "1" << "3" << "0";
    // The price is rounded before it is multiplied: 12.34567 becomes 12.3457, and twice that is
    // 24.6914. The unrounded price would give 24.69134.
    QTest::newRow("pasted price to four decimals") << "12.34567" << "1" << "2" << "24.6914";
    // In binary floating point 0.1 * 3 comes out slightly above 0.3, and that must not reach the
    // text.
    QTest::newRow("no float noise") << "0.1" << "1" << "3" << "0.3";
    QTest::newRow("empty quantity") << "10" << "1" << "" << "";
    QTest::newRow("lone point discount") << "10" << "." << "1" << "";
}

void BaseFormsTest::lineTotal()
{
    QFETCH(QString, price);
    QFETCH(QString, discount);
    QFETCH(QString, quantity);
    QFETCH(QString, total);
    // An empty expected total means that the call must throw, so there is no result left to
    // compare.
    if (total.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(AppError, Tb_xz_frm::lineTotalText(price, discount, quantity));
        return;
    }
    QCOMPARE(Tb_xz_frm::lineTotalText(price, discount, quantity), total);
}

void BaseFormsTest::lineDialogRecomputesOnLeavingAField()
{
    ScriptedPrompt prompt;
    Tb_xz_frm dlg;
    QCOMPARE(dlg.RzLabel19->text(), QStringLiteral("-----销售单-----"));
    QVERIFY(dlg.RzEdit4->isReadOnly());
    dlg.show();
    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));

    // the key filter: digits, one point, two decimals, nothing else
    dlg.RzEdit1->clear();
    dlg.RzEdit1->setFocus();
    // The minus, the letter and the second point are dropped. The 5 and the last 1 would be a
    // third decimal and are dropped too, which leaves 99.90.
    QTest::keyClicks(dlg.RzEdit1, QStringLiteral("-99.905a.1"));
    QCOMPARE(dlg.RzEdit1->text(), QStringLiteral("99.90"));
    // Enter moves on (price -> discount -> quantity), each exit recomputes
    QTest::keyClick(dlg.RzEdit1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), dlg.RzEdit3);
    // Discount and quantity still stand at 1, so the total equals the price, written without its
    // trailing zero.
    QCOMPARE(dlg.RzEdit4->text(), QStringLiteral("99.9"));
    // Selected first, so that the typed text replaces the old value and is not added to it.
    dlg.RzEdit3->selectAll();
    QTest::keyClicks(dlg.RzEdit3, QStringLiteral("0.95"));
    QTest::keyClick(dlg.RzEdit3, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), dlg.RzEdit2);
    dlg.RzEdit2->selectAll();
    QTest::keyClicks(dlg.RzEdit2, QStringLiteral("2"));
    // Tab leaves the field as Enter does, and the total must follow in the same way.
    QTest::keyClick(dlg.RzEdit2, Qt::Key_Tab);
    QCOMPARE(dlg.RzEdit4->text(), QStringLiteral("189.81"));
    QVERIFY(prompt.calls.isEmpty());

    // an emptied quantity is reported and the total keeps its value
    dlg.RzEdit2->setFocus();
    dlg.RzEdit2->clear();
    QTest::keyClick(dlg.RzEdit2, Qt::Key_Tab);
    QCOMPARE(dlg.RzEdit4->text(), QStringLiteral("189.81"));
    QCOMPARE(prompt.calls.size(), 1);
    QCOMPARE(prompt.calls.first().kind, QStringLiteral("error"));
    QVERIFY(dlg.isVisible());

    // the window losing activation is no leaving of the field: no second report
    dlg.RzEdit2->setFocus();
    // A focus event with this reason is what a field receives when its window loses activation.
    // The quantity is still empty, so a recompute here would add a second error.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(dlg.RzEdit2, &away);
    QCOMPARE(prompt.calls.size(), 1);
}

void BaseFormsTest::documentListPeriodAndPrint()
{
    ScriptedPrompt prompt;
    RecordingReportHost host;
    m_env->data().ExecTempSQL(QStringLiteral("UPDATE company SET userunitname = '测试商店'"));
    // The update above reaches no row when company is empty; the insert covers that case, so the
    // name is set either way.
    if (m_env->data().scalar(QStringLiteral("SELECT count(*) FROM company")).toInt() == 0)
        m_env->data().ExecTempSQL(QStringLiteral("INSERT INTO company (userunitname) VALUES ('测试商店')"));
    // The table was changed by plain SQL, so the company data held in memory has to be read again.
    m_env->data().reloadCompany();
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Written at the last second of today, the latest time that a period ending today must still
    // include.
    m_env->data().ExecTempSQL(QStringLiteral("INSERT INTO yewuzhu (liushuihao, riqi, yfjine) VALUES ('XS1', ?, 100.5)"),
                              {today + QStringLiteral(" 23:59:59")});
    m_env->data().ExecTempSQL(QStringLiteral("INSERT INTO yewuzhu (liushuihao, riqi, yfjine) VALUES ('XS2', '2001-01-01', 9)"));

    // the base's own "查询" changes nothing
    PlainDocList plain;
    plain.ensureCreated();
    QCOMPARE(plain.ADOQuery1->rowCount(), 2);
    plain.rzbtbtnrz->click();
    QCOMPARE(plain.ADOQuery1->rowCount(), 2);
    QVERIFY(!plain.RzBitBtn2->isVisible() && plain.reportTemplate().isEmpty());

    DemoDocList list;
    list.ensureCreated();
    QCOMPARE(list.ADOQuery1->rowCount(), 1);   // today's, its last second included
    QCOMPARE(list.DBGridEh1->footerCellText(2), QStringLiteral("100.50"));

    // Drops the period, so the row of 2001 joins today's. The print that follows must then say
    // that all dates are shown.
    list.RzBitBtn1->click();   // "全部"
    QCOMPARE(list.ADOQuery1->rowCount(), 2);
    QVERIFY(list.showsAllDates());
    list.RzBitBtn2->click();   // "打印"
    QCOMPARE(host.calls.size(), 1);
    // This reference and the rows pointer below lead into host.calls. The next print appends to
    // that list and may move its elements, so both are read before then.
    const RecordingReportHost::Call& all = host.calls.first();
    QCOMPARE(all.templateFile, QStringLiteral("销售列表.fr3"));
    QCOMPARE(all.variables.value("开始日期").toString(), QStringLiteral("全部日期"));
    QCOMPARE(all.variables.value("结束日期").toString(), QString());
    QCOMPARE(all.variables.value("公司名称").toString(), QStringLiteral("测试商店"));
    const ReportDataset* rows = all.dataset("frxDBDataset1");
    QVERIFY(rows);
    QCOMPARE(rows->rowCount(), 2);
    QVERIFY(rows->fieldIndex("khbianhao") >= 0);   // every field of the rows, shown or not

    // Both dates are the same day, which is a period of one day: from 2001-01-01 up to, but not
    // including, 2001-01-02.
    list.DateTimePicker1->setDate(QDate(2001, 1, 1));
    list.DateTimePicker2->setDate(QDate(2001, 1, 1));
    list.rzbtbtnrz->click();   // "查询"
    QVERIFY(!list.showsAllDates());
    QCOMPARE(list.ADOQuery1->rowCount(), 1);
    list.RzBitBtn2->click();
    const RecordingReportHost::Call& period = host.calls.last();
    QCOMPARE(period.variables.value("开始日期").toString(), QStringLiteral("从： 2001-01-01"));
    QCOMPARE(period.variables.value("结束日期").toString(), QStringLiteral("到： 2001-01-01"));
    QCOMPARE(period.dataset("frxDBDataset1")->value(0, "liushuihao").toString(), QStringLiteral("XS2"));
    QVERIFY(prompt.calls.isEmpty());
}

void BaseFormsTest::documentViewShowsAndPrints()
{
    ScriptedPrompt prompt;
    RecordingReportHost host;
    m_env->data().ExecTempSQL(QStringLiteral(
        "INSERT INTO yewuzhu (liushuihao, riqi, khbianhao, yfjine, sfjine, qita, zhekou, beizhu, chae, qkjine) "
        "VALUES ('XS7', '2024-03-05 10:20:00', 'KH1', 1200, 1000.5, 0, 0.95, '送货上门', '优惠', 199.5)"));
    // ch1 holds two serials separated by a carriage return, and the report has to receive them
    // unchanged.
    m_env->data().ExecTempSQL(QStringLiteral(
        "INSERT INTO yewuc (liushuihao, spbianhao, shuliang, danjia, xjjine, ch1) VALUES ('XS7', 'SP1', 2, 600, 1200, 'A1\rA2')"));

    TB_xx_frm view;
    view.setObjectName(QStringLiteral("demo_ckxx_frm"));
    view.setBannerTitle(QStringLiteral("-----销售单详细信息-----"));
    view.setCaptionOf("ghshang", QStringLiteral("客户："));
    // Each pair names a field of the form and the column of the header query that fills it. The
    // pairs are set before loadHeader, which uses them.
    view.setHeaderBindings({{"bianhao", "liushuihao"}, {"ghshang", "czkh"}, {"DateTimePicker2", "riqi"},
                            {"yfjine", "yfjine"}, {"sfjine", "sfjine"}, {"qita", "qita"}, {"zk", "zhekou"},
                            {"bz", "beizhu"}, {"RzDBLabel1", "qkjine"}});
    view.setLineColumns({GridColumn("spbianhao", QStringLiteral("商品")).text(QStringLiteral("合计：")),
                         GridColumn("shuliang", QStringLiteral("数量"), 60, GridColumn::Format::Number).sum(),
                         GridColumn("xjjine", QStringLiteral("小计金额"), 90, GridColumn::Format::Money).sum()});
    // Renames the column for the printout alone; the binding above still reads it as czkh.
    view.setHeaderAliases({{"czkh", "czkhmc"}});
    view.setReportTemplate(QStringLiteral("提货单.fr3"));
    // The customer's name is a constant in the query, so the test needs no customer table.
    QVERIFY(view.loadHeader(QStringLiteral("select y.*, '张三' as czkh from yewuzhu y where liushuihao = ?"), {"XS7"}));
    view.RzCheckBox1->setChecked(view.header().value("chae").toString() == QStringLiteral("优惠"));
    view.loadLines(QStringLiteral("select * from yewuc where liushuihao = ?"), {"XS7"});

    QCOMPARE(view.findChild<QLabel*>("lblghshang")->text(), QStringLiteral("客户："));
    QCOMPARE(view.ghshang->text(), QStringLiteral("张三"));
    QCOMPARE(view.yfjine->text(), QStringLiteral("1200.00"));
    QCOMPARE(view.sfjine->text(), QStringLiteral("1000.50"));
    QCOMPARE(view.zk->text(), QStringLiteral("0.95"));
    QCOMPARE(view.RzDBLabel1->text(), QStringLiteral("199.50"));
    // The stored value has a time as well, and the picker shows the date part.
    QCOMPARE(view.DateTimePicker2->date(), QDate(2024, 3, 5));
    QVERIFY(view.bz->isReadOnly());
    QCOMPARE(view.DBGridEh1->footerCellText(2), QStringLiteral("1200.00"));
    // the box shows the state, a click cannot change it
    view.show();
    QTest::mouseClick(view.RzCheckBox1, Qt::LeftButton);
    QVERIFY(view.RzCheckBox1->isChecked());

    view.RzBitBtn1->click();   // "打印"
    view.RzBitBtn3->click();   // "打印设置"
    // One preview and one design request, from one click each.
    QCOMPARE(host.calls.size(), 2);
    QCOMPARE(host.calls.at(1).kind, QStringLiteral("design"));
    const ReportDataset* head = host.calls.first().dataset("frxDBDatasetz");
    const ReportDataset* lines = host.calls.first().dataset("frxDBDatasetc");
    QVERIFY(head && lines);
    QCOMPARE(head->value(0, "czkhmc").toString(), QStringLiteral("张三"));
    // The alias replaces the old name and does not add a second column, so the lookup of czkh
    // gives -1.
    QCOMPARE(head->fieldIndex("czkh"), -1);
    QCOMPARE(lines->value(0, "ch1").toString(), QStringLiteral("A1\rA2"));

    // a document that is not there shows nothing
    TB_xx_frm missing;
    missing.setHeaderBindings({{"bianhao", "liushuihao"}});
    QVERIFY(!missing.loadHeader(QStringLiteral("select * from yewuzhu where liushuihao = ?"), {"XS404"}));
    QCOMPARE(missing.bianhao->text(), QString());
    // isVisibleTo asks whether the button would show along with its dialog. The dialog has not
    // been shown, so isVisible would be false in any case.
    QVERIFY(!missing.RzBitBtn1->isVisibleTo(&missing));

    view.RzBitBtn2->click();   // "返回"
    QVERIFY(!view.isVisible());
    QVERIFY(prompt.calls.isEmpty());
}

void BaseFormsTest::statementGeneratorNeedsAProvider()
{
    TplmSQLGen gen;
    gen.setObjectName(QStringLiteral("tvgen"));
    // The blanks around the comma and in front are meant to be trimmed from the names.
    gen.setKeyField(QStringLiteral(" keyid , parentid"));
    QCOMPARE(gen.keyFields(), (QStringList{"keyid", "parentid"}));
    QCOMPARE(gen.DateTimeFormat, QStringLiteral("yyyy-mm-dd hh:nn:ss"));
    QCOMPARE(gen.GenSQLTypes.size(), 3);
    try {
        gen.generate(gen.GenSQLTypes, {});
        QFAIL("generating without a provider must fail");
    } catch (const AppError& e) {
        // The message starts with the object name, without a space after it, so that it tells
        // which generator is meant.
        QCOMPARE(e.message(), QStringLiteral("tvgenNot Assigned GenProvider Property"));
    }
    // a provider that goes away is forgotten
    struct Provider : TplmCustomSQLGenProvider {
        QStringList buildStatements(const TplmCustomSQLGen&, const TplmGenSQLTypes&, const QStringList&) override
        {
            return {QStringLiteral("x")};
        }
    };
    // Created without an owner, so that the test can delete it while the generator still refers to
    // it.
    auto* p = new Provider;
    gen.setGenProvider(p);
    // The provider is asked even when no statement type is given, and its answer is returned as it
    // is.
    QCOMPARE(gen.generate({}, {}), QStringList{"x"});
    QCOMPARE(p->DateQuotedChar, QStringLiteral("#"));
    delete p;
    QVERIFY(!gen.GenProvider());
    // A plain QObject is enough here, as the test checks just that a deleted data set is forgotten
    // in the same way.
    auto* ds = new QObject;
    gen.setDataSet(ds);
    delete ds;
    QVERIFY(!gen.DataSet());
}

QTEST_MAIN(BaseFormsTest)
#include "tst_baseforms.moc"
