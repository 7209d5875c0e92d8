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

// Whether the dialog offers "取消": work that cannot stop half way (an upgrade in one
// transaction) shows none, and the dialog cannot be closed.
enum class Cancel { Offered, NotOffered };

// Runs job on a worker thread (it must not touch the window's objects or the data module's
// connection: a reader opens its own). False when the user cancelled; whatever the job throws
// is thrown again here.
bool run(const QString& title, const std::function<void(JobProgress& progress)>& job, QWidget* parent = nullptr,
         Cancel cancel = Cancel::Offered);
}

// The dialog itself ("progress_dlg"): the job's text, a bar (moving while the whole is not
// known) and "取消", which asks the job to stop and waits for it.
class ProgressDialog : public QDialog {
    Q_OBJECT
public:
    ProgressDialog(const QString& title, JobProgress* progress, std::function<bool()> finished,
                   QWidget* parent = nullptr, ProgressRun::Cancel cancel = ProgressRun::Cancel::Offered);

    QLabel* textLabel;
    QProgressBar* bar;
    QPushButton* cancelButton;   // "取消"; hidden when not offered

    void refresh();   // reads the job's progress; closes when it has ended

protected:
    void reject() override;   // Esc and the window's close button cancel too, where offered

private:
    void cancelJob();

    JobProgress* m_progress;
    std::function<bool()> m_finished;
    bool m_cancelOffered;
    QTimer* m_timer;
};
