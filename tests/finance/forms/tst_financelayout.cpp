// The finance windows as they open, form by form from one table: caption and banner title, the
// pages in order with the one shown first, the grid's column titles in order, its footer (which
// column carries "合计：", a sum or a count) or none, its popup entries, and the values the
// fields start with (dates, chosen radio items, preset edits, combo choices).
#include "FormRegistration.h"
#include "core/FieldCaptions.h"
#include "core/TdmLookups.h"
#include "framework/DataGrid.h"
#include "framework/FormCatalog.h"
#include "framework/PartyEdit.h"
#include "support/DbFixture.h"
#include "support/TestEnv.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {
using Db::exec;

// How a start date reads: relative to today where it is.
QString dayText(const QDate& d)
{
    // Today is read once, so both comparisons use the same day. addMonths() falls back to the last
    // day of a shorter month: on 31 March the month-back date is 28 or 29 February.
    const QDate today = QDate::currentDate();
    if (d == today)
        return QStringLiteral("今天");
    if (d == today.addMonths(-1))
        return QStringLiteral("一个月前");
    // A date that is neither of the two is spelled out, so a failed comparison shows the date the
    // field really held.
    return d.toString(Qt::ISODate);
}

// What a window shows when it opens.
struct Look {
    QString caption;
    QString title;          // the banner's title
    QStringList pages;      // tab titles, the one shown first marked "*"
    // Taken from the first grid that findChildren() returns; a second grid in the same window
    // would not be compared.
    QStringList columns;    // the first grid's visible titles in order
    QStringList footer;     // "title=合计：" / "title=sum" / "title=count", the footer labels; empty: none
    QStringList popup;      // visible popup entries in order
    // The order is fixed by the loops in lookOf(): dates, radio items, party edits, other line
    // edits, combos. An expected list has to follow it, whatever the layout on screen.
    QStringList starts;     // dates, chosen radio items, preset edits ("name=text"), combo choices
};

// Reads the window through findChildren() and object names, so renaming a label or an edit in a
// form changes the result. Parts that a window lacks leave their fields empty instead of failing
// here.
Look lookOf(QDialog* w)
{
    Look l;
    l.caption = w->windowTitle();
    // Both label names are tried in turn; if a window had both, the text of titleLabel would win.
    for (const char* name : {"bannerTitle", "titleLabel"})
        if (auto* t = w->findChild<QLabel*>(QLatin1String(name)))
            l.title = t->text();
    // Tab texts are kept with their padding, so the table has to spell the spaces: the page shown
    // first in the payment windows reads "*    打款    ".
    for (QTabWidget* tabs : w->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            l.pages << (i == tabs->currentIndex() ? QStringLiteral("*") : QString()) + tabs->tabText(i);
    const QList<DataGrid*> grids = w->findChildren<DataGrid*>();
    // Without a grid the columns and popup stay empty, and a footer can come from the labels below
    // alone.
    if (!grids.isEmpty()) {
        DataGrid* g = grids.first();
        for (const int c : g->visibleColumnsInOrder()) {
            const GridColumn& col = g->model()->column(c);
            l.columns << col.title;
            // A hidden footer drops the column's footer entry but not its title, which is already
            // listed.
            if (!g->isFooterVisible())
                continue;
            // The kind of footer is recorded, not a computed number: a sum over 金额 gives "金额=sum",
            // while a text footer is quoted, as in "帐户类别=合计：".
            switch (col.footer) {
            case GridColumn::Footer::Text:
                l.footer << col.title + QLatin1Char('=') + col.footerText;
                break;
            case GridColumn::Footer::Sum:
                l.footer << col.title + QStringLiteral("=sum");
                break;
            case GridColumn::Footer::Count:
                l.footer << col.title + QStringLiteral("=count");
                break;
            default:
                break;
            }
        }
        // Hidden entries and separators are skipped, so an entry that a window switches off must
        // be missing from the expected popup.
        for (QAction* a : g->contextMenu()->actions())
            if (a->isVisible() && !a->isSeparator())
                l.popup << a->text();
    }
    // Windows that show their notes in labels rather than under the grid are covered here. These
    // texts come after any grid footer entries and carry no "title=" prefix.
    for (QLabel* f : w->findChildren<QLabel*>())
        if (f->objectName().startsWith(QStringLiteral("footerLabel")))
            l.footer << f->text();
    for (QDateEdit* d : w->findChildren<QDateEdit*>())
        l.starts << dayText(d->date());
    // Radio items and combos give their bare text, while edits give "name=text"; the table mixes
    // both forms, as in "减欠款" next to "gscc=现金001".
    for (QRadioButton* r : w->findChildren<QRadioButton*>())
        if (r->isChecked())
            l.starts << r->text();
    // Empty edits are left out, so a field that unexpectedly starts filled shows up as an extra
    // entry and fails the comparison.
    for (PartyEdit* e : w->findChildren<PartyEdit*>())
        if (!e->text().isEmpty())
            l.starts << e->objectName() + QLatin1Char('=') + e->text();
    // Date edits, spin boxes and editable combos hold a line edit of their own, which would list
    // their value again; the parent checks skip those. Party edits are skipped because the loop
    // above has listed them.
    for (QLineEdit* e : w->findChildren<QLineEdit*>())
        if (!qobject_cast<PartyEdit*>(e) && !qobject_cast<QAbstractSpinBox*>(e->parent()) && !qobject_cast<QComboBox*>(e->parent())
            && !e->objectName().isEmpty() && !e->text().isEmpty())
            l.starts << e->objectName() + QLatin1Char('=') + e->text();
    // A non-editable combo is listed even when nothing is chosen, and then adds an empty string.
    for (QComboBox* c : w->findChildren<QComboBox*>())
        if (!c->isEditable())
            l.starts << c->currentText();
    return l;
}
}

