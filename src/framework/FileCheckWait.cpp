#include "FileCheckWait.h"

#include "core/Database.h"
#include "core/WorkerThread.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// A check that answers within this time shows no window.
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
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return wait();
    QString verdict;
    WorkerThread::run([&] { verdict = wait(); },
                      [&](const WorkerThread::Done& done) {
                          QElapsedTimer waited;
                          waited.start();
                          while (!done() && waited.elapsed() < ShowAfterMs)
                              QThread::msleep(2);
                          if (done())
                              return;
                          // Modal from its first show: nothing the user clicks behind it can start a
                          // second posting while the first waits.
                          FileCheckWaitDialog dialog(why, QApplication::activeWindow());
                          QEventLoop loop;
                          QTimer poll;
                          poll.setInterval(20);
                          QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
                              if (done())
                                  loop.quit();
                          });
                          poll.start();
                          dialog.show();
                          // An event loop left from outside (the program told to end) is entered again:
                          // the write behind it goes on only with the verdict.
                          while (!done()) {
                              loop.exec();
                              if (!done())
                                  QThread::msleep(20);
                          }
                          dialog.hide();
                      });
    return verdict;
}
}

void install() { Database::setVerdictWaiter(&waitBehindDialog); }
}
