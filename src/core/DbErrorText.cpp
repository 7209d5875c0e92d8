#include "DbErrorText.h"

#include <QSqlError>

QString dbErrorText(const QSqlError& error, const QString& lead)
{
    const QString engine = error.text().trimmed();
    if (engine.isEmpty())
        return lead;
    return lead + QStringLiteral("：") + engine;
}
