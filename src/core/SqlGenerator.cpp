/*
 * Holds the table and key names of a statement generator and leaves the building of the statements
 * to its provider.
 */
#include "SqlGenerator.h"

#include "AppError.h"

void TplmCustomSQLGen::setKeyField(const QString& keyField)
{
    if (keyField == m_keyField)
        return;
    m_keyField = keyField;
    m_keyFields.clear();
    for (const QString& part : keyField.split(QLatin1Char(',')))
        m_keyFields << part.trimmed();
}

void TplmCustomSQLGen::setTableName(const QString& name)
{
    // A name that differs only in case counts as the same, and the earlier spelling stays.
    if (name.compare(m_tableName, Qt::CaseInsensitive) != 0)
        m_tableName = name;
}

QStringList TplmCustomSQLGen::generate(const TplmGenSQLTypes& kinds, const QStringList& fields)
{
    TplmCustomSQLGenProvider* p = provider();
    if (!p)
        throw AppError(objectName() + QStringLiteral("Not Assigned GenProvider Property"));
    return p->buildStatements(*this, kinds, fields);
}
