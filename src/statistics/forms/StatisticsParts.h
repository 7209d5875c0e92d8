#pragma once
#include "core/GridColumn.h"
#include "core/ReportData.h"
#include "statistics/Facts.h"

#include <QString>

class GridList;
class QBoxLayout;
class QDateEdit;
class QLabel;
class QMenu;
class QPushButton;
class QWidget;

// What the statistics forms share: the fact grids' columns titled from the caption settings,
// the banner bar, date edits, the printing salesperson's name and the "统计打印" menu.
namespace StatisticsParts {

// The day/month report's columns (Names::Report) or the detail's (Names::Detail, with the
// commission column when withCommission), for the side of the source.
GridColumns reportColumns(const Statistics::FactSource& source);
GridColumns detailColumns(const Statistics::FactSource& source, bool withCommission);

// A grid's rows from a statement of the statistics: its key, and the order and the totals
// statement it names (the first page and the footers of a long period read fast).
void showRows(GridList* list, const Statistics::Select& rows);

// The banner picture behind a title: a label of fixed height (object name Image1).
QLabel* banner(QWidget* parent);
QDateEdit* dateEdit(QWidget* parent, const char* objectName, const QDate& date);
QPushButton* button(QWidget* parent, const char* objectName, const QString& text);

// The logged-in salesperson's name (empty when the code matches no one) and the shop's name.
QString printingSalesperson();
QString company();

// The cross-tab templates of a family ("统计天月销售" gives "统计天月销售(仓库).fr3" ...), in the
// order of the menu: 仓库, 客户, 日期, 业务员; the menu's texts, with 按供货商 for purchases.
QStringList crossTabTemplates(const QString& family);
QStringList crossTabTexts(const Statistics::FactSource& source);

// A menu "统计打印" with the four prints and the four designs; print(template, design).
QMenu* crossTabMenu(QWidget* parent, const Statistics::FactSource& source, const QString& family,
                    const std::function<void(const QString&, bool)>& print);
}
