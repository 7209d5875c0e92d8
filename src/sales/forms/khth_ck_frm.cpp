/*
 * Fills in the customer-return variant of a party document list: titles, columns, report template,
 * row source and delete action. Filtering and the delete question come from the base, which gets
 * its rows through listOf.
 */
#include "khth_ck_frm.h"

#include "framework/FormCatalog.h"
#include "sales/ReturnQueries.h"
#include "sales/ReturnPosting.h"

Tkhth_ck_frm::Tkhth_ck_frm(QWidget* parent) : TPartyDocList(PartyKind::Customer, parent)
{
    setObjectName(QStringLiteral("khth_ck_frm"));
    setWindowTitle(QStringLiteral("客户退货查看"));
    setBannerTitle(QStringLiteral("客户退货列表"));
    list->setColumns(documentColumns(Amounts::Paid));
    setReportTemplate(QStringLiteral("客户退货列表.fr3"));
}

DocumentQuery::Select Tkhth_ck_frm::listOf(const DocumentQuery::ListFilter& filter) const
{
    return ReturnQueries::listReturns(filter);
}

// Only the form name is passed on, not the return's number; currentDocumentNumber below gives the
// number of the selected row.
void Tkhth_ck_frm::viewDocument()
{
    if (!list->isEmpty())
        FormCatalog::open(QStringLiteral("khth_xx_frm"));
}

void Tkhth_ck_frm::deleteDocument()
{
    // Checked before the question is asked, so an empty list neither prompts nor passes an empty
    // number to ReturnPosting::remove.
    if (!list->isEmpty())
        confirmAndDelete(&ReturnPosting::remove);
}

// The argument is ignored: whatever is asked for, the answer is the selected return.
QString Tkhth_ck_frm::currentDocumentNumber(const QString&) const { return currentNumber(); }
