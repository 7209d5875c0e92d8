// A file of an older version opens only to its upgrade: the start says so and offers it, every
// entry of the navigation but the upgrade's and the backup's is refused in the upgrade's words,
// with one icon, opening nothing and writing nothing; after the upgrade, in the same run, the
// entries open again.
#include "core/Database.h"
#include "core/Prompt.h"
#include "core/SchemaUpgrade.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "platform/AppPaths.h"
#include "shell/forms/Company_frm.h"
#include "shell/forms/Form5.h"
#include "shell/forms/mainjc_frm.h"
#include "shell/forms/updata_frm.h"
#include "support/FileContents.h"
#include "support/OlderDatabase.h"
#include "FormRegistration.h"
#include "tst_shell_fixture.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
const QString kInClear = QStringLiteral("1234");

// A file as an earlier version left it (0), or as the upgrade's numbered steps brought it only
// as far as the given version; its administrator's password kept in clear.
void makeOlderFile(TestEnv& env, int version)
{
    const QString file = AppPaths::databaseFile();
    OlderDatabase::create(file);
    QCOMPARE(env.restart(), Tdm::StartResult::Ok);
    if (version > 0)
        SchemaUpgrade::upgradeFileAt(file, {});
    const QString name = QStringLiteral("older_setup");
    {
        QSqlDatabase db = OlderDatabase::open(file, name);
        Sql::exec(db, QStringLiteral("UPDATE log SET password = ? WHERE id = 2"), {kInClear});
        Sql::exec(db, QStringLiteral("PRAGMA user_version=%1").arg(version));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    QCOMPARE(env.restart(), Tdm::StartResult::Ok);
    // the check's switch to write-ahead logging is done before the program starts on the file
    QCOMPARE(env.data().waitForFileCheck(), QString());
}

QString storedPassword() { return Sql::scalar(dm().db(), QStringLiteral("SELECT password FROM log WHERE id = 2")).toString(); }

template <class T>
T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    Q_ASSERT(c);
    return c;
}

// Runs the upgrade wizard as the user does: next page, start; then closes it.
int runUpgrade(QWidget* f)
{
    child<QPushButton>(f, "btnNext")->click();
    child<QPushButton>(f, "btnStart")->click();
    return int(QDialog::Accepted);
}

// The shop dialog and the login answered; the upgrade run when it opens (upgrade) or closed
// unused; every other form accepted at once without running.
void scriptRun(bool upgrade)
{
    ModalRunner::setScript([upgrade](QWidget* f) {
        if (auto* c = qobject_cast<TCompany_frm*>(f)) {
            child<QLineEdit>(c, "edtName")->setText(QStringLiteral("城东手机店"));
            child<QPushButton>(c, "btnOK")->click();
            return c->result();
        }
        if (auto* l = qobject_cast<TForm5*>(f)) {
            child<QLineEdit>(l, "RzEdit1")->setText(kInClear);
            child<QPushButton>(l, "RzBitBtn1")->click();
            return l->result();
        }
        if (qobject_cast<Tupdata_frm*>(f))
            return upgrade ? runUpgrade(f) : int(QDialog::Rejected);
        return int(QDialog::Accepted);
    });
}

using Call = ScriptedPrompt::Call;
bool sameCalls(const QList<Call>& a, const QList<Call>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || a[i].text != b[i].text || a[i].caption != b[i].caption)
            return false;
    return true;
}
QString shown(const QList<Call>& calls)
{
    QStringList out;
    for (const Call& c : calls)
        out << c.kind + QLatin1Char(' ') + c.caption + QLatin1Char(' ') + c.text;
    return out.join(QLatin1Char('\n'));
}
}

class UpgradeFirstTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerAllForms(); }
    void cleanup() { ModalRunner::clearScript(); }

    void startSaysSoAndOffersTheUpgrade_data();
    void startSaysSoAndOffersTheUpgrade();
    void everyEntryWaitsForTheUpgrade_data();
    void everyEntryWaitsForTheUpgrade();
};

void UpgradeFirstTest::startSaysSoAndOffersTheUpgrade_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("upgrade");
    for (const int version : {0, 6}) {
        QTest::newRow(qPrintable(QStringLiteral("version %1, upgraded at once").arg(version))) << version << true;
        QTest::newRow(qPrintable(QStringLiteral("version %1, not now").arg(version))) << version << false;
    }
}

