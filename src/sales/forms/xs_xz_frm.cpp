/*
 * Turns the picked product, its serial units and the typed figures into one line of a sale draft.
 * The open form is found by name once and then used through two interfaces: DocumentEntry for
 * warehouse, party and price tier, SaleDraftHolder for the draft itself. load() fills the
 * proposals, and confirm() checks the figures and the stock before it marks serials and adds the
 * line.
 */
#include "xs_xz_frm.h"

#include "documents/forms/SerialPicker.h"
#include "lssj_frm.h"
#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/Rights.h"
#include "framework/ModalRunner.h"
#include "documents/DocumentEntry.h"
#include "masterdata/forms/sp_jiben_frm1.h"
#include "sales/SaleDraftHolder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Txs_xz_frm::Txs_xz_frm(QWidget* parent)
    : Txs_xz_frm(QStringLiteral("xs_xs_frm"), parent)
{
    setObjectName(QStringLiteral("xs_xz_frm"));
    setWindowTitle(QStringLiteral("销售选择"));
    titleLabel->setText(QStringLiteral("----销售选择----"));
    // Loaded here and not in the protected constructor, because candidateUnits() is virtual:
    // during a base constructor a call would not reach a descendant's override.
    loadPickedProduct();
}

Txs_xz_frm::Txs_xz_frm(const QString& formName, QWidget* parent)
    : Tb_xz_frm(parent)
{
    auto* extra = new QWidget;
    auto* layout = new QVBoxLayout(extra);
    serials = new SerialPicker;
    layout->addWidget(serials);
    historyButton = addHistoryButton(layout);
    setExtraContent(extra);

    connect(serials, &SerialPicker::chosenCountChanged, this, &Txs_xz_frm::takeQuantity);
    connect(historyButton, &QPushButton::clicked, this, &Txs_xz_frm::showHistory);

    // These pointers are taken once and not refreshed, so the form has to stay open as long as the
    // dialog does.
    m_form = FormRegistry::find(formName);
    m_entry = documentEntryOf(m_form);
    m_holder = saleDraftHolderOf(m_form);
}

void Txs_xz_frm::loadPickedProduct()
{
    const QString code = Tsp_jiben_frm1::currentProduct().value(QStringLiteral("bianhao")).toString();
    if (!code.isEmpty())
        load(code);
}

void Txs_xz_frm::load(const QString& productCode)
{
    // An unknown product, or a form without a document entry, leaves the edits untouched, and
    // confirm() then does nothing.
    m_product = SaleLineEntry::product(productCode);
    if (!m_product || !m_entry)
        return;
    priceEdit->setText(m_product->priceFor(m_entry->priceTier()).toString());
    if (m_holder)
        discountEdit->setText(QString::number(
            SaleLineEntry::memberDiscount(m_product->discountClass, m_holder->memberLevel())));
    serials->setCandidates(candidateUnits(m_product->code));
    followTotal();
}

QList<SerialPicker::Unit> Txs_xz_frm::candidateUnits(const QString& productCode)
{
    QList<SerialPicker::Unit> units;
    if (m_holder && m_entry)
        for (const auto& u : SaleLineEntry::candidates(m_holder->saleDraft(), productCode, m_entry->warehouseCode()))
            units.append({u.rowId, u.serial});
    return units;
}

bool Txs_xz_frm::quantityAllowed(double quantity)
{
    // Adds up what the document already holds of this product, ignoring letter case in the code.
    // With lines of 3 and 2 and a typed quantity of 4, the stock check gets 5 and 4. The question
    // appears only when stock is short; callers must have a product and an entry.
    double onDocument = 0;
    for (const QVariantMap& l : m_entry->documentLines())
        if (l.value(QStringLiteral("spbianhao")).toString().compare(m_product->code, Qt::CaseInsensitive) == 0)
            onDocument += l.value(QStringLiteral("shuliang")).toDouble();
    return !SaleLineEntry::stockShort(m_product->code, m_entry->warehouseCode(), onDocument, quantity)
        || Prompt::confirm(SaleDraft::shortStockQuestion());
}

void Txs_xz_frm::showHistory()
{
    // The right is checked before the price window is created.
    if (!CheckRight(QStringLiteral("lsjj_frm"), QStringLiteral("您没有权限")))
        return;
    auto* prices = new Tlssj_frm;
    prices->PartyCode = m_entry ? m_entry->partyCode() : QString();
    if (m_product)
        prices->ProductCode = m_product->code;
    ModalRunner::run(prices);
}

void Txs_xz_frm::confirm()
{
    if (!m_product || !m_entry || !m_holder)
        return;
    // A price, quantity or discount that is no number has been reported; the dialog stays open.
    const std::optional<Figures> typed = typedFigures();
    if (!typed)
        return;
    const double quantity = typed->quantity;
    if (!quantityAllowed(quantity))
        return;

    const QList<SerialPicker::Unit> chosen = serials->chosen();
    QStringList texts;
    for (const SerialPicker::Unit& u : chosen) {
        // Marked only after the last check that can refuse, so a dialog that stays open leaves no
        // serials marked as taken.
        m_holder->saleDraft().markTaken(u.rowId, u.serial);
        texts << u.serial;
    }
    SaleLine line;
    line.productCode = m_product->code;
    line.warehouseCode = m_entry->warehouseCode();
    line.price = typed->price;
    line.discount = typed->discount;
    line.quantity = quantity;
    line.subtotal = typed->total;
    line.avgPrice = m_product->avgPrice;
    line.saleMode = m_entry->saleMode().value_or(QString());
    // The serials share one text field, parted by carriage returns: A1 and A2 become A1, CR, A2.
    line.serials = texts.join(QLatin1Char('\r'));
    line.commission = m_product->commission;
    line.unitPoints = m_product->unitPoints;
    m_holder->saleDraft().addLine(line);
    // The form is told after the line is in the draft, and the dialog closes last.
    m_holder->draftLineAdded();
    accept();
}
