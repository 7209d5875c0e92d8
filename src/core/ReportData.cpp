/*
 * Builds what report templates are filled with: maps of variables and row sets held in memory. The
 * variable builders stack, with shopReportVariables() entering blank dates and the names, and the
 * standard and document builders starting from that map to overwrite or add entries.
 * queryDataset() reads a statement to its end and materialized() drains a source, so the memory
 * both need grows with the number of rows.
 */
#include "ReportData.h"

#include "AppError.h"
#include "DateUtil.h"
#include "FieldCaptions.h"
#include "SharedRoutines.h"
#include "Sql.h"
#include "TdmLookups.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

ReportDataset ReportDataset::materialized() const
{
    if (!source)
        return *this;
    // The copy's source stays null, so isStream() is false for it and rowCount() counts the rows
    // really read, not the number the source reported.
    ReportDataset d;
    d.name = name;
    d.fields = fields;
    auto cursor = source->open();
    QVariantList row;
    while (cursor->next(&row))
        d.rows << row;
    return d;
}

ReportVariables shopReportVariables()
{
    ReportVariables v;
    v.insert(QStringLiteral("开始日期"), QString());
    v.insert(QStringLiteral("结束日期"), QString());
    QString shop;
    QString salesperson;
    // Without a data module both names are still entered, as empty strings.
    if (hasDm()) {
        shop = dm().company().userunitname;
        salesperson = dm().lookupName(TdmLookups::Lookup::Salesperson, dm().CurrentSalespersonCode);
    }
    v.insert(QStringLiteral("公司名称"), shop);
    v.insert(QStringLiteral("业务员名称"), salesperson);
    return v;
}

ReportVariables standardReportVariables(bool allDates, const QDate& first, const QDate& last)
{
    ReportVariables v = shopReportVariables();
    if (allDates) {
        // insert() replaces the blank date entries that shopReportVariables() made.
        v.insert(QStringLiteral("开始日期"), QStringLiteral("全部日期"));
        v.insert(QStringLiteral("结束日期"), QString());
    } else {
        v.insert(QStringLiteral("开始日期"), QStringLiteral("从： ") + DateUtil::toDb(first));
        v.insert(QStringLiteral("结束日期"), QStringLiteral("到： ") + DateUtil::toDb(last));
    }
    return v;
}

ReportVariables documentReportVariables(Money paid, Money due)
{
    // The exception is caught for each amount separately, so a paid amount without words does not
    // cost the due amount its own.
    auto inWords = [](Money amount) {
        try {
            return AmountToChineseCapital(amount);
        } catch (const AppError&) {
            return QString();
        }
    };
    using FieldCaptions::caption;
    ReportVariables v = shopReportVariables();
    v.insert(QStringLiteral("商品名称"), caption(QStringLiteral("sp"), QStringLiteral("mingcheng"), QStringLiteral("商品名称")));
    v.insert(QStringLiteral("条形码"), caption(QStringLiteral("sp"), QStringLiteral("tiaoxingma"), QStringLiteral("条形码")));
    v.insert(QStringLiteral("型号"), caption(QStringLiteral("sp"), QStringLiteral("xinghao"), QStringLiteral("商品型号")));
    v.insert(QStringLiteral("规格"), caption(QStringLiteral("sp"), QStringLiteral("guige"), QStringLiteral("商品规格")));
    v.insert(QStringLiteral("自编号"), caption(QStringLiteral("sp"), QStringLiteral("zbianhao"), QStringLiteral("自编号")));
    v.insert(QStringLiteral("兑付金额大写"), inWords(paid));
    v.insert(QStringLiteral("金额大写"), inWords(due));
    return v;
}

ReportDataset queryDataset(const QString& name, const QString& sql, const QVariantList& binds)
{
    ReportDataset set{name, {}, {}};
    QSqlQuery q = Sql::query(dm().db(), sql, binds);
    const QSqlRecord rec = q.record();
    // The names are taken before the first next(), so a result without rows still has its fields.
    // The row loop runs over the same record, which keeps values and field names in step.
    for (int i = 0; i < rec.count(); ++i)
        set.fields << rec.fieldName(i);
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < rec.count(); ++i)
            row << q.value(i);
        set.rows << row;
    }
    return set;
}
