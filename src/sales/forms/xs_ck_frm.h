#pragma once
#include "core/forms/PartyDocList.h"
#include "sales/SaleViewOpeners.h"

// The sales list "销售列表": saved sales over a period, optionally of one customer and one
// warehouse; prints the list, opens a sale in the view and deletes a sale (its exact reversal).
class Txs_ck_frm : public TPartyDocList, public SaleNumberSource {
    Q_OBJECT
public:
    explicit Txs_ck_frm(QWidget* parent = nullptr);

    QAction* showFilterAction;     // N4 "显示过滤"
    QAction* clearFilterAction;    // N7 "取消过滤"
    QAction* repaymentAction;      // N6 "按单据还款" (off until the repayment dialog exists)

    // SaleNumberSource: the current row's number.
    QString currentSaleNumber() const override;

protected:
    DocumentQuery::Select listOf(const DocumentQuery::ListFilter& filter) const override;
    void viewDocument() override;
    void deleteDocument() override;
};
