#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The sales summary's day totals (table tjxsri): per day, per key of the summary and per half
// (sale lines, customer returns) the sums the summary groups, kept by triggers on the line tables
// inside the transaction of whatever writes a line, so no posting knows of them.
//
// A row: kind (the key: 0 customer khbianhao, 1 warehouse ckbianhao, 2 product spbianhao,
// 3 salesperson ywybianhao, 4 the date), k the key's value (NULL kept apart by kn = 1, with k
// ''), rq the line's date, th 0 for sale lines and 1 for returns; the measures exactly as the
// summary sums its facts, in ten-thousandths: q quantity, a amount, c cost (avgprice × quantity),
// each line's value rounded first; nq, na the lines whose quantity or amount is not NULL (a sum
// over none is NULL), nc those with a cost (avgprice and quantity not NULL: a group without one
// has no gross profit); n the lines. Returns are counted negated, as the summary counts them. A
// row whose last line goes is deleted; a line without a date counts in no period and no row.
namespace SalesTotals {
QString table();
// The table's columns in order ("kind, k, …, n"), as fromLinesSql gives them.
QString columns();

// The table, its covering index and its triggers (CREATE … IF NOT EXISTS).
QStringList createSql();
// The index that holds every column the summary reads in key order, so that its grouping never
// visits the table's rows: the triggers append them day by day, far from key order.
QString coveringIndexSql();
// The triggers alone, and their removal (the data clearing empties the lines without them).
QStringList triggerSql();
QStringList dropTriggerSql();
// Empties the table and fills it from the lines (the caller's transaction).
void rebuild(const QSqlDatabase& db);
// True when the database keeps the totals (the table of this shape and its six triggers are there).
bool kept(const QSqlDatabase& db);

// The rows the table must hold, computed from the lines (same columns as the table), for the
// checker.
QString fromLinesSql();
}
