#pragma once
#include <QString>
#include <QStringList>

class GridModel;
class QWidget;
class TB_jiben_frm;

// "单独发短信" and "群发短信" of the customer, supplier and salesperson lists.
namespace SmsCommands {
// A fresh SMS window owned by owner, for one number, shown modally and freed.
void sendOne(QWidget* owner, const QString& number);
// A fresh SMS window in group mode with the numbers as its group list.
void sendToGroup(QWidget* owner, const QStringList& numbers);
// The field of every row the model shows (search and filters applied, in the shown order,
// empty values included), read from the whole result rather than the rows fetched so far.
QStringList shownValues(const GridModel& model, const QString& field);

// Switches on a list's SMS buttons and popup entries (found by object name, each may be
// empty) and binds them: the single command to the current row's `shouji`, the group
// command to the `shouji` of every row the list shows.
void attach(TB_jiben_frm* list, const QString& singleButton, const QString& groupButton,
            const QString& singleAction, const QString& groupAction);
}
