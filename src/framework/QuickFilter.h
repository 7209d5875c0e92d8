#pragma once
#include <QString>

class GridModel;

// The list search: filters the grid's rows on all text fields of its dataset. Text containing
// ")" or empty switches the filter off. Without a hit the filter goes off and all rows show,
// unless the model keeps an empty result (pick frames). Returns whether the search matched.
// A NUL ends the text; a text longer than ListQuery::MaxSearchLength is refused with a message
// and the list stays as it was (returns false).
bool QuickFilter(GridModel& model, const QString& text);
