#include "ProgressRun.h"

#include "EventLoopWait.h"
#include "ModalRunner.h"
#include "core/WorkerThread.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

ProgressDialog::ProgressDialog(const QString& title, JobProgress* progress, std::function<bool()> finished,
                               QWidget* parent, ProgressRun::Cancel cancel)
    : QDialog(parent), m_progress(progress), m_finished(std::move(finished)),
      m_cancelOffered(cancel == ProgressRun::Cancel::Offered)
{
    setObjectName(QStringLiteral("progress_dlg"));
    setWindowTitle(title);
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->setSpacing(10);
    textLabel = new QLabel(QStringLiteral("正在准备…"), this);
    textLabel->setObjectName(QStringLiteral("textLabel"));
    textLabel->setMinimumWidth(320);
    layout->addWidget(textLabel);
    bar = new QProgressBar(this);
    bar->setObjectName(QStringLiteral("bar"));
    bar->setRange(0, 0);
    layout->addWidget(bar);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setVisible(m_cancelOffered);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    connect(cancelButton, &QPushButton::clicked, this, &ProgressDialog::cancelJob);
    m_timer = new QTimer(this);
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &ProgressDialog::refresh);
    m_timer->start();
    refresh();
}

void ProgressDialog::refresh()
{
    if (m_finished && m_finished()) {
        m_timer->stop();
        accept();
        return;
    }
    if (m_progress->cancelled())
        return;
    const QString text = m_progress->text();
    if (!text.isEmpty())
        textLabel->setText(text);
    const qint64 total = m_progress->total();
    if (total > 0) {
        // The bar counts in thousandths: its range is an int.
        bar->setRange(0, 1000);
        bar->setValue(int(std::min<qint64>(1000, m_progress->done() * 1000 / total)));
    } else {
        bar->setRange(0, 0);
    }
}

void ProgressDialog::reject()
{
    // Esc and the window's close button cancel too, where "取消" is offered
    if (m_cancelOffered)
        cancelJob();
}

void ProgressDialog::cancelJob()
{
    // The dialog stays until the job has stopped and cleaned up (no half file left).
    m_progress->cancel();
    cancelButton->setEnabled(false);
    textLabel->setText(QStringLiteral("正在取消…"));
}

namespace ProgressRun {

bool run(const QString& title, const std::function<void(JobProgress& progress)>& job, QWidget* parent, Cancel cancel)
{
    JobProgress progress;
    WorkerThread::run([&] { job(progress); },
                      [&](const WorkerThread::Done& done) {
                          // Short work ends before any dialog would show; meanwhile the window
                          // paints and ticks, and a click waits until after.
                          if (EventLoopWait::firstMoments(done, ShowAfterMs))
                              return;
                          // Without a window system (a tool, a test without widgets) it simply waits.
                          if (!EventLoopWait::runsLoop()) {
                              EventLoopWait::until(done, -1, QEventLoop::AllEvents);
                              return;
                          }
                          ModalRunner::run(new ProgressDialog(title, &progress, done, parent, cancel));
                      });
    return !progress.cancelled();
}

}  // namespace ProgressRun
