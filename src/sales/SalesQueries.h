#pragma once
#include "core/DateUtil.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// Reading stored sales for the sales list and the sale view, and the one edit the view allows
// (the remark). Every value is bound; dates as half-open day ranges.
namespace SalesQueries {

// One SELECT with its bound values.
struct Select {
    QString sql;
    QVariantList binds;
};

// The list's choice: a period, optionally one customer and one warehouse; allDates lists every
// sale and ignores the rest ("全部").
struct ListFilter {
    DateUtil::Range period;
    QString customerCode;    // empty: every customer
    QString warehouseCode;   // empty: every warehouse
    bool allDates = false;
};

// The sale headers with the names of customer (czkh), warehouse (czck) and salesperson (czywy),
// keyed by liushuihao, newest first.
Select listSales(const ListFilter& filter);

// A document list's choice applied to a header SELECT whose table is aliased z (riqi,
// khbianhao, ckbianhao); newest first. Shared by the sales and the return list.
Select filtered(const QString& headerSelect, const ListFilter& filter);

// One stored document for a view.
struct Document {
    bool found = false;
    QVariantMap header;          // header fields and czkh, czck, czywy
    QStringList headerFields;    // in the order of the header's fields
    QString accountText;         // leixing followed by kahao; empty without an account row
    Select lines;                // line rows with the product fields (spmingcheng ...)
};
using Sale = Document;
Sale loadSale(const QString& number);

// Reads the header (headerSelect, aliased z) of a number and its account text; the lines are
// linesSelect with the number bound.
Document loadDocument(const QString& headerSelect, const QString& linesSelect, const QString& number);

// Stores the remark of a sale; throws AppError when there is no such sale.
void updateSaleRemark(const QString& number, const QString& text);
}
