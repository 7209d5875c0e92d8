#pragma once
#include "framework/PartyDocList.h"
#include "core/DocumentNumberSource.h"

// "公司退货列表": stored returns to suppliers over a period, optionally of one supplier and one
// warehouse; prints the list (and opens its template in the designer), opens a return in the
// view and deletes a return (its exact reversal) after the question.
class Tgsth_ck_frm : public TPartyDocList, public DocumentNumberSource {
    Q_OBJECT
public:
    explicit Tgsth_ck_frm(QWidget* parent = nullptr);

    // DocumentNumberSource (it serves one view): the current row's number; empty on an empty list.
    QString currentDocumentNumber(const QString& view) const override;

protected:
    DocumentQuery::Select listOf(const DocumentQuery::ListFilter& filter) const override;
    void viewDocument() override;
    void deleteDocument() override;
};
