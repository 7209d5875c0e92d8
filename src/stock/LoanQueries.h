#pragma once
#include "core/DocumentQuery.h"
#include "core/ReportData.h"
#include "stock/LoanLedger.h"

#include <QList>
#include <QString>

// What the loan list and the outstanding summary read: the lend rows with a quantity still out,
// the quantity on loan per customer and product, and the lend rows a list hands over to the
// give-back or the conversion.
namespace LoanQueries {

// The lend rows (jh "j") whose sysl is not 0, by lend number: id, bianhao, khmc, spmc, spdanwei,
// spxinghao, spguige, ckmc, sysl, riqi, zbianhao, bz, ch1 (the serials on one line, separated by
// blanks) and the codes khbianhao, spbianhao, ckbianhao. Names by sub-selects.
DocumentQuery::Select outstandingLines();

// Every loan balance row (jiehuo), zeros and negatives included: id, khmc, spmc, spguige,
// spxinghao, spdanwei, shuliang and the codes.
DocumentQuery::Select summary();

// A hand-over from the list: one lend row by its id, or every lend row of one lend number whose
// sysl is not 0.
struct HandOver {
    qint64 lendLineId = 0;
    QString lendNumber;
};
QList<LoanLedger::Outstanding> handedOver(const HandOver& handOver);

// The printouts of a stored document, with the five caption variables ("商品名称", "条形码", "型号",
// "规格", "自编号"). Lend (借货.fr3): its rows as "frxDBDataset1". Give-back (还货.fr3): its rows
// as "frxDBDatasetc", quantities as stored (negative). Conversion (借货转销售.fr3): the sale's
// header as "frxDBDatasetz", its lines as "frxDBDatasetc" and "兑付金额大写".
ReportPayload lendNote(const QString& number);
ReportPayload giveBackNote(const QString& number);
ReportPayload conversionNote(const QString& number);

// "去除为零商品": deletes the balance rows at exactly 0 (negatives stay). Returns the rows removed.
int purgeZeroBalances();
}
