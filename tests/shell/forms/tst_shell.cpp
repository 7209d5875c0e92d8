// The program's shell: resource libraries, start-up order, the main window's navigation with
// its rights refusals and disabled entries, the shop dialog, skins and the connection dialog.
#include "core/AppError.h"
#include "core/Backup.h"
#include "core/Tdm.h"
#include "framework/QtPrompt.h"
#include "core/Prompt.h"
#include "core/Sql.h"
#include "shell/forms/Company_frm.h"
#include "shell/forms/Form5.h"
#include "framework/SkinResources.h"
#include "shell/forms/con_frm.h"
#include "shell/forms/mainjc_frm.h"
#include "core/ResourceLibrary.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "FormRegistration.h"
#include "tst_shell_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTextBrowser>
#include <QUrl>
#include <QtTest>

#include <algorithm>

namespace {
// Most callers want a line edit, so that is the default type. An unknown name stops at the
// assertion, where builds have it, and not later at the caller's use of the pointer.
template <class T = QLineEdit>
T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    Q_ASSERT(c);
    return c;
}
QPushButton* button(QWidget* w, const char* name) { return child<QPushButton>(w, name); }

// Forms of other subsystems stand in as empty dialogs named like the real ones, and test flows
// for the registered ones, until the test ends.
std::vector<FormCatalog::Override> g_overrides;
// Holds its own copy of the name, as the catalogue calls the factory later, when an entry is used.
void addFakeForm(const QString& name)
{
    g_overrides.push_back(FormCatalog::Override::form(name, [name] {
        auto* d = new QDialog;
        d->setObjectName(name);
        return d;
    }));
}

// The id of the right (the seeded one where the database has it).
int addRight(const QString& key)
{
    const QVariant id = dm().scalar(QStringLiteral("SELECT id FROM pass WHERE compass = ? ORDER BY id"), {key});
    // An invalid value means that the key has no row yet. A new row is then written with the key
    // as both name and compass, and the highest id is taken as the one just given.
    if (id.isValid())
        return id.toInt();
    dm().ExecTempSQL(QStringLiteral("INSERT INTO pass (pid, name, compass) VALUES (1, ?, ?)"), {key, key});
    return dm().scalar(QStringLiteral("SELECT max(id) FROM pass")).toInt();
}

// Deletes before it inserts, so a user has one row for a right however often this is called. The
// warehouse test calls it twice for the same pair, first with enable 0 and then with 1, and only
// the later row remains.
void grant(int user, int right, bool enable)
{
    dm().ExecTempSQL(QStringLiteral("DELETE FROM logpass WHERE logid = ? AND passid = ?"), {user, right});
    dm().ExecTempSQL(QStringLiteral("INSERT INTO logpass (logid, passid, enable) VALUES (?, ?, ?)"),
                     {user, right, enable ? 1 : 0});
}

// Every run form is accepted at once, and the window state it was opened with is kept.
QList<Qt::WindowStates> g_states;
// The state is read inside the script, while the form still exists. The list starts empty on each
// call and then follows the order in which the forms are run, so it can be matched with
// ModalRunner::opened().
void acceptEveryForm()
{
    g_states.clear();
    ModalRunner::setScript([](QWidget* f) {
        g_states.append(f->windowState());
        return int(QDialog::Accepted);
    });
}

// Answers the shop dialog and the login; the login uses the password given.
void scriptFirstRun(const QString& shopName, bool acceptShop, const std::optional<QString>& password)
{
    // The script runs after this function has returned, so the lambda copies its arguments. Both
    // dialogs are worked through their own buttons and their own result is handed back, which
    // keeps their checks part of the test.
    ModalRunner::setScript([=](QWidget* f) {
        if (auto* c = qobject_cast<TCompany_frm*>(f)) {
            if (!acceptShop)
                return int(QDialog::Rejected);
            child(c, "edtName")->setText(shopName);
            button(c, "btnOK")->click();
            return c->result();
        }
        if (auto* l = qobject_cast<TForm5*>(f)) {
            // No value means that the login is closed unanswered. An empty string is different: it
            // is typed in as an empty password and confirmed.
            if (!password)
                return int(QDialog::Rejected);
            child(l, "RzEdit1")->setText(*password);
            button(l, "RzBitBtn1")->click();
            return l->result();
        }
        // An unexpected form is turned down at once, so it appears in the opened list and does not
        // wait for input.
        return int(QDialog::Rejected);
    });
}

// Stands in for the desktop's "open" of local files.
class OpenedFiles : public QObject {
    Q_OBJECT
public:
    // Qt calls the handler by the slot's name, which is why the class needs Q_OBJECT and open()
    // must be a slot. The handler serves the whole process, so the destructor has to remove it
    // before this object is gone.
    OpenedFiles() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedFiles() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};
}

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// fills the table for the slot of the same name, which then runs once for each row.
class ShellTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void missingLibraryIsNamed_data();
    void missingLibraryIsNamed();
    void productInfoComesFromVerInfoOnly();
    void mainWindowWithoutLibrariesStillWorks();

    void startupFailsOnDatabaseBeforeSettings();
    void startupFailsWithoutSettingsFile();
    void firstRunAsksShopNameBeforeLogin_data();
    void firstRunAsksShopNameBeforeLogin();
    void startupSkipsShopDialogWhenNamedAndResetsBranch();
    void startupSkinMissingFileIsSilent();

    void refusalsFollowTheNavigationTable_data();
    void refusalsFollowTheNavigationTable();
    void missingRightKeyOpensNothing();
    void productsNeedAWarehouseAfterTheRightsCheck();
    void entriesWithoutRightOpenForEveryone();
    void entriesWithoutTheirFormStayDisabled();
    void hiddenEntriesStayHidden();
    void helpOpensTheShippedFileOrSaysItIsMissing();
    void helpWithoutAProgramShowsInTheOwnViewer();
    void leftBarSwitchesPages();
    void topBandShowsTheLetteringWhole_data();
    void topBandShowsTheLetteringWhole();
    void agentDialogByF7AndStatusPane();
    void serialButtonTakesTheSettingsWord();
    void exitBackupMayKeepTheWindowOpen();
    void exitQuestionCaptionKeepsItsSecondLine();
    void clearingFlowsRunFromMenuAndHotSpot();

    void shopDialogRequiresNameAndKeepsOneRow();
    void skinMenuListsSkinsAndDefaultClearsTheSetting();
    void connectionDialogRecordsPathAndEndsProgram();
};

