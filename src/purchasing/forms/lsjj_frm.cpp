/*
 * Shows historic purchase prices of one product in a two-column grid. The caller may replace the
 * product and set the supplier between construction and display, so the first query waits for the
 * show event. The two buttons then refill the same grid, with or without the supplier.
 */
#include "lsjj_frm.h"

#include "masterdata/forms/sp_jiben_frm1.h"
#include "purchasing/PurchaseDraft.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

Tlsjj_frm::Tlsjj_frm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("lsjj_frm"));
    setWindowTitle(QStringLiteral("历史进价"));
    resize(420, 360);
    auto* layout = new QVBoxLayout(this);
    grid = new QTableWidget(0, 2, this);
    grid->setObjectName(QStringLiteral("DBGridEh1"));
    grid->setHorizontalHeaderLabels({QStringLiteral("供货商"), QStringLiteral("历史进价")});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    layout->addWidget(grid);
    auto* buttons = new QHBoxLayout;
    allButton = new QPushButton(QStringLiteral("所有供货商"));
    currentButton = new QPushButton(QStringLiteral("当前供货商"));
    buttons->addStretch();
    buttons->addWidget(allButton);
    buttons->addWidget(currentButton);
    layout->addLayout(buttons);
    // A default for callers that set no product; the purchase line dialog overwrites it with its
    // own.
    ProductCode = Tsp_jiben_frm1::currentProduct().value(QStringLiteral("bianhao")).toString();
    connect(allButton, &QPushButton::clicked, this, &Tlsjj_frm::showAllSuppliers);
    connect(currentButton, &QPushButton::clicked, this, &Tlsjj_frm::LoadSupplierPrices);
}

void Tlsjj_frm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window. Skipping them keeps a list of all suppliers from falling back to the current one.
    if (!event->spontaneous())
        LoadSupplierPrices();
}

void Tlsjj_frm::LoadSupplierPrices() { fill(PartyCode); }
// The empty code lifts the supplier restriction; PartyCode is kept, so the other button can return
// to it.
void Tlsjj_frm::showAllSuppliers() { fill({}); }

void Tlsjj_frm::fill(const QString& supplierCode)
{
    const auto prices = PurchaseRules::historicPrices(ProductCode, supplierCode);
    // The rows must exist before setItem(). A shorter result also drops the surplus rows of the
    // previous list, and the grid owns the items it is given.
    grid->setRowCount(int(prices.size()));
    for (int r = 0; r < prices.size(); ++r) {
        grid->setItem(r, 0, new QTableWidgetItem(prices.at(r).supplierName));
        grid->setItem(r, 1, new QTableWidgetItem(prices.at(r).price.toString()));
    }
}
