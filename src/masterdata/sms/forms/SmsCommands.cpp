/*
 * Opens the SMS window from a list, either for the current row's number or for the numbers of the
 * shown rows. attach() looks up the list's buttons and actions by object name and binds them to
 * two shared lambdas, which read the list when triggered and call sendOne() or sendToGroup().
 */
#include "SmsCommands.h"
#include "SMSForm.h"

#include "core/GridModel.h"
#include "core/SlotGuard.h"
#include "framework/B_jiben_frm.h"
#include "framework/ModalRunner.h"
#include "core/SqlListModel.h"

#include <QAction>
#include <QPushButton>

namespace SmsCommands {
namespace {
const QString kMobile = QStringLiteral("shouji");
}

void sendOne(QWidget* owner, const QString& number)
{
    auto* form = new TSMSForm(owner);
    form->SetGroupSend(false);
    form->SetPhoneNumber(number);
    ModalRunner::run(form);
}

void sendToGroup(QWidget* owner, const QStringList& numbers)
{
    auto* form = new TSMSForm(owner);
    form->SetGroupSend(true);
    // Must be filled before the form runs, because the form copies the numbers into its group list
    // when it is shown.
    form->GroupNumbers = numbers;
    ModalRunner::run(form);
}

QStringList shownValues(const GridModel& model, const QString& field)
{
    QStringList out;
    const int column = model.columnIndex(field);
    // An unknown field gives an empty list, not a list of empty strings.
    if (column < 0)
        return out;
    model.forEachRow([&out, column](const QVariantList& values) {
        out << values.value(column).toString();
        return true;
    });
    return out;
}

void attach(TB_jiben_frm* list, const QString& singleButton, const QString& groupButton, const QString& singleAction,
            const QString& groupAction)
{
    // The row is read at the click and not when attach() runs, so it is the one current at that
    // moment.
    auto single = [list] { guarded([&] { sendOne(list, list->list->currentValue(kMobile).toString()); }); };
    auto group = [list] { guarded([&] { sendToGroup(list, shownValues(*list->list->model(), kMobile)); }); };
    auto bindButton = [list](const QString& name, const std::function<void()>& run) {
        // findChild() with an empty name matches any child of the type, so an empty name must be
        // ruled out before the lookup or an unrelated button would be bound.
        if (auto* b = name.isEmpty() ? nullptr : list->findChild<QPushButton*>(name)) {
            b->setEnabled(true);
            QObject::connect(b, &QPushButton::clicked, list, run);
        }
    };
    auto bindAction = [list](const QString& name, const std::function<void()>& run) {
        if (auto* a = name.isEmpty() ? nullptr : list->findChild<QAction*>(name)) {
            a->setEnabled(true);
            QObject::connect(a, &QAction::triggered, list, run);
        }
    };
    bindButton(singleButton, single);
    bindButton(groupButton, group);
    bindAction(singleAction, single);
    bindAction(groupAction, group);
}
}
