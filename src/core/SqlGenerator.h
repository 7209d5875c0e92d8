#pragma once
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

// Statement generator kept on the product list for its category rows. Nothing calls it to
// write: every write goes through the core's own statements. Generating without a dialect
// provider is an error.
enum class TplmGenSQLType { vgsInsert, vgsUpdate, vgsDelete };
using TplmGenSQLTypes = QSet<TplmGenSQLType>;

class TplmCustomSQLGen;

// The dialect: quoting characters and the building of the statements.
class TplmCustomSQLGenProvider : public QObject {
    Q_OBJECT
public:
    explicit TplmCustomSQLGenProvider(QObject* parent = nullptr) : QObject(parent) {}

    QString StringQuotedChar = QStringLiteral("'");
    QString DateQuotedChar = QStringLiteral("#");
    QString ObjectBeginQuotedStr = QStringLiteral("[");
    QString ObjectEndQuotedStr = QStringLiteral("]");
    bool QuotedObject = false;

    virtual QStringList buildStatements(const TplmCustomSQLGen& gen, const TplmGenSQLTypes& kinds,
                                        const QStringList& fields) = 0;
};

class TplmCustomSQLGen : public QObject {
    Q_OBJECT
public:
    explicit TplmCustomSQLGen(QObject* parent = nullptr) : QObject(parent) {}

    QObject* DataSet() const { return m_dataSet; }
    virtual void setDataSet(QObject* dataSet) { m_dataSet = dataSet; }

    QString KeyField() const { return m_keyField; }
    void setKeyField(const QString& keyField);
    QStringList keyFields() const { return m_keyFields; }   // split at commas, trimmed

    QString TableName() const { return m_tableName; }
    void setTableName(const QString& name);

    QString DateTimeFormat = QStringLiteral("yyyy-mm-dd hh:nn:ss");

    // Hands both arguments to the provider; throws AppError "<objectName>Not Assigned
    // GenProvider Property" when there is none.
    virtual QStringList generate(const TplmGenSQLTypes& kinds, const QStringList& fields);

protected:
    virtual TplmCustomSQLGenProvider* provider() const { return nullptr; }

private:
    QPointer<QObject> m_dataSet;   // cleared when the dataset goes away
    QString m_keyField;
    QStringList m_keyFields;
    QString m_tableName;
};

class TplmSQLGen : public TplmCustomSQLGen {
    Q_OBJECT
public:
    explicit TplmSQLGen(QObject* parent = nullptr) : TplmCustomSQLGen(parent) {}

    TplmGenSQLTypes GenSQLTypes{TplmGenSQLType::vgsInsert, TplmGenSQLType::vgsUpdate, TplmGenSQLType::vgsDelete};
    QStringList AffFieldList;
    bool UseCustomAffFieldList = false;

    TplmCustomSQLGenProvider* GenProvider() const { return m_provider; }
    void setGenProvider(TplmCustomSQLGenProvider* provider) { m_provider = provider; }

protected:
    TplmCustomSQLGenProvider* provider() const override { return m_provider; }

private:
    QPointer<TplmCustomSQLGenProvider> m_provider;   // cleared when the provider goes away
};
