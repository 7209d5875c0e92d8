#pragma once
#include "documents/DocumentPosting.h"
#include "core/Money.h"
#include "SaleHeader.h"

#include <QDate>
#include <QString>

// The one writer of a sale's rows: the header (yewuzhu) and its lines (yewuc). The sales desk and
// the loan conversion both store their sales through it; each decides the values, this decides
// the tables and columns. Joins the caller's transaction; every value bound.
namespace SaleRows {

// The header row, as the caller filled it.
void insertHeader(const SaleHeader& header);

// One sale line as stored.
struct Line {
    QString number;           // liushuihao
    QString productCode;      // spbianhao
    QString warehouseCode;    // ckbianhao
    Money price;              // danjia
    Money subtotal;           // xjjine
    Money avgPrice;           // avgprice: the product's cost when the line was entered
    QString salesperson;      // ywybianhao
    QString customerCode;     // khbianhao
    QString saleMode;         // sfpf
    QString serials;          // ch1, separated by CR
    QDate date;               // xsrq
    double quantity = 0;      // shuliang
    double discount = 1;      // zhekou
    QString remark;           // zdyms
    double commission = 0;    // tcds
};
void insertLine(const Line& line);
}
