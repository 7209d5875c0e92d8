/*
 * Checks the base forms through small derived lists and through the dialogs themselves, driven by
 * clicks, keys and window activation. Each test gets a new TestEnv with empty tables, fills in its
 * rows, and then reads back what grid, fields and footer show. Nested dialogs are answered by the
 * ModalRunner script, messages are collected by ScriptedPrompt, and printing ends in
 * RecordingReportHost, so no test waits for a user. The environment has to exist before a form is
 * built, because the forms query its database. The last test leaves the forms aside and covers the
 * statement generator's link to its provider.
 */
#include "RecordingReportHost.h"
#include "core/AppError.h"
#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/SqlGenerator.h"
#include "core/Tdm.h"
#include "core/Transaction.h"
#include "framework/B_ck_frm.h"
#include "framework/B_jiben_frm.h"
#include "framework/B_xx_frm.h"
#include "framework/DataGrid.h"
#include "framework/ModalRunner.h"
#include "core/RowsModel.h"
#include "core/SqlListModel.h"
#include "framework/b_caozuo_frm.h"
#include "framework/b_xz_frm.h"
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
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {
// NOCASE makes SQL comparisons on bianhao ignore case, so 'ck0009' equals 'CK0009'.
const char* kCkTable =
    "CREATE TABLE IF NOT EXISTS ck (bianhao TEXT COLLATE NOCASE, zbianhao TEXT, mingcheng TEXT, pinyin TEXT, "
    "lianxiren TEXT, dianhua TEXT, shouji TEXT, dizhi TEXT, sfmr TEXT)";

// A master list as a later list is written: a column table, a query and a few hooks.
class DemoList : public TB_jiben_frm {
public:
    // The empty titles are filled from the caption section "ck" named as the second argument of
    // setColumns; a field without a key there shows its own name. The query can be replaced, which
    // gives the tests an empty list.
    explicit DemoList(const QString& sql = QStringLiteral("select * from ck"))
    {
        // The object name is also the key under which the script in derivedListIsColumnsPlusHooks
        // finds this form in FormRegistry.
        setObjectName(QStringLiteral("demo_jiben_frm"));
        setWindowTitle(QStringLiteral("仓库信息"));
        list->setColumns({GridColumn("bianhao", {}).text(QStringLiteral("合计：")), GridColumn("mingcheng", {}, 140).count(),
                          GridColumn("pinyin", {}), GridColumn("lianxiren", {}), GridColumn("dianhua", {}, 120)},
                         QStringLiteral("ck"));
        list->setQuery(sql);
        setTreeVisible(false);
    }

    // record dialogs read EditMode and the current row
    int dialogsOpened = 0;
    // Counts the calls of FormActivate, so a test can tell a new activation from the previous one.
    int activations = 0;
    QStringList picked;

    // EditMode is set before the dialog runs, because a record dialog reads it while open. The
    // counter rises only after the dialog has closed.
    void add() override
    {
        EditMode = 0;
        ModalRunner::run(new QDialog);
        ++dialogsOpened;
    }
    void modify() override
    {
        // Without a row there is no record to edit, so EditMode stays untouched and no dialog
        // opens.
        if (list->isEmpty())
            return;
        EditMode = 1;
        ModalRunner::run(new QDialog);
        ++dialogsOpened;
    }
    // Collects the chosen rows, so the test can see which row was current and that the hook ran
    // once.
    void rowChosen() override { picked << list->currentValue("mingcheng").toString(); }
    void FormActivate() override
    {
        // The base goes first because activation brings the saved layout back. Hiding the code
        // column before that could be undone by the layout.
        TB_jiben_frm::FormActivate();
        ++activations;
        grid->setColumnVisible("bianhao", false);   // the code column stays hidden
    }
    using TB_jiben_frm::FormActivate;
};

// A document list limited to a period, as the print test needs it: a date column, a summed money
// column and a report template.
class DemoDocList : public TB_ck_frm {
public:
    DemoDocList()
    {
        setObjectName(QStringLiteral("demo_ck_frm"));
        setBannerTitle(QStringLiteral("销售列表"));
        list->setColumns({GridColumn("liushuihao", QStringLiteral("流水号")).text(QStringLiteral("合计：")),
                          GridColumn("riqi", QStringLiteral("日期"), 90, GridColumn::Format::Date),
                          GridColumn("yfjine", QStringLiteral("应收金额"), 90, GridColumn::Format::Money).sum()});
        setReportTemplate(QStringLiteral("销售列表.fr3"));
        // A virtual call inside a constructor reaches this class's own override, so the list is
        // already filled when the constructor ends.
        query();
    }
    void query() override
    {
        // The upper bound is exclusive, the start of the day after the last one. A row stamped
        // 23:59:59 on the last day is therefore found, which a comparison with the bare last date
        // would lose.
        const auto r = period();
        list->setQuery(QStringLiteral("select * from yewuzhu where riqi >= ? and riqi < ?"), {r.from, r.toExclusive});
    }
    void showAll() override { list->setQuery(QStringLiteral("select * from yewuzhu")); }
};

// Overrides neither query nor showAll, so its buttons reach the base's own versions.
class PlainDocList : public TB_ck_frm {
public:
    PlainDocList() { list->setQuery(QStringLiteral("select * from yewuzhu")); }
};
}

