#include "kbspxglsj.h"

#include "core/AppError.h"
#include "core/NumberText.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/forms/DecimalValidator.h"
#include "stock/BundleService.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TForm1::TForm1(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("修改零售价格"));
    auto* box = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    priceEdit = new QLineEdit(this);
    priceEdit->setObjectName(QStringLiteral("RzEdit1"));
    priceEdit->setValidator(new DecimalValidator(priceEdit, 4));
    form->addRow(QStringLiteral("修改零售价："), priceEdit);
    box->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    okButton = new QPushButton(QStringLiteral("确定"), this);
    okButton->setObjectName(QStringLiteral("RzBitBtn1"));
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    cancelButton->setObjectName(QStringLiteral("RzBitBtn2"));
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    box->addLayout(buttons);
    resize(300, 120);
    connect(okButton, &QPushButton::clicked, this, [this] { guarded([&] { confirm(); }); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm1::setBundle(const QString& bundleCode)
{
    m_bundle = bundleCode;
    RetailPricePreset = Money::fromVariant(Sql::scalar(dm().db(), QStringLiteral("SELECT lsjia FROM sp WHERE bianhao = ?"), {bundleCode}));
    priceEdit->setText(NumberText::plainMoney(RetailPricePreset));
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
