/*
 * Drives a DataGrid through its public calls, simulated mouse and keyboard input and its menu
 * actions, then checks footer texts, column arrangement, sorting, filtering and the current row.
 * Some tests feed the grid from a RowsModel filled in memory, others from a SqlListModel that
 * queries SQLite tables. The environment built in initTestCase is shared, so the database and the
 * layout file code/sys.ini carry over from one test to the next. Tests that depend on the file
 * being absent therefore remove it first.
 */
#include "core/Prompt.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "core/Transaction.h"
#include "framework/DataGrid.h"
#include "framework/QuickFilter.h"
#include "core/RowsModel.h"
#include "core/SqlListModel.h"
#include "platform/IniFile.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QVBoxLayout>
#include <QHelpEvent>
#include <QToolTip>
#include <QtTest>

namespace {
// The position in this list is the logical column index the tests use: 0 mingcheng, 1 xinghao, 2
// danjia, 3 shuliang, 4 jine. Inserting or reordering entries here shifts those numbers throughout
// the tests. Just 3 and 4 carry a footer sum.
GridColumns lineColumns()
{
    return {
        GridColumn("mingcheng", "商品名称", 120),
        GridColumn("xinghao", "型号", 80),
        GridColumn("danjia", "单价", 70, GridColumn::Format::Money),
        GridColumn("shuliang", "数量", 50, GridColumn::Format::Integer).sum(),
        GridColumn("jine", "小计|金额", 80, GridColumn::Format::Money).sum(),
    };
}

// The keys must match the field names in lineColumns. The amount is computed here as a double, so
// line("华为", 1999.99, 2) carries 3999.98, and the footer adds up these stored amounts.
QVariantMap line(const QString& name, double price, int qty)
{
    return {{"mingcheng", name}, {"xinghao", "X1"}, {"danjia", price}, {"shuliang", qty}, {"jine", price * qty}};
}

// Takes a logical index, so the click still lands on the right title after columns were moved. The
// event goes to the header's viewport, because the header is a scroll area and its section
// positions are viewport coordinates.
void clickTitle(DataGrid& grid, int logical)
{
    QHeaderView* h = grid.view()->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(logical) + 5, 5));
}

// A demonstration list: what a derived list amounts to is its column table, its query and
// the hooks it binds (here the search edit and a double-click that picks the record).
class DemoCustomerList : public QWidget {
public:
    // The edit and the grid are children of the form and are deleted by the QWidget base. The
    // model is a plain member, so it is destroyed before them; the grid must cope with its model
    // going first.
    DemoCustomerList()
    {
        setObjectName("kh_demo_frm");
        setWindowTitle(QStringLiteral("客户列表"));
        auto* lay = new QVBoxLayout(this);
        search = new QLineEdit(this);
        lay->addWidget(search);
        grid = new DataGrid(this);
        lay->addWidget(grid);
        // The hidden bianhao column still takes logical index 0, so the footer caption is at 1,
        // the count at 2 and the sum at 3. Hiding it keeps its value readable, which the
        // double-click hook relies on.
        model.setColumns({
            GridColumn("bianhao", "客户编号", 80).hidden(),
            GridColumn("mingcheng", "客户名称", 140).text(QStringLiteral("合计：")),
            GridColumn("dianhua", "电话", 110).count(),
            GridColumn("qiankuanje", "欠款金额", 90, GridColumn::Format::Money).sum(),
        });
        // The query selects pinyin although no column shows it, which lets a search match on it.
        // The bound type keeps 2000 of the 3000 rows made in initTestCase.
        model.setQuery("SELECT rowid, bianhao, mingcheng, dianhua, pinyin, qiankuanje FROM demo_kh WHERE leixing = ?",
                       {QStringLiteral("零售")}, "rowid");
        grid->setModel(&model);
        QObject::connect(search, &QLineEdit::returnPressed, this, [this] { QuickFilter(model, search->text()); });
        // The row number in the signal is ignored and the record is read from the grid's current
        // row, so activation has to leave the activated row current.
        QObject::connect(grid, &DataGrid::activated, this, [this](int) { picked = grid->currentValue("bianhao").toString(); });
    }
    QLineEdit* search;
    DataGrid* grid;
    SqlListModel model;
    // The bianhao of the last activated record; empty until the first activation.
    QString picked;
};
}