class BaseFormsTest : public QObject {
    Q_OBJECT
private slots:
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
    void lineDialogRecomputesOnLeavingAField();
    void lineDialogTitleBesideThePicture_data();
    void lineDialogTitleBesideThePicture();
    void documentListPeriodAndPrint();
    void documentViewShowsAndPrints();
    void statementGeneratorNeedsAProvider();

private:
    void addWarehouses(int n);
    // Owned per test: created in init and dropped in cleanup, so no rows or settings pass from one
    // test to the next.
    std::unique_ptr<TestEnv> m_env;
};

// Only the columns used by the forms and tests below are declared. IF NOT EXISTS leaves a table
// alone that the environment already brings.
void BaseFormsTest::init()
{
    m_env = std::make_unique<TestEnv>();
    QVERIFY(m_env->started());
    m_env->data().ExecTempSQL(QString::fromUtf8(kCkTable));
    m_env->data().ExecTempSQL(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS yewuzhu (liushuihao TEXT COLLATE NOCASE, riqi TEXT, khbianhao TEXT, yfjine REAL, "
        "sfjine REAL, qita REAL, zhekou REAL, beizhu TEXT, chae TEXT, qkjine REAL)"));
    m_env->data().ExecTempSQL(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS yewuc (liushuihao TEXT COLLATE NOCASE, spbianhao TEXT, shuliang REAL, danjia REAL, "
        "xjjine REAL, ch1 TEXT)"));
}

// Runs after a failed test too. The script has to go because it captures local variables of the
// test by reference, and those are gone by now.
void BaseFormsTest::cleanup()
{
    ModalRunner::clearScript();
    m_env.reset();
}

// Adds n rows numbered from 1. The code is padded to four digits, so text order equals numeric
// order, while the other fields are not: row 12 is CK0012, 仓库12, ck12. The single transaction
// spares a commit per row, which matters for the 450 rows of the search test.
void BaseFormsTest::addWarehouses(int n)
{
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
    // The window takes 90% of the width and 85% of the height, cut to whole pixels, and is
    // centred: 1024 gives 921 and 738 gives 627, then (1024 - 921) / 2 = 51 and (738 - 627) / 2 =
    // 55.
    QTest::newRow("1024x738") << QRect(0, 0, 1024, 738) << QRect(51, 55, 921, 627);
    QTest::newRow("1280x994") << QRect(0, 0, 1280, 994) << QRect(64, 75, 1152, 844);
    // The work area starts at y 40, so the offset is added to the centred position: 40 + 75 = 115.
    // The size stays as above.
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
    // Clearing the section first leaves the title of mingcheng as the only key, so lianxiren has
    // to fall back to its field name.
    m_env->data().settings().eraseSection("ck");
    m_env->data().settings().writeString("ck", "mingcheng", QStringLiteral("仓库名称"));
    DemoList list;
    // Makes the form findable by name for as long as this object lives; the script below depends
    // on it.
    FormRegistration open(&list);
    // Brings the form to its working state without showing it. The rows are there although show()
    // comes only further down.
    list.ensureCreated();
    QCOMPARE(list.list->sql()->rowCount(), 3);
    // titles from the caption section, the field name where a key is missing
    QCOMPARE(list.list->sql()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("仓库名称"));
    QCOMPARE(list.list->sql()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("lianxiren"));
    QCOMPARE(list.grid->footerCellText(0), QStringLiteral("合计："));
    // The count column shows the number of rows, the three warehouses added above.
    QCOMPARE(list.grid->footerCellText(1), QStringLiteral("3"));
    // the popup of a master list
    QCOMPARE(list.hideColumnAction->text(), QStringLiteral("隐藏选中列"));
    QCOMPARE(list.captionsAction->text(), QStringLiteral("修改显示列"));
    QVERIFY(!list.grid->exportAction()->isVisible());

    // Starts at a value neither add nor modify sets, so the checks cannot pass unless the script
    // has run.
    int seenMode = -1;
    QString seenRow;
    // Runs in place of each modal dialog and reads EditMode and the current row through the
    // registry, as a record dialog would. Its return value becomes the dialog's result.
    ModalRunner::setScript([&](QWidget*) {
        auto* l = dynamic_cast<DemoList*>(FormRegistry::find("demo_jiben_frm"));
        seenMode = l->EditMode;
        seenRow = l->list->currentValue("bianhao").toString();
        return int(QDialog::Accepted);
    });
    // Rows count from 0, so row 1 is CK0002.
    list.grid->selectRow(1);
    list.modifyButton->click();
    QCOMPARE(seenMode, 1);
    QCOMPARE(seenRow, QStringLiteral("CK0002"));
    list.addButton->click();
    QCOMPARE(seenMode, 0);
    QCOMPARE(list.dialogsOpened, 2);

    // Enter on a row is the picker's double-click
    list.show();
    // The view needs the focus for the key to reach it. The current row is still the one selected
    // before the dialogs.
    list.grid->view()->setFocus();
    QTest::keyClick(list.grid->view(), Qt::Key_Return);
    QCOMPARE(list.picked, QStringList{QStringLiteral("仓库2")});
    // Choosing a row by itself does not close the list; here the hook only notes the name.
    QVERIFY(list.isVisible());

    // "修改" on an empty list opens nothing
    DemoList empty(QStringLiteral("select * from ck where 1=2"));
    // The condition 1=2 yields the columns without any row.
    empty.ensureCreated();
    empty.modifyButton->click();
    QCOMPARE(empty.dialogsOpened, 0);
}

