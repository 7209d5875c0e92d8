#pragma once
// What the tests of lists and views share: the row of a document in a list, an open form that
// stands as a view's opener, and a picture of a window to look at.
#include "core/DocumentNumberSource.h"

#include <QAbstractItemModel>
#include <QObject>
#include <QString>

class QWidget;

namespace ListHelpers {
// The row whose first column shows the number; -1 when none does.
int rowInModel(const QAbstractItemModel* model, const QString& number);
// The same in a list form's grid.
template <class List>
int rowOf(const List& list, const QString& number)
{
    return rowInModel(list.grid->model(), number);
}

// An open form named as a view's opener, answering the view with a fixed number.
class Opener : public QObject, public DocumentNumberSource {
public:
    Opener(const QString& name, const QString& number) : m_number(number) { setObjectName(name); }
    QString currentDocumentNumber(const QString&) const override { return m_number; }

private:
    QString m_number;
};

// A picture of the window as it shows, saved under the name in the folder TXL_SHOTS names; with
// no folder named, nothing happens.
void shoot(QWidget* w, const QString& name);
}
