/*
 * Adds a product as a new line to the draft of the open return form. The constructor finds that
 * form and the picker's current product, load fills in price and available units, and confirm
 * builds the line and informs the form. The draft is the form's; this dialog reaches it only
 * through m_form, which stays null when no return form is found.
 */
#include "gsth_xz_frm.h"

#include "documents/DraftHolder.h"
#include "purchasing/SupplierReturnDraft.h"
#include "core/FormRegistry.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "masterdata/forms/sp_jiben_frm1.h"
#include "purchasing/PurchaseDraft.h"
#include "documents/forms/SerialPicker.h"

#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QVBoxLayout>

Tgsth_xz_frm::Tgsth_xz_frm(QWidget* parent) : Tb_xz_frm(parent)
{
    setObjectName(QStringLiteral("gsth_xz_frm"));
    setWindowTitle(QStringLiteral("公司退货选择"));
    titleLabel->setText(QStringLiteral("-----公司退货选择-----"));

    auto* extra = new QWidget;
    auto* layout = new QVBoxLayout(extra);
    layout->setContentsMargins(0, 0, 0, 0);
    serials = new SerialPicker;
    layout->addWidget(serials);
    setExtraContent(extra);

    // The count of chosen units drives the quantity: choosing three units hands 3 to takeQuantity.
    connect(serials, &SerialPicker::chosenCountChanged, this, &Tgsth_xz_frm::takeQuantity);

    // Has to be set before load, which takes the units from the draft and gives up while m_form is
    // null.
    m_form = draftHolderOf<SupplierReturnDraft>(FormRegistry::find(QStringLiteral("gsth_xs_frm")));
    const QString code = Tsp_jiben_frm1::currentProduct().value(QStringLiteral("bianhao")).toString();
    if (!code.isEmpty())
        load(code);
}

void Tgsth_xz_frm::load(const QString& productCode)
{
    QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT bianhao, jinjia, avgPrice FROM sp WHERE bianhao = ?"),
                             {productCode});
    // On an unknown product or without a return form nothing is set. m_product is then still empty
    // after a first load, and confirm does nothing.
    if (!q.next() || !m_form)
        return;
    m_product = q.value(0).toString();
    // The average price is kept out of sight for the line, while the edit proposes jinjia, which
    // the user may change.
    m_avgPrice = Money::fromVariant(q.value(2));
    priceEdit->setText(Money::fromVariant(q.value(1)).toString());
    recalcTotal();
    QList<SerialPicker::Unit> units;
    for (const StockLedger::SerialUnit& u : m_form->draft().candidates(m_product))
        units.append({u.rowId, u.serial});
    serials->setCandidates(units);
}

void Tgsth_xz_frm::confirm()
{
    // Returns without accept, so the dialog stays open and the draft is unchanged.
    if (m_product.isEmpty() || !m_form)
        return;
    // A price, quantity or discount that is no number has been reported; the dialog stays open.
    const std::optional<Figures> typed = typedFigures();
    if (!typed)
        return;
    SupplierReturnDraft& draft = m_form->draft();
    SupplierReturnLine line;
    line.productCode = m_product;
    line.price = typed->price;
    line.discount = typed->discount;
    line.quantity = typed->quantity;
    line.subtotal = typed->total;
    line.avgPrice = m_avgPrice;
    // The chosen units, as the candidates gave them; only units still free are taken.
    const QList<StockLedger::SerialUnit> free = draft.candidates(m_product);
    // Units are matched by row id against the list just fetched, not the one from load. With rows
    // 7 and 9 chosen and only 7 and 8 free now, the line gets row 7 alone.
    QList<StockLedger::SerialUnit> units;
    for (const SerialPicker::Unit& chosen : serials->chosen())
        for (const StockLedger::SerialUnit& u : free)
            if (u.rowId == chosen.rowId)
                units << u;
    // The line is in the draft before the form is told, so that the form finds it there; closing
    // comes last.
    draft.addLine(line, units);
    m_form->draftLineAdded();
    accept();
}