void BaseFormsTest::searchRunsOverAllRows()
{
    addWarehouses(450);   // more than one page of the windowed model
    DemoList list;
    list.ensureCreated();
    list.show();
    // search() returns whether something was found, and the list then holds just the hits.
    QCOMPARE(list.list->search(QStringLiteral("仓库449")), true);
    QCOMPARE(list.list->sql()->rowCount(), 1);
    // A search may leave no row current. In that case the first row is read instead, so the check
    // concerns the hit and not the selection.
    QCOMPARE(list.list->currentValue("bianhao").toString().isEmpty() ? list.list->sql()->value(0, "bianhao").toString()
                                                               : list.list->currentValue("bianhao").toString(),
             QStringLiteral("CK0449"));
    // pinyin and codes are searched too
    QVERIFY(list.list->search(QStringLiteral("ck0450")));
    // Only the code can match here: row 450 has the pinyin "ck450", without the zero.
    QCOMPARE(list.list->sql()->rowCount(), 1);

    // no hit: every row shows and the caller hears it
    QCOMPARE(list.list->search(QStringLiteral("不存在的仓库")), false);
    // After a miss the filter is gone altogether, so the user sees the full list and not an empty
    // one.
    QCOMPARE(list.list->sql()->rowCount(), 450);
    // a text with ")" switches the search off
    QVERIFY(list.list->search(QStringLiteral("仓库1)")));
    // The call reports success although nothing was filtered, so true does not by itself mean that
    // rows were narrowed down.
    QCOMPARE(list.list->sql()->rowCount(), 450);
    // wildcards are text, not patterns
    QVERIFY(!list.list->search(QStringLiteral("仓库%9")));

    // Enter in the search edit searches and does not close the list
    list.searchEdit->setText(QStringLiteral("仓库12"));
    // Enter is a shortcut for the default button in a QDialog, so the search edit has to consume
    // the key or the list would close.
    list.searchEdit->setFocus();
    QTest::keyClick(list.searchEdit, Qt::Key_Return);
    QCOMPARE(list.list->sql()->rowCount(), 11);   // 仓库12, 仓库120..129
    QVERIFY(list.isVisible());
    // A rejected dialog also has the result 0. Together with the visibility check above this shows
    // that the list was neither accepted nor closed.
    QCOMPARE(list.result(), 0);
    list.showAllButton->click();   // "全部"
    QCOMPARE(list.list->sql()->rowCount(), 450);
    // Enter with an empty text removes the search
    list.searchEdit->setText(QStringLiteral("仓库12"));
    list.searchButton->click();
    QCOMPARE(list.list->sql()->rowCount(), 11);
    list.searchEdit->clear();
    // The cleared text alone changes nothing yet; the key applies it and brings all 450 rows back.
    QTest::keyClick(list.searchEdit, Qt::Key_Return);
    QCOMPARE(list.list->sql()->rowCount(), 450);
}

