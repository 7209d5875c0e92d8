/*
 * Hands the text to the model's own quickFilter and returns its result.
 */
#include "QuickFilter.h"

#include "core/GridModel.h"

bool QuickFilter(GridModel& model, const QString& text)
{
    return model.quickFilter(text);
}
