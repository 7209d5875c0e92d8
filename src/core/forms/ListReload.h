#pragma once
#include <QVariant>

class DataGrid;
class SqlListModel;

// Re-reads an open SQL list shown in a grid and puts the grid back on the row whose key column
// holds `key`; when that row went away (or no key is given), on the row nearest to where the
// cursor stood. A list that is not open is left alone.
void reloadListAt(DataGrid& grid, SqlListModel& list, const QVariant& key);

// The same, keeping the grid on its current row.
void reloadList(DataGrid& grid, SqlListModel& list);
