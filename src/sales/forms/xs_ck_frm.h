#pragma once
#include "core/DocumentNumberSource.h"
#include "framework/PartyDocList.h"

// The sales list "销售列表": saved sales over a period, optionally of one customer and one
// warehouse; prints the list, opens a sale in the view and deletes a sale (its exact reversal).
class Txs_ck_frm : public TPartyDocList, public DocumentNumberSource {
    Q_OBJECT
public:
    explicit Txs_ck_frm(QWidget* parent = nullptr);

    QAction* showFilterAction;     // N4 "显示过滤"
    QAction* clearFilterAction;    // N7 "取消过滤"
    QAction* repaymentAction;      // N6 "按单据还款"

    // DocumentNumberSource (it serves one view): the current row's number.
    QString currentDocumentNumber(const QString& view) const override;

protected:
    DocumentQuery::Select listOf(const DocumentQuery::ListFilter& filter) const override;
    void viewDocument() override;
    void deleteDocument() override;
};
