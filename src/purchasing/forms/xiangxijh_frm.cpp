/*
 * Shows one stored purchase read-only. The constructor sets up header, columns and report
 * template, then asks for the document number and loads that purchase once.
 */
#include "xiangxijh_frm.h"

#include "core/DocumentNumberSource.h"
#include "purchasing/PurchaseQueries.h"
#include "purchasing/PurchaseViewOpeners.h"

Txiangxijh_frm::Txiangxijh_frm(QWidget* parent) : TB_xx_frm(parent)
{
    setObjectName(QStringLiteral("xiangxijh_frm"));
    setWindowTitle(QStringLiteral("进货单查看"));
    setBannerTitle(QStringLiteral("-----进货单查看-----"));
    bindDocumentHeader();
    lines->setColumns(documentLineColumns(QStringLiteral("jinjia")));
    setReportTemplate(QStringLiteral("进货单.fr3"));
    // The object name is the key of the number lookup, so it must be set before this call.
    open(DocumentNumberSource::numberFor(objectName(), PurchaseViewOpeners::order()));
}

void Txiangxijh_frm::open(const QString& number)
{
    // an unknown number shows an empty view
    const PurchaseQueries::Purchase p = PurchaseQueries::loadPurchase(number);
    // The number is blanked as well, so the view does not show a number without a purchase.
    showDocument(p.found ? number : QString(), p.header, p.headerFields, p.accountText);
    lines->loadRows(p.lines.sql, p.lines.binds);
}
