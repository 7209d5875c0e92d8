#include "SerialTrace.h"

#include "LoanLedger.h"
#include "StockLedger.h"
#include "core/ListQuery.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "core/Transaction.h"

namespace SerialTrace {

const QList<Lines>& allLines()
{
    static const QList<Lines> all{Lines::Purchase, Lines::Sale, Lines::SupplierReturn, Lines::CustomerReturn};
    return all;
}

Select lines(Lines table, const QString& serial)
{
    // table and party table come from this fixed list only
    QString lineTable;
    QString partyTable;
    switch (table) {
    case Lines::Purchase: lineTable = QStringLiteral("jhc"); partyTable = QStringLiteral("gy"); break;
    case Lines::Sale: lineTable = QStringLiteral("yewuc"); partyTable = QStringLiteral("khinfo"); break;
    case Lines::SupplierReturn: lineTable = QStringLiteral("gsthc"); partyTable = QStringLiteral("gy"); break;
    case Lines::CustomerReturn: lineTable = QStringLiteral("thc"); partyTable = QStringLiteral("khinfo"); break;
    }
    Select s;
    s.sql = QStringLiteral("SELECT c.rowid AS lineid, c.liushuihao, party.mingcheng AS czkh, c.shuliang, "
                           "p.mingcheng AS spmingcheng, p.guige AS spguige, p.xinghao AS spxinghao, "
                           "p.yanse AS spyanse, y.mingcheng AS czywy, c.ch1, c.spbianhao, c.ckbianhao "
                           "FROM %1 c LEFT JOIN %2 party ON party.bianhao = c.khbianhao "
                           "LEFT JOIN sp p ON p.bianhao = c.spbianhao "
                           "LEFT JOIN yewuyuan y ON y.bianhao = c.ywybianhao "
                           "WHERE c.ch1 LIKE ? ESCAPE '\\'")
                .arg(lineTable, partyTable);
    s.binds << Sql::containsPattern(serial);
    return s;
}

QString statusText(Status status)
{
    switch (status) {
    case Status::Missing: return QStringLiteral("不存在");
    case Status::Sold: return QStringLiteral("已销售");
    case Status::InStock: return QStringLiteral("未销售");
    case Status::Lent: return QStringLiteral("已借出");
    }
    return {};
}

QString serialOf(const QString& typed) { return ListQuery::searchText(typed); }

Result status(const QString& serial)
{
    Result r;
    r.serial = serial;
    const auto unit = StockLedger::unitOf(serial);
    if (!unit)
        return r;
    r.unitRowId = unit->rowId;
    if (!unit->inStock) {
        // Out of stock on a loan is not sold (the loan ledger's rule).
        r.status = LoanLedger::isLent(unit->productCode, unit->serial, false) ? Status::Lent : Status::Sold;
        return r;
    }
    r.status = Status::InStock;
    r.warehouseName = Sql::scalar(dm().db(), QStringLiteral("SELECT mingcheng FROM ck WHERE bianhao = ?"),
                                  {unit->warehouseCode})
                          .toString();
    return r;
}

QString rename(qint64 unitRowId, const QString& newSerial)
{
    const QString serial = newSerial.trimmed();
    if (serial.isEmpty())
        return QStringLiteral("修改后串号不能为空");
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    // ch1 is NOCASE: another unit's serial in another case is a duplicate too
    if (Sql::exists(db, QStringLiteral("SELECT 1 FROM spch WHERE ch1 = ? AND rowid <> ?"), {serial, unitRowId}))
        return QStringLiteral("已经存在所写串号，不能保存");
    if (!StockLedger::setSerialText(unitRowId, serial))
        return QStringLiteral("此串号已不存在，不能修改");
    t.commit();
    return {};
}
}