// Qt Test calls initTestCase first and then the other private slots in the order they are declared
// here.
class GridWidgetTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void footerFollowsRowsAndColumns();
    void footerFiguresShowWhole();
    void titleClickSelectsSortsAndHides();
    void layoutSavedAndRestoredThroughTheStore();
    void noLayoutFileFitsColumns();
    void columnsFollowLinesWithoutLayout();
    void searchKeepsTheArrangement();
    void filterRowFiltersAndClears();
    void activationAndCurrentRow();
    void demonstrationList();

private:
    // Null until initTestCase has run. One environment serves every test, so a table or layout
    // file left behind by one is seen by the next.
    std::unique_ptr<TestEnv> env;
};

// Builds the customer table for the demonstration list. If a check fails here, Qt Test does not
// run the test functions, which would have no data to work on.
void GridWidgetTest::initTestCase()
{
    env = std::make_unique<TestEnv>();
    QVERIFY(env->started());
    const QSqlDatabase db = env->data().db();
    Transaction t(db);
    Sql::exec(db, "CREATE TABLE demo_kh (bianhao TEXT, mingcheng TEXT, dianhua TEXT, pinyin TEXT, qiankuanje REAL, leixing TEXT)");
    // Row i = 125 becomes KH0125, 客户125, 1380000125, kh125 with a debt of 5 * 1.1 = 5.5. Every
    // third row is wholesale, which leaves 2000 retail rows. The expected counts and sums in the
    // later tests follow from these formulas.
    Sql::exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                  "INSERT INTO demo_kh SELECT printf('KH%04d', i), '客户' || i, '1380000' || i, 'kh' || i, "
                  "(i % 10) * 1.1, CASE WHEN i % 3 = 0 THEN '批发' ELSE '零售' END FROM n");
    t.commit();
}

// Changes the model and the header and reads the footer straight afterwards, with no refresh call
// in between, so the footer has to follow both by itself.
void GridWidgetTest::footerFollowsRowsAndColumns()
{
    RowsModel lines;
    lines.setColumns(lineColumns());
    DataGrid grid;
    grid.setModel(&lines);
    grid.resize(600, 300);
    grid.show();
    // An empty model still shows the caption and a formatted zero.
    QCOMPARE(grid.footerCellText(0), QStringLiteral("合计："));
    QCOMPARE(grid.footerCellText(4), QStringLiteral("0.00"));
    lines.appendRow(line("华为", 1999.99, 2));
    lines.appendRow(line("小米", 0.1, 3));
    QCOMPARE(grid.footerCellText(3), QStringLiteral("5"));
    // 1999.99 * 2 + 0.1 * 3 = 3999.98 + 0.30.
    QCOMPARE(grid.footerCellText(4), QStringLiteral("4000.28"));
    // A column with neither a sum nor the caption has an empty footer cell.
    QCOMPARE(grid.footerCellText(1), QString());
    // The caption moves with the first shown column.
    grid.setColumnVisible("mingcheng", false);
    QCOMPARE(grid.footerCellText(0), QString());
    QCOMPARE(grid.footerCellText(1), QStringLiteral("合计："));
    // footerCellText takes logical indexes, so after danjia is dragged to the front the caption is
    // read at 2, not at 0.
    grid.view()->horizontalHeader()->moveSection(grid.view()->horizontalHeader()->visualIndex(2), 0);
    QCOMPARE(grid.footerCellText(2), QStringLiteral("合计："));
    QCOMPARE(grid.footerCellText(1), QString());
    lines.removeRow(0);
    // The remaining row holds 0.1 * 3, which is not exactly 0.3 as a double; the money format
    // rounds it to two decimals.
    QCOMPARE(grid.footerCellText(4), QStringLiteral("0.30"));
    // The bar in the designed title 小计|金额 becomes a line break in the header.
    QCOMPARE(grid.view()->horizontalHeader()->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("小计\n金额"));
}

