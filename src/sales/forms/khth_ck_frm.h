#pragma once
#include "framework/PartyDocList.h"
#include "core/DocumentNumberSource.h"

// The return list "客户退货列表": saved customer returns over a period, optionally of one customer
// and one warehouse; prints the list, opens a return in the view and deletes a return (its
// exact reversal) after the question.
class Tkhth_ck_frm : public TPartyDocList, public DocumentNumberSource {
    Q_OBJECT
public:
    explicit Tkhth_ck_frm(QWidget* parent = nullptr);

    // DocumentNumberSource (it serves one view): the current row's number.
    QString currentDocumentNumber(const QString& view) const override;

protected:
    DocumentQuery::Select listOf(const DocumentQuery::ListFilter& filter) const override;
    void viewDocument() override;
    void deleteDocument() override;
};
