#pragma once
#include <QList>
#include <QVariant>
#include <QVariantMap>

namespace Db {
// The rows of a statement on the running data module's connection as values by column name (every
// value bound), for tests that read many columns of one row.
QList<QVariantMap> records(const QString& sql, const QVariantList& binds = {});
}
