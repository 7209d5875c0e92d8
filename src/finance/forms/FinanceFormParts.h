#pragma once
#include "core/DocumentQuery.h"
#include "core/PartyKind.h"

#include <QDate>
#include <QString>

class GridList;
class PartyEdit;
class QDateEdit;
class QHBoxLayout;
class QWidget;

// Small pieces the finance forms share.
namespace FinanceFormParts {
// The salesperson and account pickers, opened by key when they are registered.
void openSalespersonPicker();
void openAccountPicker();
// A party edit with its button ("..."), read-only, opening the picker on a click and the button.
PartyEdit* pickerEdit(QWidget* owner, QHBoxLayout* row, const QString& objectName, PartyKind kind);
// The default account (sfmr "是") into an edit: text leixing + kahao, code bianhao.
void presetDefaultAccount(PartyEdit* edit);
// The current salesperson into an edit, when there is one.
void presetCurrentSalesperson(PartyEdit* edit);
// A date edit with a calendar, preset.
QDateEdit* dateEdit(QWidget* owner, const QDate& date);
// Shows a select in a list, newest first by the given columns (descending; the list's key last).
void showNewestFirst(GridList* list, const DocumentQuery::Select& select, const QStringList& columns);
}
