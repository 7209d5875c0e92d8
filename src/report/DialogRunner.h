#pragma once
#include "core/JobProgress.h"

#include <functional>

class QDialog;
class QWidget;

namespace report {

// How the report module shows its own dialogs (print preview, template editor) modally. The
// module sits below the forms and cannot reach their modal runner, so the forms install a
// runner here at start-up (installReportHost); without one a dialog is executed and freed.
class DialogRunner {
public:
    virtual ~DialogRunner() = default;

    // Shows the dialog modally, frees it and returns its result.
    virtual int run(QDialog* dialog) = 0;

    // Runs long work (a layout, a file written) off the window's thread behind a progress
    // dialog with "取消"; false when cancelled. The plain runner runs it here and now.
    virtual bool runJob(const QString& title, const std::function<void(JobProgress& progress)>& job,
                        QWidget* parent = nullptr);

    // The installed runner, or the plain one.
    static DialogRunner& current();
    // Installs runner (not owned); nullptr restores the plain one.
    static void install(DialogRunner* runner);
};

}  // namespace report
