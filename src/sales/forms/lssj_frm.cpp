/*
 * Lists past sale prices of one product in a two-column grid. The product is fixed at
 * construction, the customer is read from PartyCode when the dialog is shown, and both buttons
 * refill the grid through fill().
 */
#include "lssj_frm.h"
#include "ui_lssj_frm.h"

#include "masterdata/forms/sp_jiben_frm1.h"
#include "sales/SaleLineEntry.h"

#include <QHeaderView>
#include <QShowEvent>

Tlssj_frm::Tlssj_frm(QWidget* parent)
    : QDialog(parent), ui(new Ui::lssj_frm)
{
    ui->setupUi(this);
    grid = ui->DBGridEh1;
    currentButton = ui->RzBitBtn1;
    allButton = ui->RzBitBtn2;
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    ProductCode = Tsp_jiben_frm1::currentProduct().value(QStringLiteral("bianhao")).toString();
    connect(currentButton, &QPushButton::clicked, this, &Tlssj_frm::showCurrentCustomer);
    connect(allButton, &QPushButton::clicked, this, &Tlssj_frm::showAllCustomers);
}

Tlssj_frm::~Tlssj_frm() { delete ui; }

void Tlssj_frm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Filling waits for the show so that the opener can set PartyCode after construction.
    // Spontaneous shows, such as restoring a minimised window, are skipped and keep the list last
    // chosen.
    if (!event->spontaneous())
        showCurrentCustomer();
}

void Tlssj_frm::showCurrentCustomer() { fill(PartyCode); }
void Tlssj_frm::showAllCustomers() { fill({}); }

void Tlssj_frm::fill(const QString& customerCode)
{
    const auto prices = SaleLineEntry::historicPrices(ProductCode, customerCode);
    // Setting the row count first drops surplus rows of a longer earlier list and makes room for
    // the new items, which the grid then owns.
    grid->setRowCount(int(prices.size()));
    for (int r = 0; r < prices.size(); ++r) {
        grid->setItem(r, 0, new QTableWidgetItem(prices.at(r).customerName));
        grid->setItem(r, 1, new QTableWidgetItem(prices.at(r).price.toString()));
    }
}