void BaseFormsTest::layoutComesBackOnEveryActivation()
{
    ScriptedPrompt prompt;
    addWarehouses(3);
    DemoList list;
    list.show();
    list.activateWindow();
    // Activation is delivered by the window system through the event loop, so the counter is read
    // only after the wait.
    QVERIFY(QTest::qWaitForWindowActive(&list));
    QCOMPARE(list.activations, 1);
    QVERIFY(!list.grid->isColumnVisible("bianhao"));

    // hide the contact column and save: the layout remembers it hidden
    list.grid->setColumnVisible("lianxiren", false);
    // Saves the state with lianxiren hidden. What changes after this point is not stored and is
    // lost at the next activation.
    list.saveLayoutAction->trigger();
    QVERIFY(prompt.saw(QStringLiteral("列状态保存成功!")));
    // "显示全部列" shows it until the next activation
    list.showColumnsAction->trigger();
    QVERIFY(list.grid->isColumnVisible("lianxiren"));
    // a title click selects the column that "隐藏选中列" hides
    list.grid->setSortOnTitleClick(false);
    // sectionViewportPosition gives the left edge of column 4 in the header's viewport, and 5
    // pixels further lies inside its title. The column has to be visible for that, which the step
    // above ensures.
    QTest::mouseClick(list.grid->view()->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(list.grid->view()->horizontalHeader()->sectionViewportPosition(4) + 5, 5));
    QCOMPARE(list.grid->selectedColumn(), 4);
    list.hideColumnAction->trigger();
    QVERIFY(!list.grid->isColumnVisible("dianhua"));

    // a dialog opened from the list closes: the list comes back with its saved layout
    QDialog child;
    // Takes the activation away from the list, so that returning to it counts as a new one.
    child.show();
    child.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&child));
    child.close();
    list.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&list));
    // Retries, because the form's handler may run slightly after the window is reported active.
    QTRY_COMPARE(list.activations, 2);
    QVERIFY(!list.grid->isColumnVisible("lianxiren"));
    // dianhua was hidden after saving, so the saved layout shows it again, whereas lianxiren was
    // saved hidden.
    QVERIFY(list.grid->isColumnVisible("dianhua"));
}

void BaseFormsTest::savingLayoutWithoutFolderFails()
{
    ScriptedPrompt prompt;
    DemoList list;
    list.ensureCreated();
    // The layout is written below this folder. Without it the save has to fail with a message, not
    // in silence.
    QVERIFY(QDir(m_env->path("code")).removeRecursively());
    list.saveLayoutAction->trigger();
    QVERIFY(prompt.saw(QStringLiteral("列状态保存失败!")));
}

void BaseFormsTest::reloadKeepsThePosition()
{
    addWarehouses(5);
    DemoList list;
    list.ensureCreated();
    // Row 2 is CK0003, the row that has to stay current through the reload.
    list.grid->selectRow(2);
    m_env->data().ExecTempSQL(QStringLiteral("INSERT INTO ck (bianhao, mingcheng) VALUES ('CK0009', '新仓库')"));
    list.list->reload();
    QCOMPARE(list.list->sql()->rowCount(), 6);
    QCOMPARE(list.list->currentValue("bianhao").toString(), QStringLiteral("CK0003"));
    // Looks the row up by its key regardless of case and makes it current, as needed after a new
    // record was saved.
    list.list->reloadAt(QStringLiteral("ck0009"));
    QCOMPARE(list.list->currentValue("mingcheng").toString(), QStringLiteral("新仓库"));
    // the current row deleted: the list stays on a neighbour
    m_env->data().ExecTempSQL(QStringLiteral("DELETE FROM ck WHERE bianhao = 'CK0009'"));
    // The key that was current no longer exists, so the reload cannot return to it and has to
    // settle on a remaining row.
    list.list->reload();
    QCOMPARE(list.list->sql()->rowCount(), 5);
    QVERIFY(list.grid->currentRow() >= 0);
}