void ShellTest::initTestCase() { registerAllForms(); }

// Runs after each test and each data row. The style sheet belongs to the application and not to a
// window, so a skin applied in one test would otherwise still be there in the next.
void ShellTest::cleanup()
{
    g_overrides.clear();
    ModalRunner::clearScript();
    qApp->setStyleSheet(QString());
}

// ---------------------------------------------------------------- resource libraries

void ShellTest::missingLibraryIsNamed_data()
{
    QTest::addColumn<bool>("withMain");
    QTest::addColumn<bool>("withIntf");
    QTest::addColumn<bool>("corruptMain");
    QTest::addColumn<QString>("message");
    const QString missingMain = QStringLiteral("程序依赖的文件: \"Resuorce.rcc\" 没有找到");
    // With both files gone the message names the main library, so that one is looked for first.
    QTest::newRow("both missing") << false << false << false << missingMain;
    QTest::newRow("main missing") << false << true << false << missingMain;
    QTest::newRow("interface missing") << true << false << false
                                       << QStringLiteral("程序依赖的文件: \"ResIntf.rcc\" 没有找到");
    QTest::newRow("main damaged") << true << true << true
                                  << QStringLiteral("不能加载文件: \"Resuorce.rcc\", 可能文件已经损坏");
}

void ShellTest::missingLibraryIsNamed()
{
    QFETCH(bool, withMain);
    QFETCH(bool, withIntf);
    QFETCH(bool, corruptMain);
    QFETCH(QString, message);
    ShellEnv env;
    if (!withMain)
        QFile::remove(env.path(QStringLiteral("Resuorce.rcc")));
    if (!withIntf)
        QFile::remove(env.path(QStringLiteral("ResIntf.rcc")));
    // The file stays in place but no longer holds a resource library. This separates "cannot be
    // loaded" from "not found", which have different messages.
    if (corruptMain) {
        QFile f(env.path(QStringLiteral("Resuorce.rcc")));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("MZ not a resource file");
    }
    try {
        SkinResources::LoadSkinResources();
        // Reached only when nothing was thrown. Just AppError is caught, so another kind of
        // exception would not count as the expected failure.
        QFAIL("loading should fail");
    } catch (const AppError& e) {
        QCOMPARE(e.message(), message);
    }
}

void ShellTest::productInfoComesFromVerInfoOnly()
{
    ShellEnv env;
    SkinResources::LoadSkinResources();
    QVERIFY(!SkinResources::productTitle().isEmpty());
    QVERIFY(!SkinResources::buttonUp().isNull());
    // White is transparent in the button bitmaps.
    QCOMPARE(SkinResources::buttonUp().toImage().pixelColor(0, 0).alpha(), 0);
    // A key that only the OEM text holds is gone once VerInfo replaced the list.
    ResourceLibrary main(SkinResources::mainLibrary());
    // Opens the main library a second time, beside the one SkinResources uses, to read the OEM
    // text as it is stored in the file.
    main.load();
    const QStringList oem = ResourceText::lines(main.data(QStringLiteral("TEXT"), QStringLiteral("OEMINFO")));
    // Shows first that the key really exists in the OEM text. Without this, the empty answer on
    // the next line could simply mean a key that is nowhere.
    QVERIFY(!ResourceText::value(oem, QStringLiteral("oemname")).isEmpty());
    QVERIFY(SkinResources::productInfoValue(QStringLiteral("oemname")).isEmpty());
    // Loading again works and keeps the values.
    const QString title = SkinResources::productTitle();
    SkinResources::LoadSkinResources();
    QCOMPARE(SkinResources::productTitle(), title);
    // Asking for a resource that is not there throws; it does not return empty data.
    QVERIFY_THROWS_EXCEPTION(AppError, main.data(QStringLiteral("TEXT"), QStringLiteral("NOSUCH")));
    // Data read from a library stays valid after the library is released (pictures decoded later).
    const QByteArray bitmap = main.data(QStringLiteral("BITMAP"), QStringLiteral("BUTTON_UP"));
    // This constructor copies the bytes. A plain assignment would share the buffer with bitmap,
    // and comparing the two after the release would then show nothing.
    const QByteArray copy(bitmap.constData(), bitmap.size());
    main.release();
    QCOMPARE(bitmap, copy);
    QVERIFY(!SkinResources::pixmapFrom(bitmap).isNull());
}

void ShellTest::mainWindowWithoutLibrariesStillWorks()
{
    ShellEnv env;
    QFile::remove(env.path(QStringLiteral("Resuorce.rcc")));
    // Loaded libraries are kept for the whole process, so deleting the file is not enough: what an
    // earlier test loaded has to be dropped too.
    SkinResources::unload();
    ScriptedPrompt prompt;
    setShopName(QStringLiteral("老街店"));
    env.data().settings().writeString(QStringLiteral("daili"), QStringLiteral("info"), QStringLiteral("代理甲"));
    TMainjc_frm w;
    QVERIFY(prompt.saw(QStringLiteral("程序依赖的文件: \"Resuorce.rcc\" 没有找到")));
    // The missing library is reported once, even though several parts of the window do without
    // their pictures.
    QCOMPARE(prompt.calls.size(), 1);
    // No pictures and no product title, but everything else of the creation took place.
    QCOMPARE(w.windowTitle(), QStringLiteral("老街店"));
    QCOMPARE(w.statusPane(3)->text(), QStringLiteral("代理甲"));
    QVERIFY(!w.actionOf(QStringLiteral("N_connection"))->isVisible());
}

// ---------------------------------------------------------------- start-up