// Designs the columns too narrow for their footer texts and checks that the grid widens them, both
// when rows arrive and when a saved layout is applied.
void GridWidgetTest::footerFiguresShowWhole()
{
    RowsModel lines;
    lines.setColumns({
        GridColumn("xinghao", "型号", 20),   // narrower than the caption
        GridColumn("mingcheng", "名称", 30).count(),
        GridColumn("jine", "金额", 30, GridColumn::Format::Money).sum(),
    });
    DataGrid grid;
    grid.setModel(&lines);
    grid.resize(700, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QList<QVariantMap> rows;
    // One amount of a million million, one of 11.53 and 199998 zeros. Near 1e12 neighbouring
    // doubles are about 0.0001 apart, so the sum can still carry its two decimals, and the footer
    // must print it without an exponent or rounding.
    for (int i = 0; i < 200000; ++i)
        rows.append({{"xinghao", "X"}, {"mingcheng", "手机"}, {"jine", i == 0 ? 1000000000000.0 : 0.0}});
    rows[1]["jine"] = 11.53;
    lines.setRows(rows);
    QCOMPARE(grid.footerCellText(1), QStringLiteral("200000"));
    QCOMPARE(grid.footerCellText(2), QStringLiteral("1000000000011.53"));
    QHeaderView* h = grid.view()->horizontalHeader();
    auto* footer = grid.findChild<QWidget*>("GridFooter");
    QVERIFY(footer);
    const QFontMetrics fm(footer->font());
    // The margin of 8 pixels keeps the text clear of the cell's edges. Column 0 is checked as
    // well, since its 20 pixels must grow to hold the caption.
    for (int c = 0; c < 3; ++c)
        QVERIFY2(h->sectionSize(c) > fm.horizontalAdvance(grid.footerCellText(c)) + 8, qPrintable(grid.footerCellText(c)));
    // A saved layout with narrow columns does not cut them either.
    GridLayout narrow = grid.currentLayout();
    for (auto& c : narrow.columns)
        c.layout.width = 25;
    grid.applyLayout(narrow);
    for (int c = 0; c < 3; ++c)
        QVERIFY(h->sectionSize(c) > fm.horizontalAdvance(grid.footerCellText(c)) + 8);
    // Narrowed by hand, the figure is cut at its end and whole in the tooltip.
    h->resizeSection(2, 40);
    // A resize through the header stands for the user's own choice, so the grid must not widen the
    // column again.
    QCOMPARE(h->sectionSize(2), 40);
    // Section positions are relative to the header's viewport, while the footer lies under the
    // whole view; adding the view's frame width converts one into the other. Ten more pixels put
    // the point inside the cell.
    const QPoint inSum(h->sectionViewportPosition(2) + grid.view()->frameWidth() + 10, footer->height() / 2);
    // The event is sent directly so that the test need not wait for the hover delay. The tooltip
    // is then polled for, as it may appear a moment later.
    QHelpEvent tip(QEvent::ToolTip, inSum, footer->mapToGlobal(inSum));
    QApplication::sendEvent(footer, &tip);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("1000000000011.53"));
}