void BaseFormsTest::recordDialogEnterMovesToNextField()
{
    Tb_caozuo_frm dlg;
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    auto* label = new QLabel(QStringLiteral("联系人："));
    // applyLabelCaptions finds its labels by object name: "Rz" followed by the field name used as
    // key in the caption section.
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
    connect(&dlg, &QDialog::accepted, [&] { ++accepted; });
    // Must be written before applyLabelCaptions, which copies the caption into the label at the
    // time of the call.
    m_env->data().settings().writeString("ck", "lianxiren", QStringLiteral("负责人："));
    dlg.applyLabelCaptions("ck");
    QCOMPARE(label->text(), QStringLiteral("负责人："));

    dlg.show();
    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    a->setFocus();
    // Key_Return is the main key and Key_Enter the one on the keypad. Both have to move on, from a
    // line edit as well as from a combo box.
    QTest::keyClick(a, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), b);
    QTest::keyClick(b, Qt::Key_Enter);
    QCOMPARE(QApplication::focusWidget(), c);
    // In a plain QDialog Enter would press the default button, so moving the focus has to swallow
    // the key. The counter shows that the dialog was not confirmed on the way.
    QCOMPARE(accepted, 0);
    QVERIFY(dlg.isVisible());

    // a dialog that keeps Enter to itself: no move, and nothing is confirmed either
    dlg.setEnterMovesFocus(false);
    a->setFocus();
    QTest::keyClick(a, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), a);
    QCOMPARE(accepted, 0);
    dlg.cancelButton->click();
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QVERIFY(!dlg.isVisible());
}

void BaseFormsTest::lineDialogRecomputesOnLeavingAField()
{
    ScriptedPrompt prompt;
    Tb_xz_frm dlg;
    QCOMPARE(dlg.titleLabel->text(), QStringLiteral("-----销售单-----"));
    // The total is calculated from the other fields and cannot be typed over.
    QVERIFY(dlg.totalEdit->isReadOnly());
    dlg.show();
    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));

    // the key filter: digits, one point, two decimals; a key that makes no number is named
    dlg.priceEdit->clear();
    dlg.priceEdit->setFocus();
    // Key by key: the minus is dropped without a word, 99.90 is accepted, the 5 would be a third
    // decimal and is dropped too. The letter and the second point are each refused with a message,
    // and the final 1 is again one decimal too many. So there are two messages, not five.
    QTest::keyClicks(dlg.priceEdit, QStringLiteral("-99.905a.1"));
    QCOMPARE(dlg.priceEdit->text(), QStringLiteral("99.90"));
    QCOMPARE(prompt.texts(), (QStringList{"“99.90a”不是有效的数值", "“99.90.”不是有效的数值"}));
    prompt.clear();
    // Enter moves on (price -> discount -> quantity), each exit recomputes
    QTest::keyClick(dlg.priceEdit, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), dlg.discountEdit);
    // The total equals the price, so the untouched discount and quantity act as a factor of 1.
    QCOMPARE(dlg.totalEdit->text(), QStringLiteral("99.9"));
    // Selecting the old text makes the typing replace it instead of adding to it.
    dlg.discountEdit->selectAll();
    QTest::keyClicks(dlg.discountEdit, QStringLiteral("0.95"));
    QTest::keyClick(dlg.discountEdit, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), dlg.quantityEdit);
    dlg.quantityEdit->selectAll();
    QTest::keyClicks(dlg.quantityEdit, QStringLiteral("2"));
    QTest::keyClick(dlg.quantityEdit, Qt::Key_Tab);
    // 99.90 x 0.95 x 2 = 189.81. The discounted price is 94.905 and must not be rounded first:
    // 94.91 x 2 would give 189.82.
    QCOMPARE(dlg.totalEdit->text(), QStringLiteral("189.81"));
    QVERIFY(prompt.calls.isEmpty());

    // an emptied quantity is reported and the total keeps its value
    dlg.quantityEdit->setFocus();
    // Clearing reports nothing; the check belongs to leaving the field.
    dlg.quantityEdit->clear();
    QTest::keyClick(dlg.quantityEdit, Qt::Key_Tab);
    QCOMPARE(dlg.totalEdit->text(), QStringLiteral("189.81"));
    QCOMPARE(prompt.calls.size(), 1);
    QCOMPARE(prompt.calls.first().kind, QStringLiteral("error"));
    QVERIFY(dlg.isVisible());

    // the window losing activation is no leaving of the field: no second report
    dlg.quantityEdit->setFocus();
    // Qt sends this reason when another window comes to the front. The event is sent by hand, so
    // the test does not depend on a real window change. Treating it as leaving the field would
    // repeat the message, for instance when the message box itself takes the activation.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(dlg.quantityEdit, &away);
    QCOMPARE(prompt.calls.size(), 1);
}

// The header band: the picture at the left with its lettering whole, the title whole in its own
// cell beside it (never over the lettering), the dialog widened about its centre where both do not
// fit; without a picture the title stands centred over the whole band.
void BaseFormsTest::lineDialogTitleBesideThePicture_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("picture");
    QTest::newRow("short title") << QStringLiteral("----销售选择----") << true;
    QTest::newRow("long title") << QStringLiteral("-----售后维修单修改-----") << true;
    QTest::newRow("no picture") << QStringLiteral("-----售后维修单修改-----") << false;
}

