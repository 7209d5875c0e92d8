#pragma once
#include "core/DocumentQuery.h"
#include "core/PartyKind.h"

#include <QDate>
#include <QString>

class AppError;
class GridList;
class PartyEdit;
class QDateEdit;
class QHBoxLayout;
class QToolButton;
class QVBoxLayout;
class QWidget;

// Small pieces the finance forms share.
namespace FinanceFormParts {
// The salesperson and account pickers, the forms declared as such (PickerForm), when registered.
void openSalespersonPicker();
void openAccountPicker();
// A party edit with its button ("..."), read-only, opening the picker on a click and the button.
PartyEdit* pickerEdit(QWidget* owner, QHBoxLayout* row, const QString& objectName, PartyKind kind);
// The same behaviour for an edit and its button laid out in a .ui file.
void wirePicker(QWidget* owner, PartyEdit* edit, QToolButton* button, PartyKind kind);
// The default account (sfmr "是") into an edit: text leixing + kahao, code bianhao.
void presetDefaultAccount(PartyEdit* edit);
// The current salesperson into an edit, when there is one.
void presetCurrentSalesperson(PartyEdit* edit);
// A date edit with a calendar, preset.
QDateEdit* dateEdit(QWidget* owner, const QDate& date);
// Shows a select in a list, newest first by the given columns (descending; the list's key last).
void showNewestFirst(GridList* list, const DocumentQuery::Select& select, const QStringList& columns);

// The banner band at the top of a window (data/image/top.jpg over the bands' gradient) with an
// optional title on it; the picture is shown by showBanner() once the window has its size.
QWidget* bannerBand(QWidget* owner, const QString& title = {});
void showBanner(QWidget* band);
// A window's layout: the banner band (into `banner`) across the top, below it the returned
// layout with the usual margins for the window's own content.
QVBoxLayout* framedLayout(QWidget* window, const QString& title, QWidget*& banner);
}
