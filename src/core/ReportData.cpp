#include "ReportData.h"

#include "DateUtil.h"
#include "Tdm.h"

#include <QDate>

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
        v.insert(QStringLiteral("开始日期"), QStringLiteral("从： ") + DateUtil::toDb(first));
        v.insert(QStringLiteral("结束日期"), QStringLiteral("到： ") + DateUtil::toDb(last));
    }
    return v;
}