void BaseFormsTest::lineDialogTitleBesideThePicture()
{
    QFETCH(QString, title);
    QFETCH(bool, picture);
    // a banner of 600 x 60 as the shop's: light lettering from 20 to 270 on the left, a faint
    // ornament on the right
    const int letteringEnd = 270;
    // The file is written before the dialog is built, so that it is there whenever the dialog
    // loads it. The environment's own folder is used, and the "no picture" row relies on there
    // being no such file.
    if (picture) {
        QImage img(600, 60, QImage::Format_RGB32);
        img.fill(QColor(0x1f, 0x4e, 0x8c));
        QPainter p(&img);
        p.fillRect(QRect(20, 20, letteringEnd - 20, 20), Qt::white);
        // An alpha of 22 out of 255 leaves the ornament barely visible against the blue; it is not
        // part of the lettering that has to stay whole.
        p.setPen(QPen(QColor(255, 255, 255, 22), 8));
        p.drawEllipse(QPointF(540, 30), 80, 80);
        p.end();
        QVERIFY(QDir().mkpath(m_env->path(QStringLiteral("data/image"))));
        QVERIFY(img.save(m_env->path(QStringLiteral("data/image/top.jpg")), "JPG", 95));
    }
    Tb_xz_frm dlg;
    dlg.titleLabel->setText(title);
    // Taken before showing, as the dialog is widened only when it is laid out with its title and
    // picture. The width may grow but not shrink.
    const int laidOut = dlg.width();
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const QRect band = dlg.headerPanel->rect();
    const QRect pictureCell = dlg.banner->geometry();
    const QRect titleCell = dlg.titleLabel->geometry();
    // The size hint is the width the text needs, so a narrower cell would cut the title.
    QVERIFY(titleCell.width() >= dlg.titleLabel->sizeHint().width());
    QVERIFY(dlg.width() >= laidOut);
    if (!picture) {
        // Without a picture the label has the band to itself, and centring in the label is then
        // the same as centring in the dialog.
        QCOMPARE(titleCell.width(), band.width());
        QVERIFY(dlg.titleLabel->alignment() & Qt::AlignHCenter);
        return;
    }
    QCOMPARE(dlg.banner->pixmap().height(), band.height());
    QVERIFY2(!pictureCell.intersects(titleCell), qPrintable(title));
    QCOMPARE(pictureCell.left(), band.left());
    QVERIFY(titleCell.right() <= band.right());
    // the lettering, scaled to the band's height, is shown whole
    QVERIFY(pictureCell.width() >= letteringEnd * band.height() / 60);
    // widened about the centre the dialog was placed on
    const QRect area = dlg.screen()->availableGeometry();
    // Two pixels of play allow for halving odd widths. Growing to the right only would move the
    // centre by half the added width.
    QVERIFY(std::abs(dlg.geometry().center().x() - area.center().x()) <= 2);
}

