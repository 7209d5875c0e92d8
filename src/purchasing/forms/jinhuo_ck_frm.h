#pragma once
#include "framework/PartyDocList.h"
#include "core/DocumentNumberSource.h"

// The purchase list "进货列表": stored purchases over a period, optionally of one supplier and
// one warehouse; prints the list (and opens its template in the designer), opens a purchase in
// the view and deletes a purchase (its exact reversal).
class Tjinhuo_ck_frm : public TPartyDocList, public DocumentNumberSource {
    Q_OBJECT
public:
    explicit Tjinhuo_ck_frm(QWidget* parent = nullptr);

    // DocumentNumberSource (it serves one view): the current row's number.
    QString currentDocumentNumber(const QString& view) const override;

protected:
    DocumentQuery::Select listOf(const DocumentQuery::ListFilter& filter) const override;
    void viewDocument() override;
    void deleteDocument() override;
};
