// The other navigation shells: their entry tables open forms through the main window's
// navigation (or stay disabled), refusals show their texts, the page shell follows only its
// own pseudo-addresses, the clearings are the main window's flows.
#include "FormRegistration.h"
#include "core/Prompt.h"
#include "framework/FormCatalog.h"
#include "shell/forms/MainForm_frm.h"
#include "shell/forms/Main_frm.h"
#include "framework/ModalRunner.h"
#include "framework/SkinResources.h"
#include "shell/forms/dt_jiben_frm.h"
#include "shell/forms/dt_peizhi_frm.h"
#include "shell/forms/jf_peizhi_frm.h"
#include "shell/forms/mainjc_frm.h"
#include "shell/forms/tst_shell_fixture.h"
#include "platform/AppPaths.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QtTest>

#include <memory>
#include <vector>

namespace {
// Pairs the key under which the catalogue creates a shell with the entries of that shell's table,
// so that one loop can build and check the shells in turn.
struct Shell {
    QString key;
    QList<NavEntry> entries;
};

// The page shell has two tables, one for its menu and one for its links. They are joined here, and
// trigger() tells them apart again by asking for a menu action first.
QList<Shell> shells()
{
    return {{QStringLiteral("Main_frm"), TMain_frm::entries()},
            {QStringLiteral("dt_jiben_frm"), Tdt_jiben_frm::entries()},
            {QStringLiteral("dt_peizhi_frm"), Tdt_peizhi_frm::entries()},
            {QStringLiteral("jf_peizhi_frm"), Tjf_peizhi_frm::entries()},
            {QStringLiteral("MainForm_frm"), TMainForm_frm::menuEntries() + TMainForm_frm::linkEntries()}};
}

// Keeps the replacements registered. An Override counts for as long as the object exists, so
// emptying this list in cleanup() brings the catalogue back to its own entries.
std::vector<FormCatalog::Override> g_overrides;
// The factory runs long after this call has returned, so it captures the name by value. It makes a
// new dialog each time it is asked.
void addFakeForm(const QString& name)
{
    g_overrides.push_back(FormCatalog::Override::form(name, [name] {
        auto* d = new QDialog;
        d->setObjectName(name);
        return d;
    }));
}

void acceptEveryForm()
{
    ModalRunner::setScript([](QWidget*) { return int(QDialog::Accepted); });
}

// Uses an entry as the staff would: its button, its menu entry or its link on the page.
// Returns whether the entry could be clicked (enabled).
bool trigger(QWidget* shell, const QString& id)
{
    if (auto* page = qobject_cast<TMainForm_frm*>(shell)) {
        if (QAction* a = page->actionOf(id)) {
            a->trigger();
            // Qt reports a hidden action as not enabled although trigger() still runs it. That is
            // why the caller leaves hidden entries out when it compares this result.
            return a->isEnabled();
        }
        // Writes the address the way the page's links do: the entry 换算 becomes $换算$. The browser's
        // signal is emitted directly, so the link need not be found and clicked in the text.
        const QUrl address(QLatin1Char('$') + id + QLatin1Char('$'));
        emit page->browser()->anchorClicked(address);
        // A link has no enabled state of its own. It counts as usable when the address leads to an
        // entry and that entry's target is available.
        const NavEntry* target = page->linkTarget(address);
        return target && Navigation::isAvailable(*target);
    }
    auto* b = shell->findChild<QAbstractButton*>(id);
    if (!b)
        return false;
    // click() does nothing on a disabled button, so it can be called in either case, and the state
    // returned tells the caller which case it was.
    b->click();
    return b->isEnabled();
}

// Whether the entry can be seen (links always can).
bool shown(QWidget* shell, const QString& id)
{
    if (auto* page = qobject_cast<TMainForm_frm*>(shell))
        return !page->actionOf(id) || page->actionOf(id)->isVisible();
    auto* b = shell->findChild<QAbstractButton*>(id);
    // isHidden is asked instead of isVisible because the shells are not on screen in these tests.
    // A child of an unshown window is not visible even when nothing has hidden it.
    return b && !b->isHidden();
}

// Screenshots go to the folder named by TXL_SHOTS, when it is set.
void shoot(QWidget* w, const QString& name)
{
    const QString dir = qEnvironmentVariable("TXL_SHOTS");
    if (dir.isEmpty())
        return;
    w->show();
    // QVERIFY leaves only this helper when it fails. The failure is recorded, but the calling test
    // goes on with its next line.
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTest::qWait(50);
    w->grab().save(dir + QLatin1Char('/') + name);
    w->hide();
}

// Gives 0 for a key without a row, since an empty result converts to 0. A caller that means to
// refuse a right therefore needs a key that is in the table.
int rightId(const QString& key)
{
    return dm().scalar(QStringLiteral("SELECT id FROM pass WHERE compass = ?"), {key}).toInt();
}

// A row with enable 0 takes the right away, while having no row at all leaves it granted. The
// refusal test relies on this when it deletes the user's rows to get the form back.
void deny(int user, const QString& key)
{
    dm().ExecTempSQL(QStringLiteral("INSERT INTO logpass (logid, passid, enable) VALUES (?, ?, 0)"), {user, rightId(key)});
}

// The base class is built first, so path() and the database are ready when this constructor uses
// them. The picture folder has to exist before the copy, because QFile::copy creates no folders.
// The shop name set here is the one the window captions are compared with.
class NavEnv : public ShellEnv {
public:
    NavEnv()
    {
        QDir().mkpath(path(QStringLiteral("picture")));
        QFile::copy(sourceDir() + QStringLiteral("/resources/picture/index.html"), path(QStringLiteral("picture/index.html")));
        setShopName(QStringLiteral("老店"));
        dm().CurrentUserId = 2;
    }
};
}

class NavShellsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerAllForms(); }
    void cleanup()
    {
        g_overrides.clear();
        ModalRunner::clearScript();
    }

    // Every form entry opens its form after the rights check, or is disabled while its form
    // is not part of the program; with stand-ins for those, every entry opens its own.
    void entriesOpenTheirFormOrAreDisabled()
    {
        NavEnv env;
        ScriptedPrompt prompt;
        acceptEveryForm();
        // Faults are collected and reported together at the end, so one run names each entry that
        // is wrong. A QVERIFY inside the lambda would leave only the lambda, not the test.
        QStringList faults;
        const auto check = [&](bool withStandIns) {
            for (const Shell& s : shells()) {
                std::unique_ptr<QWidget> shell(FormCatalog::create(s.key));
                for (const NavEntry& e : s.entries) {
                    if (e.kind != NavEntry::Kind::Form)
                        continue;
                    // Both records are emptied for each entry, so whatever they hold below was
                    // caused by this entry alone.
                    ModalRunner::clearOpened();
                    prompt.clear();
                    const bool has = FormCatalog::has(e.form);
                    const bool visible = shown(shell.get(), e.id);
                    const bool enabled = trigger(shell.get(), e.id);
                    // A registered form must be opened and nothing else. For a form that is not
                    // registered the list is empty, so a click that opens anything is a fault.
                    const QStringList expected = has ? QStringList{e.form} : QStringList{};
                    const QString where = s.key + QStringLiteral(" ") + e.id + QStringLiteral(": ");
                    // The two values must be opposites. Equal ones are the fault: visible and
                    // meant to be hidden is noted as shown, not visible and not meant to be hidden
                    // is noted as hidden.
                    if (visible == e.hidden)
                        faults << where + (e.hidden ? QStringLiteral("shown") : QStringLiteral("hidden"));
                    // A hidden entry cannot be clicked; the program still opens its form.
                    if (!e.hidden && enabled != has)
                        faults << where + (has ? QStringLiteral("disabled") : QStringLiteral("enabled without its form"));
                    if (ModalRunner::opened() != expected)
                        faults << where + QStringLiteral("opened ") + ModalRunner::opened().join(QLatin1Char(','));
                    if (!prompt.calls.isEmpty())
                        faults << where + prompt.texts().join(QLatin1Char(','));
                    if (withStandIns && !has)
                        faults << where + QStringLiteral("no stand-in");
                }
            }
        };
        check(false);
        QStringList missing;
        for (const Shell& s : shells())
            for (const NavEntry& e : s.entries)
                if (e.kind == NavEntry::Kind::Form && !FormCatalog::has(e.form) && !missing.contains(e.form))
                    missing << e.form;
        // Forms of later work (if any) were disabled above; with stand-ins they must open.
        for (const QString& form : missing)
            addFakeForm(form);
        check(true);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void refusedRightShowsItsText_data()
    {
        QTest::addColumn<QString>("shell");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("sales page customers") << "Main_frm" << "p2_kh_jiben_frm" << "kh_jiben_frm" << "kh_jiben_frm" << "您没有权限";
        QTest::newRow("purchase page suppliers") << "Main_frm" << "p1_ghs_jiben_frm" << "ghs_jiben_frm" << "ghs_jiben_frm" << "没有权限";
        QTest::newRow("stock alarm") << "Main_frm" << "p3_warning_frm" << "warning_frm" << "warning_frm" << "您没有权限";
        QTest::newRow("basic customers") << "dt_jiben_frm" << "RzBmpButton2" << "kh_jiben_frm" << "kh_jiben_frm" << "您没有权限";
        QTest::newRow("settings users") << "dt_peizhi_frm" << "RzBmpButton2" << "logpass_frm" << "logpass_frm" << "没有权限";
        QTest::newRow("points view") << "jf_peizhi_frm" << "RzBmpButton1" << "jf_ck_frm" << "jf_ck_frm" << "没有权限";
        // The form and the right are separate columns because their keys can differ: here the form
        // is Fbackup and the right is FBackup. The refusal is compared word for word, as the
        // entries use two different wordings.
        QTest::newRow("menu backup") << "MainForm_frm" << "N_backup" << "Fbackup" << "FBackup" << "没有权限";
        QTest::newRow("link conversion") << "MainForm_frm" << "换算" << "floor_set_frm" << "floor_set_frm" << "没有权限";
        QTest::newRow("link purchase report") << "MainForm_frm" << "天月进货查询" << "tj_jh_frm" << "tj_jh_frm" << "您没有权限";
    }
    void refusedRightShowsItsText()
    {
        QFETCH(QString, shell);
        QFETCH(QString, entry);
        QFETCH(QString, form);
        QFETCH(QString, right);
        QFETCH(QString, refusal);
        NavEnv env;
        // Without a form the entry would be disabled, and the click would never get as far as the
        // rights check.
        if (!FormCatalog::has(form))
            addFakeForm(form);
        const int user = addLoginUser(QStringLiteral("店员"), QString());
        dm().CurrentUserId = user;
        deny(user, right);
        ScriptedPrompt prompt;
        acceptEveryForm();
        std::unique_ptr<QWidget> w(FormCatalog::create(shell));
        // Drops whatever was said while the shell was being created, so the texts compared below
        // come from the click.
        prompt.clear();
        // A refused right leaves the entry enabled; the refusal comes only when it is used.
        QVERIFY(trigger(w.get(), entry));
        QCOMPARE(prompt.texts(), QStringList{refusal});
        QVERIFY(ModalRunner::opened().isEmpty());

        // The grant back: the form opens.
        dm().ExecTempSQL(QStringLiteral("DELETE FROM logpass WHERE logid = ?"), {user});
        prompt.clear();
        trigger(w.get(), entry);
        QVERIFY(prompt.calls.isEmpty());
        QCOMPARE(ModalRunner::opened(), QStringList{form});
    }

    // The page's links are exactly the table's names; nothing else is followed, and the page
    // never navigates away.
    void pageFollowsOnlyItsPseudoAddresses()
    {
        NavEnv env;
        ScriptedPrompt prompt;
        acceptEveryForm();
        TMainForm_frm page;
        shoot(&page, QStringLiteral("MainForm_frm.png"));
        QCOMPARE(page.browser()->source(), QUrl::fromLocalFile(AppPaths::file(QStringLiteral("picture/index.html"))));

        QFile html(AppPaths::file(QStringLiteral("picture/index.html")));
        QVERIFY(html.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(html.readAll());
        QStringList hrefs;
        for (const QRegularExpressionMatch& m : QRegularExpression(QStringLiteral("href=\"([^\"]*)\"")).globalMatch(text))
            hrefs << m.captured(1);
        QStringList names;
        for (const NavEntry& e : TMainForm_frm::linkEntries()) {
            names << e.id;
            QVERIFY2(hrefs.contains(QLatin1Char('$') + e.id + QLatin1Char('$')), qPrintable(e.id));
        }
        // Each name was found among the links above, so with distinct names equal counts leave no
        // room for a link the table lacks or for one written twice.
        QCOMPARE(hrefs.size(), names.size());
        for (const QString& h : hrefs)
            QVERIFY2(page.linkTarget(QUrl(h)), qPrintable(h));

        // Each address misses the accepted form in its own way: another host, no dollar signs, one
        // dollar sign only, an unknown name, a subfolder, a query, a bare fragment, another
        // folder, another scheme.
        const QStringList others{
            QStringLiteral("https://example.com/picture/$客户$"), QStringLiteral("other.html"), QStringLiteral("$客户"),
            QStringLiteral("$未知$"), QStringLiteral("sub/$客户$"), QStringLiteral("$客户$?a=1"), QStringLiteral("#top"),
            QStringLiteral("file:///elsewhere/picture/$客户$"), QStringLiteral("mailto:a@b.c")};
        for (const QString& o : others) {
            QVERIFY2(!page.linkTarget(QUrl(o)), qPrintable(o));
            emit page.browser()->anchorClicked(QUrl(o));
        }
        // Nothing is cleared inside the loop, so this one check covers all the addresses tried.
        QVERIFY(ModalRunner::opened().isEmpty());
        QVERIFY(prompt.calls.isEmpty());
        QCOMPARE(page.browser()->source(), QUrl::fromLocalFile(AppPaths::file(QStringLiteral("picture/index.html"))));

        // The same address written from the program folder counts.
        emit page.browser()->anchorClicked(QUrl::fromLocalFile(AppPaths::file(QStringLiteral("picture/$客户$"))));
        QCOMPARE(ModalRunner::opened(), QStringList{QStringLiteral("kh_jiben_frm")});
    }

    // The clearings of the shells are the main window's flows (its table lists, no password
    // wipe of their own); the page shell shows their progress in its status bar.
    void clearingsAreTheMainWindowFlows()
    {
        NavEnv env;
        ScriptedPrompt prompt;
        QStringList ran;
        for (const char* key : {"clear_all", "clear_business", "clear_hidden"}) {
            const QString k = QString::fromLatin1(key);
            g_overrides.push_back(FormCatalog::Override::action(k, [&ran, k](const FormCatalog::ActionContext& c) {
                ran << k;
                // Asked first, so the flow also works where a shell hands over no progress
                // callback.
                if (c.progressText)
                    c.progressText(QStringLiteral("正在清除数据......"));
                return true;
            }));
        }
        {
            Tdt_peizhi_frm settings;
            shoot(&settings, QStringLiteral("dt_peizhi_frm.png"));
            QVERIFY(trigger(&settings, QStringLiteral("RzBmpButton7")));
            QVERIFY(trigger(&settings, QStringLiteral("RzBmpButton8")));
            // Emitting clicked on the next line goes past the enabled state, so that state is
            // checked separately here.
            QVERIFY(settings.hotSpot()->isEnabled());
            emit settings.hotSpot()->clicked();
            QCOMPARE(ran, (QStringList{"clear_all", "clear_business", "clear_hidden"}));
        }
        ran.clear();
        TMainForm_frm page;
        // The two entries are used in the opposite order to the settings shell above, so a mix-up
        // between them would show in the recorded order.
        page.actionOf(QStringLiteral("N_clearbusiness"))->trigger();
        page.actionOf(QStringLiteral("N_clearall"))->trigger();
        QCOMPARE(ran, (QStringList{"clear_business", "clear_all"}));
        QCOMPARE(page.statusPane()->text(), QStringLiteral("正在清除数据......"));
        QVERIFY(!page.actionOf(QStringLiteral("N_connection"))->isVisible());
        QVERIFY(prompt.calls.isEmpty());
    }

    // Category buttons switch the page and the caption; "返回" comes back.
    void mainShellSwitchesPages()
    {
        NavEnv env;
        ScriptedPrompt prompt;
        TMain_frm w;
        const QString caption = SkinResources::productTitle() + QStringLiteral("老店");
        QCOMPARE(w.currentPage(), 0);
        QCOMPARE(w.windowTitle(), caption);
        QVERIFY(!w.buttonOf(QStringLiteral("t_jf_peizhi_frm"))->isHidden());
        shoot(&w, QStringLiteral("Main_frm.png"));
        w.categoryButton(3)->click();
        QCOMPARE(w.currentPage(), 3);
        QCOMPARE(w.windowTitle(), QStringLiteral("仓库管理"));
        // Goes from page 3 straight to page 2 without a category button. The back button must then
        // lead to page 0, not to the page shown before.
        w.showPage(2);
        shoot(&w, QStringLiteral("Main_frm_sales.png"));
        w.backButton()->click();
        QCOMPARE(w.currentPage(), 0);
        QCOMPARE(w.windowTitle(), caption);
        QVERIFY(prompt.calls.isEmpty());
    }

    // The bundle panel opens as the setting says; its label flips the setting for next time.
    void bundlePanelFollowsItsSetting_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<QString>("label");
        QTest::newRow("collapsed") << 0 << false << "默认收起";
        QTest::newRow("expanded") << 1 << true << "默认展开";
    }
    void bundlePanelFollowsItsSetting()
    {
        QFETCH(int, stored);
        QFETCH(bool, expanded);
        QFETCH(QString, label);
        NavEnv env;
        ScriptedPrompt prompt;
        // Written before the window is built, because the panel takes its opening state from the
        // setting at creation.
        dm().settings().writeInteger(QStringLiteral("Main_frm"), QStringLiteral("Rzspdabao"), stored);
        TMain_frm w;
        QCOMPARE(w.bundleExpanded(), expanded);
        QCOMPARE(w.bundleDefaultLabel()->text(), label);

        emit w.bundleDefaultLabel()->clicked();
        // 1 - stored is the other value: a stored 0 becomes 1 and a stored 1 becomes 0. The label
        // follows at once, while the panel itself stays as it is.
        QCOMPARE(dm().settings().readInteger(QStringLiteral("Main_frm"), QStringLiteral("Rzspdabao")), 1 - stored);
        QCOMPARE(w.bundleDefaultLabel()->text(), expanded ? QStringLiteral("默认收起") : QStringLiteral("默认展开"));
        QCOMPARE(w.bundleExpanded(), expanded);   // only the next opening changes
        w.setBundleExpanded(!expanded);
        QCOMPARE(w.bundleExpanded(), !expanded);
        QVERIFY(prompt.calls.isEmpty());
    }
};

QTEST_MAIN(NavShellsTest)
#include "tst_navshells.moc"
