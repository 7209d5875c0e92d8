#pragma once
#include "core/GridColumn.h"

#include <functional>

class DataGrid;
class GridList;
class QGroupBox;
class QVBoxLayout;
class QWidget;

// The list of a small rule editor (member levels, discount schemes): a framed box "RzPanel1"
// holding the grid "DBGridEh1" of the rules, without footer, whose popup offers only "删除".
struct RuleList {
    QGroupBox* box;
    QVBoxLayout* layout;   // the box's layout: the editor puts its edits below the grid
    DataGrid* grid;
    GridList* list;
};
RuleList makeRuleList(QWidget* parent, const QString& title, const GridColumns& columns,
                      const std::function<void()>& onDelete);
