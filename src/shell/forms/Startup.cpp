#include "Startup.h"

#include "mainjc_frm.h"
#include "framework/FileCheckWait.h"
#include "framework/QtTexts.h"
#include "framework/ReportHostInstall.h"
#include "core/Backup.h"
#include "core/Database.h"
#include "core/Prompt.h"
#include "core/Tdm.h"
#include "shell/LayerHooks.h"

#include <QApplication>
#include <QTimer>
#include <QFile>
#include <QLocale>

namespace Startup {
namespace {
bool g_endRequested = false;

// A lasting fault of the file is told once, when the event loop is free again (the statement
// that met it may be deep inside a form's work), and asks for a restart.
void tellLastingFault(const QString& text)
{
    QTimer::singleShot(0, qApp, [text] {
        Prompt::current().error(QStringLiteral("数据库文件出了故障，程序不能再正常保存和读取数据。\n\n%1\n\n"
                                               "请关闭程序，排除故障后重新启动。在此之前的操作都会失败，请不要继续录入。")
                                    .arg(text),
                                Prompt::defaultCaption());
    });
}

// The whole-file check may still run when the main window opens (it never holds up the login);
// a damaged file it finds ends the run with the check's message as soon as it is known. Until
// then every write waits for it.
void watchFileCheck(Tdm* data)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(200);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, data] {
        if (!hasDm() || &dm() != data) {
            timer->deleteLater();
            return;
        }
        if (!data->fileCheckDone())
            return;
        timer->stop();
        timer->deleteLater();
        const QString damage = data->waitForFileCheck();
        if (damage.isEmpty())
            return;
        Prompt::current().error(damage, Prompt::defaultCaption());
        QCoreApplication::exit(exitStatus(Outcome::CheckFailed));
    });
    timer->start();
}
}

Session::Session() = default;

Session::~Session()
{
    main.reset();
    data.reset();
}

bool applySkin()
{
    const QString skin = dm().skinFile();
    if (skin.isEmpty())
        return false;
    QFile f(skin);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    qApp->setStyleSheet(QString::fromUtf8(f.readAll()));
    return true;
}

void useChineseLocale() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }

void showStartNotices()
{
    const QString kept = Backup::keptSafetyCopiesText(Backup::keptSafetyCopies());
    if (!kept.isEmpty())
        Prompt::current().warning(kept, Backup::systemCaption());
}

QString upgradeOfferText(const QString& older) { return older + QStringLiteral("\n\n现在升级数据库吗？"); }

void offerUpgrade()
{
    const QString older = Database::olderFileRefusal(dm().db());
    if (older.isEmpty())
        return;
    if (Prompt::current().question(upgradeOfferText(older), Prompt::defaultCaption(), Prompt::Buttons::YesNo)
        != Prompt::Answer::Yes)
        return;
    if (const NavEntry* upgrade = Navigation::find(QStringLiteral("N_upgrade")))
        Navigation::open(*upgrade);
}

int exitStatus(Outcome outcome)
{
    switch (outcome) {
    case Outcome::DatabaseFailed:
    case Outcome::MissingIni:
    case Outcome::CheckFailed:
        return 1;
    case Outcome::Running:
    case Outcome::CompanyCancelled:
    case Outcome::LoginCancelled:
        break;
    }
    return 0;
}

Outcome begin(QApplication& app, Session& session)
{
    installLayerHooks();
    app.setApplicationDisplayName(QString());
    useChineseLocale();
    QtTexts::installChinese(app);
    // The shop dialog and the login come before the main window; their closing must not end
    // the run as "last window closed".
    app.setQuitOnLastWindowClosed(false);
    clearEndRequest();

    session.data = std::make_unique<Tdm>();
    Database::setFaultObserver(tellLastingFault);
    switch (session.data->start()) {
    case Tdm::StartResult::Ok:
        break;
    case Tdm::StartResult::DatabaseFailed:
        Prompt::current().error(session.data->startError(), Prompt::defaultCaption());
        return Outcome::DatabaseFailed;
    case Tdm::StartResult::MissingIni:
        Prompt::current().error(session.data->startError(), Prompt::defaultCaption());
        return Outcome::MissingIni;
    case Tdm::StartResult::CheckFailed:
        Prompt::current().error(session.data->startError(), Prompt::defaultCaption());
        return Outcome::CheckFailed;
    }
    showStartNotices();
    applySkin();   // a missing skin file means no skin, silently
    installReportHost();
    // a posting before the whole-file check's verdict waits behind a window that says why
    FileCheckWait::install();

    session.main = std::make_unique<TMainjc_frm>();
    const TMainjc_frm::FirstShow shown = session.main->firstShow();
    if (shown == TMainjc_frm::FirstShow::CompanyCancelled)
        return Outcome::CompanyCancelled;
    if (shown == TMainjc_frm::FirstShow::LoginCancelled)
        return Outcome::LoginCancelled;
    // The check found damage before the main window: the run ends here, nothing written.
    if (shown == TMainjc_frm::FirstShow::FileDamaged
        || (session.data->fileCheckDone() && !session.data->waitForFileCheck().isEmpty())) {
        Prompt::current().error(session.data->waitForFileCheck(), Prompt::defaultCaption());
        return Outcome::CheckFailed;
    }
    if (!session.data->fileCheckDone())
        watchFileCheck(session.data.get());
    session.main->showMaximized();
    // an older file opens only to its upgrade: said, and offered, as the window first shows
    offerUpgrade();
    app.setQuitOnLastWindowClosed(true);
    return Outcome::Running;
}

int run(QApplication& app)
{
    Session session;
    const Outcome outcome = begin(app, session);
    const int code = outcome == Outcome::Running ? app.exec() : exitStatus(outcome);
    const bool clean = outcome == Outcome::Running ? (endRequested() || code == 0)
                                                   : exitStatus(outcome) == 0;
    // A run that ended well marks the file for the next start; a refused or failed one does not.
    if (clean && session.data) {
        session.main.reset();   // its lists let go of the connection first
        // the mark needs the check's verdict: an end that comes first waits for it in view
        session.data->awaitFileCheckAtExit();
        session.data->closeAtCleanExit();
    }
    return endRequested() ? 0 : code;
}

void endProgram()
{
    g_endRequested = true;
    QCoreApplication::exit(0);
}

bool endRequested() { return g_endRequested; }
void clearEndRequest() { g_endRequested = false; }
}
