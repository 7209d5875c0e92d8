// The four document lists narrowed by a party: each shows its own party (caption, picker,
// column title) and its own side of the money (receivable or payable titles).
#include "FormRegistration.h"
#include "core/GridModel.h"
#include "framework/FormCatalog.h"
#include "framework/ModalRunner.h"
#include "framework/PartyDocList.h"
#include "support/TestEnv.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <memory>

// One data-driven test covers all four forms: each data row names a form, which is created through
// the catalog and compared with the texts and the picker expected for it.
class TestPartyDocList : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    // Must come before any test, since FormCatalog::create finds the forms by their registered
    // names.
    void initTestCase() { registerAllForms(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        ModalRunner::clearOpened();
        // Answers any modal form with 0, so the picker opened by the button click returns at once
        // without a choice.
        ModalRunner::setScript([](QWidget*) { return 0; });
    }
    void cleanup()
    {
        ModalRunner::clearScript();
        env.reset();
    }

    void partyAndAmounts_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QStringList>("titles");   // czkh, yfjine, sfjine
        QTest::newRow("sales") << "xs_ck_frm" << "客户：" << "kh_jiben_frm"
                               << QStringList{"客户名称", "应收金额", "实收金额"};
        // A return reverses the direction of the money, not the party: the customer's titles
        // change from 应收/实收 to 应付/实付. The supplier rows mirror this.
        QTest::newRow("customer returns") << "khth_ck_frm" << "客户：" << "kh_jiben_frm"
                                          << QStringList{"客户名称", "应付金额", "实付金额"};
        QTest::newRow("purchases") << "jinhuo_ck_frm" << "供货商：" << "ghs_jiben_frm"
                                   << QStringList{"供货商名称", "应付金额", "实付金额"};
        QTest::newRow("supplier returns") << "gsth_ck_frm" << "供货商：" << "ghs_jiben_frm"
                                          << QStringList{"供货商名称", "应收金额", "实收金额"};
    }
    void partyAndAmounts()
    {
        QFETCH(QString, form);
        QFETCH(QString, caption);
        QFETCH(QString, picker);
        QFETCH(QStringList, titles);
        std::unique_ptr<QWidget> w(FormCatalog::create(form));
        auto* list = qobject_cast<TPartyDocList*>(w.get());
        QVERIFY(list);
        QCOMPARE(list->partyLabel->text(), caption);

        const GridColumns& columns = list->list->model()->columns();
        QStringList got;
        // Columns are looked up by field name, so their position in the grid does not matter; the
        // order here must match the order of `titles`.
        for (const QString field : {"czkh", "yfjine", "sfjine"})
            got << columns.value(gridColumnIndex(columns, field)).title;
        QCOMPARE(got, titles);

        // The click goes through ModalRunner, which records the name of the form it opens.
        list->pickPartyButton->click();
        QCOMPARE(ModalRunner::opened(), QStringList{picker});
    }
};

QTEST_MAIN(TestPartyDocList)
#include "tst_partydoclist.moc"
