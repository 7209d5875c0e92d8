/*
 * Runs the dialog that puts one new line into the purchase draft. The constructor looks up the
 * purchase form and loads the product picker's current product, whose purchase price fills the
 * price field. Checked serials set the quantity. On confirmation the serials are tested first and
 * the typed figures second, and the draft is written after both have passed, so a refusal leaves
 * it as it was and the dialog open.
 */
#include "jinhuo_xz_frm.h"

#include "SerialMemoEdit.h"
#include "documents/DraftHolder.h"
#include "purchasing/PurchaseDraft.h"
#include "lsjj_frm.h"
#include "core/FieldCaptions.h"
#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/Rights.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "framework/ModalRunner.h"
#include "masterdata/forms/sp_jiben_frm1.h"
#include "purchasing/SerialMemo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tjinhuo_xz_frm::Tjinhuo_xz_frm(QWidget* parent) : Tb_xz_frm(parent)
{
    setObjectName(QStringLiteral("jinhuo_xz_frm"));
    setWindowTitle(QStringLiteral("进货选择："));
    titleLabel->setText(QStringLiteral("-----进货选择-----"));

    auto* extra = new QWidget;
    auto* layout = new QVBoxLayout(extra);
    serialLabel = new QLabel(FieldCaptions::serialWord() + QStringLiteral("："));
    memo = new SerialMemoEdit;
    memo->checksOnEnter = true;
    memo->continuesOnDown = true;
    memo->checkedBy = okButton;
    layout->addWidget(serialLabel);
    layout->addWidget(memo);
    historyButton = addHistoryButton(layout);
    setExtraContent(extra);

    // A count of 0 leaves the typed quantity alone, so a line without serials can still have one;
    // three checked serials make it 3.
    connect(memo, &SerialMemoEdit::checked, this, [this](int n) {
        if (n > 0)
            takeQuantity(n);
    });
    connect(historyButton, &QPushButton::clicked, this, &Tjinhuo_xz_frm::showHistory);

    m_form = draftHolderOf<PurchaseDraft>(FormRegistry::find(QStringLiteral("jinhuo_xs_frm")));
    const QString code = Tsp_jiben_frm1::currentProduct().value(QStringLiteral("bianhao")).toString();
    if (!code.isEmpty())
        load(code);
}

void Tjinhuo_xz_frm::load(const QString& productCode)
{
    // showHistory() and confirm() work on this code, not on the picker, so the line stays with the
    // product loaded here.
    m_product = productCode;
    const QVariant price = Sql::scalar(dm().db(), QStringLiteral("SELECT jinjia FROM sp WHERE bianhao = ?"), {productCode});
    priceEdit->setText(Money::fromVariant(price).toString());
    recalcTotal();
}

void Tjinhuo_xz_frm::showHistory()
{
    if (!CheckRight(QStringLiteral("lsjj_frm"), QStringLiteral("您没有权限")))
        return;
    auto* prices = new Tlsjj_frm;
    // Without a purchase form the supplier is empty, and the price list then covers all suppliers.
    prices->PartyCode = m_form ? m_form->draft().header.supplierCode : QString();
    prices->ProductCode = m_product;
    ModalRunner::run(prices);
}

void Tjinhuo_xz_frm::confirm()
{
    if (!m_form || m_product.isEmpty())
        return;
    // The memo is checked again: it may not have lost the focus since the last edit.
    const auto serials = memo->check();
    if (!serials)
        return;
    PurchaseDraft& draft = m_form->draft();
    // The empty list means that a new line has no serials of its own yet; the edit dialog passes
    // the line's former serials here.
    const QString refusal = draft.newSerialRefusal(*serials, {}, QStringLiteral("串号已经存保存过，不能够保存"));
    if (!refusal.isEmpty()) {
        Prompt::show(refusal);
        return;
    }
    // A price, quantity or discount that is no number has been reported; nothing is added.
    const std::optional<Figures> typed = typedFigures();
    if (!typed)
        return;
    PurchaseLine line;
    line.productCode = m_product;
    line.price = typed->price;
    line.discount = typed->discount;
    line.quantity = typed->quantity;
    line.subtotal = typed->total;
    line.serials = SerialMemo::join(*serials);
    draft.addSerials(m_product, *serials);
    draft.addLine(line);
    // The form is told last, when the draft already holds both the serials and the line.
    m_form->draftLineAdded();
    accept();
}
