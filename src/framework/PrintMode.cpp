/*
 * Prints a document after its save as the key's stored setting decides, asking the user first
 * where it says so, and opens the options dialog for the same key.
 */
#include "PrintMode.h"

#include "ModalRunner.h"
#include "ReportHost.h"
#include "printshow_frm.h"
#include "core/PrintModeSetting.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"

namespace PrintMode {
bool afterSave(const QString& key, const QString& templateFile, const std::function<ReportPayload()>& payload,
               QWidget* parent)
{
    // Stays false when the setting is None or the user declines: a return inside the lambda leaves
    // only the lambda.
    bool shown = false;
    guarded([&] {
        switch (PrintModeSetting::decision(key)) {
        case PrintModeSetting::Decision::None:
            return;
        case PrintModeSetting::Decision::Ask:
            if (Prompt::current().question(QStringLiteral("是否打印单据"), QStringLiteral("提示"))
                != Prompt::Answer::Yes)
                return;
            break;
        case PrintModeSetting::Decision::Preview:
            break;
        }
        // Calling an empty std::function would throw, so a missing payload gives a report without
        // datasets or variables.
        const ReportPayload p = payload ? payload() : ReportPayload{};
        shown = ReportHost::current().previewReport(templateFile, p.datasets, p.variables, parent);
    });
    return shown;
}

int openOptions(const QString& key, const QString& title)
{
    auto* dlg = new Tprintshow_frm;
    dlg->setTitle(title);
    dlg->setKey(key);
    return ModalRunner::run(dlg);
}
}
