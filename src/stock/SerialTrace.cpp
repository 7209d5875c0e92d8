#include "SerialTrace.h"

#include "LoanLedger.h"
#include "StockLedger.h"
#include "core/AppError.h"
#include "core/NoCase.h"
#include "core/SerialText.h"
#include "core/ListQuery.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"
#include "documents/DocumentKinds.h"

namespace SerialTrace {

const QList<Lines>& allLines()
{
    static const QList<Lines> traced = [] {
        QList<Lines> l;
        for (const Documents::Kind* k : Documents::all())
            if (k->serialTraceTab)
                l << k->id;
        return l;
    }();
    return traced;
}

Select lines(Lines kind, const QString& serial, const QString& storedAs)
{
    // Table and column names come from the kind's descriptor only.
    using Documents::Master;
    const Documents::Kind& k = Documents::of(kind);
    Q_ASSERT(k.serialTraceTab);
    const bool supplierSide = !k.lineColumnOf(Master::Supplier).isEmpty();
    const Master party = supplierSide ? Master::Supplier : Master::Customer;
    Select s;
    s.sql = QStringLiteral("SELECT c.rowid AS lineid, c.%1 AS liushuihao, party.mingcheng AS czkh, c.shuliang, "
                           "p.mingcheng AS spmingcheng, p.guige AS spguige, p.xinghao AS spxinghao, "
                           "p.yanse AS spyanse, y.mingcheng AS czywy, c.%2 AS ch1, c.%3 AS spbianhao, "
                           "c.%4 AS ckbianhao "
                           "FROM %5 c LEFT JOIN %6 party ON party.bianhao = c.%7 "
                           "LEFT JOIN sp p ON p.bianhao = c.%3 "
                           "LEFT JOIN yewuyuan y ON y.bianhao = c.%8 "
                           "WHERE (c.%2 LIKE ? ESCAPE '\\'")
                .arg(k.numberColumn, k.serialColumn, k.lineColumnOf(Master::Product),
                     k.lineColumnOf(Master::Warehouse), k.lineTable, Documents::masterTable(party),
                     k.lineColumnOf(party), k.lineColumnOf(Master::Salesperson));
    s.binds << Sql::containsPattern(serial);
    if (!storedAs.isEmpty() && noCaseFolded(storedAs) != noCaseFolded(serial)) {
        s.sql += QStringLiteral(" OR c.%1 LIKE ? ESCAPE '\\'").arg(k.serialColumn);
        s.binds << Sql::containsPattern(storedAs);
    }
    s.sql += QLatin1Char(')');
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

QString serialOf(const QString& typed) { return SerialText::oneForm(ListQuery::searchText(typed)); }

Result status(const QString& serial)
{
    Result r;
    r.serial = serial;
    const auto unit = StockLedger::unitOf(serial);
    if (!unit)
        return r;
    r.unitRowId = unit->rowId;
    // A unit read in another form (a file of an earlier version): its text as stored, which its
    // rename asks for.
    if (noCaseFolded(unit->serial) != noCaseFolded(serial))
        r.serial = unit->serial;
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

QString rename(qint64 unitRowId, const QString& oldSerial, const QString& newSerial)
{
    const SerialText::Read typed = SerialText::read(newSerial);
    const QString& serial = typed.serial;
    if (serial.isEmpty())
        return QStringLiteral("修改后串号不能为空");
    if (!typed.ok())
        return typed.refusal;
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    // Another unit's serial in another case, or in another form (a file of an earlier version), is
    // a duplicate too.
    for (const StockLedger::SerialUnit& u : StockLedger::unitsReadAs(serial))
        if (u.rowId != unitRowId)
            return QStringLiteral("已经存在所写串号，不能保存");
    bool renamed = false;
    try {
        renamed = StockLedger::setSerialText(unitRowId, oldSerial.trimmed(), serial);
    } catch (const DbError&) {
        throw;
    } catch (const AppError& refusal) {
        return refusal.message();   // a phone left under the new text
    }
    if (!renamed) {
        // Renamed, sold, lent or gone since the edit was opened: the unit is no longer the one shown.
        if (Sql::exists(db, QStringLiteral("SELECT 1 FROM spch WHERE rowid = ? AND ch1 = ?"), {unitRowId, oldSerial.trimmed()}))
            return QStringLiteral("串号%1已不在库存中，不能修改").arg(oldSerial.trimmed());
        return QStringLiteral("此串号已不存在，不能修改");
    }
    t.commit();
    return {};
}
}