void BaseFormsTest::documentListPeriodAndPrint()
{
    ScriptedPrompt prompt;
    RecordingReportHost host;
    m_env->data().ExecTempSQL(QStringLiteral("UPDATE company SET userunitname = '测试商店'"));
    // The update above has no effect on an empty table, so a row is added only then. The name is
    // in place either way, without a second row.
    if (m_env->data().scalar(QStringLiteral("SELECT count(*) FROM company")).toInt() == 0)
        m_env->data().ExecTempSQL(QStringLiteral("INSERT INTO company (userunitname) VALUES ('测试商店')"));
    // The company data is held in memory, so the changed name reaches the report only after this
    // call.
    m_env->data().reloadCompany();
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // The last second of today is the edge case of the period: it must still count as today.
    m_env->data().ExecTempSQL(QStringLiteral("INSERT INTO yewuzhu (liushuihao, riqi, yfjine) VALUES ('XS1', ?, 100.5)"),
                              {today + QStringLiteral(" 23:59:59")});
    m_env->data().ExecTempSQL(QStringLiteral("INSERT INTO yewuzhu (liushuihao, riqi, yfjine) VALUES ('XS2', '2001-01-01', 9)"));

    // the base's own "查询" changes nothing
    PlainDocList plain;
    plain.ensureCreated();
    QCOMPARE(plain.list->sql()->rowCount(), 2);
    plain.queryButton->click();
    QCOMPARE(plain.list->sql()->rowCount(), 2);
    QVERIFY(!plain.printButton->isVisible() && plain.reportTemplate().isEmpty());

    DemoDocList list;
    list.ensureCreated();
    QCOMPARE(list.list->sql()->rowCount(), 1);   // today's, its last second included
    // Only today's document is summed, shown with two decimals.
    QCOMPARE(list.grid->footerCellText(2), QStringLiteral("100.50"));

    list.showAllButton->click();   // "全部"
    QCOMPARE(list.list->sql()->rowCount(), 2);
    // The list remembers that "全部" was used; printing then puts a text in place of the start date
    // and leaves the end date empty.
    QVERIFY(list.showsAllDates());
    list.printButton->click();   // "打印"
    QCOMPARE(host.calls.size(), 1);
    // A reference into the host's list, and the dataset pointer below points into it as well. Both
    // are read before the next print, because appending a call may move the stored ones.
    const RecordingReportHost::Call& all = host.calls.first();
    QCOMPARE(all.templateFile, QStringLiteral("销售列表.fr3"));
    QCOMPARE(all.variables.value("开始日期").toString(), QStringLiteral("全部日期"));
    QCOMPARE(all.variables.value("结束日期").toString(), QString());
    QCOMPARE(all.variables.value("公司名称").toString(), QStringLiteral("测试商店"));
    const ReportDataset* rows = all.dataset("frxDBDataset1");
    // dataset() returns null for an unknown name, so this has to come before the pointer is used.
    QVERIFY(rows);
    QCOMPARE(rows->rowCount(), 2);
    QVERIFY(rows->fieldIndex("khbianhao") >= 0);   // every field of the rows, shown or not

    list.fromDate->setDate(QDate(2001, 1, 1));
    // The same day in both fields is a period of one day, not an empty one, as the upper bound is
    // the start of the following day.
    list.toDate->setDate(QDate(2001, 1, 1));
    list.queryButton->click();   // "查询"
    // A query by period ends the "all dates" state, so the next report names the dates again.
    QVERIFY(!list.showsAllDates());
    QCOMPARE(list.list->sql()->rowCount(), 1);
    list.printButton->click();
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
    // The carriage return inside ch1 is a real character in the stored value and has to reach the
    // report unchanged.
    m_env->data().ExecTempSQL(QStringLiteral(
        "INSERT INTO yewuc (liushuihao, spbianhao, shuliang, danjia, xjjine, ch1) VALUES ('XS7', 'SP1', 2, 600, 1200, 'A1\rA2')"));

    TB_xx_frm view;
    view.setObjectName(QStringLiteral("demo_ckxx_frm"));
    view.setBannerTitle(QStringLiteral("-----销售单详细信息-----"));
    view.setCaptionOf("ghshang", QStringLiteral("客户："));
    // Each pair names an editor and the field it shows. The bindings are set before loadHeader,
    // which fills the editors from the row it finds. The last pair feeds arrearsLabel, as the
    // check on qkjine shows.
    view.setHeaderBindings({{"bianhao", "liushuihao"}, {"ghshang", "czkh"}, {"DateTimePicker2", "riqi"},
                            {"yfjine", "yfjine"}, {"sfjine", "sfjine"}, {"qita", "qita"}, {"zk", "zhekou"},
                            {"bz", "beizhu"}, {"RzDBLabel1", "qkjine"}});
    view.lines->setColumns({GridColumn("spbianhao", QStringLiteral("商品")).text(QStringLiteral("合计：")),
                            GridColumn("shuliang", QStringLiteral("数量"), 60, GridColumn::Format::Number).sum(),
                            GridColumn("xjjine", QStringLiteral("小计金额"), 90, GridColumn::Format::Money).sum()});
    // Renames a header field for the report only: the form binds czkh, while the printed set
    // offers the same value as czkhmc.
    view.setHeaderAliases({{"czkh", "czkhmc"}});
    view.setReportTemplate(QStringLiteral("提货单.fr3"));
    QVERIFY(view.loadHeader(QStringLiteral("select y.*, '张三' as czkh from yewuzhu y where liushuihao = ?"), {"XS7"}));
    // The check box has no binding, so the caller derives its state from the loaded header row.
    view.differenceIsDiscount->setChecked(view.header().value("chae").toString() == QStringLiteral("优惠"));
    view.lines->loadRows(QStringLiteral("select * from yewuc where liushuihao = ?"), {"XS7"});

    QCOMPARE(view.findChild<QLabel*>("lblghshang")->text(), QStringLiteral("客户："));
    QCOMPARE(view.ghshang->text(), QStringLiteral("张三"));
    QCOMPARE(view.yfjine->text(), QStringLiteral("1200.00"));
    QCOMPARE(view.sfjine->text(), QStringLiteral("1000.50"));
    QCOMPARE(view.zk->text(), QStringLiteral("0.95"));
    QCOMPARE(view.arrearsLabel->text(), QStringLiteral("199.50"));
    // The stored value carries a time of day; the editor's date is the day alone.
    QCOMPARE(view.dateEdit->date(), QDate(2024, 3, 5));
    QVERIFY(view.bz->isReadOnly());
    QCOMPARE(view.grid->footerCellText(2), QStringLiteral("1200.00"));
    // the box shows the state, a click cannot change it
    view.show();
    // The box is clicked rather than inspected, because what matters is that the user cannot
    // change the state.
    QTest::mouseClick(view.differenceIsDiscount, Qt::LeftButton);
    QVERIFY(view.differenceIsDiscount->isChecked());

    view.printButton->click();   // "打印"
    view.designButton->click();   // "打印设置"
    QCOMPARE(host.calls.size(), 2);
    QCOMPARE(host.calls.at(1).kind, QStringLiteral("design"));
    // The pointers are taken after both calls, so the list does not grow any more while they are
    // in use.
    const ReportDataset* head = host.calls.first().dataset("frxDBDatasetz");
    const ReportDataset* lines = host.calls.first().dataset("frxDBDatasetc");
    QVERIFY(head && lines);
    QCOMPARE(head->value(0, "czkhmc").toString(), QStringLiteral("张三"));
    // -1 means the field is missing: the alias replaces the old name and does not add a second
    // field.
    QCOMPARE(head->fieldIndex("czkh"), -1);
    QCOMPARE(lines->value(0, "ch1").toString(), QStringLiteral("A1\rA2"));

    // a document that is not there shows nothing
    TB_xx_frm missing;
    missing.setHeaderBindings({{"bianhao", "liushuihao"}});
    // No row means false, and the bound editors stay empty.
    QVERIFY(!missing.loadHeader(QStringLiteral("select * from yewuzhu where liushuihao = ?"), {"XS404"}));
    QCOMPARE(missing.bianhao->text(), QString());
    // This form was not shown, so isVisible() would be false in any case. isVisibleTo asks whether
    // the button would appear together with its form.
    QVERIFY(!missing.printButton->isVisibleTo(&missing));

    view.backButton->click();   // "返回"
    QVERIFY(!view.isVisible());
    QVERIFY(prompt.calls.isEmpty());
}

