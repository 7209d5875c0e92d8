/*
 * Changes the retail price of one bundle in a small dialog. setBundle() has to run before
 * confirm(), because it stores the code the price is written to and fills the field with the
 * current price. confirm() lets BundleService turn the text into an amount and write it; an
 * AppError from either step becomes a warning.
 */
#include "kbspxglsj.h"
#include "ui_kbspxglsj.h"

#include "core/AppError.h"
#include "core/NumberText.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "framework/DecimalValidator.h"
#include "stock/BundleService.h"

#include <QLineEdit>
#include <QPushButton>

TForm1::TForm1(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::Form1>())
{
    ui->setupUi(this);
    priceEdit = ui->RzEdit1;
    priceEdit->setValidator(new DecimalValidator(priceEdit, 4));
    okButton = ui->RzBitBtn1;
    cancelButton = ui->RzBitBtn2;
    connect(okButton, &QPushButton::clicked, this, [this] { guarded([&] { confirm(); }); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TForm1::~TForm1() = default;

void TForm1::setBundle(const QString& bundleCode)
{
    m_bundle = bundleCode;
    RetailPricePreset = Money::fromVariant(Sql::scalar(dm().db(), QStringLiteral("SELECT lsjia FROM sp WHERE bianhao = ?"), {bundleCode}));
    priceEdit->setText(NumberText::plainMoney(RetailPricePreset));
    // With the old price selected, the first key typed replaces it.
    priceEdit->selectAll();
}

bool TForm1::confirm()
{
    try {
        BundleService::setRetailPrice(m_bundle, BundleService::retailAmount(priceEdit->text()));
    } catch (const AppError& e) {
        Prompt::current().warning(e.message());
        return false;
    }
    accept();
    return true;
}
