/*
 * Finds a list row by the text in its first column, and saves pictures of widgets when TXL_SHOTS
 * names a folder.
 */
#include "ListHelpers.h"

#include <QTest>
#include <QWidget>

namespace ListHelpers {
int rowInModel(const QAbstractItemModel* model, const QString& number)
{
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, 0).data().toString() == number)
            return r;
    // No row matches, or the model is empty.
    return -1;
}

void shoot(QWidget* w, const QString& name)
{
    const QString dir = qEnvironmentVariable("TXL_SHOTS");
    if (dir.isEmpty())
        return;
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        return;
    QTest::qWait(80);
    w->grab().save(dir + QLatin1Char('/') + name);
}
}