// Uses a SqlListModel, so the sort triggered by a title click has to work on a queried list. The
// prices 2, 1, 3 are out of order on purpose: ascending puts A first and descending puts C first,
// and neither is the B that starts the table.
void GridWidgetTest::titleClickSelectsSortsAndHides()
{
    SqlListModel m;
    m.setColumns(lineColumns());
    Sql::exec(env->data().db(), "DROP TABLE IF EXISTS demo_lines");
    Sql::exec(env->data().db(), "CREATE TABLE demo_lines (id INTEGER PRIMARY KEY, mingcheng TEXT, xinghao TEXT, danjia REAL, shuliang INTEGER, jine REAL)");
    Sql::exec(env->data().db(), "INSERT INTO demo_lines VALUES (1,'B','X',2,1,2),(2,'A','Y',1,1,1),(3,'C','Z',3,1,3)");
    m.setQuery("SELECT * FROM demo_lines", {}, "id");
    DataGrid grid;
    grid.setModel(&m);
    grid.resize(600, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy titles(&grid, &DataGrid::titleClicked);

    clickTitle(grid, 2);
    QCOMPARE(titles.count(), 1);
    QCOMPARE(grid.selectedColumn(), 2);
    // The current row is the top one after sorting; it does not stay with record B, which was
    // first before the click.
    QCOMPARE(grid.currentValue("mingcheng").toString(), QStringLiteral("A"));   // sorted up
    clickTitle(grid, 2);
    QCOMPARE(grid.currentValue("mingcheng").toString(), QStringLiteral("C"));   // then down

    // This click selects column 1, and the hide action works on the selected column.
    clickTitle(grid, 1);
    grid.hideColumnAction()->trigger();
    QVERIFY(!grid.isColumnVisible("xinghao"));
    for (const char* f : {"mingcheng", "danjia", "shuliang", "jine"})
        QVERIFY(grid.isColumnVisible(f));
    QCOMPARE(grid.visibleColumnsInOrder(), QList<int>({0, 2, 3, 4}));
    // Read while the column is hidden. The grid has to report the remembered width, as a plain
    // header gives 0 for a hidden section.
    const int width = grid.columnWidth("xinghao");
    grid.showAllAction()->trigger();
    QVERIFY(grid.isColumnVisible("xinghao"));
    QCOMPARE(grid.columnWidth("xinghao"), width);
}

// Takes a layout from the header into the ini file and back, then restores it into a grid with an
// extra column and into one whose entry is partly unreadable. The three grids share one form,
// hence one ini section.
void GridWidgetTest::layoutSavedAndRestoredThroughTheStore()
{
    ScriptedPrompt prompt;
    RowsModel lines;
    lines.setColumns(lineColumns());
    lines.appendRow(line("华为", 10, 1));
    QWidget form;
    // The form's object name becomes the ini section, so it must be set before the layout is saved
    // or restored.
    form.setObjectName("xs_xs_frm");
    auto* grid = new DataGrid(&form);
    grid->setModel(&lines);
    QCOMPARE(grid->layoutSection(), QStringLiteral("xs_xs_frm"));

    QHeaderView* h = grid->view()->horizontalHeader();
    grid->setColumnVisible("xinghao", false);
    grid->setColumnWidth("mingcheng", 150);
    h->moveSection(h->visualIndex(4), 0);   // amount first
    grid->saveLayoutAction()->trigger();
    QCOMPARE(prompt.lastText(), QStringLiteral("列状态保存成功!"));
    IniFile ini(env->path("code/sys.ini"));
    // The first field is the visual position, the second the width and the fourth is 1 for shown
    // or 0 for hidden. With jine moved to the front, mingcheng sits at 1. The hidden xinghao keeps
    // position 2 and its width of 80, so it can come back where it was.
    QCOMPARE(ini.readString("xs_xs_frm", "DBGridEh1.mingcheng"), QStringLiteral("1,150,0,1,0,0,0"));
    QCOMPARE(ini.readString("xs_xs_frm", "DBGridEh1.xinghao"), QStringLiteral("2,80,0,0,0,0,0"));
    QCOMPARE(ini.readString("xs_xs_frm", "DBGridEh1.jine"), QStringLiteral("0,80,0,1,0,0,0"));

    // Unsaved changes are replaced by the saved layout on the next restore.
    grid->showAllColumns();
    h->moveSection(h->visualIndex(4), 4);
    grid->setColumnWidth("mingcheng", 60);
    grid->restoreLayoutFromStore();
    QVERIFY(!grid->isColumnVisible("xinghao"));
    QCOMPARE(grid->columnWidth("mingcheng"), 150);
    QCOMPARE(grid->visibleColumnsInOrder(), QList<int>({4, 0, 2, 3}));

    // A grid with one more column than the saved layout: the new one keeps its design.
    RowsModel more;
    GridColumns cols = lineColumns();
    cols.insert(1, GridColumn("yanse", "颜色", 66));
    more.setColumns(cols);
    // A second grid on the same form reads the same entries, as the restored width of 150 shows.
    // For yanse there is no entry, so its designed 66 stands.
    auto* grid2 = new DataGrid(&form);
    grid2->setModel(&more);
    grid2->restoreLayoutFromStore();
    QVERIFY(grid2->isColumnVisible("yanse"));
    QCOMPARE(grid2->columnWidth("yanse"), 66);
    QCOMPARE(grid2->columnWidth("mingcheng"), 150);
    QVERIFY(!grid2->isColumnVisible("xinghao"));

    // A damaged value is ignored field by field, and a sort marker comes back as the sort.
    ini.writeString("xs_xs_frm", "DBGridEh1.danjia", "x,90,1,1,1,0,0");
    RowsModel sorted;
    sorted.setColumns(lineColumns());
    sorted.setRows({line("A", 1, 1), line("B", 3, 1), line("C", 2, 1)});
    auto* grid3 = new DataGrid(&form);
    grid3->setModel(&sorted);
    grid3->restoreLayoutFromStore();
    QCOMPARE(grid3->columnWidth("danjia"), 90);
    // The value is read from the model, so the restored sort reorders the rows themselves: prices
    // 1, 3, 2 become 3, 2, 1 and B leads.
    QCOMPARE(sorted.value(0, "mingcheng").toString(), QStringLiteral("B"));   // 1 = down
    grid3->saveLayoutToStore();
    IniFile again(env->path("code/sys.ini"));
    // Only the end of the value is compared, because the unreadable position is written anew and
    // is of no interest here.
    QVERIFY(again.readString("xs_xs_frm", "DBGridEh1.danjia").endsWith(",90,1,1,1,0,0"));
}

// Without a layout file a restore fits the columns to their contents. The file is removed first
// because the preceding test saved one under the same form name.
void GridWidgetTest::noLayoutFileFitsColumns()
{
    QFile::remove(env->path("code/sys.ini"));
    RowsModel lines;
    GridColumns cols = lineColumns();
    cols[0].width = 20;
    lines.setColumns(cols);
    lines.appendRow(line("一个很长很长的商品名称用来测试列宽", 1, 1));
    QWidget form;
    form.setObjectName("xs_xs_frm");
    auto* grid = new DataGrid(&form);
    grid->setModel(&lines);
    form.show();
    QVERIFY(grid->columnWidth("mingcheng") < 60);   // the designed 20, widened only to the footer's "合计："
    grid->restoreLayoutFromStore();
    QVERIFY(grid->columnWidth("mingcheng") > 150);
    // Restoring must only read; creating the file here would make the next restore find a layout.
    QVERIFY(!QFile::exists(env->path("code/sys.ini")));
}

// A lines grid restored while empty fits its titles; lines appended, reloaded or changed then
// widen the columns to what they show. A saved layout keeps its widths.
void GridWidgetTest::columnsFollowLinesWithoutLayout()
{
    QFile::remove(env->path("code/sys.ini"));
    ScriptedPrompt prompt;
    RowsModel lines;
    lines.setColumns(lineColumns());
    QWidget form;
    form.setObjectName("xs_xs_frm");
    auto* grid = new DataGrid(&form);
    grid->setModel(&lines);
    form.resize(900, 300);
    form.show();
    grid->restoreLayoutFromStore();
    const QFontMetrics metrics(grid->view()->font());
    // Compares with the bare text width in the view's font, without cell padding, so it is a lower
    // bound for showing the text whole.
    const auto showsWhole = [&](const char* field, const QString& text) {
        return grid->columnWidth(field) > metrics.horizontalAdvance(text);
    };
    const QString name = QStringLiteral("华为 Mate 60 Pro 12GB+512GB 雅川青");
    // Establishes that the column is too narrow at first; otherwise the check after appendRow
    // would prove nothing.
    QVERIFY(!showsWhole("mingcheng", name));

    lines.appendRow(line(name, 5999.5, 1));
    QVERIFY(showsWhole("mingcheng", name));
    // Replaces all rows, so the long name is gone, while the new price needs a wider danjia
    // column.
    lines.setRows({line(QStringLiteral("小米"), 123456789.25, 1)});
    QVERIFY(showsWhole("danjia", QStringLiteral("123456789.25")));
    QVERIFY(showsWhole("mingcheng", name));   // never narrowed
    lines.setValue(0, "xinghao", QStringLiteral("型号非常非常非常非常长的一台"));
    QVERIFY(showsWhole("xinghao", QStringLiteral("型号非常非常非常非常长的一台")));

    grid->setColumnWidth("mingcheng", 90);
    // Once this layout is saved and restored, automatic widening stops: a name twice as long
    // leaves the column at 90.
    QVERIFY(grid->saveLayoutToStore());
    grid->restoreLayoutFromStore();
    lines.appendRow(line(name + name, 1, 1));
    QCOMPARE(grid->columnWidth("mingcheng"), 90);
    QFile::remove(env->path("code/sys.ini"));
}

// A search reloads the model, and a header may lose widths, order and hidden sections when its
// model is reset. This checks that the arrangement survives the reload.
void GridWidgetTest::searchKeepsTheArrangement()
{
    DemoCustomerList list;
    list.show();
    DataGrid& grid = *list.grid;
    QHeaderView* h = grid.view()->horizontalHeader();
    grid.setColumnWidth("dianhua", 200);
    // Moves the debt to visual place 1, right behind the hidden column, so the visible order
    // becomes 3, 1, 2.
    h->moveSection(h->visualIndex(3), 1);
    const QList<int> order = grid.visibleColumnsInOrder();
    QVERIFY(QuickFilter(list.model, "客户12"));
    QCOMPARE(grid.columnWidth("dianhua"), 200);
    QCOMPARE(grid.visibleColumnsInOrder(), order);
    QVERIFY(!grid.isColumnVisible("bianhao"));
    QCOMPARE(grid.currentRow(), 0);
}

// Filters through the row of edits under the titles, then clears it again. The edits are found by
// object name, filter followed by the logical column index, so 3 is the debt and 1 the name.
void GridWidgetTest::filterRowFiltersAndClears()
{
    DemoCustomerList list;
    list.resize(700, 400);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    DataGrid& grid = *list.grid;
    const int all = list.model.rowCount();
    QCOMPARE(all, 2000);
    grid.showFilterAction()->trigger();
    QVERIFY(grid.isFilterRowVisible());
    auto* edit = grid.findChild<QLineEdit*>("filter3");   // under 欠款金额
    QVERIFY(edit);
    QVERIFY(edit->isVisible());
    // The first data row sits below the titles and the filter row.
    QVERIFY(grid.view()->horizontalHeader()->height() >= edit->height() + 10);
    edit->setFocus();
    QTest::keyClicks(edit, ">=9");
    QTest::keyClick(edit, Qt::Key_Return);
    // The debts are multiples of 1.1 up to 9.9, and 8.8 is below 9, so only i % 10 == 9 passes:
    // 300 rows, of which 200 are retail. Their sum is 200 * 9.9 = 1980.00.
    QCOMPARE(list.model.rowCount(), 200);   // i % 10 == 9, two of every three
    QCOMPARE(grid.footerCellText(3), QStringLiteral("1980.00"));
    // Text far beyond any stored value is refused before a query; the rows stay.
    {
        ScriptedPrompt prompt;
        auto* name = grid.findChild<QLineEdit*>("filter1");
        QVERIFY(name);
        name->setText(QString(20000, QChar(u'客')));
        // setText does not emit editingFinished, so the signal is raised by hand to make the grid
        // take the text.
        emit name->editingFinished();
        QCOMPARE(prompt.texts(), QStringList{QStringLiteral("查询内容太长，最多200个字。")});
        QCOMPARE(list.model.rowCount(), 200);
        name->clear();
        emit name->editingFinished();
    }
    grid.clearFilterAction()->trigger();
    QVERIFY(!grid.isFilterRowVisible());
    QCOMPARE(list.model.rowCount(), all);
    // The edit is still used after clearing, so the filter row is emptied and hidden while its
    // edits stay alive.
    QVERIFY(edit->text().isEmpty());
}

// Follows the current row through model loading, selection, keyboard, mouse, locate and clearing.
// The spies are attached before setModel so that the first current-row signal is caught too.
void GridWidgetTest::activationAndCurrentRow()
{
    RowsModel lines;
    lines.setColumns(lineColumns());
    lines.setRows({line("A", 1, 1), line("B", 2, 1), line("C", 3, 1)});
    DataGrid grid;
    QSignalSpy current(&grid, &DataGrid::currentRowChanged);
    QSignalSpy activated(&grid, &DataGrid::activated);
    grid.setModel(&lines);
    grid.resize(500, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QCOMPARE(grid.currentRow(), 0);
    QCOMPARE(current.last().at(0).toInt(), 0);
    grid.selectRow(2);
    QCOMPARE(current.last().at(0).toInt(), 2);
    QCOMPARE(grid.currentRecord().value("mingcheng").toString(), QStringLiteral("C"));
    grid.view()->setFocus();
    QTest::keyClick(grid.view(), Qt::Key_Return);
    QCOMPARE(activated.count(), 1);
    QCOMPARE(activated.last().at(0).toInt(), 2);
    // visualRect gives viewport coordinates, so the clicks are sent to the viewport rather than to
    // the view.
    const QRect cell = grid.view()->visualRect(lines.index(1, 0));
    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid.view()->viewport(), Qt::LeftButton, {}, cell.center());
    // One more than after the Return key: the single click just moves the current row, and the
    // double-click activates once.
    QCOMPARE(activated.count(), 2);
    QCOMPARE(activated.last().at(0).toInt(), 1);
    // The lower-case a finds the record A, so locate ignores case; on a hit it makes that row
    // current.
    QVERIFY(grid.locate("mingcheng", "a"));
    QCOMPARE(grid.currentRow(), 0);
    QVERIFY(!grid.locate("mingcheng", "Z"));
    lines.clear();
    // With no rows left the current row is -1, the signal reports it, and reading a value gives a
    // null variant instead of failing.
    QCOMPARE(grid.currentRow(), -1);
    QCOMPARE(current.last().at(0).toInt(), -1);
    QVERIFY(grid.currentValue("mingcheng").isNull());
}

// Goes through the list as a user would: search, pick with Return, search without a hit, open the
// menu.
void GridWidgetTest::demonstrationList()
{
    DemoCustomerList list;
    list.resize(700, 400);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QCOMPARE(list.grid->footerCellText(1), QStringLiteral("合计："));
    QCOMPARE(list.grid->footerCellText(2), QStringLiteral("2000"));
    // Search through the pinyin code, which the list does not show.
    list.search->setText("kh125");
    QTest::keyClick(list.search, Qt::Key_Return);
    // Eleven codes start with kh125; 1251, 1254 and 1257 are divisible by 3 and therefore
    // wholesale, which leaves 8.
    QCOMPARE(list.model.rowCount(), 8);   // kh125, kh1250..kh1259 without the wholesale ones
    QCOMPARE(list.grid->footerCellText(2), QString::number(list.model.rowCount()));
    // No row is selected first, so this also shows that the first hit is current after a search.
    QTest::keyClick(list.grid->view(), Qt::Key_Return);
    QCOMPARE(list.picked, QStringLiteral("KH0125"));
    // A search without a hit shows every row again.
    list.search->setText("没有");
    QTest::keyClick(list.search, Qt::Key_Return);
    QCOMPARE(list.model.rowCount(), 2000);
    // The grid's menu has the standard entries; a form adds its own after them.
    auto* own = new QAction(QStringLiteral("往来打款"), &list);
    list.grid->addMenuAction(own);
    QStringList texts;
    // Separators and invisible entries are skipped, so the comparison covers the texts and order a
    // user sees.
    for (QAction* a : list.grid->contextMenu()->actions())
        if (a->isVisible() && !a->isSeparator())
            texts << a->text();
    QCOMPARE(texts, QStringList({"隐藏选中列", "显示全部列", "保存布局", "显示过滤", "取消过滤", "导出", "往来打款"}));
}

QTEST_MAIN(GridWidgetTest)
#include "tst_grid_widget.moc"

