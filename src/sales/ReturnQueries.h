#pragma once
#include "SalesQueries.h"

// Reading stored customer returns (header th, lines thc) for the return list and the return
// view; the same filters and shapes as the sales list and view.
namespace ReturnQueries {

// The return headers with czkh, czck, czywy and jifen, newest first: a period, optionally one
// customer and one warehouse; allDates lists every return ("全部").
SalesQueries::Select listReturns(const SalesQueries::ListFilter& filter);

// One stored return: the header with the names, its account text and its lines with the
// product fields (spmingcheng, spguige, spxinghao, spyanse, sptiaoma, spdanwei, zbianhao).
SalesQueries::Document loadReturn(const QString& number);
}
