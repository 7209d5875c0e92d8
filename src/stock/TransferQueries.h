#pragma once
#include "core/DocumentQuery.h"
#include "core/ReportData.h"

#include <QString>

// Reading stored transfers for their list, their view and their printouts. Every value is
// bound; dates as half-open day ranges.
namespace TransferQueries {

using Select = DocumentQuery::Select;

// The headers of a period (both end days included) or of every date ("全部"), with the names
// of source (czck0), target (czck1) and salesperson (czywy), keyed by liushuihao, newest first.
Select listTransfers(const DateUtil::Range& period, bool allDates);

// One stored transfer for the view: diaoboz fields with czck0, czck1, czywy; its diaoboc rows
// with the product fields (spmingcheng, spguige, spxinghao, spyanse, spjinjia, splsjia,
// sppfjia, sptiaoma).
using StoredTransfer = DocumentQuery::Document;
StoredTransfer loadTransfer(const QString& number);

// The printed transfer (the entry form's and the view's, one template): its header
// ("frxDBDatasetz"), its lines ("frxDBDatasetc") and the product captions "商品名称", "条形码",
// "型号", "规格" as the field caption settings name them. An unknown number gives empty sets.
ReportPayload transferNote(const QString& number);
}
