#pragma once
#include <QString>

class QLineEdit;
class QWidget;

// Edits take no more text than their column holds (core/FieldSizes), so a long text is cut at
// the keyboard rather than refused at the save.
namespace FieldLengths {
// One edit for table.column; an edit of a column without a size is left as it is.
void limit(QLineEdit* edit, const QString& table, const QString& column);
// The same for an edit that shows a stored value: a longer value stored before stays whole (a
// cut text would be written back); typing adds nothing to it.
void limitShown(QLineEdit* edit, const QString& table, const QString& column);
// Every line edit (and editable combo box) in `form` named after a column of `table`.
void limitNamed(QWidget* form, const QString& table);
}
