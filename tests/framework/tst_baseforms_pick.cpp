#include "core/Prompt.h"
#include "core/Tdm.h"
#include "framework/DataGrid.h"
#include "framework/Frame1.h"
#include "framework/PartyEdit.h"
#include "core/SqlListModel.h"
#include "framework/kh_frame_frm.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// A document form as far as the pick frame sees it: a party edit and another field.
struct Host {
    QDialog window;
    PartyEdit* ghshang;
    QLineEdit* other;
    PartyPickFrame* frame;

    explicit Host(bool customers)
    {
        window.setObjectName(QStringLiteral("xs_xs_frm"));
        auto* l = new QVBoxLayout(&window);
        other = new QLineEdit(&window);
        ghshang = new PartyEdit(&window);
        ghshang->setObjectName(QStringLiteral("ghshang"));
        l->addWidget(other);
        l->addWidget(ghshang);
        l->addStretch();
        window.resize(700, 500);
        frame = customers ? static_cast<PartyPickFrame*>(new Tkh_frame_frm(&window))
                          : static_cast<PartyPickFrame*>(new TFrame1(&window));
        frame->attach(ghshang);
        other->setFocus();
        window.show();
        window.activateWindow();
    }
    // typed text, Chinese included
    void type(const QString& text)
    {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(ghshang, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(ghshang, &release);
        }
    }
    void key(Qt::Key k) { QTest::keyClick(ghshang, k); }
};
}

class PickFrameTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { m_env.reset(); }
    void focusOpensAndTypingNarrows();
    void enterTakesTheRowWithItsTier();
    void noHitShowsNothingAndChoosesNobody();
    void escapeRestoresTheChosenParty();
    void writingTheEditDoesNotOpenTheList();
    void supplierFrameListsSuppliers();

private:
    std::unique_ptr<TestEnv> m_env;
};

void PickFrameTest::init()
{
    m_env = std::make_unique<TestEnv>();
    QVERIFY(m_env->started());
    Tdm& d = m_env->data();
    d.ExecTempSQL(QStringLiteral("CREATE TABLE IF NOT EXISTS khinfo (bianhao TEXT COLLATE NOCASE, zbianhao TEXT, "
                                 "mingcheng TEXT, pinyin TEXT, zhengjianlx TEXT)"));
    d.ExecTempSQL(QStringLiteral("CREATE TABLE IF NOT EXISTS gy (bianhao TEXT COLLATE NOCASE, zbianhao TEXT, "
                                 "mingcheng TEXT, pinyin TEXT)"));
    const QList<QStringList> customers{{"KH1", "王小明", "wxm", "零售客户"},
                                       {"KH2", "王大力", "wdl", "三类批发客户"},
                                       {"KH3", "李四", "ls", "一类批发客户"},
                                       {"KH4", "赵六", "zl", ""}};
    for (const QStringList& c : customers)
        d.ExecTempSQL(QStringLiteral("INSERT INTO khinfo (bianhao, mingcheng, pinyin, zhengjianlx) VALUES (?, ?, ?, ?)"),
                      {c.at(0), c.at(1), c.at(2), c.at(3)});
    d.ExecTempSQL(QStringLiteral("INSERT INTO gy (bianhao, mingcheng, pinyin) VALUES ('GHS1', '华强电子', 'hqdz')"));
    d.ExecTempSQL(QStringLiteral("INSERT INTO gy (bianhao, mingcheng, pinyin) VALUES ('GHS2', '深圳通讯', 'sztx')"));
}

void PickFrameTest::focusOpensAndTypingNarrows()
{
    m_env->data().settings().writeString("sjk", "mingcheng", QStringLiteral("客户名称"));
    Host h(true);
    QVERIFY(QTest::qWaitForWindowActive(&h.window));
    QVERIFY(!h.frame->isShowing());
    h.ghshang->setFocus();
    QVERIFY(h.frame->isShowing());
    QCOMPARE(h.frame->list->sql()->rowCount(), 4);
    // titles from the customer caption section; the layout section is the instance's name
    const int name = h.frame->list->sql()->columnIndex("mingcheng");
    QCOMPARE(h.frame->list->sql()->headerData(name, Qt::Horizontal).toString(), QStringLiteral("客户名称"));
    QCOMPARE(h.frame->grid->layoutSection(), QStringLiteral("kh_frame_frm1"));
    // the frame sits under the edit
    QVERIFY(h.frame->geometry().top() >= h.ghshang->geometry().bottom());

    h.type(QStringLiteral("王"));
    QCOMPARE(h.frame->list->sql()->rowCount(), 2);
    h.type(QStringLiteral("大"));
    QCOMPARE(h.frame->list->sql()->rowCount(), 1);
    // pinyin initials narrow as well
    h.ghshang->clear();
    h.type(QStringLiteral("ls"));
    QCOMPARE(h.frame->list->sql()->rowCount(), 1);
    QCOMPARE(h.frame->list->sql()->value(0, "bianhao").toString(), QStringLiteral("KH3"));
    QCOMPARE(QApplication::focusWidget(), h.ghshang);   // the edit keeps the focus
}