void ShellTest::startupFailsOnDatabaseBeforeSettings()
{
    // Differs from the next test only in the second argument. There start-up gets past the
    // database and stops at the settings file; here it has to stop earlier.
    ShellEnv env(true, false, false);
    ScriptedPrompt prompt;
    Startup::Session s;
    QCOMPARE(Startup::begin(*qApp, s), Startup::Outcome::DatabaseFailed);
    QCOMPARE(prompt.calls.size(), 1);
    QVERIFY(!prompt.saw(QStringLiteral("缺少本系统的Ini文件，项目不能启动")));
    // No main window is created when start-up ends early, so callers must look at the outcome
    // before they use s.main.
    QVERIFY(!s.main);
}

void ShellTest::startupFailsWithoutSettingsFile()
{
    ShellEnv env(true, true, false);
    ScriptedPrompt prompt;
    Startup::Session s;
    QCOMPARE(Startup::begin(*qApp, s), Startup::Outcome::MissingIni);
    QCOMPARE(prompt.texts(), QStringList{QStringLiteral("缺少本系统的Ini文件，项目不能启动")});
    QVERIFY(!s.main);
    // The settings file is checked before a dialog is run, so neither the shop dialog nor the
    // login has been opened.
    QVERIFY(ModalRunner::opened().isEmpty());
}

void ShellTest::firstRunAsksShopNameBeforeLogin_data()
{
    QTest::addColumn<bool>("acceptShop");
    QTest::addColumn<std::optional<QString>>("password");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QStringList>("opened");
    const QStringList both{QStringLiteral("Company_frm"), QStringLiteral("Form5")};
    // A password is provided here as well, yet only the shop dialog may appear: cancelling it ends
    // start-up before the login.
    QTest::newRow("shop cancelled") << false << std::optional<QString>(QStringLiteral("")) << int(Startup::Outcome::CompanyCancelled)
                                    << QStringList{QStringLiteral("Company_frm")};
    QTest::newRow("login closed") << true << std::optional<QString>() << int(Startup::Outcome::LoginCancelled) << both;
    // The login is confirmed once with a wrong password. The dialog's result is then still
    // Rejected, which start-up treats like a closed login.
    QTest::newRow("wrong password ends") << true << std::optional<QString>(QStringLiteral("x"))
                                         << int(Startup::Outcome::LoginCancelled) << both;
    // Confirms the user the dialog preselects, with an empty password. The test below expects this
    // to log in the user with id 2.
    QTest::newRow("logged in") << true << std::optional<QString>(QStringLiteral("")) << int(Startup::Outcome::Running) << both;
}

void ShellTest::firstRunAsksShopNameBeforeLogin()
{
    QFETCH(bool, acceptShop);
    QFETCH(std::optional<QString>, password);
    QFETCH(int, outcome);
    QFETCH(QStringList, opened);
    ShellEnv env;
    ScriptedPrompt prompt;
    scriptFirstRun(QStringLiteral("城东手机店"), acceptShop, password);
    Startup::Session s;
    QCOMPARE(int(Startup::begin(*qApp, s)), outcome);
    QCOMPARE(ModalRunner::opened(), opened);
    if (outcome == int(Startup::Outcome::Running)) {
        QCOMPARE(dm().CurrentUserId, 2);
        QCOMPARE(s.main->windowTitle(), SkinResources::productTitle() + QStringLiteral("城东手机店"));
        QVERIFY(s.main->isVisible());
    } else {
        QCOMPARE(dm().CurrentUserId, 0);
    }
    // A cancelled shop dialog leaves no row behind, so the next start will ask for the name again.
    if (!acceptShop)
        QCOMPARE(dm().scalar(QStringLiteral("SELECT count(*) FROM company")).toInt(), 0);
}

void ShellTest::startupSkipsShopDialogWhenNamedAndResetsBranch()
{
    ShellEnv env;
    setShopName(QStringLiteral("老店"));
    ScriptedPrompt prompt;
    // The script would reject the shop dialog if it came up. Start-up would then end with
    // CompanyCancelled, so reaching Running already shows that the dialog was skipped.
    scriptFirstRun({}, false, QStringLiteral(""));
    Startup::Session s;
    QCOMPARE(Startup::begin(*qApp, s), Startup::Outcome::Running);
    QCOMPARE(ModalRunner::opened(), QStringList{QStringLiteral("Form5")});
    QVERIFY(dm().CurrentBranchCode.isEmpty());
    QVERIFY(prompt.calls.isEmpty());
}

void ShellTest::startupSkinMissingFileIsSilent()
{
    ShellEnv env;
    setShopName(QStringLiteral("老店"));
    IniFile ini(env.path(QStringLiteral("data/sys.ini")));
    ini.writeString(QStringLiteral("skindata"), QStringLiteral("skin"), QStringLiteral("没有这个.skn"));
    ScriptedPrompt prompt;
    scriptFirstRun({}, false, QStringLiteral(""));
    {
        // The inner block destroys the session and its main window before the next start-up
        // begins.
        Startup::Session s;
        QCOMPARE(Startup::begin(*qApp, s), Startup::Outcome::Running);
        QVERIFY(qApp->styleSheet().isEmpty());
        QVERIFY(prompt.calls.isEmpty());
    }
    // A skin that exists is applied at start; a name leading out of the skin folder is not.
    ini.writeString(QStringLiteral("skindata"), QStringLiteral("skin"), QStringLiteral("银灰.skn"));
    {
        Startup::Session s;
        QCOMPARE(Startup::begin(*qApp, s), Startup::Outcome::Running);
        QVERIFY(qApp->styleSheet().contains(QStringLiteral("银灰")));
    }
    // Takes the skin of the second start off again. Otherwise the sheet would still be filled, and
    // the last check could not tell whether the third start had applied something.
    qApp->setStyleSheet(QString());
    ini.writeString(QStringLiteral("skindata"), QStringLiteral("skin"), QStringLiteral("../sys.ini"));
    {
        Startup::Session s;
        QCOMPARE(Startup::begin(*qApp, s), Startup::Outcome::Running);
        QVERIFY(qApp->styleSheet().isEmpty());
    }
}

// ---------------------------------------------------------------- navigation

