/*
 * Looks up the size of a column and sets it as the maximum length of a line edit, singly or for a
 * whole form by object name.
 */
#include "FieldLengths.h"

#include "core/FieldSizes.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

namespace FieldLengths {
void limit(QLineEdit* edit, const QString& table, const QString& column)
{
    if (!edit)
        return;
    if (const int size = FieldSizes::maxLength(table, column); size > 0)
        edit->setMaxLength(size);
}

void limitShown(QLineEdit* edit, const QString& table, const QString& column)
{
    if (!edit)
        return;
    // setMaxLength cuts text already longer, so load the value first: with size 20 and 25
    // characters shown, the limit becomes 25.
    if (const int size = FieldSizes::maxLength(table, column); size > 0)
        edit->setMaxLength(std::max(size, int(edit->text().size())));
}

void limitNamed(QWidget* form, const QString& table)
{
    for (QLineEdit* e : form->findChildren<QLineEdit*>())
        limit(e, table, e->objectName());
    for (QComboBox* c : form->findChildren<QComboBox*>())
        if (c->lineEdit())
            limit(c->lineEdit(), table, c->objectName());
}
}
