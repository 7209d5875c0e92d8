// Every money, quantity, discount and points edit of the master-data forms reads numbers
// by the one rule: full-width digits become the number, a unit or a sign of currency is no number.
#include "framework/DecimalValidator.h"
#include "masterdata/forms/djjf_frm.h"
#include "masterdata/forms/floor_set_frm.h"
#include "masterdata/forms/ghs_caozuo_frm.h"
#include "masterdata/forms/gscccz_caozuo_frm.h"
#include "masterdata/forms/jf_frm.h"
#include "masterdata/forms/jf_xs_frm.h"
#include "masterdata/forms/khcz_caozuo_frm.h"
#include "masterdata/forms/spcz_caozuo_frm.h"
#include "masterdata/forms/spcz_qt_frm.h"
#include "masterdata/forms/spzk_frm.h"
#include "masterdata/forms/ywycz_caozuo_frm.h"
#include "support/TestEnv.h"

#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>

using Factory = std::function<QWidget*()>;
// QVariant must know this type, because the test table stores each form's factory in a column and
// QFETCH reads it back; the declaration has to precede both uses.
Q_DECLARE_METATYPE(Factory)

class TestNumberEdits : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    // Qt Test calls this before each data row, so every form is built against a newly started
    // environment.
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
    }
    void cleanup() { env.reset(); }

    // Qt Test fills the table before init() runs, so the rows hold factories and no widget is
    // constructed until the environment exists.
    void editsReadTypedNumbers_data()
    {
        using Mode = MasterRecords::Mode;
        QTest::addColumn<Factory>("form");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("negative");   // what "-1" becomes: taken or not
        // A row that leaves out the last argument expects "-1" not to be acceptable.
        const auto row = [](const char* name, Factory f, const char* edit, const char* negative = "no") {
            QTest::newRow(name) << f << QString(edit) << QString(negative);
        };
        row("customer arrears", [] { return new Tkhcz_caozuo_frm(Mode::Add, {}); }, "qiankuanje");
        row("customer points", [] { return new Tkhcz_caozuo_frm(Mode::Add, {}); }, "jifen");
        row("supplier credit", [] { return new Tghs_caozuo_frm(Mode::Add, {}); }, "yucunje");
        row("salesperson wage", [] { return new Tywycz_caozuo_frm(Mode::Add, {}); }, "jbgongzi");
        row("account balance", [] { return new Tgscccz_caozuo_frm(Mode::Add, {}); }, "jine");
        row("retail price", [] { return new Tspcz_caozuo_frm(ProductDialog::Mode::Add, {}); }, "lsjia");
        row("quick, wholesale price 2", [] { return new Tspcz_qt_frm(); }, "pfjia2");
        row("quick, wholesale price 4", [] { return new Tspcz_qt_frm(); }, "pfjia4");
        row("level, lower bound", [] { return new Tdjjf_frm(); }, "xx");
        row("level, upper bound", [] { return new Tdjjf_frm(); }, "sx", "yes");
        row("discount factor", [] { return new Tspzk_frm(); }, "dzbl");
        row("yuan per point", [] { return new Tjf_frm(); }, "RzEdit1");
        row("points document", [] { return new Tjf_xs_frm(); }, "jf");
        // The edit name is looked up inside the row's own form, so "RzEdit1" can serve here and in
        // "yuan per point".
        row("unit conversion", [] { return new Tfloor_set_frm(); }, "RzEdit1", "yes");
    }
    void editsReadTypedNumbers()
    {
        QFETCH(Factory, form);
        QFETCH(QString, edit);
        QFETCH(QString, negative);
        // The form is destroyed when this function returns, before cleanup() resets the
        // environment.
        std::unique_ptr<QWidget> w(form());
        auto* e = w->findChild<QLineEdit*>(edit);
        QVERIFY(e);
        // The cast also yields null for an edit without a validator, so the calls below have one
        // to work on.
        QVERIFY(qobject_cast<const DecimalValidator*>(e->validator()));
        QString text = QStringLiteral("１２");
        int pos = 2;
        // validate() takes the text by reference and may rewrite it: the two full-width digits go
        // in and "12" is expected back.
        QCOMPARE(e->validator()->validate(text, pos), QValidator::Acceptable);
        QCOMPARE(text, QString("12"));
        // Invalid is stricter than Intermediate, which a line edit would still let the user type.
        // The loop copies each string because validate() needs a modifiable one.
        for (QString bad : {QStringLiteral("12元"), QStringLiteral("¥12"), QStringLiteral("1 2")})
            QCOMPARE(e->validator()->validate(bad, pos), QValidator::Invalid);
        QString minus = QStringLiteral("-1");
        // For "no" rows both Invalid and Intermediate pass; only "yes" rows require Acceptable.
        QCOMPARE(e->validator()->validate(minus, pos) == QValidator::Acceptable, negative == "yes");
    }
};

QTEST_MAIN(TestNumberEdits)
#include "tst_numberedits.moc"
