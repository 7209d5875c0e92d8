#pragma once
#include "core/GridColumn.h"

#include <functional>

class DataGrid;
class GridList;

// The list of a small rule editor (member levels, discount schemes) on the grid "DBGridEh1" of
// its .ui: the rules without footer, Enter doing nothing, a popup offering only "删除".
GridList* makeRuleList(DataGrid* grid, const GridColumns& columns, const std::function<void()>& onDelete);
