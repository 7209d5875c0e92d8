#include "gsthxg_frm.h"

#include "core/AppError.h"
#include "core/FormRegistry.h"
#include "core/LineTotal.h"
#include "core/Prompt.h"
#include "core/forms/EnterAsTab.h"
#include "sales/forms/SerialPicker.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tgsthxg_frm::Tgsthxg_frm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("gsthxg_frm"));
    setWindowTitle(QStringLiteral("公司退货单修改"));
    resize(460, 420);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("-----公司退货修改-----"));
    title->setObjectName(QStringLiteral("Image1"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    layout->addWidget(title);
    auto* fields = new QFormLayout;
    auto edit = [](const char* name) {
        auto* e = new QLineEdit;
        e->setObjectName(QLatin1String(name));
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
    serialPanel = new QFrame;
    serialPanel->setObjectName(QStringLiteral("RzPanel4"));
    auto* serialLayout = new QVBoxLayout(serialPanel);
    serials = new SerialPicker;
    serialLayout->addWidget(serials);
    layout->addWidget(serialPanel);
    serialPanel->hide();
    auto* buttons = new QHBoxLayout;
    okButton = new QPushButton(QStringLiteral("确定"));
    okButton->setObjectName(QStringLiteral("RzBitBtn1"));
    okButton->setAutoDefault(false);
    cancelButton = new QPushButton(QStringLiteral("取消"));
    cancelButton->setObjectName(QStringLiteral("RzBitBtn2"));
    cancelButton->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);

    // Enter moves to the next field, except in the serial entry where it takes the serial.
    new KeyPreview(this, [this](QWidget* target, QKeyEvent* event) {
        return target != serials->entry && EnterAsTab::handle(target, event);
    });
    connect(okButton, &QPushButton::clicked, this, &Tgsthxg_frm::confirm);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(serials, &SerialPicker::chosenCountChanged, this, [this](int n) { shuliang->setText(QString::number(n)); });

    m_form = qobject_cast<Tgsth_xs_frm*>(FormRegistry::find(QStringLiteral("gsth_xs_frm")));
    if (!m_form)
        return;
    const SupplierReturnDraft& draft = m_form->draft();
    m_row = m_form->currentDraftLine();
    if (m_row < 0 || m_row >= draft.lines.size()) {
        m_row = -1;
        return;
    }
    const SupplierReturnLine& line = draft.lines.at(m_row);
    danjia->setText(line.price.toString());
    shuliang->setText(QString::number(line.quantity));
    zhekou->setText(QString::number(line.discount));
}

void Tgsthxg_frm::setEditor(Tgsth_xs_frm::Editor editor)
{
    using E = Tgsth_xs_frm::Editor;
    m_editor = editor;
    const bool price = editor == E::Price, quantity = editor == E::Quantity, discount = editor == E::Discount;
    danjia->setVisible(price);
    m_priceLabel->setVisible(price);
    shuliang->setVisible(quantity);
    m_quantityLabel->setVisible(quantity);
    zhekou->setVisible(discount);
    m_discountLabel->setVisible(discount);
    serialPanel->setVisible(quantity);
    if (price)
        resize(width(), 180);
    else if (discount)
        resize(width(), 200);
    if (quantity && m_form && m_row >= 0) {
        // The line's units chosen, the product's free units of the return's warehouse offered.
        const SupplierReturnDraft& draft = m_form->draft();
        const SupplierReturnLine& line = draft.lines.at(m_row);
        QList<SerialPicker::Unit> free, own;
        for (const StockLedger::SerialUnit& u : draft.candidates(line.productCode))
            free.append({u.rowId, u.serial});
        for (int i = 0; i < line.units.size() && i < line.serials.size(); ++i)
            own.append({line.units.at(i), line.serials.at(i)});
        serials->setCandidates(free);
        serials->setChosen(own);
    }
}

void Tgsthxg_frm::confirm()
{
    if (!m_form || m_row < 0 || m_row >= m_form->draft().lines.size()) {
        reject();
        return;
    }
    // Every edit must read as a number; otherwise line and units stay as they were.
    const QString priceText = danjia->text().trimmed();
    if (!priceText.isEmpty() && !Money::parse(priceText)) {
        Prompt::show(QStringLiteral("“%1”不是有效的数值").arg(priceText));
        return;
    }
    Money total;
    try {
        total = LineTotal::of(danjia->text(), zhekou->text(), shuliang->text());
    } catch (const AppError& e) {
        Prompt::show(e.message());
        return;
    }
    SupplierReturnDraft& draft = m_form->draft();
    if (m_editor == Tgsth_xs_frm::Editor::Quantity) {
        // The line's units go back, the chosen ones are taken (candidates or the line's own).
        QList<StockLedger::SerialUnit> units;
        const SupplierReturnLine& line = draft.lines.at(m_row);
        QList<StockLedger::SerialUnit> offered = draft.candidates(line.productCode);
        for (int i = 0; i < line.units.size() && i < line.serials.size(); ++i) {
            StockLedger::SerialUnit u;
            u.rowId = line.units.at(i);
            u.serial = line.serials.at(i);
            offered << u;
        }
        for (const SerialPicker::Unit& chosen : serials->chosen())
            for (const StockLedger::SerialUnit& u : std::as_const(offered))
                if (u.rowId == chosen.rowId) {
                    units << u;
                    break;
                }
        if (!draft.replaceLineUnits(m_row, units)) {
            Prompt::show(QStringLiteral("所选串号已经在此单据中"));
            return;
        }
    }
    SupplierReturnLine& line = draft.lines[m_row];
    line.price = Money::fromText(priceText);
    line.quantity = shuliang->text().trimmed().toDouble();
    line.discount = zhekou->text().trimmed().toDouble();
    line.subtotal = total;
    draft.recomputeDue();
    m_form->draftLinesEdited();
    accept();
}
