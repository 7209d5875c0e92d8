#pragma once
#include "core/JobProgress.h"

#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// Long work (a printout's layout, an export) on a worker thread while the window waits behind
// a progress dialog with "取消". The dialog appears only when the work is not done within
// ShowAfterMs, and goes when it ends. It opens through the modal runner, so tests can script it.
namespace ProgressRun {
constexpr int ShowAfterMs = 200;

// Runs job on a worker thread (it must not touch the window's objects or the data module's
// connection: a reader opens its own). False when the user cancelled; whatever the job throws
// is thrown again here.
bool run(const QString& title, const std::function<void(JobProgress& progress)>& job, QWidget* parent = nullptr);
}

// The dialog itself ("progress_dlg"): the job's text, a bar (moving while the whole is not
// known) and "取消", which asks the job to stop and waits for it.
class ProgressDialog : public QDialog {
    Q_OBJECT
public:
    ProgressDialog(const QString& title, JobProgress* progress, std::function<bool()> finished,
                   QWidget* parent = nullptr);

    QLabel* textLabel;
    QProgressBar* bar;
    QPushButton* cancelButton;   // "取消"

    void refresh();   // reads the job's progress; closes when it has ended

protected:
    void reject() override;   // Esc and the window's close button cancel too

private:
    void cancelJob();

    JobProgress* m_progress;
    std::function<bool()> m_finished;
    QTimer* m_timer;
};
