#include "RepaymentForm.h"
#include "FinanceFormParts.h"

#include "core/AppError.h"
#include "core/DocumentNumberSource.h"
#include "core/Money.h"
#include "core/Prompt.h"
#include "core/Sql.h"
#include "core/SlotGuard.h"
#include "core/TdmLookups.h"
#include "core/forms/DecimalValidator.h"
#include "core/forms/PartyEdit.h"
#include "finance/PartyMoney.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tdjhk_frm::Tdjhk_frm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("djhk_frm"));
    setWindowTitle(QStringLiteral("客户还款"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("-----按单据还款-----"), this);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto* form = new QFormLayout;
    saleLabel = new QLabel(this);
    form->addRow(QStringLiteral("单据号："), saleLabel);
    arrearsEdit = new QLineEdit(this);
    arrearsEdit->setReadOnly(true);
    form->addRow(QStringLiteral("欠款金额："), arrearsEdit);
    dateEdit = FinanceFormParts::dateEdit(this, QDate::currentDate());
    form->addRow(QStringLiteral("还款日期："), dateEdit);
    amountEdit = new QLineEdit(this);
    amountEdit->setValidator(new DecimalValidator(amountEdit));
    form->addRow(QStringLiteral("本次还款："), amountEdit);
    auto* salespersonRow = new QHBoxLayout;
    salespersonEdit = FinanceFormParts::pickerEdit(this, salespersonRow, QStringLiteral("ywy"), PartyKind::Salesperson);
    form->addRow(QStringLiteral("业务员："), salespersonRow);
    auto* accountRow = new QHBoxLayout;
    accountEdit = FinanceFormParts::pickerEdit(this, accountRow, QStringLiteral("gscc"), PartyKind::Account);
    form->addRow(QStringLiteral("卡号："), accountRow);
    layout->addLayout(form);
    layout->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("确认打款"), this);
    ok->setAutoDefault(false);
    layout->addWidget(ok);
    FinanceFormParts::presetCurrentSalesperson(salespersonEdit);
    FinanceFormParts::presetDefaultAccount(accountEdit);
    guarded([&] {
        saleNumber = DocumentNumberSource::numberFor(objectName(), {QStringLiteral("xs_ck_frm")});
        saleLabel->setText(saleNumber);
        const QVariant arrears =
            Sql::scalar(dm().db(), QStringLiteral("SELECT djzhuangtai FROM yewuzhu WHERE liushuihao = ?"), {saleNumber});
        arrearsEdit->setText(Money::fromVariant(arrears).toString());
    });
    connect(ok, &QPushButton::clicked, this, [this] { guarded([&] { confirm(); }); });
}

void Tdjhk_frm::setParty(PartyKind kind, const QString& edit, const QString& code, const QString& name, const PartyExtra&)
{
    if (kind == PartyKind::Salesperson && edit == QLatin1String("ywy"))
        salespersonEdit->setParty(code, name);
    else if (kind == PartyKind::Account && edit == QLatin1String("gscc"))
        accountEdit->setParty(code, name);
}

QString Tdjhk_frm::partyCode(const QString& edit) const
{
    if (edit == QLatin1String("ywy"))
        return salespersonEdit->code();
    if (edit == QLatin1String("gscc"))
        return accountEdit->code();
    return {};
}

void Tdjhk_frm::confirm()
{
    try {
        PartyMoney::Entry e;
        e.amount = PartyMoney::amountOf(amountEdit->text());
        e.salesperson = salespersonEdit->code();
        e.account = accountEdit->code();
        e.date = dateEdit->date();
        PartyMoney::repaySale(saleNumber, e, amountEdit->text());
    } catch (const AppError& error) {
        Prompt::show(FinanceFormParts::failureText(error, QStringLiteral("保存失败：")));
        return;
    }
    Prompt::show(QStringLiteral("打款成功"));
    accept();
}
