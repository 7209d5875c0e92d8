/*
 * Records the counted quantity of one product in one warehouse. On the first show readStockView()
 * takes the stock view's current row and setStockRow() puts it into the fields, keeping the two
 * codes in m_product and m_warehouse. confirm() combines these codes with the entered count and
 * date and gives them to Stocktake. The dialog is accepted only once that has succeeded.
 */
#include "kcpandian_frm.h"

#include "core/AppError.h"
#include "core/FormRegistry.h"
#include "core/NumberText.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "core/TdmLookups.h"
#include "framework/DecimalValidator.h"
#include "stock/PlainQuantity.h"
#include "stock/StockRowSource.h"
#include "stock/Stocktake.h"

#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

Tkcpandian_frm::Tkcpandian_frm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("kcpandian_frm"));
    setWindowTitle(QStringLiteral("库存盘点"));
    auto* box = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    productName = new QLabel(this);
    warehouseName = new QLabel(this);
    bookQuantity = new QLabel(this);
    countedEdit = new QLineEdit(this);
    countedEdit->setObjectName(QStringLiteral("RzEdit1"));
    countedEdit->setValidator(new DecimalValidator(countedEdit, 4));
    dateEdit = new QDateTimeEdit(QDateTime::currentDateTime(), this);
    dateEdit->setObjectName(QStringLiteral("DateTimePicker1"));
    dateEdit->setCalendarPopup(true);
    dateEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    form->addRow(QStringLiteral("商品名称："), productName);
    form->addRow(QStringLiteral("仓库名称："), warehouseName);
    form->addRow(QStringLiteral("库存："), bookQuantity);
    form->addRow(QStringLiteral("实际库存："), countedEdit);
    form->addRow(QStringLiteral("盘点日期："), dateEdit);
    box->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    okButton = new QPushButton(QStringLiteral("确定"), this);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    okButton->setDefault(true);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    box->addLayout(buttons);
    resize(340, 230);

    connect(okButton, &QPushButton::clicked, this, [this] { guarded([&] { confirm(); }); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Sets the row to be counted; the names are only for display, while confirm() works with the
// stored codes.
void Tkcpandian_frm::setStockRow(const QString& productCode, const QString& warehouseCode, double quantity)
{
    m_product = productCode;
    m_warehouse = warehouseCode;
    productName->setText(dm().lookupName(TdmLookups::Lookup::Product, productCode));
    warehouseName->setText(dm().lookupName(TdmLookups::Lookup::Warehouse, warehouseCode));
    // Four decimals are written first and then trimmed: 12.5 becomes 12.5000 before trimming, and
    // 0.12346 is rounded to 0.1235.
    const QString q = NumberText::trimZeros(QString::number(quantity, 'f', 4));
    bookQuantity->setText(q);
    // The count starts at the book quantity, selected so that typing replaces it.
    countedEdit->setText(q);
    countedEdit->selectAll();
}

void Tkcpandian_frm::showEvent(QShowEvent* event)
{
    // Reading once keeps a later show event from overwriting a count already typed. As it happens
    // at the first show, a current row in the stock view replaces one given earlier through
    // setStockRow().
    if (!event->spontaneous() && !m_shown) {
        m_shown = true;
        guarded([&] { readStockView(); });
    }
    QDialog::showEvent(event);
}

void Tkcpandian_frm::readStockView()
{
    // Going through StockRowSource keeps this dialog independent of the stock view's class.
    const StockRowSource* view = stockRowSourceOf(FormRegistry::find(QStringLiteral("kc_frm")));
    // Without a view or a current product the fields stay as they are.
    if (view && !view->productCode().isEmpty())
        setStockRow(view->productCode(), view->warehouseCode(), view->quantity());
}

bool Tkcpandian_frm::confirm()
{
    const auto counted = PlainQuantity::parse(countedEdit->text());
    // Tests whether a number was parsed, not its value, so a parsed count of 0 passes. With no
    // number or no product nothing is recorded and the dialog stays open.
    if (!counted || m_product.isEmpty())
        return false;
    try {
        Stocktake::record({m_product, m_warehouse, *counted, dateEdit->date()});
    } catch (const AppError& e) {
        // The reason is worded by Stocktake, and returning before accept() keeps the entries for
        // another try.
        Prompt::current().warning(Stocktake::failureText(e.message()));
        return false;
    }
    accept();
    return true;
}
