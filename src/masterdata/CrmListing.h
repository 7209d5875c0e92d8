#pragma once
#include <QString>
#include <QVariantList>

// The SELECT of a list, from code, with its bound values and a column that is unique in its
// result; what the windowed list model is opened with.
struct CrmListing {
    QString sql;
    QVariantList binds;
    QString keyColumn;
};