void ShellTest::refusalsFollowTheNavigationTable_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("top customers") << "PNGButton1" << "kh_jiben_frm" << "kh_jiben_frm" << "您没有权限";
    QTest::newRow("top sales") << "PNGButton3" << "xs_xs_frm" << "xs_xs_frm" << "没有权限";
    QTest::newRow("top stock alarm") << "PNGButton6" << "warning_frm" << "warning_frm" << "您没有权限";
    QTest::newRow("salespeople") << "p0_ywy_jiben_frm" << "ywy_jiben_frm" << "ywy_jiben_frm" << "没有权限";
    QTest::newRow("purchase report") << "p3_tj_jh_frm" << "tj_jh_frm" << "tj_jh_frm" << "您没有权限";
    QTest::newRow("serial trace") << "RzBmpButton2" << "spch_ck_frm" << "spch_ck_frm" << "没有权限";
    QTest::newRow("menu rights manager") << "N_logpass" << "logpass_frm" << "logpass_frm" << "没有权限";
    QTest::newRow("menu backup") << "N_backup" << "Fbackup" << "FBackup" << "没有权限";
    QTest::newRow("menu shop") << "N_company" << "Company_frm" << "Company_frm" << "没有权限";
}

void ShellTest::refusalsFollowTheNavigationTable()
{
    QFETCH(QString, entry);
    QFETCH(QString, form);
    QFETCH(QString, right);
    QFETCH(QString, refusal);
    ShellEnv env;
    setShopName(QStringLiteral("老店"));
    // The entry must have a form behind it, or it would be disabled and the refusal could not be
    // reached.
    if (!FormCatalog::has(form))
        addFakeForm(form);
    const int user = addLoginUser(QStringLiteral("店员"), QString());
    dm().CurrentUserId = user;
    const int id = addRight(right);
    grant(user, id, false);
    // Another user's grant does not count.
    grant(2, id, true);
    ScriptedPrompt prompt;
    acceptEveryForm();
    TMainjc_frm w;
    // Creating the window may have left messages, so the record is emptied before the click that
    // is being tested.
    prompt.clear();
    // An entry is either a button or a menu action. buttonOf gives null for the menu entries,
    // which sends them to the second branch.
    const auto trigger = [&] {
        if (QAbstractButton* b = w.buttonOf(entry))
            b->click();
        else
            w.actionOf(entry)->trigger();
    };
    trigger();
    QCOMPARE(prompt.texts(), QStringList{refusal});
    QVERIFY(ModalRunner::opened().isEmpty());

    // Deleting the grant row gives the right back.
    dm().ExecTempSQL(QStringLiteral("DELETE FROM logpass WHERE logid = ?"), {user});
    prompt.clear();
    trigger();
    QVERIFY(prompt.calls.isEmpty());
    QCOMPARE(ModalRunner::opened(), QStringList{form});
    QVERIFY(!FormRegistry::isOpen(form));   // freed and unregistered after the run
}

void ShellTest::missingRightKeyOpensNothing()
{
    ShellEnv env;
    setShopName(QStringLiteral("老店"));
    // Gives the entry a form in any case, so that the click gets past the enabled state and
    // reaches the lookup of the right.
    addFakeForm(QStringLiteral("kc_frm"));
    dm().ExecTempSQL(QStringLiteral("DELETE FROM pass WHERE compass = 'kc_frm'"));
    dm().CurrentUserId = 2;
    ScriptedPrompt prompt;
    acceptEveryForm();
    TMainjc_frm w;
    w.buttonOf(QStringLiteral("PNGButton5"))->click();
    QCOMPARE(prompt.calls.size(), 1);
    // A key missing from the table is reported as an error and not as a refusal, and the form
    // stays closed even for a user who has been refused nothing.
    QCOMPARE(prompt.calls.first().kind, QStringLiteral("error"));
    QVERIFY(ModalRunner::opened().isEmpty());
}

void ShellTest::productsNeedAWarehouseAfterTheRightsCheck()
{
    ShellEnv env;
    setShopName(QStringLiteral("老店"));
    dm().ExecTempSQL(QStringLiteral("DELETE FROM ck"));
    addFakeForm(QStringLiteral("sp_jiben_frm"));
    const int user = addLoginUser(QStringLiteral("店员"), QString());
    dm().CurrentUserId = user;
    const int id = addRight(QStringLiteral("sp_jiben_frm"));
    grant(user, id, false);
    ScriptedPrompt prompt;
    acceptEveryForm();
    // The same window serves the three clicks. The changes to the grant and to the warehouse table
    // take effect at once, so both conditions are looked up at each click and not when the window
    // is created.
    TMainjc_frm w;
    QAbstractButton* products = w.buttonOf(QStringLiteral("p0_sp_jiben_frm"));

    products->click();   // refused, and the refusal comes first
    QCOMPARE(prompt.texts(), QStringList{QStringLiteral("没有权限")});

    grant(user, id, true);
    prompt.clear();
    products->click();
    // With the right given back the second condition comes to light: the ck table is empty, so a
    // message is shown and the form stays closed.
    QCOMPARE(prompt.texts(), QStringList{QStringLiteral("请先输入仓库信息，再输入产品信息")});
    QVERIFY(ModalRunner::opened().isEmpty());

    dm().ExecTempSQL(QStringLiteral("INSERT INTO ck (bianhao, mingcheng) VALUES ('CK1', '总仓')"));
    prompt.clear();
    products->click();
    QVERIFY(prompt.calls.isEmpty());
    QCOMPARE(ModalRunner::opened(), QStringList{QStringLiteral("sp_jiben_frm")});
}

