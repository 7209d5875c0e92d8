#include "ReportData.h"

#include "Tdm.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

ReportDataset ReportDataset::fromQuery(const QString& name, QSqlQuery& query)
{
    ReportDataset ds;
    ds.name = name;
    const QSqlRecord rec = query.record();
    for (int i = 0; i < rec.count(); ++i)
        ds.fields << rec.fieldName(i);
    while (query.next()) {
        QVariantList row;
        row.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            row << query.value(i);
        ds.rows << row;
    }
    return ds;
}

ReportVariables shopReportVariables()
{
    ReportVariables v;
    v.insert(QStringLiteral("开始日期"), QString());
    v.insert(QStringLiteral("结束日期"), QString());
    QString shop;
    QString salesperson;
    if (hasDm()) {
        shop = dm().company().userunitname;
        salesperson = dm().lookupName(Tdm::Lookup::Salesperson, dm().CurrentSalespersonCode);
    }
    v.insert(QStringLiteral("公司名称"), shop);
    v.insert(QStringLiteral("业务员名称"), salesperson);
    return v;
}

ReportVariables standardReportVariables(bool allDates, const QDate& first, const QDate& last)
{
    ReportVariables v = shopReportVariables();
    if (allDates) {
        v.insert(QStringLiteral("开始日期"), QStringLiteral("全部日期"));
        v.insert(QStringLiteral("结束日期"), QString());
    } else {
        v.insert(QStringLiteral("开始日期"), QStringLiteral("从： ") + first.toString(QStringLiteral("yyyy-MM-dd")));
        v.insert(QStringLiteral("结束日期"), QStringLiteral("到： ") + last.toString(QStringLiteral("yyyy-MM-dd")));
    }
    return v;
}
