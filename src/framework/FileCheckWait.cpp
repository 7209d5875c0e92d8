#include "FileCheckWait.h"

#include "EventLoopWait.h"
#include "core/Database.h"
#include "core/WorkerThread.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// A check that answers within this time shows no window; until then the event loop runs too.
constexpr int ShowAfterMs = 100;

QString waitedText(int seconds) { return QStringLiteral("已等待 %1 秒").arg(seconds); }
}

FileCheckWaitDialog::FileCheckWaitDialog(const QString& why, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("filecheck_wait_dlg"));
    setWindowTitle(QStringLiteral("检查数据库文件"));
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags((windowFlags() & ~Qt::WindowCloseButtonHint & ~Qt::WindowContextHelpButtonHint)
                   | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(12);
    textLabel = new QLabel(why, this);
    textLabel->setObjectName(QStringLiteral("textLabel"));
    textLabel->setWordWrap(true);
    textLabel->setMinimumWidth(380);
    layout->addWidget(textLabel);
    bar = new QProgressBar(this);
    bar->setObjectName(QStringLiteral("bar"));
    bar->setRange(0, 0);   // moving: the check cannot say how far it is
    bar->setTextVisible(false);
    layout->addWidget(bar);
    timeLabel = new QLabel(waitedText(0), this);
    timeLabel->setObjectName(QStringLiteral("timeLabel"));
    layout->addWidget(timeLabel);
    m_clock = new QTimer(this);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, [this] { timeLabel->setText(waitedText(++m_seconds)); });
    m_clock->start();
}

namespace FileCheckWait {
namespace {
QString waitBehindDialog(const QString& why, const std::function<QString()>& wait)
{
    if (!EventLoopWait::runsLoop())
        return wait();
    QString verdict;
    WorkerThread::run([&] { verdict = wait(); },
                      [&](const WorkerThread::Done& done) {
                          // The first moments paint and tick but take no input: nothing the user
                          // clicks before the window shows can start a second write.
                          if (EventLoopWait::firstMoments(done, ShowAfterMs))
                              return;
                          // Modal from its first show, for the same reason.
                          FileCheckWaitDialog dialog(why, QApplication::activeWindow());
                          dialog.show();
                          EventLoopWait::until(done, -1, QEventLoop::AllEvents);
                          dialog.hide();
                      });
    return verdict;
}
}

void install() { Database::setVerdictWaiter(&waitBehindDialog); }
}