void ShellTest::entriesWithoutRightOpenForEveryone()
{
    ShellEnv env;
    setShopName(QStringLiteral("老店"));
    // Listed in the order in which the entries are used below, so comparing the whole list also
    // checks that each entry opens its own form.
    const QStringList forms{QStringLiteral("xs_xspos_frm"), QStringLiteral("khjh_ck_frm"), QStringLiteral("hytixing_frm"),
                            QStringLiteral("updata_frm"), QStringLiteral("print_option_frm"), QStringLiteral("zx_frm")};
    for (const QString& f : forms)
        if (!FormCatalog::has(f))
            addFakeForm(f);
    // A user refused everything that has a key.
    const int user = addLoginUser(QStringLiteral("临时工"), QString());
    dm().CurrentUserId = user;
    ScriptedPrompt prompt;
    acceptEveryForm();
    TMainjc_frm w;
    w.buttonOf(QStringLiteral("PNGButton4"))->click();
    w.buttonOf(QStringLiteral("p2_khjh_ck_frm"))->click();
    w.buttonOf(QStringLiteral("PNGButton11"))->click();
    w.actionOf(QStringLiteral("N_upgrade"))->trigger();
    w.actionOf(QStringLiteral("N_print"))->trigger();
    w.actionOf(QStringLiteral("N_consult"))->trigger();
    QCOMPARE(ModalRunner::opened(), forms);
    QVERIFY(prompt.calls.isEmpty());
    // The POS till opens maximised.
    QVERIFY(g_states.first().testFlag(Qt::WindowMaximized));
    // The last state belongs to zx_frm, an ordinary dialog, which shows that maximising is not
    // applied to each form alike.
    QVERIFY(!g_states.last().testFlag(Qt::WindowMaximized));
}

// A program built without one form and one flow (the catalogue's entries taken out for the
// test): their entries are disabled and a click opens nothing, every other entry is enabled
// exactly when its form or flow is registered, and the entries come back with the registrations.
void ShellTest::entriesWithoutTheirFormStayDisabled()
{
    ShellEnv env;
    setShopName(QStringLiteral("老店"));
    dm().CurrentUserId = 2;
    // These point into the navigation table itself and are used until the end of the test, so the
    // table has to outlast the loop that sets them.
    const NavEntry* page = nullptr;
    const NavEntry* flow = nullptr;
    for (const NavEntry& e : Navigation::entries()) {
        // Takes the first page entry that is visible and opens a form. Hidden ones are passed over
        // because the test needs a button that a user could click.
        if (!page && e.kind == NavEntry::Kind::Form && e.place == NavEntry::Place::Page && !e.hidden)
            page = &e;
        if (!flow && e.kind == NavEntry::Kind::Action && !e.hidden)
            flow = &e;
    }
    QVERIFY(page && flow);
    // Both must be registered to begin with; otherwise taking them out would change nothing and
    // the test would show nothing.
    QVERIFY(FormCatalog::has(page->form) && FormCatalog::hasAction(flow->form));
    const auto registered = [](const NavEntry& e) {
        switch (e.kind) {
        case NavEntry::Kind::Form: return FormCatalog::has(e.form);
        case NavEntry::Kind::Action: return FormCatalog::hasAction(e.form);
        // The remaining kinds need neither a form nor a flow from the catalogue, so they count as
        // present.
        default: return true;
        }
    };
    const auto enabled = [](const TMainjc_frm& w, const NavEntry& e) {
        return w.buttonOf(e.id) ? w.buttonOf(e.id)->isEnabled() : w.actionOf(e.id)->isEnabled();
    };
    ScriptedPrompt prompt;
    acceptEveryForm();
    ModalRunner::clearOpened();
    {
        // An override with an empty factory hides the real registration. Both objects live until
        // the end of this block, and the window after it is built with the original entries back
        // in force.
        const FormCatalog::Override withoutForm = FormCatalog::Override::form(page->form, {});
        const FormCatalog::Override withoutFlow = FormCatalog::Override::action(flow->form, {});
        QVERIFY(!FormCatalog::has(page->form) && !FormCatalog::hasAction(flow->form));
        TMainjc_frm w;
        QAbstractButton* b = w.buttonOf(page->id);
        QVERIFY(b && !b->isEnabled());
        // Sends a real mouse event, as a user would, instead of calling click().
        QTest::mouseClick(b, Qt::LeftButton);
        QVERIFY(ModalRunner::opened().isEmpty());
        QVERIFY(!enabled(w, *flow));
        // The shell's own dialogs are always there.
        QVERIFY(w.actionOf(QStringLiteral("N_company"))->isEnabled());
        QVERIFY(w.actionOf(QStringLiteral("N_login"))->isEnabled());
        // A hidden menu action is never enabled.
        int disabled = 0;
        for (const NavEntry& e : Navigation::entries()) {
            // Qt reports a hidden action as disabled whether or not its form is registered, so
            // these entries cannot be held against the catalogue.
            if (e.hidden && e.place == NavEntry::Place::Menu)
                continue;
            QVERIFY2(enabled(w, e) == registered(e), qPrintable(e.id));
            disabled += enabled(w, e) ? 0 : 1;
        }
        // At least the page entry and the flow entry taken out above must have been counted. It
        // may be more, as several entries can share one form.
        QVERIFY(disabled >= 2);
    }
    TMainjc_frm w;
    QVERIFY(enabled(w, *page) && enabled(w, *flow));
}

void ShellTest::hiddenEntriesStayHidden()
{
    ShellEnv env;
    setShopName(QStringLiteral("老店"));
    dm().CurrentUserId = 2;
    ScriptedPrompt prompt;
    // An empty password answers the login that firstShow() runs.
    scriptFirstRun({}, false, QStringLiteral(""));
    TMainjc_frm w;
    QCOMPARE(w.firstShow(), TMainjc_frm::FirstShow::LoggedIn);
    w.show();
    const QStringList hidden{"p0_fd_jiben_frm", "p0_qtgn_frm", "p5_db_frm", "p5_jf_frm", "p5_djjf_frm", "p5_spzk_frm"};
    for (const QString& id : hidden) {
        // A button on a page that is not in front is invisible anyway. Bringing each of the seven
        // pages forward makes sure that a button is unseen because it is hidden and not because of
        // its page.
        for (int page = 0; page < 7; ++page) {
            w.showPage(page);
            QVERIFY2(!w.buttonOf(id)->isVisible(), qPrintable(id));
        }
    }
    for (const char* id : {"N_connection", "N_skins", "N_video"})
        QVERIFY2(!w.actionOf(QString::fromLatin1(id))->isVisible(), id);
    // The counterpart to the loop above: an ordinary action in the same window does report itself
    // as visible.
    QVERIFY(w.actionOf(QStringLiteral("N_help"))->isVisible());
}

