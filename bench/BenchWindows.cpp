#include "BenchWindows.h"

#include "BenchTiming.h"
#include "FormRegistration.h"
#include "ShopFolder.h"
#include "core/AppError.h"
#include "core/PasswordHash.h"
#include "core/Prompt.h"
#include "core/Sql.h"
#include "core/SqlListModel.h"
#include "core/Tdm.h"
#include "framework/DataGrid.h"
#include "framework/FormCatalog.h"
#include "framework/ModalRunner.h"
#include "shell/forms/Form5.h"
#include "shell/forms/Startup.h"
#include "shell/forms/mainjc_frm.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTextStream>
#include <QTimer>

namespace BenchWindows {
namespace {
// The longest the event loop went without turning since start(): a timer due every 5 ms notes the
// gap between its ticks. Gaps over 50 ms are told on stderr with when they began (for a reader
// looking for where the time went).
class StillWatch {
public:
    StillWatch()
    {
        m_tick.setTimerType(Qt::PreciseTimer);
        m_tick.setInterval(5);
        QObject::connect(&m_tick, &QTimer::timeout, [this] { note(); });
    }
    void start()
    {
        m_longest = m_at = 0;
        m_clock.start();
        m_since.start();
        m_tick.start();
    }
    double stop()
    {
        note();
        m_tick.stop();
        return m_longest;
    }
    double longest() const { return m_longest; }
    double at() const { return m_at; }   // ms after start() the longest gap began

private:
    void note()
    {
        const double gap = m_since.nsecsElapsed() / 1e6;
        const double began = m_clock.nsecsElapsed() / 1e6 - gap;
        if (gap > m_longest) {
            m_longest = gap;
            m_at = began;
        }
        if (gap > 50)
            QTextStream(stderr) << "still " << gap << " ms from " << began << " ms" << Qt::endl;
        m_since.restart();
    }
    QTimer m_tick;
    QElapsedTimer m_clock, m_since;
    double m_longest = 0, m_at = 0;
};

// Runs the event loop until done() or maxMs have passed.
void spin(const std::function<bool()>& done, int maxMs)
{
    QEventLoop loop;
    QElapsedTimer c;
    c.start();
    QTimer poll;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || c.elapsed() >= maxMs)
            loop.quit();
    });
    poll.start();
    if (!done())
        loop.exec();
}

void spinFor(int ms)
{
    QElapsedTimer c;
    c.start();
    spin([&] { return c.elapsed() >= ms; }, ms);
}

// Every list of the window has its rows and footer.
bool listsLoaded(QWidget* w)
{
    for (DataGrid* g : w->findChildren<DataGrid*>())
        if (auto* m = qobject_cast<SqlListModel*>(g->model()); m && (!m->isOpen() || m->isLoading()))
            return false;
    return true;
}

// The program's start with the login accepted after a clean exit, the user's password checked as at
// a shop (the generated shop's administrator has none: one is given for the run and taken back at
// its end): from the click on 确定 until the main window is up and drawn and the whole-file check's
// verdict has been taken (at least a second after the window came up). Prints the longest
// stand-still and when it began, ms after the click.
int usableProbe(QApplication& app, const QString& folder)
{
    ShopFolder::enter(folder);
    ScriptedPrompt prompt;
    registerAllForms();
    StillWatch watch;
    const QString typed = QStringLiteral("柜台0831");
    QString user;
    QVariant stored;
    ModalRunner::setScript([&](QWidget* form) {
        if (auto* login = qobject_cast<TForm5*>(form)) {
            user = login->findChild<QComboBox*>(QStringLiteral("RzComboBox1"))->currentText();
            stored = Sql::scalar(dm().db(), QStringLiteral("SELECT password FROM log WHERE name = ?"), {user});
            Sql::exec(dm().db(), QStringLiteral("UPDATE log SET password = ? WHERE name = ?"), {PasswordHash::hash(typed), user});
            login->findChild<QLineEdit*>(QStringLiteral("RzEdit1"))->setText(typed);
            login->show();
            spinFor(500);   // the dialog up and drawn while the password is typed
            watch.start();
            login->RzBitBtn1Click();
            return login->result();
        }
        QTextStream(stderr) << "start opened " << form->objectName() << Qt::endl;
        return int(QDialog::Rejected);
    });
    Startup::Session session;
    if (Startup::begin(app, session) != Startup::Outcome::Running)
        throw AppError(QStringLiteral("the program did not become usable"));
    QElapsedTimer shown;
    shown.start();
    spin([&] { return session.data->fileCheckDone() && shown.elapsed() >= 1000; }, 600000);
    spinFor(400);   // the start's watch of the check takes its verdict within 200 ms
    const double ms = watch.stop();
    for (const auto& call : prompt.calls)
        QTextStream(stderr) << call.kind << ": " << call.text << '\n';
    QTextStream(stdout) << ms << ' ' << watch.at() << Qt::endl;
    ModalRunner::clearScript();
    Sql::exec(dm().db(), QStringLiteral("UPDATE log SET password = ? WHERE name = ?"), {stored, user});
    session.main.reset();
    session.data->closeAtCleanExit();
    return 0;
}

