/*
 * A dialog books one repayment against one sale. The constructor fetches the sale number left by
 * the opener and shows that sale's arrears; confirm() passes the number with the entered amount,
 * parties and date to PartyMoney::repaySale. A successful booking closes the dialog, while a
 * failed one leaves it open.
 */
#include "RepaymentForm.h"
#include "FinanceFormParts.h"
#include "ui_djhk_frm.h"

#include "core/AppError.h"
#include "core/DocumentNumberSource.h"
#include "core/Money.h"
#include "core/Prompt.h"
#include "core/Sql.h"
#include "core/SlotGuard.h"
#include "core/TdmLookups.h"
#include "framework/DecimalValidator.h"
#include "framework/PartyEdit.h"
#include "framework/WriteFailure.h"
#include "finance/PartyMoney.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

// Presets today's date, the current salesperson and the default account, then loads the sale. A
// new dialog is needed for each sale, because the number is read here and not again.
Tdjhk_frm::Tdjhk_frm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::djhk_frm>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    saleLabel = ui->saleLabel;
    arrearsEdit = ui->arrearsEdit;
    dateEdit = ui->dateEdit;
    dateEdit->setDate(QDate::currentDate());
    amountEdit = ui->amountEdit;
    amountEdit->setValidator(new DecimalValidator(amountEdit));
    salespersonEdit = ui->ywy;
    FinanceFormParts::wirePicker(this, salespersonEdit, ui->salespersonButton, PartyKind::Salesperson);
    accountEdit = ui->gscc;
    FinanceFormParts::wirePicker(this, accountEdit, ui->accountButton, PartyKind::Account);
    QPushButton* ok = ui->okButton;
    FinanceFormParts::presetCurrentSalesperson(salespersonEdit);
    FinanceFormParts::presetDefaultAccount(accountEdit);
    guarded([&] {
        // The lookup is keyed by this dialog's object name, so it must come after setupUi(), which
        // assigns that name. Renaming the form in its layout would break the link with the opener.
        saleNumber = DocumentNumberSource::numberFor(objectName(), {});
        saleLabel->setText(saleNumber);
        const QVariant arrears =
            Sql::scalar(dm().db(), QStringLiteral("SELECT djzhuangtai FROM yewuzhu WHERE liushuihao = ?"), {saleNumber});
        arrearsEdit->setText(Money::fromVariant(arrears).toString());
    });
    connect(ok, &QPushButton::clicked, this, [this] { guarded([&] { confirm(); }); });
}

Tdjhk_frm::~Tdjhk_frm() = default;

// Takes a picked party when kind and edit name agree; anything else is ignored.
void Tdjhk_frm::setParty(PartyKind kind, const QString& edit, const QString& code, const QString& name, const PartyExtra&)
{
    if (kind == PartyKind::Salesperson && edit == QLatin1String("ywy"))
        salespersonEdit->setParty(code, name);
    else if (kind == PartyKind::Account && edit == QLatin1String("gscc"))
        accountEdit->setParty(code, name);
}

// Answers for the same two edit names as setParty and gives an empty string otherwise.
QString Tdjhk_frm::partyCode(const QString& edit) const
{
    if (edit == QLatin1String("ywy"))
        return salespersonEdit->code();
    if (edit == QLatin1String("gscc"))
        return accountEdit->code();
    return {};
}

// Collects the entry and books it. The remark of the entry is left at its default, as this dialog
// has no field for one.
void Tdjhk_frm::confirm()
{
    try {
        PartyMoney::Entry e;
        e.amount = PartyMoney::amountOf(amountEdit->text());
        e.salesperson = salespersonEdit->code();
        e.account = accountEdit->code();
        e.date = dateEdit->date();
        // The amount goes in twice: as the parsed value inside the entry and as the text the user
        // typed.
        PartyMoney::repaySale(saleNumber, e, amountEdit->text());
    } catch (const AppError& error) {
        Prompt::show(WriteFailure::text(error, QStringLiteral("保存失败：")));
        return;
    }
    Prompt::show(QStringLiteral("打款成功"));
    // Reached after a successful booking; the error path returns earlier, so an accepted result
    // tells the opener that the repayment was booked.
    accept();
}