void ShellTest::helpOpensTheShippedFileOrSaysItIsMissing()
{
    ShellEnv env;
    dm().CurrentUserId = 2;
    ScriptedPrompt prompt;
    OpenedFiles opened;
    TMainjc_frm w;
    // Makes sure the file is absent, whatever the environment has put into the folder.
    QFile::remove(env.path(QStringLiteral("help.htm")));
    w.actionOf(QStringLiteral("N_help"))->trigger();
    QCOMPARE(prompt.texts(), QStringList{QStringLiteral("找不到使用说明：程序文件夹中没有 help.htm 文件。")});
    QVERIFY(opened.urls.isEmpty());

    prompt.clear();
    QVERIFY(QFile::copy(TestEnv::sourceDir() + QStringLiteral("/resources/help.htm"), env.path(QStringLiteral("help.htm"))));
    // The same window is used again, so the file is looked for each time help is asked for and not
    // once at creation.
    w.actionOf(QStringLiteral("N_help"))->trigger();
    QVERIFY(prompt.calls.isEmpty());
    QCOMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(env.path(QStringLiteral("help.htm")))});
}

void ShellTest::helpWithoutAProgramShowsInTheOwnViewer()
{
    ShellEnv env;
    dm().CurrentUserId = 2;
    ScriptedPrompt prompt;
    QVERIFY(QFile::copy(TestEnv::sourceDir() + QStringLiteral("/resources/help.htm"), env.path(QStringLiteral("help.htm"))));
    QString title, shown;
    // The viewer exists only while the script runs, so its title and text are copied out here. If
    // the text widget is not found, shown stays empty and the check below fails cleanly.
    ModalRunner::setScript([&](QWidget* w) {
        title = w->windowTitle();
        if (auto* page = w->findChild<QTextBrowser*>(QStringLiteral("WebBrowser1")))
            shown = page->toPlainText();
        return int(QDialog::Rejected);
    });
    TMainjc_frm w;
    w.actionOf(QStringLiteral("N_help"))->trigger();   // the offscreen platform opens no URL
    QCOMPARE(ModalRunner::opened(), QStringList{QStringLiteral("help_view")});
    QCOMPARE(title, QStringLiteral("使用说明"));
    QVERIFY(shown.contains(QStringLiteral("使用说明")));
    QVERIFY(prompt.calls.isEmpty());
}

void ShellTest::leftBarSwitchesPages()
{
    ShellEnv env;
    dm().CurrentUserId = 2;
    TMainjc_frm w;
    QCOMPARE(w.currentPage(), 0);
    // Goes to a page in the middle, to the last one and back to the first.
    for (int i : {3, 6, 0}) {
        w.pageButton(i)->click();
        QCOMPARE(w.currentPage(), i);
        // The tag carries the page number on top of 200, so the button for page 3 has tag 203.
        QCOMPARE(w.pageButton(i)->tag(), 200 + i);
        QVERIFY(w.pageButton(i)->isChecked());
    }
}

// The product's lettering in the band's picture stays whole and clear of the top buttons on a
// small screen as on a large one; where the width allows, the buttons keep their pictures' size
// and the end picture stands whole at the right.
void ShellTest::topBandShowsTheLetteringWhole_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("roomy");
    // Only this width is marked as not roomy. The buttons may be smaller than their pictures
    // there, and the end picture is not checked.
    QTest::newRow("1024x768") << QSize(1024, 768) << false;
    QTest::newRow("1280x800") << QSize(1280, 800) << true;
    QTest::newRow("1920x1080") << QSize(1920, 1080) << true;
}

void ShellTest::topBandShowsTheLetteringWhole()
{
    QFETCH(QSize, screen);
    QFETCH(bool, roomy);
    ShellEnv env;
    dm().CurrentUserId = 2;
    TMainjc_frm w;
    w.resize(screen);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The window could refuse to shrink below a minimum width. The measurements that follow count
    // only if it really has the width of the screen.
    QCOMPARE(w.width(), screen.width());
    auto* band = child<QWidget>(&w, "TopPanel");
    auto* logo = child<QLabel>(&w, "ImageTop1");
    // the lettering: white strokes on the dark picture, drawn from the label's left edge
    const QImage picture = logo->pixmap().toImage();
    QVERIFY(!picture.isNull());
    // Scans the picture column by column and keeps the last one that holds a bright pixel. The
    // value is one past that column: with the last bright pixel at x = 299 it becomes 300, which
    // is the width the label needs.
    int letteringEnd = 0;
    for (int x = 0; x < picture.width(); ++x)
        for (int y = 0; y < picture.height(); ++y)
            if (picture.pixelColor(x, y).lightness() >= 200)
                letteringEnd = x + 1;
    // Guards the measurement itself: an end in the left half would mean that the brightness limit
    // had missed most of the lettering.
    QVERIFY(letteringEnd > picture.width() / 2);
    QVERIFY2(logo->width() >= letteringEnd, qPrintable(QStringLiteral("%1 < %2").arg(logo->width()).arg(letteringEnd)));
    // The label and the buttons may have different parents, so their positions are converted to
    // the band's coordinates before they are compared.
    const QRect lettering(logo->mapTo(band, QPoint(0, 0)), QSize(letteringEnd, logo->height()));

    QList<PictureButton*> buttons;
    for (PictureButton* b : band->findChildren<PictureButton*>())
        if (b->isVisible())
            buttons << b;
    QCOMPARE(buttons.size(), 11);
    // findChildren returns the buttons in the order of the object tree, which need not be their
    // order on screen. Sorted by tag, each can be compared with its left neighbour.
    std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->tag() < b->tag(); });
    // Starts as an empty rectangle. It intersects nothing, so the first button passes that check,
    // and its left edge is 0, so the first button has to begin further right than 0.
    QRect previous;
    for (PictureButton* b : std::as_const(buttons)) {
        const QRect g(b->mapTo(band, QPoint(0, 0)), b->size());
        QVERIFY2(!g.intersects(lettering), qPrintable(b->objectName()));
        QVERIFY2(band->rect().contains(g), qPrintable(b->objectName()));
        QVERIFY2(!g.intersects(previous), qPrintable(b->objectName()));
        QVERIFY(g.left() > previous.left());   // in the order of their tags
        previous = g;
        if (roomy)
            QCOMPARE(b->size(), b->normalPicture().size());
    }
    if (roomy) {
        auto* end = child<QLabel>(&w, "ImageTop3");
        // QRect::right() is the last column inside a rectangle, on both sides of the comparison,
        // so equal values mean that the picture ends exactly at the band's edge.
        QCOMPARE(end->geometry().right(), band->rect().right());
        QVERIFY(end->width() >= end->pixmap().width());
        // After the loop previous holds the rightmost button, so this keeps the end picture clear
        // of all of them.
        QVERIFY(end->geometry().left() > previous.right());
    }
}