// The start asks the shop's name (the one write an older file takes before its upgrade), logs in
// with the password kept in clear without storing it anew, says the file is older and offers
// the upgrade. Taken, the upgrade runs and the entries open; declined, they are refused.
void UpgradeFirstTest::startSaysSoAndOffersTheUpgrade()
{
    QFETCH(int, version);
    QFETCH(bool, upgrade);
    ShellEnv env(true, false);
    makeOlderFile(env, version);
    ScriptedPrompt prompt;
    prompt.pushAnswer(upgrade ? Prompt::Answer::Yes : Prompt::Answer::No);
    scriptRun(upgrade);
    Startup::Session s;
    const Startup::Outcome outcome = Startup::begin(*qApp, s);
    QVERIFY2(outcome == Startup::Outcome::Running, qPrintable(prompt.texts().join(QLatin1Char('\n'))));
    const QString older = Database::olderFileText(version);
    QVERIFY(older.contains(QStringLiteral("升级数据库")));
    QCOMPARE(prompt.calls.size(), 1);
    QCOMPARE(prompt.calls.first().kind, QStringLiteral("question"));
    QCOMPARE(prompt.calls.first().text, Startup::upgradeOfferText(older));
    QCOMPARE(dm().company().userunitname, QStringLiteral("城东手机店"));
    QCOMPARE(dm().CurrentUserId, 2);
    const QStringList started{QStringLiteral("Company_frm"), QStringLiteral("Form5")};
    QStringList opened = ModalRunner::opened();
    opened.removeAll(QStringLiteral("progress_dlg"));   // the upgrade's progress, when it takes a while
    QCOMPARE(opened, upgrade ? started + QStringList{QStringLiteral("updata_frm")} : started);
    QCOMPARE(Database::olderFileRefusal(dm().db()), upgrade ? QString() : older);
    QCOMPARE(storedPassword(), kInClear);

    prompt.clear();
    ModalRunner::clearOpened();
    s.main->buttonOf(QStringLiteral("PNGButton2"))->click();   // 入库单
    if (upgrade) {
        QVERIFY2(prompt.calls.isEmpty(), qPrintable(shown(prompt.calls)));
        QCOMPARE(ModalRunner::opened(), QStringList{QStringLiteral("jinhuo_xs_frm")});
    } else {
        QVERIFY(sameCalls(prompt.calls, {{QStringLiteral("error"), older, Prompt::defaultCaption()}}));
        QVERIFY(ModalRunner::opened().isEmpty());
    }
}

void UpgradeFirstTest::everyEntryWaitsForTheUpgrade_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("version 0") << 0;
    QTest::newRow("version 6") << 6;
}

// Every entry of the main window (top buttons, pages, menu), of the other navigation shells and
// the hidden clearing's spot: the upgrade and the backup open; every other says the file must be
// upgraded first, in the one wording with the one icon (never the engine's words, though a
// version-0 file lacks tables and columns the forms read), and opens nothing. The file is
// unchanged. After the upgrade, run from its entry, the entries open again.
void UpgradeFirstTest::everyEntryWaitsForTheUpgrade()
{
    QFETCH(int, version);
    ShellEnv env(true, false);
    makeOlderFile(env, version);
    dm().CurrentUserId = 2;
    const QString older = Database::olderFileText(version);
    const QList<Call> refusal{{QStringLiteral("error"), older, Prompt::defaultCaption()}};
    ScriptedPrompt prompt;
    scriptRun(false);
    TMainjc_frm w;
    const QStringList before = FileContents::now();

    const auto check = [&](const NavEntry& e, const std::function<void()>& trigger) {
        prompt.clear();
        ModalRunner::clearOpened();
        trigger();
        if (Navigation::leadsToUpgrade(e)) {
            QVERIFY2(prompt.calls.isEmpty(), qPrintable(e.caption + QLatin1Char('\n') + shown(prompt.calls)));
            QCOMPARE(ModalRunner::opened(), QStringList{e.form});
        } else {
            QVERIFY2(sameCalls(prompt.calls, refusal), qPrintable(e.caption + QLatin1Char('\n') + shown(prompt.calls)));
            QVERIFY2(ModalRunner::opened().isEmpty(), qPrintable(e.caption));
        }
    };
    for (const NavEntry& e : Navigation::entries()) {
        if (!Navigation::isAvailable(e) || e.kind == NavEntry::Kind::Skins)
            continue;
        if (QAbstractButton* b = w.buttonOf(e.id))
            check(e, [b] { b->click(); });
        else
            check(e, [&] { w.actionOf(e.id)->trigger(); });
        if (QTest::currentTestFailed())
            return;
    }
    FormCatalog::ActionContext context;
    context.window = &w;
    for (const QList<NavEntry>* shell : {&Navigation::pageShellEntries(), &Navigation::linkEntries()})
        for (const NavEntry& e : *shell) {
            check(e, [&] { Navigation::run(e, context); });
            if (QTest::currentTestFailed())
                return;
        }
    prompt.clear();
    QVERIFY(w.hotSpot()->isEnabled());
    QTest::mouseClick(w.hotSpot(), Qt::LeftButton);
    QVERIFY2(sameCalls(prompt.calls, refusal), qPrintable(shown(prompt.calls)));
    QCOMPARE(FileContents::now(), before);

    // the upgrade from its entry: the same run's entries open again
    scriptRun(true);
    w.actionOf(QStringLiteral("N_upgrade"))->trigger();
    QCOMPARE(Database::olderFileRefusal(dm().db()), QString());
    prompt.clear();
    ModalRunner::clearOpened();
    w.buttonOf(QStringLiteral("PNGButton3"))->click();   // 全款销售单
    QVERIFY2(prompt.calls.isEmpty(), qPrintable(shown(prompt.calls)));
    QCOMPARE(ModalRunner::opened(), QStringList{QStringLiteral("xs_xs_frm")});
}

QTEST_MAIN(UpgradeFirstTest)
#include "tst_upgradefirst.moc"
