// Every document-entry form closed while one of its edits holds focus and has been typed into:
// the edit's "editing finished" fires while the window goes away and must not reach the
// half-destroyed form.
#include "FormRegistration.h"
#include "core/Sql.h"
#include "core/Prompt.h"
#include "framework/FormCatalog.h"
#include "framework/ModalRunner.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>

class TestEntryTeardown : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void initTestCase() { registerAllForms(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        Sql::exec(dm().db(), QStringLiteral("INSERT INTO ck (bianhao, mingcheng, sfmr) VALUES ('CK1', '总仓', '是')"));
    }
    void cleanup()
    {
        ModalRunner::clearScript();
        env.reset();
    }

    void closesWithAnEditFocused_data()
    {
        QTest::addColumn<QString>("form");
        for (const char* name : {"xs_xs_frm", "khth_xs_frm", "jinhuo_xs_frm", "gsth_xs_frm", "xs_xspos_frm",
                                 "gs_yuding_frm", "kh_yuding_frm"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void closesWithAnEditFocused()
    {
        QFETCH(QString, form);
        ScriptedPrompt prompt;
        QVERIFY(FormCatalog::has(form));
        // One form per edit: each is the focused one when its form goes.
        int edits = 0;
        for (int index = 0;; ++index) {
            std::unique_ptr<QWidget> w(FormCatalog::create(form));
            QVERIFY(w);
            w->show();
            QApplication::setActiveWindow(w.get());
            QList<QLineEdit*> shown;
            for (QLineEdit* e : w->findChildren<QLineEdit*>())
                if (e->isVisible() && e->isEnabled() && !e->isReadOnly())
                    shown << e;
            if (index >= shown.size())
                break;
            QLineEdit* edit = shown.at(index);
            edit->setFocus();
            QTest::keyClicks(edit, QStringLiteral("12"));
            QVERIFY2(edit->hasFocus(), qPrintable(edit->objectName()));
            w.reset();   // must not crash
            ++edits;
        }
        QVERIFY(edits > 0);
    }
};

QTEST_MAIN(TestEntryTeardown)
#include "tst_entryteardown.moc"
