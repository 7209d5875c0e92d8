/*
 * Sets up the grid list shared by the small rule editors, keyed by id; the caller supplies the
 * query and the delete action.
 */
#include "RuleList.h"

#include "framework/DataGrid.h"
#include "framework/GridList.h"

GridList* makeRuleList(DataGrid* grid, const GridColumns& columns, const std::function<void()>& onDelete)
{
    grid->setEnterActivates(false);
    grid->setFooterVisible(false);
    auto* list = new GridList(grid, GridList::Rows::Sql, QStringLiteral("id"));
    list->setColumns(columns);
    list->ownPopupOnly();
    list->addPopupAction(QStringLiteral("N1"), QStringLiteral("删除"), onDelete);
    return list;
}
