#pragma once
#include "core/ReportData.h"
#include "core/SqlListModel.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

// Sales and purchase facts, GUI-free: the stored document lines of a period as the statistics
// count them. A sale line counts on its sale date; a customer return line counts on its own
// return date with its quantity, amount, gross profit and commission negated, whatever the date
// of the sale it takes back. The purchase side likewise: purchase lines on their purchase date,
// returns to suppliers on their own date, negated; it has no cost, profit or commission.
// Everything is computed by bound statements; table and column names come from the fixed
// descriptors below only.
namespace Statistics {

// One table of lines and how it enters the facts.
struct Half {
    QString table;      // yewuc, thc, jhc, gsthc
    QString date;       // its date column: xsrq, thrq, jhrq, rq
    QString price;      // its unit price column: danjia or jinjia
    bool negated;       // a return: quantity, amount, profit and commission count negative
};

enum class Side { Sales, Purchases };

// What a side's facts are read from.
struct FactSource {
    Side side;
    Half lines;
    Half returns;
    bool hasCost;           // cost, gross profit and commission (sales only)
    QString partyTable;     // whose name khbianhao is: khinfo (customer) or gy (supplier)
    QString dateField;      // the fact's date as the rows name it: xsrq or jhrq
    QString priceField;     // the fact's unit price as the rows name it: danjia or jinjia
    QString workTable;      // the summary's work table: temp or tempjh
};
const FactSource& sales();
const FactSource& purchases();

// Which lines: 销售/进货 the lines alone, 退货 the returns alone, 实际销售/实际进货 both.
enum class Kind { Lines, Returns, Both };

// Both end days count. A reversed range is an empty period: no facts, no error.
struct Period {
    QDate from;
    QDate to;
};

// One narrowing of the facts, the same condition on both halves. An empty value (a root or top
// node of a tree) is no filter; so is a category that no longer exists.
struct Filter {
    enum class Kind { None, Category, Attribute, Party, Salesperson };
    Kind kind = Kind::None;
    QString column;   // Attribute: a column of StockQueries::groupingFields()
    QString value;    // the category key, attribute value, party or salesperson code

    static Filter none() { return {}; }
    static Filter category(const QString& key) { return {Kind::Category, {}, key}; }
    static Filter attribute(const QString& column, const QString& value) { return {Kind::Attribute, column, value}; }
    static Filter party(const QString& code) { return {Kind::Party, {}, code}; }
    static Filter salesperson(const QString& code) { return {Kind::Salesperson, {}, code}; }
};

// How the rows name the looked-up texts: the day/month report's names or the detail's.
enum class Names { Report, Detail };

struct Select {
    QString sql;
    QVariantList binds;
    QString keyColumn;   // unique over the rows, in their order
    // For a grid over many rows: the fields before the key that give the rows' order from an
    // index (ascending), and a leaner statement of the same rows with the summed fields, from
    // which the count and the footer are read (see SqlListModel::Reading). Empty: none.
    QStringList order;
    QString totalsSql;
    QVariantList totalsBinds;
    // The rows' count and sums, when the statistics added the rows up themselves.
    std::optional<SqlListModel::Totals> totals;
};

// The facts: one bound SELECT (the two halves as UNION ALL for Kind::Both). Columns, sales:
// lineid (a line's rowid, a return's negated), factkey, liushuihao, spbianhao, ckbianhao, danjia,
// shuliang, zhekou, xjjine, ywybianhao, khbianhao, avgprice, xsrq, ch1, sfpf, tcds, zdyms, mltj
// (xjjine − avgprice × shuliang) and khjf (tcds × shuliang), each rounded to ten-thousandths;
// purchases: lineid, factkey, liushuihao,
// spbianhao, ckbianhao, jinjia, shuliang, zhekou, xjjine, ywybianhao, khbianhao, jhrq, ch1.
// Then the names by sub-selects: Report spmingcheng, spguige, spxinghao, spyanse, ckmingcheng,
// khmingcheng, czywy; Detail czspmc, czspguige, czspxh, czspyanse, czckmc, czkhmc, czywymc.
// Unordered; its key column factkey gives the rows' order: date, then document number, then
// line. orderFields() (the date, then factkey; also the Select's order) is the same order as an
// index gives it: the first page of every date needs no sort of the period's rows. Its totals
// statement has shuliang, xjjine and for sales mltj and khjf of the same rows, read from the
// covering date indexes of the lines.
Select factRows(const FactSource& source, Kind kind, const Period& period, const Filter& filter,
                Names names = Names::Report);
QStringList orderFields(const FactSource& source);

// The sums of the rows of a select of factRows, counted in ten-thousandths by SQL.
struct Totals {
    qint64 rows = 0;
    double quantity = 0;
    Money amount;
    Money profit;
    Money commission;
};
Totals totals(const FactSource& source, const Select& facts);

// The day/month printouts' variables: day mode "开始日期" the bare date and "结束日期" empty;
// month mode "从： " and "到： " before the dates. "公司名称", "业务员名称" as given.
enum class ReportMode { Day = 0, Month = 1 };
ReportVariables reportVariables(ReportMode mode, const Period& dates, const QString& company,
                                const QString& salesperson);

// The period's condition on one date column: "<column> >= ? AND <column> < ?" with its values.
QString periodCondition(const QString& column, const Period& period, QVariantList& binds);

// A measure summed exactly: SUM of the expression in ten-thousandths, as a REAL.
QString exactSum(const QString& expression);
}
