/*
 * Refuses an overlong search text before the model is touched; otherwise the model filters by
 * ListQuery's form of it.
 */
#include "QuickFilter.h"

#include "core/GridModel.h"
#include "core/ListQuery.h"
#include "core/Prompt.h"

bool QuickFilter(GridModel& model, const QString& text)
{
    if (ListQuery::isTooLong(text)) {
        Prompt::current().warning(ListQuery::searchTooLongText(), Prompt::defaultCaption());
        return false;
    }
    return model.quickFilter(ListQuery::searchText(text));
}
