#include "xiaoshouxg_frm.h"
#include "ui_xiaoshouxg_frm.h"

#include "core/AppError.h"
#include "core/FormRegistry.h"
#include "core/LineTotal.h"
#include "core/Prompt.h"
#include "core/forms/EnterAsTab.h"
#include "masterdata/DocumentEntry.h"
#include "sales/SaleDraftHolder.h"
#include "sales/SaleLineEntry.h"

Txiaoshouxg_frm::Txiaoshouxg_frm(QWidget* parent) : Txiaoshouxg_frm(QStringLiteral("xs_xs_frm"), parent) {}

Txiaoshouxg_frm::Txiaoshouxg_frm(const QString& formName, QWidget* parent)
    : QDialog(parent), ui(new Ui::xiaoshouxg_frm)
{
    ui->setupUi(this);
    danjia = ui->danjia;
    shuliang = ui->shuliang;
    zhekou = ui->zhekou;
    serialPanel = ui->RzPanel4;
    okButton = ui->RzBitBtn1;
    cancelButton = ui->RzBitBtn2;
    serials = new SerialPicker;
    ui->serialLayout->addWidget(serials);
    serialPanel->hide();
    // Enter moves to the next field, except in the serial entry where it takes the serial.
    new KeyPreview(this, [this](QWidget* target, QKeyEvent* event) {
        return target != serials->entry && EnterAsTab::handle(target, event);
    });
    connect(okButton, &QPushButton::clicked, this, &Txiaoshouxg_frm::confirm);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(serials, &SerialPicker::chosenCountChanged, this, [this](int n) { shuliang->setText(QString::number(n)); });

    QObject* form = FormRegistry::find(formName);
    m_holder = saleDraftHolderOf(form);
    m_entry = documentEntryOf(form);
    if (!m_holder)
        return;
    const SaleDraft& draft = m_holder->saleDraft();
    m_row = m_holder->currentDraftLine();
    if (m_row < 0 || m_row >= draft.lines.size()) {
        m_row = -1;
        return;
    }
    const SaleLine& line = draft.lines.at(m_row);
    danjia->setText(line.price.toString());
    shuliang->setText(QString::number(line.quantity));
    zhekou->setText(QString::number(line.discount));
    // The units behind the line's serials are the draft's marks of those serials.
    for (const QString& s : splitSerials(line.serials)) {
        qint64 rowId = 0;
        for (auto it = draft.takenUnits().cbegin(); it != draft.takenUnits().cend(); ++it)
            if (it.value().compare(s, Qt::CaseInsensitive) == 0)
                rowId = it.key();
        m_openingSerials.append({rowId, s});
    }
}

Txiaoshouxg_frm::~Txiaoshouxg_frm() { delete ui; }

void Txiaoshouxg_frm::setBanner(const QString& text) { ui->Image1->setText(text); }

QList<SerialPicker::Unit> Txiaoshouxg_frm::candidateUnits(const SaleLine& line)
{
    // Only units of the line's own warehouse: a unit of another warehouse would leave the
    // serial marks and the stock rows of both warehouses out of step.
    QList<SerialPicker::Unit> units;
    for (const auto& u : SaleLineEntry::candidates(m_holder->saleDraft(), line.productCode, line.warehouseCode))
        units.append({u.rowId, u.serial});
    return units;
}

bool Txiaoshouxg_frm::quantityAllowed(int row, double quantity)
{
    const SaleDraft& draft = m_holder->saleDraft();
    const SaleLine& line = draft.lines.at(row);
    double others = 0;
    for (int i = 0; i < draft.lines.size(); ++i)
        if (i != row && draft.lines.at(i).productCode.compare(line.productCode, Qt::CaseInsensitive) == 0)
            others += draft.lines.at(i).quantity;
    double stock = 0;
    const QString warehouse = m_entry ? m_entry->warehouseCode() : line.warehouseCode;
    return !SaleLineEntry::stockShort(line.productCode, warehouse, others, quantity, &stock)
        || Prompt::confirm(SaleDraft::shortStockQuestion(), QStringLiteral("库存数量：") + QString::number(stock));
}

void Txiaoshouxg_frm::setEditor(Editor editor)
{
    m_editor = editor;
    const bool price = editor == Editor::Price, quantity = editor == Editor::Quantity, discount = editor == Editor::Discount;
    danjia->setVisible(price);
    ui->RzLabel1->setVisible(price);
    shuliang->setVisible(quantity);
    ui->RzLabel2->setVisible(quantity);
    zhekou->setVisible(discount);
    ui->RzLabel3->setVisible(discount);
    serialPanel->setVisible(quantity);
    if (price)
        resize(width(), 180);
    else if (discount)
        resize(width(), 200);
    if (quantity && m_holder && m_row >= 0) {
        serials->setCandidates(candidateUnits(m_holder->saleDraft().lines.at(m_row)));
        serials->setChosen(m_openingSerials);
    }
}

void Txiaoshouxg_frm::confirm()
{
    if (!m_holder || m_row < 0 || m_row >= m_holder->saleDraft().lines.size()) {
        reject();
        return;
    }
    SaleDraft& draft = m_holder->saleDraft();
    Money total;
    try {
        total = LineTotal::of(danjia->text(), zhekou->text(), shuliang->text());
    } catch (const AppError& e) {
        Prompt::show(e.message());
        return;
    }
    const double quantity = shuliang->text().trimmed().toDouble();
    if (!quantityAllowed(m_row, quantity))
        return;
    SaleLine& line = draft.lines[m_row];

    if (m_editor == Editor::Quantity) {
        for (const SerialPicker::Unit& u : std::as_const(m_openingSerials))
            draft.markFree(u.rowId);
        QStringList texts;
        for (const SerialPicker::Unit& u : serials->chosen()) {
            if (u.rowId > 0)
                draft.markTaken(u.rowId, u.serial);
            texts << u.serial;
        }
        line.serials = texts.join(QLatin1Char('\r'));
    }
    line.price = Money::fromText(danjia->text().trimmed());
    line.quantity = quantity;
    line.discount = zhekou->text().trimmed().toDouble();
    line.subtotal = total;
    draft.recomputeDue();
    m_holder->draftLinesEdited();
    accept();
}