void PickFrameTest::enterTakesTheRowWithItsTier()
{
    Host h(true);
    QVERIFY(QTest::qWaitForWindowActive(&h.window));
    h.ghshang->setFocus();
    h.type(QStringLiteral("王"));
    h.key(Qt::Key_Down);   // the second of the two
    h.key(Qt::Key_Return);
    QVERIFY(!h.frame->isShowing());
    QCOMPARE(h.ghshang->text(), QStringLiteral("王大力"));
    QCOMPARE(h.ghshang->code(), QStringLiteral("KH2"));
    QCOMPARE(h.ghshang->tier(), 3);
    QCOMPARE(h.ghshang->toolTip(), QStringLiteral("KH2"));
    // the window becoming active again (a message box closed) does not reopen the list
    QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(h.ghshang, &back);
    QVERIFY(!h.frame->isShowing());

    // Up stops at the first row; a retail or unknown class is tier 0
    h.ghshang->clear();
    h.type(QStringLiteral("王"));
    h.key(Qt::Key_Up);
    h.key(Qt::Key_Up);
    h.key(Qt::Key_Enter);
    QCOMPARE(h.ghshang->code(), QStringLiteral("KH1"));
    QCOMPARE(h.ghshang->tier(), 0);
    h.ghshang->clear();
    h.type(QStringLiteral("赵"));
    h.frame->okButton->click();   // "确定"
    QCOMPARE(h.ghshang->code(), QStringLiteral("KH4"));
    QCOMPARE(h.ghshang->tier(), 0);
}

void PickFrameTest::noHitShowsNothingAndChoosesNobody()
{
    Host h(true);
    QVERIFY(QTest::qWaitForWindowActive(&h.window));
    h.ghshang->setParty(QStringLiteral("KH3"), QStringLiteral("李四"), 1);
    h.ghshang->setFocus();
    h.ghshang->selectAll();
    h.type(QStringLiteral("不存在"));
    QCOMPARE(h.frame->list->sql()->rowCount(), 0);
    QVERIFY(!h.ghshang->hasParty());   // the party shown before is no longer chosen
    QCOMPARE(h.ghshang->text(), QStringLiteral("不存在"));
    h.key(Qt::Key_Return);
    QCOMPARE(h.ghshang->text(), QString());
    QCOMPARE(h.ghshang->code(), QString());
    QCOMPARE(h.ghshang->tier(), 0);
    QVERIFY(!h.frame->isShowing());
}

void PickFrameTest::escapeRestoresTheChosenParty()
{
    int closed = 0;
    Host h(true);
    QObject::connect(&h.window, &QDialog::rejected, [&] { ++closed; });
    QVERIFY(QTest::qWaitForWindowActive(&h.window));
    h.ghshang->setFocus();
    h.type(QStringLiteral("李"));
    h.key(Qt::Key_Return);
    QCOMPARE(h.ghshang->code(), QStringLiteral("KH3"));

    // typing over the name, then Esc: the chosen customer's name comes back
    h.ghshang->setFocus();
    if (!h.frame->isShowing())
        h.frame->showAndLoad();
    h.ghshang->selectAll();
    h.type(QStringLiteral("王"));
    QVERIFY(h.frame->isShowing());
    h.key(Qt::Key_Escape);
    QCOMPARE(h.ghshang->text(), QStringLiteral("李四"));
    QCOMPARE(h.ghshang->code(), QStringLiteral("KH3"));
    QCOMPARE(h.ghshang->tier(), 1);
    QVERIFY(!h.frame->isShowing());
    QCOMPARE(closed, 0);   // Esc went to the list, not to the window

    // a chosen customer deleted meanwhile: Esc leaves what was typed
    m_env->data().ExecTempSQL(QStringLiteral("DELETE FROM khinfo WHERE bianhao = 'KH3'"));
    h.frame->showAndLoad();
    h.ghshang->selectAll();
    h.type(QStringLiteral("赵"));
    h.key(Qt::Key_Escape);
    QCOMPARE(h.ghshang->text(), QStringLiteral("赵"));
    QCOMPARE(h.ghshang->code(), QStringLiteral("KH3"));

    // nothing chosen: Esc clears
    h.ghshang->clearParty();
    h.frame->showAndLoad();
    h.type(QStringLiteral("王"));
    h.frame->cancelButton->click();   // "取消"
    QCOMPARE(h.ghshang->text(), QString());
}

void PickFrameTest::writingTheEditDoesNotOpenTheList()
{
    Host h(true);
    QVERIFY(QTest::qWaitForWindowActive(&h.window));
    // a picker or the form's own set-up writing the edit
    h.ghshang->setParty(QStringLiteral("KH1"), QStringLiteral("王小明"));
    QVERIFY(!h.frame->isShowing());
    // OK and Cancel do nothing while the list is hidden
    h.frame->ok();
    h.frame->cancel();
    QCOMPARE(h.ghshang->code(), QStringLiteral("KH1"));
    // Enter in the edit is left to the form while the list is hidden
    h.other->setFocus();
    h.frame->hideFrame();
    QVERIFY(!h.frame->isShowing());
}

void PickFrameTest::supplierFrameListsSuppliers()
{
    Host h(false);
    QVERIFY(QTest::qWaitForWindowActive(&h.window));
    h.ghshang->setFocus();
    QCOMPARE(h.frame->objectName(), QStringLiteral("Frame11"));
    QCOMPARE(h.frame->list->sql()->rowCount(), 2);
    QCOMPARE(h.frame->list->sql()->resultFields(), (QStringList{"bianhao", "mingcheng", "pinyin"}));
    h.type(QStringLiteral("sztx"));
    emit h.frame->grid->activated(0);   // a double-click on the row
    QCOMPARE(h.ghshang->text(), QStringLiteral("深圳通讯"));
    QCOMPARE(h.ghshang->code(), QStringLiteral("GHS2"));
}

QTEST_MAIN(PickFrameTest)
#include "tst_baseforms_pick.moc"