void BaseFormsTest::statementGeneratorNeedsAProvider()
{
    TplmSQLGen gen;
    gen.setObjectName(QStringLiteral("tvgen"));
    gen.setKeyField(QStringLiteral(" keyid , parentid"));
    // The key list is split at the comma and the blanks around the names are dropped.
    QCOMPARE(gen.keyFields(), (QStringList{"keyid", "parentid"}));
    QCOMPARE(gen.DateTimeFormat, QStringLiteral("yyyy-mm-dd hh:nn:ss"));
    QCOMPARE(gen.GenSQLTypes.size(), 3);
    try {
        // Needs a provider to build the statements. QFAIL below is reached only if no exception
        // comes.
        gen.generate(gen.GenSQLTypes, {});
        QFAIL("generating without a provider must fail");
    } catch (const AppError& e) {
        // The message starts with the generator's object name, with no space in between.
        QCOMPARE(e.message(), QStringLiteral("tvgenNot Assigned GenProvider Property"));
    }
    // a provider that goes away is forgotten
    struct Provider : TplmCustomSQLGenProvider {
        // Returns a fixed text, enough to see that generate() hands back what the provider built.
        QStringList buildStatements(const TplmCustomSQLGen&, const TplmGenSQLTypes&, const QStringList&) override
        {
            return {QStringLiteral("x")};
        }
    };
    auto* p = new Provider;
    gen.setGenProvider(p);
    // An empty set of types still reaches the provider; the generator does not cut the call short.
    QCOMPARE(gen.generate({}, {}), QStringList{"x"});
    QCOMPARE(p->DateQuotedChar, QStringLiteral("#"));
    // After the provider is deleted, the generator must report none instead of keeping a dangling
    // pointer. The data set is held to the same rule below.
    delete p;
    QVERIFY(!gen.GenProvider());
    auto* ds = new QObject;
    gen.setDataSet(ds);
    delete ds;
    QVERIFY(!gen.DataSet());
}

// The forms need a full QApplication with a window system, and several tests also depend on
// windows becoming active.
QTEST_MAIN(BaseFormsTest)
#include "tst_baseforms.moc"
