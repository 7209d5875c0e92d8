/*
 * Refreshes a list and brings the grid back to a row by key, or else by position.
 */
#include "ListReload.h"

#include "DataGrid.h"
#include "SqlListModel.h"

void reloadListAt(DataGrid& grid, SqlListModel& list, const QVariant& key)
{
    if (!list.isOpen())
        return;
    const int row = grid.currentRow();
    list.refresh();
    if (key.isValid() && !key.toString().isEmpty() && grid.locate(list.keyColumn(), key))
        return;
    // the row went away: stay near where it was
    const int n = list.rowCount();
    // With the cursor on row 9 and 9 rows left, row 8 is selected; no cursor (-1) gives row 0.
    if (n > 0)
        grid.selectRow(qBound(0, row, n - 1));
}

void reloadList(DataGrid& grid, SqlListModel& list)
{
    const QVariant key = list.isOpen() ? grid.currentValue(list.keyColumn()) : QVariant();
    reloadListAt(grid, list, key);
}