void ShellTest::agentDialogByF7AndStatusPane()
{
    ShellEnv env;
    dm().CurrentUserId = 2;
    addFakeForm(QStringLiteral("daili_frm"));
    acceptEveryForm();
    TMainjc_frm w;
    w.show();
    w.activateWindow();
    // The key press below depends on the keyboard focus, and a button can hold that only while its
    // window is active.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QAbstractButton* b = w.buttonOf(QStringLiteral("p0_ywy_jiben_frm"));
    b->setFocus();
    // The key goes to a button and not to the window, which shows that F7 works wherever the focus
    // happens to be inside the window.
    QTest::keyClick(b, Qt::Key_F7);
    QCOMPARE(ModalRunner::opened(), QStringList{QStringLiteral("daili_frm")});
    QTest::mouseClick(w.statusPane(3), Qt::LeftButton);
    // The list still holds the form opened by the key, so two entries mean that the click on the
    // pane opened it once more.
    QCOMPARE(ModalRunner::opened().size(), 2);
}

void ShellTest::serialButtonTakesTheSettingsWord()
{
    ShellEnv env;
    dm().CurrentUserId = 2;
    {
        TMainjc_frm w;
        QCOMPARE(w.buttonOf(QStringLiteral("RzBmpButton2"))->text(), QStringLiteral("串号"));
    }
    // The first window was created without this setting and showed the default word. The new word
    // is checked on a second window, since the button takes its text at creation.
    env.data().settings().writeString(QStringLiteral("chother"), QStringLiteral("ch1"), QStringLiteral("机身号IMEI"));
    TMainjc_frm w;
    QCOMPARE(w.buttonOf(QStringLiteral("RzBmpButton2"))->text(), QStringLiteral("机身号IMEI"));
}

void ShellTest::exitBackupMayKeepTheWindowOpen()
{
    ShellEnv env;
    dm().CurrentUserId = 2;
    // Both variables are captured by reference, so the test can change the flow's answer between
    // the two attempts to close.
    bool allowClose = false;
    int asked = 0;
    g_overrides.push_back(FormCatalog::Override::action(QStringLiteral("exit_backup"), [&](const FormCatalog::ActionContext&) {
        ++asked;
        return allowClose;
    }));
    TMainjc_frm w;
    w.show();
    // close() returns false when the window turns the close event down, which it does here because
    // the flow answered false.
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    allowClose = true;
    QVERIFY(w.close());
    // The flow is asked again at each attempt; an earlier refusal is not remembered.
    QCOMPARE(asked, 2);
}

// The exit question's caption is written over two lines: the title takes the first, the box
// shows the second, and no line break reaches the title.
void ShellTest::exitQuestionCaptionKeepsItsSecondLine()
{
    ShellEnv env;
    // The real prompt is needed here, because a scripted one would create no message box whose
    // title could be read.
    QtPrompt boxes;
    Prompt::install(&boxes);
    QString title, informative;
    // Has to be set up before confirmExit is called, as that call does not return until the box is
    // closed. The timer fires inside the box's own event loop, reads the two texts and closes it.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            informative = box->informativeText();
            box->reject();
        }
    });
    const bool mayClose = Backup::confirmExit({});
    // The prompt is a local object, so it is taken out before it goes out of scope.
    Prompt::install(nullptr);
    QVERIFY(!mayClose);   // closing the box is Cancel: the program stays
    QCOMPARE(title, QStringLiteral("提示"));
    QCOMPARE(informative, QStringLiteral("备份在安装目录下的code文件夹下"));
}

void ShellTest::clearingFlowsRunFromMenuAndHotSpot()
{
    ShellEnv env;
    dm().CurrentUserId = 2;
    QStringList ran;
    for (const char* key : {"clear_all", "clear_business", "clear_hidden"}) {
        const QString k = QString::fromLatin1(key);
        g_overrides.push_back(FormCatalog::Override::action(k, [&ran, k](const FormCatalog::ActionContext& c) {
            ran << k;
            // Called without a check: here the flows are started from the main window, and the
            // test expects it to pass a callback that writes to pane 2.
            c.progressText(QStringLiteral("正在清除数据......"));
            return true;
        }));
    }
    TMainjc_frm w;
    w.actionOf(QStringLiteral("N_clearall"))->trigger();
    QCOMPARE(w.statusPane(2)->text(), QStringLiteral("正在清除数据......"));
    // Empties the pane, so the text found at the end must come from the later flows and not from
    // the first one.
    w.setProgressText(QString());
    w.actionOf(QStringLiteral("N_clearbusiness"))->trigger();
    QVERIFY(w.hotSpot()->isEnabled());
    QTest::mouseClick(w.hotSpot(), Qt::LeftButton);
    QCOMPARE(ran, (QStringList{"clear_all", "clear_business", "clear_hidden"}));
    QCOMPARE(w.statusPane(2)->text(), QStringLiteral("正在清除数据......"));
}

// ---------------------------------------------------------------- shop dialog, skins, connection

