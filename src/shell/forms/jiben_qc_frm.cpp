/*
 * Shows seven check boxes and turns their state into DataClearing::Options. The caller has to read
 * options() while the dialog exists, since the values come straight from the widgets.
 */
#include "jiben_qc_frm.h"
#include "ui_jiben_qc_frm.h"

Tjiben_qc_frm::Tjiben_qc_frm(QWidget* parent) : QDialog(parent), ui(new Ui::jiben_qc_frm)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("jiben_qc_frm"));
}

Tjiben_qc_frm::~Tjiben_qc_frm() { delete ui; }

QList<QCheckBox*> Tjiben_qc_frm::boxes() const
{
    // Keep this order in step with options(): the first box is the stock, the next three the
    // supplier and the last three the customer.
    return {ui->RzCheckBox1, ui->RzCheckBox2, ui->RzCheckBox3, ui->RzCheckBox4,
            ui->RzCheckBox5, ui->RzCheckBox6, ui->RzCheckBox7};
}

DataClearing::Options Tjiben_qc_frm::options() const
{
    DataClearing::Options o;
    o.clearStock = ui->RzCheckBox1->isChecked();
    o.supplierReceivable = ui->RzCheckBox2->isChecked();
    o.supplierPayable = ui->RzCheckBox3->isChecked();
    o.supplierSettled = ui->RzCheckBox4->isChecked();
    o.customerReceivable = ui->RzCheckBox5->isChecked();
    o.customerPayable = ui->RzCheckBox6->isChecked();
    o.customerSettled = ui->RzCheckBox7->isChecked();
    return o;
}
