/*
 * Lets the user add a line to an open order form and change one already on it. Both dialogs look
 * the form up in FormRegistry while they are constructed, so the form must be open first; without
 * it their confirm() does nothing. The add dialog talks to it as a DocumentEntry and hands over a
 * complete row through appendLine(). The modify dialog needs the TOrderForm itself: it reads
 * currentLineValues() once and gives the edited columns back through replaceCurrentLine().
 */
#include "OrderDialogs.h"

#include "OrderForm.h"
#include "core/LineTotal.h"
#include "core/AppError.h"
#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "core/TypedNumber.h"
#include "framework/DecimalValidator.h"
#include "framework/EnterAsTab.h"
#include "framework/FormLook.h"
#include "documents/DocumentEntry.h"
#include "masterdata/forms/sp_jiben_frm1.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Fifteen significant digits instead of Qt's default six: 1234567 stays 1234567 and does not
// become 1.23457e+06, while 0.1 still prints as 0.1.
QString number(double v) { return QString::number(v, 'g', 15); }
}

TOrderLineDialog::TOrderLineDialog(OrderKind kind, QWidget* parent) : Tb_xz_frm(parent), m_kind(kind)
{
    const bool purchase = kind == OrderKind::Purchase;
    setObjectName(purchase ? QStringLiteral("gsyd_xz_frm") : QStringLiteral("khyd_xz_frm"));
    setWindowTitle(purchase ? QStringLiteral("公司预定选择") : QStringLiteral("客户预定选择"));
    titleLabel->setText(purchase ? QStringLiteral("-----公司预定选择-----") : QStringLiteral("-----客户预定选择-----"));
    m_entry = documentEntryOf(FormRegistry::find(OrderBook::kindOf(kind).entryForm));
    // Comes after m_entry is set, since load() asks the entry form for the price tier.
    load(Tsp_jiben_frm1::currentProduct().value(QStringLiteral("bianhao")).toString());
}

// Takes the product over even when it is empty or no form is open, but then leaves the price edit
// as it was. With both present, the price is the one for the form's party tier at this moment.
void TOrderLineDialog::load(const QString& productCode)
{
    m_product = productCode;
    if (!m_product.isEmpty() && m_entry)
        priceEdit->setText(OrderBook::linePrice(m_kind, m_product, m_entry->priceTier()).toString());
}

void TOrderLineDialog::confirm()
{
    if (!m_entry || m_product.isEmpty())
        return;
    // A price, quantity or discount that is no number has been reported; the dialog stays open.
    const std::optional<Figures> typed = typedFigures();
    if (!typed)
        return;
    // Number and party are read from the form now, so they are the ones in force when the line is
    // confirmed. The subtotal is the one typedFigures() worked out with the other three figures.
    m_entry->appendLine({{QStringLiteral("liushuihao"), m_entry->documentNumber()},
                         {QStringLiteral("spbianhao"), m_product},
                         {QStringLiteral("danjia"), typed->price.toDouble()},
                         {QStringLiteral("zhekou"), typed->discount},
                         {QStringLiteral("shuliang"), typed->quantity},
                         {QStringLiteral("xjjine"), typed->total.toDouble()},
                         {QStringLiteral("khbianhao"), m_entry->partyCode()},
                         {QStringLiteral("sdsl"), 0.0}});
    accept();
}

// Builds the edits with "0" in them, then fills them from the form's current line. The later steps
// depend on the edits existing, so the form is looked up last.
TOrderLineEdit::TOrderLineEdit(OrderKind kind, QWidget* parent) : QDialog(parent)
{
    const bool purchase = kind == OrderKind::Purchase;
    setObjectName(purchase ? QStringLiteral("gsyd_xg_frm") : QStringLiteral("khyd_xg_frm"));
    setWindowTitle(purchase ? QStringLiteral("公司预定修改") : QStringLiteral("客户预定修改"));
    auto* layout = new QVBoxLayout(this);
    if (!purchase) {
        auto* banner = new QLabel(this);
        banner->setObjectName(QStringLiteral("Image1"));
        FormLook::showBanner(banner);
        layout->addWidget(banner);
    }
    auto* title = new QLabel(purchase ? QStringLiteral("-----公司预定修改-----") : QStringLiteral("-----客户预定修改-----"), this);
    title->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));
    layout->addWidget(title);
    auto* form = new QFormLayout;
    const auto edit = [this, form](const char* name, const QString& caption) {
        auto* e = new QLineEdit(QStringLiteral("0"), this);
        e->setObjectName(QString::fromLatin1(name));
        // The object name picks the digit limit: the price gets the money limit, and the other
        // three edits get the quantity limit.
        const bool money = qstrcmp(name, "danjia") == 0;
        e->setValidator(new DecimalValidator(e, 4, money ? TypedNumber::MaxMoneyDigits : TypedNumber::MaxQuantityDigits));
        form->addRow(caption, e);
        return e;
    };
    danjia = edit("danjia", QStringLiteral("进价："));
    shuliang = edit("shuliang", QStringLiteral("数量："));
    zhekou = edit("zhekou", QStringLiteral("折扣："));
    sdsl = edit("sdsl", QStringLiteral("实际到货数量："));
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    okButton = new QPushButton(QStringLiteral("确定"), this);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    // In a QDialog push buttons are auto-default, so Enter in an edit would press one of them.
    // Switching it off leaves Enter to the edits.
    okButton->setAutoDefault(false);
    cancelButton->setAutoDefault(false);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    if (purchase)
        EnterAsTab::install(this);

    // The cast gives null when the form is not open; the edits then keep their "0".
    m_form = dynamic_cast<TOrderForm*>(FormRegistry::find(OrderBook::kindOf(kind).entryForm));
    if (m_form) {
        const QVariantMap line = m_form->currentLineValues();
        danjia->setText(Money::fromVariant(line.value(QStringLiteral("danjia"))).toString());
        shuliang->setText(number(line.value(QStringLiteral("shuliang")).toDouble()));
        zhekou->setText(number(line.value(QStringLiteral("zhekou")).toDouble()));
        sdsl->setText(number(line.value(QStringLiteral("sdsl")).toDouble()));
    }
    connect(okButton, &QPushButton::clicked, this, [this] { guarded([&] { confirm(); }); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Reads all four texts before touching the order. The first one refused throws, its message is
// shown, and the dialog stays open with the order line unchanged.
void TOrderLineEdit::confirm()
{
    if (!m_form)
        return;
    QVariantMap line;
    try {
        const Money price = OrderBook::amountOf(danjia->text(), QStringLiteral("进价"));
        const double quantity = OrderBook::quantityOf(shuliang->text(), QStringLiteral("数量"), 0);
        const double discount = OrderBook::quantityOf(zhekou->text(), QStringLiteral("折扣"), 1);
        const double delivered = OrderBook::quantityOf(sdsl->text(), QStringLiteral("实际到货数量"), 0);
        // The subtotal is worked out again from the edited figures, so it cannot keep the value of
        // the old price, quantity or discount. The delivered quantity has no part in it.
        line = {{QStringLiteral("danjia"), price.toDouble()},
                {QStringLiteral("shuliang"), quantity},
                {QStringLiteral("zhekou"), discount},
                {QStringLiteral("sdsl"), delivered},
                {QStringLiteral("xjjine"), LineTotal::of(price, quantity, discount).toDouble()}};
    } catch (const AppError& e) {
        Prompt::show(e.message());
        return;
    }
    m_form->replaceCurrentLine(line);
    accept();
}