void ShellTest::shopDialogRequiresNameAndKeepsOneRow()
{
    ShellEnv env;
    dm().CurrentUserId = 2;
    ScriptedPrompt prompt;
    // Created before the dialogs, to show that a new shop name reaches a window that is already
    // open.
    TMainjc_frm w;
    {
        TCompany_frm dlg;
        // A name of blanks counts as missing. The dialog stays unaccepted and the table stays
        // empty, although an address was entered.
        child(&dlg, "edtName")->setText(QStringLiteral("   "));
        child(&dlg, "edtAddr")->setText(QStringLiteral("人民路1号"));
        button(&dlg, "btnOK")->click();
        QCOMPARE(prompt.texts(), QStringList{QStringLiteral("公司信息为必填项")});
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(dm().scalar(QStringLiteral("SELECT count(*) FROM company")).toInt(), 0);

        // The apostrophe would end a string in SQL text that was pieced together by hand, so the
        // name must arrive in the table unchanged.
        child(&dlg, "edtName")->setText(QStringLiteral("O'Neil 手机"));
        child(&dlg, "edtAddr")->clear();
        button(&dlg, "btnOK")->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }
    QSqlQuery q = dm().OpenTempQuery(QStringLiteral("SELECT userunitname, Address, Contact, Phone FROM company"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("O'Neil 手机"));
    for (int i = 1; i < 4; ++i) {
        // Fields left empty are stored as empty strings and not as NULL. Both read back as an
        // empty QString, hence the separate check.
        QVERIFY(!q.value(i).isNull());
        QCOMPARE(q.value(i).toString(), QString());
    }
    QCOMPARE(w.windowTitle(), SkinResources::productTitle() + QStringLiteral("O'Neil 手机"));

    // Editing again changes the one row, and the dialog starts from what is stored.
    {
        TCompany_frm dlg;
        QCOMPARE(child(&dlg, "edtName")->text(), QStringLiteral("O'Neil 手机"));
        child(&dlg, "edtName")->setText(QStringLiteral("新店"));
        child(&dlg, "edtTel")->setText(QStringLiteral("0571-8888"));
        button(&dlg, "btnOK")->click();
    }
    // The second save changes the existing row, so the count stays at 1 after two accepted
    // dialogs.
    QCOMPARE(dm().scalar(QStringLiteral("SELECT count(*) FROM company")).toInt(), 1);
    QCOMPARE(dm().company().phone, QStringLiteral("0571-8888"));
    QCOMPARE(w.windowTitle(), SkinResources::productTitle() + QStringLiteral("新店"));

    // Cancel writes nothing.
    {
        TCompany_frm dlg;
        child(&dlg, "edtName")->setText(QStringLiteral("不存"));
        button(&dlg, "btnCancel")->click();
    }
    // The dialog was given another name before Cancel, and the stored one is still the name of the
    // last accepted save.
    QCOMPARE(dm().company().userunitname, QStringLiteral("新店"));
}

void ShellTest::skinMenuListsSkinsAndDefaultClearsTheSetting()
{
    ShellEnv env;
    setShopName(QStringLiteral("老店"));
    ScriptedPrompt prompt;
    scriptFirstRun({}, false, QStringLiteral(""));
    TMainjc_frm w;
    // Runs the login first, which the script answers; the menu's entries are read after that.
    QCOMPARE(w.firstShow(), TMainjc_frm::FirstShow::LoggedIn);
    const QList<QAction*> entries = w.skinMenu()->actions();
    QStringList captions;
    for (QAction* a : entries)
        captions << a->text();
    QCOMPARE(captions.first(), QStringLiteral("default"));
    QVERIFY(captions.contains(QStringLiteral("银灰.skn")));
    QVERIFY(captions.contains(QStringLiteral("经典蓝.skn")));

    // captions was filled in the order of entries, so the position of a caption is also the
    // position of its action.
    QAction* grey = entries[captions.indexOf(QStringLiteral("银灰.skn"))];
    grey->trigger();
    QCOMPARE(dm().settings().readString(QStringLiteral("skindata"), QStringLiteral("skin")), QStringLiteral("银灰.skn"));
    QVERIFY(qApp->styleSheet().contains(QStringLiteral("银灰")));

    entries.first()->trigger();   // "default": the setting is cleared, the skin stays until the next start
    // An empty setting stands for "default", so no skin file is named for the next start.
    QVERIFY(dm().settings().readString(QStringLiteral("skindata"), QStringLiteral("skin")).isEmpty());
    QVERIFY(qApp->styleSheet().contains(QStringLiteral("银灰")));
    QVERIFY(prompt.calls.isEmpty());
}

void ShellTest::connectionDialogRecordsPathAndEndsProgram()
{
    ShellEnv env;
    ScriptedPrompt prompt;
    {
        Tcon_frm dlg;
        // The handler is called directly and there is no connection.ini yet. The dialog reports
        // this and also asks the program to end.
        dlg.RzButton1Click();
        QCOMPARE(prompt.texts(), QStringList{QStringLiteral("缺少本系统的Ini文件，项目不能启动")});
        QVERIFY(Startup::endRequested());
    }
    // Takes the first request back, so the one checked at the end must come from the second
    // dialog.
    Startup::clearEndRequest();
    prompt.clear();
    IniFile ini(env.path(QStringLiteral("data/connection.ini")));
    // Writing an empty path creates the file, and that is what lets the second dialog get past the
    // message about the missing file.
    ini.writeString(QStringLiteral("con"), QStringLiteral("path"), QString());
    // Queued in advance as the answer to the file question that the handler will ask.
    prompt.pushFile(AppPaths::databaseFile());
    Tcon_frm dlg;
    dlg.RzButton1Click();
    QCOMPARE(child(&dlg, "RzEdit1")->text(), AppPaths::databaseFile());
    // The dialog wrote the file through another object, so this one has to read it again before
    // its values can be compared.
    ini.reload();
    QCOMPARE(ini.readString(QStringLiteral("con"), QStringLiteral("path")), AppPaths::databaseFile());
    QVERIFY(Startup::endRequested());
    Startup::clearEndRequest();
}

QTEST_MAIN(ShellTest)
#include "tst_shell.moc"
