#include "QuickFilter.h"

#include "DataGrid.h"
#include "core/GridModel.h"

bool QuickFilter(GridModel& model, const QString& text)
{
    return model.quickFilter(text);
}

bool QuickFilter(DataGrid& grid, const QString& text)
{
    GridModel* model = grid.model();
    if (!model)
        return false;
    return model->quickFilter(text);
}
