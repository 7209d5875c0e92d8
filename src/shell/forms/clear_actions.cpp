/*
 * Puts the questions before a data clearing and then carries it out through one shared path. Each
 * of the three entry points asks for confirmation inside guarded, gathers what it needs (options
 * from a dialog, or an access code) and passes a callable to run. That function checks the right,
 * shows the busy state, does the clearing and reports the outcome. An answer of no or a closed
 * dialog returns before run, so nothing is touched.
 */
#include "clear_actions.h"

#include "core/AppError.h"
#include "core/DataClearing.h"
#include "core/Prompt.h"
#include "core/Rights.h"
#include "core/SlotGuard.h"
#include "framework/ModalRunner.h"
#include "shell/forms/jiben_qc_frm.h"

#include <QApplication>
#include <QDialog>

namespace ClearActions {
namespace {
void setStatus(const Status& status, const QString& text)
{
    // The header's default argument is an empty std::function, and calling an empty one throws
    // std::bad_function_call.
    if (status)
        status(text);
}

// Runs one clearing; "清除完成" only after its commit.
void run(const Status& status, const std::function<void()>& clearing)
{
    // Asked before the status text and cursor change, so a refusal leaves nothing to put back.
    if (!CheckRight(DataClearing::rightKey(), QStringLiteral("您没有权限")))
        return;
    setStatus(status, DataClearing::busyText());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Errors are caught here rather than left to guarded, so the cursor and the status text are
    // restored before the message box opens.
    QString failure;
    try {
        clearing();
    } catch (const AppError& e) {
        failure = e.message();
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    QApplication::restoreOverrideCursor();
    setStatus(status, QString());
    if (!failure.isEmpty()) {
        Prompt::current().error(QStringLiteral("清除数据失败，数据没有任何改变。\n%1").arg(failure));
        return;
    }
    Prompt::show(DataClearing::doneText());
}
}

void clearAllData(const Status& status)
{
    guarded([&] {
        if (!Prompt::confirm(QStringLiteral("是否清除所有数据"), QStringLiteral("提示")))
            return;
        run(status, [] { DataClearing::clearAll(); });
    });
}

void keepBasicData(const Status& status)
{
    guarded([&] {
        if (!Prompt::confirm(QStringLiteral("是否清除业务数据"), QStringLiteral("提示")))
            return;
        auto* dialog = new Tjiben_qc_frm;
        DataClearing::Options options;
        bool chosen = false;
        // Read while the dialog still exists: the runner frees it when it closes.
        QObject::connect(dialog, &QDialog::accepted, dialog, [&] {
            options = dialog->options();
            chosen = true;
        });
        ModalRunner::run(dialog);
        if (!chosen)
            return;
        run(status, [&] { DataClearing::clearBusiness(options); });
    });
}

bool hiddenClearAvailable()
{
    // Stays false when the query throws, which leaves the hot spot inactive.
    bool available = false;
    guarded([&] { available = DataClearing::hiddenClearingAvailable(); });
    return available;
}

void hiddenClear(const Status& status)
{
    guarded([&] {
        // Tested again because a caller can get here without having asked hiddenClearAvailable.
        if (!DataClearing::hiddenClearingAvailable())
            return;
        if (!Prompt::confirm(QStringLiteral("是否清除业务数据"), QStringLiteral("提示")))
            return;
        const auto code = Prompt::current().inputText(QStringLiteral("请输入密码"), QStringLiteral("密码"), QString(), true);
        // A wrong or empty code ends here without a word.
        if (!code || !DataClearing::checkAccessCode(*code))
            return;
        run(status, [] { DataClearing::clearHidden(); });
    });
}
}