// QTest::addColumn<Look>() and QFETCH carry the value through the meta-type system, which needs
// this declaration outside the unnamed namespace.
Q_DECLARE_METATYPE(Look)

class TestFinanceLayout : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    // Runs once, before the first init(), so that FormCatalog::create() can find the forms by name
    // in every test.
    void initTestCase() { registerAllForms(); }
    void init()
    {
        // Qt Test calls init() before each data row too, so every window opens over a fresh
        // environment and no row sees what an earlier one left.
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        // Type and number together are the text of the account field: 现金 and 001 appear in the
        // table as "gscc=现金001".
        exec("INSERT INTO gscc (bianhao, leixing, kahao, jine, sfmr) VALUES ('ZH1', '现金', '001', 1000, '是')");
        exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('YW1', '王五')");
        // Emptied first, so that the row inserted next is the only company and "companyEdit=城南手机店"
        // has one possible source.
        exec("DELETE FROM company");
        exec("INSERT INTO company (userunitname) VALUES ('城南手机店')");
        // The row was written with plain SQL, past dm(), so dm() is told to read it again before a
        // window opens.
        dm().reloadCompany();
        // Matches the yewuyuan row above; the repayment window turns this code into "ywy=王五".
        dm().CurrentSalespersonCode = QStringLiteral("YW1");
        // the captions the shop gave the account's and the salesperson's columns
        QVERIFY(FieldCaptions::store("gscc", "leixing", "帐户类别"));
        QVERIFY(FieldCaptions::store("gscc", "kahao", "帐号"));
        // These captions must be stored before a form is created. The finance query's column title
        // 经手人 is this text.
        QVERIFY(FieldCaptions::store("ywy", "mingcheng", "经手人"));
    }
    void cleanup() { env.reset(); }

    void opensAsLaidOut_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<Look>("look");
        // Stands for an empty list in any of the positional Look fields, whose order is caption,
        // title, pages, columns, footer, popup, starts.
        const QStringList none;
        const QStringList journal{"帐户类别", "帐号", "金额", "明细", "姓名", "业务员姓名", "日期"};
        QTest::newRow("customer payments") << "khwldk_frm"
            << Look{"客户往来打款", "客户往来打款", {"查看应收应付", "*    打款    "}, {"客户姓名", "应付金额", "应收欠款"},
                    {"应收欠款为（客户欠公司的金额）", "应付金额为（公司欠客户的金额）"}, none,
                    {"今天", "减欠款", "gscc=现金001"}};
        // The two notes come in the opposite order to the customer window: what the shop owes
        // stands first here.
        QTest::newRow("supplier payments") << "ghswldk_frm"
            << Look{"供货商往来打款", "供货商往来打款", {"查看应收应付", "*    打款    "}, {"供应商姓名", "应付金额", "应收欠款"},
                    {"应付金额为（公司欠供货商的金额）", "应收欠款为（供货商欠公司的金额）"}, none, {"今天", "减欠款", "gscc=现金001"}};
        // The window has no grid, so columns, footer and popup are all empty. arrearsEdit comes
        // last because plain line edits are collected after the party edits.
        QTest::newRow("repayment of a sale") << "djhk_frm"
            << Look{"客户还款", "-----按单据还款-----", none, none, none, none, {"今天", "ywy=王五", "gscc=现金001", "arrearsEdit=0.00"}};
        QTest::newRow("customer ledger") << "khhkmx_frm"
            << Look{"客户往来明细", "还款明细", none, {"客户名字", "日期", "金额", "类型", "业务员", "备注"}, none, none, {"今天", "今天"}};
        QTest::newRow("supplier ledger") << "ghshkmx_frm"
            << Look{"供货商还款明细", "还款明细", none, {"客户名字", "日期", "金额", "类型", "业务员", "备注"}, none, none, {"今天", "今天"}};
        // The range runs from a month ago to today, unlike the ledgers above, which start with
        // today at both ends.
        QTest::newRow("account journal") << "gsccmx_frm"
            << Look{"公司财产明细", "公司财产明细", none, journal, {"帐户类别=合计：", "金额=sum"}, {"保存布局"},
                    {"一个月前", "今天", "全部"}};
        // Three footers at once: the text under the first column, the sum under 金额 and the row
        // count under 明细.
        QTest::newRow("finance query") << "tj_cwtj_frm"
            << Look{"统计财务查询", "统计财务查询", {"*帐户", "客户", "经办人"}, {"帐户类别", "帐号", "姓名", "金额", "经手人", "日期", "明细"},
                    {"帐户类别=合计：", "金额=sum", "明细=count"}, {"保存布局"}, {"一个月前", "今天"}};
        QTest::newRow("other expense") << "gsqtzc_frm"
            << Look{"公司支出", "公司支出", none, none, none, none, {"今天", "gscc=现金001", "companyEdit=城南手机店"}};
        QTest::newRow("other income") << "gsqtsr_frm"
            << Look{"公司其它收入", "公司收入", none, none, none, none, {"今天", "gscc=现金001", "companyEdit=城南手机店"}};
        QTest::newRow("other expense list") << "gsqtzclb_frm"
            << Look{"公司其它支出列表", "公司其它支出列表", none,
                    {"支出项目", "金额", "经办人", "公司支出帐户", "公司支出卡号", "备注", "公司名称", "日期"},
                    {"支出项目=合计：", "金额=sum"}, {"查看", "保存布局", "删除"}, {"今天", "今天"}};
        QTest::newRow("other income list") << "gsqtsrlb_frm"
            << Look{"公司收入列表", "公司收入列表", none, {"收入项目", "金额", "经办人", "收入帐户", "收入卡号", "备注", "公司名称", "日期"},
                    {"收入项目=合计：", "金额=sum"}, {"查看", "保存布局", "删除"}, {"今天", "今天"}};
    }
    void opensAsLaidOut()
    {
        QFETCH(QString, form);
        QFETCH(Look, look);
        // The unique_ptr owns the window, so it is destroyed at the end of the row, before
        // cleanup() drops the environment it was opened over.
        std::unique_ptr<QDialog> w(qobject_cast<QDialog*>(FormCatalog::create(form)));
        QVERIFY(w);
        // The look is taken after show(), so whatever a window sets up while being shown is part
        // of it.
        w->show();
        const Look got = lookOf(w.get());
        QCOMPARE(got.caption, look.caption);
        QCOMPARE(got.title, look.title);
        QCOMPARE(got.columns, look.columns);
        QCOMPARE(got.footer, look.footer);
        QCOMPARE(got.popup, look.popup);
        QCOMPARE(got.starts, look.starts);
        QCOMPARE(got.pages, look.pages);
        // a right click opens the popup where it has entries, and no empty one elsewhere
        if (auto* g = w->findChild<DataGrid*>()) {
            // The event goes to the viewport, the widget that lies under the mouse in a table
            // view. sendEvent() delivers it before returning, so the menu's state can be checked
            // on the next line.
            QWidget* cells = g->view()->viewport();
            QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), cells->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(cells, &click);
            QCOMPARE(g->contextMenu()->isVisible(), !look.popup.isEmpty());
            // Closes the popup before the window that owns the grid is destroyed.
            g->contextMenu()->hide();
        }
    }

    // The banner's title stands beside the picture, never over its lettering, and whole, also
    // on the narrow entry dialogs and at their narrowest (where the picture gives way).
    void bannerTitleBesideThePicture()
    {
        QVERIFY(QDir().mkpath(env->path("data/image")));
        // QFile::copy() does not overwrite, so a picture already in the environment has to go
        // first. The copy is made before the windows are created.
        QFile::remove(env->path("data/image/top.jpg"));
        QVERIFY(QFile::copy(TestEnv::buildDir() + "/program/data/image/top.jpg", env->path("data/image/top.jpg")));
        // When TXL_SHOTS names a directory, a picture of each window is saved there; unset or
        // empty, the step is skipped.
        const QString shots = qEnvironmentVariable("TXL_SHOTS");
        for (const char* form : {"gsqtzc_frm", "gsqtsr_frm", "khwldk_frm", "tj_cwtj_frm"}) {
            std::unique_ptr<QDialog> w(qobject_cast<QDialog*>(FormCatalog::create(QString::fromLatin1(form))));
            w->show();
            // Positions are measured below, so the window must be on screen with its layout
            // applied.
            QVERIFY(QTest::qWaitForWindowExposed(w.get()));
            if (!shots.isEmpty())
                w->grab().save(shots + "/" + form + ".png");
            auto* picture = w->findChild<QLabel*>("Image1");
            auto* title = w->findChild<QLabel*>("bannerTitle");
            // A missing picture must fail here: with a width of 0 the position check below would
            // pass without testing anything.
            QVERIFY(picture && !picture->pixmap().isNull() && title);
            // Both widths are read before the loop's first resize(), so the second is the minimum
            // of the window as it opened.
            for (const int width : {w->width(), w->minimumSizeHint().width()}) {
                w->resize(width, w->height());
                // Lets pending layout work finish; otherwise the geometry could still be that of
                // the previous width.
                QCoreApplication::processEvents();
                // The label can be wider than its pixmap, or narrower and cut it off. A 500 wide
                // label with a 300 wide pixmap ends the picture at x + 300, and a 200 wide label
                // at x + 200.
                const int pictureEnd = picture->x() + std::min(picture->width(), picture->pixmap().width());
                QVERIFY2(title->x() >= pictureEnd, form);
                QVERIFY2(title->width() >= title->sizeHint().width(), form);
                QVERIFY2(title->geometry().right() <= w->width(), form);
            }
        }
    }
};

// Creates a QApplication, which the widgets opened here need.
QTEST_MAIN(TestFinanceLayout)
#include "tst_financelayout.moc"
