// The form catalogue as the program registers it: every key creates its form, every entry of the
// main window has its form or stays disabled, every registered caller of a picker takes the pick.
#include "FormRegistration.h"
#include "core/Prompt.h"
#include "core/Tdm.h"
#include "framework/FormCatalog.h"
#include "shell/forms/Navigation.h"
#include "shell/forms/mainjc_frm.h"
#include "masterdata/PartyCallers.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QDialog>
#include <QtTest>

#include <memory>
#include <stdexcept>

namespace {

// Entries of the main window whose forms are not part of the program yet; they stay disabled.
// A form that arrives is struck off here, so that losing it later is noticed.
const QStringList kStillToCome{
};

// Keys whose form is missing or carries another object name.
QStringList formFaults()
{
    QStringList faults;
    for (const QString& key : FormCatalog::forms()) {
        std::unique_ptr<QWidget> w(FormCatalog::create(key));
        if (!w)
            faults << key + QStringLiteral(": creates no form");
        else if (w->objectName() != key)
            faults << key + QStringLiteral(": creates \"") + w->objectName() + QLatin1Char('"');
    }
    return faults;
}

// Entries that open nothing although they should, or are enabled without their form or flow.
QStringList navigationFaults()
{
    QStringList faults;
    TMainjc_frm w;
    for (const NavEntry& e : Navigation::entries()) {
        const bool enabled = w.buttonOf(e.id) ? w.buttonOf(e.id)->isEnabled() : w.actionOf(e.id)->isEnabled();
        if (e.kind == NavEntry::Kind::Form) {
            const bool has = FormCatalog::has(e.form);
            if (has && kStillToCome.contains(e.form))
                faults << e.id + QStringLiteral(": ") + e.form + QStringLiteral(" is there now, strike it off kStillToCome");
            if (!has && !kStillToCome.contains(e.form))
                faults << e.id + QStringLiteral(": no form ") + e.form;
            if (!has && enabled)
                faults << e.id + QStringLiteral(": enabled without its form");
        } else if (e.kind == NavEntry::Kind::Action && !FormCatalog::hasAction(e.form)) {
            faults << e.id + QStringLiteral(": no flow ") + e.form;
        }
    }
    return faults;
}

// Registered forms named in a picker's caller table that cannot take the pick.
QStringList callerFaults()
{
    const QList<const QList<CallerRow>*> tables{&PartyCallers::warehouse(), &PartyCallers::supplier(),
                                                &PartyCallers::customer(), &PartyCallers::salespersonList(),
                                                &PartyCallers::salesperson(), &PartyCallers::account()};
    QStringList faults;
    for (const QList<CallerRow>* table : tables) {
        for (const CallerRow& row : *table) {
            if (!FormCatalog::has(row.form) || faults.contains(row.form))
                continue;
            std::unique_ptr<QWidget> w(FormCatalog::create(row.form));
            if (!partyTargetOf(w.get()))
                faults << row.form;
        }
    }
    return faults;
}

QWidget* plainDialog(const QString& name)
{
    auto* d = new QDialog;
    d->setObjectName(name);
    return d;
}

}  // namespace

class CatalogTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void registrationIsRefusedTwice();
    void everyKeyCreatesItsForm();
    void everyEntryHasItsFormOrIsDisabled();
    void registeredCallersTakeThePick();

private:
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<ScriptedPrompt> m_prompt;
};

void CatalogTest::initTestCase()
{
    // Nothing answers before the program's registration ...
    QVERIFY(!FormCatalog::isInstalled());
    QVERIFY_THROWS_EXCEPTION(std::logic_error, FormCatalog::has(QStringLiteral("kh_jiben_frm")));
    registerAllForms();
    QVERIFY(FormCatalog::isInstalled());
    // ... and it happens once.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, registerAllForms());
    QVERIFY(FormCatalog::has(QStringLiteral("kh_jiben_frm")));
}

void CatalogTest::init()
{
    m_env = std::make_unique<TestEnv>();
    m_prompt = std::make_unique<ScriptedPrompt>();   // the main window names the missing picture files
    m_env->data().CurrentUserId = 2;
}

void CatalogTest::cleanup()
{
    m_prompt.reset();
    m_env.reset();
}

void CatalogTest::registrationIsRefusedTwice()
{
    FormCatalog c;
    c.add(QStringLiteral("kh_jiben_frm"), [] { return plainDialog(QStringLiteral("kh_jiben_frm")); });
    QVERIFY_THROWS_EXCEPTION(std::logic_error, c.add(QStringLiteral("KH_jiben_frm"), [] { return new QDialog; }));
    QVERIFY_THROWS_EXCEPTION(std::logic_error, c.add(QStringLiteral("db_frm"), {}));
    c.addAction(QStringLiteral("clear_all"), [](const FormCatalog::ActionContext&) { return true; });
    QVERIFY_THROWS_EXCEPTION(std::logic_error,
                             c.addAction(QStringLiteral("clear_all"), [](const FormCatalog::ActionContext&) { return false; }));
}

void CatalogTest::everyKeyCreatesItsForm()
{
    QVERIFY(FormCatalog::forms().size() > 10);
    QStringList faults = formFaults();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    {   // a factory that makes a form under another name is caught
        const auto wrong = FormCatalog::Override::form(QStringLiteral("db_frm"), [] { return plainDialog(QStringLiteral("db")); });
        QCOMPARE(formFaults(), QStringList{QStringLiteral("db_frm: creates \"db\"")});
    }
}

void CatalogTest::everyEntryHasItsFormOrIsDisabled()
{
    QStringList faults = navigationFaults();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    {   // a form that drops out of the registration is caught
        const auto gone = FormCatalog::Override::form(QStringLiteral("ck_jiben_frm"), {});
        QCOMPARE(navigationFaults(), QStringList{QStringLiteral("p0_ck_jiben_frm: no form ck_jiben_frm")});
    }
}

void CatalogTest::registeredCallersTakeThePick()
{
    QStringList faults = callerFaults();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    {   // a caller registered without the picker contract is caught
        const auto sale = FormCatalog::Override::form(QStringLiteral("xs_xs_frm"), [] { return plainDialog(QStringLiteral("xs_xs_frm")); });
        QCOMPARE(callerFaults(), QStringList{QStringLiteral("xs_xs_frm")});
    }
}

QTEST_MAIN(CatalogTest)
#include "tst_catalog.moc"
