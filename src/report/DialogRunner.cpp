/*
 * Keeps one global slot for a dialog runner and falls back to a built-in one that works on the
 * calling thread.
 */
#include "DialogRunner.h"

#include <QDialog>

namespace report {
namespace {

class PlainRunner : public DialogRunner {
public:
    int run(QDialog* dialog) override
    {
        if (!dialog)
            return QDialog::Rejected;
        // exec() blocks until the dialog closes; its result is taken before the delete.
        const int result = dialog->exec();
        delete dialog;
        return result;
    }
};

PlainRunner g_plain;
DialogRunner* g_installed = nullptr;

}  // namespace

bool DialogRunner::runJob(const QString&, const std::function<void(JobProgress&)>& job, QWidget*)
{
    JobProgress progress;
    job(progress);
    return !progress.cancelled();
}

DialogRunner& DialogRunner::current() { return g_installed ? *g_installed : g_plain; }

void DialogRunner::install(DialogRunner* runner) { g_installed = runner; }

}  // namespace report
