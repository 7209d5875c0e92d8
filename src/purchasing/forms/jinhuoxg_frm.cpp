#include "jinhuoxg_frm.h"

#include "SerialMemoEdit.h"
#include "core/AppError.h"
#include "core/FieldCaptions.h"
#include "core/FormRegistry.h"
#include "core/LineTotal.h"
#include "core/Prompt.h"
#include "core/forms/DecimalValidator.h"
#include "purchasing/SerialMemo.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tjinhuoxg_frm::Tjinhuoxg_frm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("jinhuoxg_frm"));
    setWindowTitle(QStringLiteral("进货修改"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("-----进货修改-----"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto* fields = new QFormLayout;
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit;
        e->setObjectName(QLatin1String(name));
        e->setValidator(new DecimalValidator(e, 4));
        return e;
    };
    danjia = edit("danjia");
    shuliang = edit("shuliang");
    zhekou = edit("zhekou");
    m_priceLabel = new QLabel(QStringLiteral("进价："));
    m_quantityLabel = new QLabel(QStringLiteral("数量："));
    m_discountLabel = new QLabel(QStringLiteral("折扣："));
    fields->addRow(m_priceLabel, danjia);
    fields->addRow(m_quantityLabel, shuliang);
    fields->addRow(m_discountLabel, zhekou);
    layout->addLayout(fields);
    serialLabel = new QLabel(FieldCaptions::serialWord());
    memo = new SerialMemoEdit;
    layout->addWidget(serialLabel);
    layout->addWidget(memo);
    auto* buttons = new QHBoxLayout;
    okButton = new QPushButton(QStringLiteral("确定"));
    okButton->setObjectName(QStringLiteral("RzBitBtn1"));
    cancelButton = new QPushButton(QStringLiteral("取消"));
    cancelButton->setObjectName(QStringLiteral("RzBitBtn2"));
    memo->checkedBy = okButton;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    serialLabel->hide();
    memo->hide();

    connect(okButton, &QPushButton::clicked, this, &Tjinhuoxg_frm::confirm);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(memo, &SerialMemoEdit::checked, this, [this](int n) { shuliang->setText(QString::number(n)); });

    m_form = qobject_cast<Tjinhuo_xs_frm*>(FormRegistry::find(QStringLiteral("jinhuo_xs_frm")));
    if (!m_form)
        return;
    const PurchaseDraft& draft = m_form->draft();
    m_row = m_form->currentDraftLine();
    if (m_row < 0 || m_row >= draft.lines.size()) {
        m_row = -1;
        return;
    }
    const PurchaseLine& line = draft.lines.at(m_row);
    danjia->setText(line.price.toString());
    shuliang->setText(QString::number(line.quantity));
    zhekou->setText(QString::number(line.discount));
    LineSerialsAtOpen = SerialMemo::split(line.serials);
    memo->setPlainText(LineSerialsAtOpen.join(QLatin1Char('\n')));
}

void Tjinhuoxg_frm::setEditor(Editor editor)
{
    m_editor = editor;
    const bool price = editor == Editor::Price, quantity = editor == Editor::Quantity,
               discount = editor == Editor::Discount;
    danjia->setVisible(price);
    m_priceLabel->setVisible(price);
    shuliang->setVisible(quantity);
    m_quantityLabel->setVisible(quantity);
    zhekou->setVisible(discount);
    m_discountLabel->setVisible(discount);
    serialLabel->setVisible(quantity);
    memo->setVisible(quantity);
}

void Tjinhuoxg_frm::confirm()
{
    if (!m_form || m_row < 0 || m_row >= m_form->draft().lines.size()) {
        reject();
        return;
    }
    PurchaseDraft& draft = m_form->draft();
    // Every edit is checked before the serial set changes.
    std::optional<QStringList> serials;
    if (m_editor == Editor::Quantity) {
        serials = memo->check();
        if (!serials)
            return;
        const QString refusal = draft.newSerialRefusal(*serials, LineSerialsAtOpen, QStringLiteral("串号已经存在，不能够保存"));
        if (!refusal.isEmpty()) {
            Prompt::show(refusal);
            return;
        }
    }
    Money total;
    try {
        total = LineTotal::of(danjia->text(), zhekou->text(), shuliang->text());
    } catch (const AppError& e) {
        Prompt::show(e.message());
        return;
    }
    if (serials)
        draft.replaceLineSerials(m_row, *serials);
    PurchaseLine& line = draft.lines[m_row];
    line.price = Money::fromText(danjia->text());
    line.quantity = shuliang->text().trimmed().toDouble();
    line.discount = zhekou->text().trimmed().toDouble();
    line.subtotal = total;
    m_form->draftLinesEdited();
    accept();
}