// The stock view opened as its button opens it, in a process that has opened nothing of the shop
// yet (the data module started, its check done, the administrator): from the click until its first
// screen is drawn with its footer. cold: the file dropped from the page cache first.
int stockProbe(const QString& folder, bool cold)
{
    Tdm data;
    ScriptedPrompt prompt;
    startAsProbe(data, folder, cold);
    StillWatch watch;
    QElapsedTimer sinceClick;
    double ms = -1;
    bool loaded = false;
    ModalRunner::setScript([&](QWidget* form) {
        form->show();
        spin([&] { return listsLoaded(form); }, 600000);
        loaded = listsLoaded(form);
        QTextStream(stderr) << "loaded after " << sinceClick.nsecsElapsed() / 1e6 << " ms" << Qt::endl;
        spinFor(300);   // its rows drawn
        ms = watch.stop();
        return int(QDialog::Rejected);
    });
    spinFor(200);
    sinceClick.start();
    watch.start();
    FormCatalog::open(QStringLiteral("kc_frm"));
    ModalRunner::clearScript();
    if (!loaded)
        throw AppError(QStringLiteral("the stock view did not load"));
    for (const auto& call : prompt.calls)
        QTextStream(stderr) << call.kind << ": " << call.text << '\n';
    QTextStream(stdout) << ms << ' ' << watch.at() << Qt::endl;
    return 0;
}

// Runs this program again with args; the longest stand-still it printed and when it began.
std::pair<double, double> childStill(const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--window-probe")} + args);
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        throw AppError(QStringLiteral("the probe failed: ") + QString::fromUtf8(p.readAllStandardError()));
    const QStringList figures =
        QString::fromUtf8(p.readAllStandardOutput()).trimmed().section(QLatin1Char('\n'), -1).split(QLatin1Char(' '));
    if (figures.size() != 2)
        throw AppError(QStringLiteral("the probe printed no figures"));
    return {figures[0].toDouble(), figures[1].toDouble()};
}

Figure figureOf(const QString& measure, int runs, const QStringList& args)
{
    Figure f;
    f.measure = measure;
    QList<double> stills;
    QStringList each;
    for (int i = 0; i < runs; ++i) {
        const auto [ms, at] = childStill(args);
        stills << ms;
        each << QStringLiteral("%1 at %2").arg(ms, 0, 'f', 0).arg(at, 0, 'f', 0);
    }
    f.ms = BenchTiming::median(stills);
    f.note = QStringLiteral("longest of the runs %1 ms; each run's, at ms after the click: %2")
                 .arg(*std::max_element(stills.cbegin(), stills.cend()), 0, 'f', 1)
                 .arg(each.join(QStringLiteral(", ")));
    return f;
}
}

QList<Figure> figures(const QString& folder, int runs, const std::function<bool(const QString&)>& wanted)
{
    QList<Figure> out;
    const QString usable = QStringLiteral("login to usable: longest the window stands still");
    if (wanted(usable)) {
        childStill({QStringLiteral("usable"), folder});   // leaves the mark of a clean exit
        out << figureOf(usable, runs, {QStringLiteral("usable"), folder});
    }
    for (const bool cold : {false, true}) {
        const QString name = QStringLiteral("stock view's first load: longest the window stands still")
                             + (cold ? QStringLiteral(", file not cached") : QString());
        if (wanted(name))
            out << figureOf(name, runs, {QStringLiteral("stock"), folder, cold ? QStringLiteral("cold") : QStringLiteral("warm")});
    }
    return out;
}

void startAsProbe(Tdm& data, const QString& folder, bool cold)
{
    ShopFolder::enter(folder);
    if (data.start() != Tdm::StartResult::Ok)
        throw AppError(data.startError());
    data.waitForFileCheck();
    data.CurrentUserId = 2;
    registerAllForms();
    if (cold && !BenchTiming::evict(folder + QStringLiteral("/txl.db")))
        QTextStream(stderr) << "could not drop the file from the page cache" << Qt::endl;
}

std::optional<int> probe(QApplication& app, const QStringList& args)
{
    if (args.size() < 4 || args[1] != QLatin1String("--window-probe"))
        return std::nullopt;
    if (args[2] == QLatin1String("usable") && args.size() == 4)
        return usableProbe(app, args[3]);
    if (args[2] == QLatin1String("stock") && args.size() == 5)
        return stockProbe(args[3], args[4] == QLatin1String("cold"));
    throw AppError(QStringLiteral("bad window probe"));
}
}
