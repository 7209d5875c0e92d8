// "单独发短信" and "群发短信" as a party list offers them, bound through SmsCommands.
#include "core/Sql.h"
#include "core/Transaction.h"
#include "framework/DataGrid.h"
#include "framework/ModalRunner.h"
#include "core/SqlListModel.h"
#include "masterdata/forms/kh_jiben_frm.h"
#include "masterdata/sms/forms/SMSForm.h"
#include "masterdata/sms/forms/SmsCommands.h"
#include "platform/SoundPlayer.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QtTest>

namespace {
// What the SMS window was opened with.
struct Opened {
    QWidget* owner = nullptr;
    bool group = false;
    // One entry for each line of the memo. Splitting keeps empty lines, so a customer without a
    // mobile number still takes a place in the list.
    QStringList numbers;
    QString single;
};
}

// The customer list opens the SMS window modally, which would block a test. The script set in
// init() runs instead, copies what the window was given into opened, and closes it; the test then
// compares the newest entry with the rows of the list.
class TstSmsCommands : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    QList<Opened> opened;

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        SoundPlayer::setOverride([](const QString&) {});
        opened.clear();
        ModalRunner::setScript([this](QWidget* w) {
            auto* form = qobject_cast<TSMSForm*>(w);
            // Any other modal window is turned away without being recorded, so opened counts SMS
            // windows only.
            if (!form)
                return int(QDialog::Rejected);
            form->show();
            const QString shots = qEnvironmentVariable("TXL_SHOTS");
            // The empty list marks the first opening, so just one screenshot is taken. This has to
            // come before the entry is appended.
            if (!shots.isEmpty() && opened.isEmpty() && QTest::qWaitForWindowExposed(form)) {
                QTest::qWait(200);
                QPixmap screen = form->screen()->grabWindow(0);
                (screen.isNull() ? form->grab() : screen).save(shots + "/SMSForm.png");
            }
            // Everything is copied out while the window exists, since the test looks at it only
            // after the modal call has returned.
            opened << Opened{form->parentWidget(), form->groupSend(),
                             form->findChild<QPlainTextEdit*>("mmo1")->toPlainText().split('\n'),
                             form->findChild<QLineEdit*>("Edit4")->text()};
            form->close();
            return int(QDialog::Rejected);
        });
    }
    void cleanup()
    {
        // The script captures this test object and writes into its list, so it must not stay
        // installed after the test.
        ModalRunner::clearScript();
        SoundPlayer::setOverride({});
        env.reset();
    }
    void singleAndGroupFromTheCustomerList();
};

void TstSmsCommands::singleAndGroupFromTheCustomerList()
{
    // more customers than one page of the list's model; every seventh without a mobile number
    {
        Transaction t(dm().db());
        for (int i = 1; i <= 450; ++i)
            Sql::exec(dm().db(), "INSERT INTO khinfo (bianhao, mingcheng, shouji, kehulx, zhengjianlx) VALUES (?, ?, ?, ?, ?)",
                      {QStringLiteral("KH%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("客户%1").arg(i),
                       i % 7 ? QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0')) : QString(),
                       i % 3 ? QStringLiteral("城东") : QStringLiteral("城西"), QStringLiteral("零售客户")});
        // The commit comes before the list form is built, so the form reads finished data.
        // Customer 12 gets 13900000012 and, as a multiple of 3, the region 城西; customer 7 gets no
        // number.
        t.commit();
    }
    Tkh_jiben_frm list;
    list.resize(1100, 650);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // the customer list binds its SMS commands itself
    auto* single = list.findChild<QPushButton*>("RzBitBtn3");
    auto* group = list.findChild<QPushButton*>("RzBitBtn4");
    QVERIFY(single->isEnabled() && group->isEnabled());
    QVERIFY(list.findChild<QAction*>("N8")->isEnabled() && list.findChild<QAction*>("N9")->isEnabled());

    // Reads the numbers in the order of the model, to be compared line by line with what the
    // window received.
    auto shown = [&list] {
        QStringList out;
        for (int r = 0; r < list.list->model()->rowCount(); ++r)
            out << list.list->model()->value(r, "shouji").toString();
        return out;
    };

    // one number: the current row's
    QVERIFY(list.grid->locate("mingcheng", "客户12"));
    // 12 is not a multiple of 7, so this row has a number to hand over.
    single->click();
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.last().owner, &list);
    QVERIFY(!opened.last().group);
    QCOMPARE(opened.last().single, QStringLiteral("13900000012"));

    // every row, empty numbers included
    list.findChild<QAction*>("N9")->trigger();
    QCOMPARE(opened.size(), 2);
    QVERIFY(opened.last().group);
    // All 450 customers are expected, not just the page loaded first.
    QCOMPARE(opened.last().numbers.size(), 450);
    QCOMPARE(opened.last().numbers, shown());
    // Integer division gives 64, the multiples of 7 from 7 to 448. A null QString equals an empty
    // one, so the count finds the blank lines.
    QCOMPARE(opened.last().numbers.count(QString()), 450 / 7);

    // the group the tree shows
    QTreeWidgetItem* region = list.tree->topLevelItem(0);
    QTreeWidgetItem* west = nullptr;
    for (int i = 0; i < region->childCount(); ++i)
        if (region->child(i)->text(0) == QStringLiteral("城西"))
            west = region->child(i);
    QVERIFY(west);
    // Emitting the signal stands for the mouse click, so the item needs no position on screen.
    emit list.tree->itemClicked(west, 0);
    // Every third of the 450 customers lives in 城西, which makes 150.
    QCOMPARE(list.list->model()->rowCount(), 150);
    group->click();
    QCOMPARE(opened.last().numbers, shown());
    QCOMPARE(opened.last().numbers.size(), 150);

    // and the search on top of it
    QVERIFY(list.list->search(QStringLiteral("客户3")));
    // Taken before the click, so the window is compared with the rows that the search left.
    const QStringList searched = shown();
    QVERIFY(searched.size() > 0 && searched.size() < 150);
    group->click();
    QCOMPARE(opened.last().numbers, searched);

    // the single command on the search result
    list.findChild<QAction*>("N8")->trigger();
    QCOMPARE(opened.last().single, list.list->currentValue("shouji").toString());
    // Two single and three group commands were given, and each opened exactly one window.
    QCOMPARE(opened.size(), 5);
}

QTEST_MAIN(TstSmsCommands)
#include "tst_sms_commands.moc"
