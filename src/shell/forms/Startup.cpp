#include "Startup.h"

#include "mainjc_frm.h"
#include "core/forms/ReportHostInstall.h"
#include "core/Backup.h"
#include "core/Prompt.h"
#include "core/Tdm.h"

#include <QApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace Startup {
namespace {
bool g_endRequested = false;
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

bool loadQtTranslations(QApplication& app)
{
    const QString name = QStringLiteral("qtbase_zh_CN");
    if (app.findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly))
        return true;   // a second start in the same process (tests)
    auto* qt = new QTranslator(&app);
    qt->setObjectName(name);
    if (!qt->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return false;
    }
    app.installTranslator(qt);
    return true;
}

void showStartNotices()
{
    const QString kept = Backup::keptSafetyCopiesText(Backup::keptSafetyCopies());
    if (!kept.isEmpty())
        Prompt::current().warning(kept, Backup::systemCaption());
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
    app.setApplicationDisplayName(QString());
    loadQtTranslations(app);
    // The shop dialog and the login come before the main window; their closing must not end
    // the run as "last window closed".
    app.setQuitOnLastWindowClosed(false);
    clearEndRequest();

    session.data = std::make_unique<Tdm>();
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

    session.main = std::make_unique<TMainjc_frm>();
    const TMainjc_frm::FirstShow shown = session.main->firstShow();
    if (shown == TMainjc_frm::FirstShow::CompanyCancelled)
        return Outcome::CompanyCancelled;
    if (shown == TMainjc_frm::FirstShow::LoginCancelled)
        return Outcome::LoginCancelled;
    if (shown == TMainjc_frm::FirstShow::FileDamaged) {
        Prompt::current().error(session.data->fileCheckResult(), Prompt::defaultCaption());
        return Outcome::CheckFailed;
    }
    session.main->showMaximized();
    app.setQuitOnLastWindowClosed(true);
    return Outcome::Running;
}

int run(QApplication& app)
{
    Session session;
    const Outcome outcome = begin(app, session);
    if (outcome != Outcome::Running)
        return exitStatus(outcome);
    const int code = app.exec();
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
