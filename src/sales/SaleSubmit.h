#pragma once
#include "core/Money.h"
#include "core/ReportData.h"
#include "documents/KindId.h"

#include <QString>

class SaleDraft;

namespace SaleSubmit {

// Whether "确定" shows the payment prompt first: Documents::shouldPromptPayment with the sale's
// mode from the settings (xs_ts_pas / ts, default 1).
bool shouldPromptPayment(const QString& dueText, const QString& paidText);

// The delivery note's data: header row "frxDBDatasetz", lines "frxDBDatasetc" with the product
// fields, and the report variables (field captions, amounts in words). number is the stored
// number (the draft's may be empty).
ReportPayload deliveryNote(const SaleDraft& draft, const QString& number);
// The delivery note of a stored sale (or of a document of the same layout, the customer return),
// read through its kind's reader: the print after the save. The same datasets and variables; an
// unknown number is refused.
ReportPayload storedDeliveryNote(const QString& number, Documents::KindId kind = Documents::KindId::Sale);
}
