/*
 * One dialog records payments between the shop and either customers or suppliers, and can net a
 * party's two balances. A descriptor passed to the constructor settles the side: names, captions,
 * query table and ledger form. The grid's current row decides which party is acted on;
 * currentCode() turns it into a code and showCurrent() copies its balances into the fields. Paying
 * and netting go through PartyMoney, then reload the list at the same party so the new balances
 * appear. A code handed over by an opener moves the grid to that party, or leaves no party chosen
 * when the code is unknown.
 */
#include "PartyPaymentForm.h"
#include "FinanceFormParts.h"
#include "ui_khwldk_frm.h"

#include "core/AppError.h"
#include "core/Prompt.h"
#include "core/Sql.h"
#include "core/SlotGuard.h"
#include "core/TdmLookups.h"
#include "framework/DataGrid.h"
#include "framework/DecimalValidator.h"
#include "framework/FieldLengths.h"
#include "framework/FormCatalog.h"
#include "framework/GridList.h"
#include "framework/ModalRunner.h"
#include "framework/PartyEdit.h"
#include "framework/ReportHost.h"
#include "framework/WriteFailure.h"
#include "finance/PartyMoney.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>

using MoneyLedger::Party;

// The descriptor is a function-local static, built at the first call and kept until the program
// ends. That lifetime matters because each form stores a reference to it, not a copy. The
// initialisers follow the field order of Descriptor, so adding or moving a field means changing
// both functions.
const TPartyPayment_frm::Descriptor& TPartyPayment_frm::customer()
{
    static const Descriptor d{Party::Customer, QStringLiteral("khwldk_frm"), QStringLiteral("客户往来打款"),
                              QStringLiteral("客户姓名"), QStringLiteral("khhkmx_frm"),
                              QStringLiteral("减欠款为客户给公司打款，加应付为公司给客户打款")};
    return d;
}

// The supplier's counterpart of customer(), with the same lifetime and field order.
const TPartyPayment_frm::Descriptor& TPartyPayment_frm::supplier()
{
    static const Descriptor d{Party::Supplier, QStringLiteral("ghswldk_frm"), QStringLiteral("供货商往来打款"),
                              QStringLiteral("供应商姓名"), QStringLiteral("ghshkmx_frm"),
                              QStringLiteral("减应付公司给供货商打款，减欠款供货商给公司打款")};
    return d;
}

// Keeps a reference to the descriptor, which must outlive the form. Fields, grid and buttons are
// connected before the closing showCurrent(), so the balances shown at the start match the grid's
// state.
TPartyPayment_frm::TPartyPayment_frm(const Descriptor& d, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::khwldk_frm>()), m_d(d)
{
    ui->setupUi(this);
    // The layout is the customer side's; the supplier side differs by its names and captions.
    const bool customerSide = d.party == Party::Customer;
    setObjectName(d.objectName);
    setWindowTitle(d.caption);
    ui->bannerTitle->setText(d.caption);
    if (!customerSide) {
        ui->footerLabel1->setText(QStringLiteral("应付金额为（公司欠供货商的金额）"));
        ui->footerLabel2->setText(QStringLiteral("应收欠款为（供货商欠公司的金额）"));
        ui->salespersonLabel->setText(QStringLiteral("经办业务员："));
        ui->accountLabel->setText(QStringLiteral("公司卡号："));
    }
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    banner = ui->bannerPanel;
    searchEdit = ui->searchEdit;
    QPushButton* searchButton = ui->searchButton;
    QPushButton* allButton = ui->allButton;
    grid = ui->DBGridEh1;
    grid->setEnterActivates(false);
    grid->setFooterVisible(false);
    list = new GridList(grid, GridList::Rows::Sql, QStringLiteral("bianhao"));
    list->ownPopupOnly();   // the party grid has no popup entries
    using F = GridColumn::Format;
    list->setColumns({GridColumn("mingcheng", d.nameTitle, 140), GridColumn("yucunje", "应付金额", 90, F::Money),
                      GridColumn("qiankuanje", "应收欠款", 90, F::Money)});
    // The two sides read different tables, but both must supply bianhao, the row key, together
    // with the name and balance columns used by the grid and showCurrent(). The customer query
    // also brings zbianhao and jifen, which have no grid column.
    list->setQuery(customerSide
                       ? QStringLiteral("SELECT bianhao, zbianhao, mingcheng, yucunje, qiankuanje, jifen FROM khinfo")
                       : QStringLiteral("SELECT bianhao, mingcheng, yucunje, qiankuanje FROM gy"));
    currentLabel = ui->currentLabel;
    pages = ui->RzPageControl1;
    pages->setCurrentWidget(ui->TabSheet2);   // the payment page first
    payableEdit = ui->yucunje;
    owedEdit = ui->qiankuanje;
    arrearsEdit = ui->arrearsEdit;
    dateEdit = ui->dateEdit;
    dateEdit->setDate(QDate::currentDate());
    // The button ids carry the meaning: confirmPayment() compares the checked id with 1, so
    // renumbering the buttons would reverse the direction of payments.
    directionGroup = new QButtonGroup(this);
    directionGroup->addButton(ui->downButton, 0);
    directionGroup->addButton(ui->upButton, 1);
    ui->downButton->setToolTip(d.directionHint);
    ui->upButton->setToolTip(d.directionHint);
    amountEdit = ui->jine;
    amountEdit->setValidator(new DecimalValidator(amountEdit));
    salespersonEdit = ui->ywy;
    FinanceFormParts::wirePicker(this, salespersonEdit, ui->salespersonButton, PartyKind::Salesperson);
    accountEdit = ui->gscc;
    FinanceFormParts::wirePicker(this, accountEdit, ui->accountButton, PartyKind::Account);
    remarkEdit = ui->remarkEdit;
    // The remark limit is taken from the payment table of the chosen side, not from the party
    // table the grid reads.
    FieldLengths::limit(remarkEdit, customerSide ? QStringLiteral("khhk") : QStringLiteral("gyhk"), QStringLiteral("beizhu"));
    payButton = ui->payButton;
    netButton = ui->netButton;
    QPushButton* closeButton = ui->closeButton;

    connect(searchEdit, &QLineEdit::returnPressed, this, [this] { guarded([&] { list->search(searchEdit->text()); }); });
    connect(searchButton, &QPushButton::clicked, this, [this] { guarded([&] { list->search(searchEdit->text()); }); });
    // Empties the search text along with the filter, so the field does not show a search that no
    // longer applies.
    connect(allButton, &QPushButton::clicked, this, [this] { guarded([&] {
        searchEdit->clear();
        list->showAll();
    }); });
    connect(grid, &DataGrid::activated, this, [this] { guarded([&] { openLedger(); }); });
    connect(grid, &DataGrid::currentRowChanged, this, [this] { guarded([&] {
        // Moving to a row counts as choosing a party, which ends the none-chosen state. The flag
        // must be reset before showCurrent(), since currentCode() would otherwise still answer
        // with an empty code.
        m_noneChosen = false;
        showCurrent();
    }); });
    connect(payButton, &QPushButton::clicked, this, [this] { guarded([&] { confirmPayment(); }); });
    connect(netButton, &QPushButton::clicked, this, [this] { guarded([&] { net(); }); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    FinanceFormParts::presetDefaultAccount(accountEdit);
    showCurrent();
}

TPartyPayment_frm::~TPartyPayment_frm() = default;

void TPartyPayment_frm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Showing again from the window system, such as after minimizing, must not reset the column
    // layout.
    if (event->spontaneous())
        return;
    guarded([&] {
        FinanceFormParts::showBanner(banner);
        list->restoreLayout();
        // Picks up a code written straight to the public PartyCode member. After setPartyCode()
        // has done its work the code is empty and this call does nothing.
        goToHandedParty();
    });
}

// Stores the code and moves at once, so the party is already current when the form is shown.
void TPartyPayment_frm::setPartyCode(const QString& code)
{
    PartyCode = code;
    goToHandedParty();
}

// Looks the code up in the table of the form's side and uses the stored spelling to find the row.
// For a code with no match, the lookup is invalid, the reload is skipped, m_noneChosen becomes
// true, currentCode() returns empty and showCurrent() clears the fields.
void TPartyPayment_frm::goToHandedParty()
{
    // Without a handed-over code the current row and the none-chosen flag stay as they are.
    if (PartyCode.isEmpty())
        return;
    // The handed-over party by its exact code, whatever its case; an unknown code chooses none.
    const QVariant stored = Sql::scalar(dm().db(),
                                        QStringLiteral("SELECT bianhao FROM ")
                                            + (m_d.party == Party::Customer ? QStringLiteral("khinfo") : QStringLiteral("gy"))
                                            + QStringLiteral(" WHERE bianhao = ?"),
                                        {PartyCode});
    // The code is used up once the lookup has returned, so a later show does not drag the user
    // back to this party. If the lookup throws, this line is not reached and the code remains for
    // the next show.
    PartyCode.clear();
    if (stored.isValid())
        list->reloadAt(stored);
    // The grid may still highlight a row after an unknown code. The flag keeps that row from being
    // taken as the party to pay.
    m_noneChosen = !stored.isValid();
    showCurrent();
}

// Accepts a picked salesperson for "ywy" or an account for "gscc"; other combinations are ignored.
// The party being paid is not set here but comes from the grid.
void TPartyPayment_frm::setParty(PartyKind kind, const QString& edit, const QString& code, const QString& name,
                                 const PartyExtra&)
{
    if (kind == PartyKind::Salesperson && edit == QLatin1String("ywy"))
        salespersonEdit->setParty(code, name);
    else if (kind == PartyKind::Account && edit == QLatin1String("gscc"))
        accountEdit->setParty(code, name);
}

// Uses the same edit names as setParty and returns an empty string for others.
QString TPartyPayment_frm::partyCode(const QString& edit) const
{
    if (edit == QLatin1String("ywy"))
        return salespersonEdit->code();
    if (edit == QLatin1String("gscc"))
        return accountEdit->code();
    return {};
}

// The single place that decides whether a party is chosen; callers test for an empty code instead
// of looking at the grid.
QString TPartyPayment_frm::currentCode() const
{
    return list->isEmpty() || m_noneChosen ? QString() : list->currentValue(QStringLiteral("bianhao")).toString();
}

// Refreshes the name and balances from the current record. With no party chosen it clears them, so
// the balances of a previous party cannot be mistaken for the current one.
void TPartyPayment_frm::showCurrent()
{
    if (currentCode().isEmpty()) {
        currentLabel->clear();
        for (QLineEdit* e : {payableEdit, owedEdit, arrearsEdit})
            e->clear();
        return;
    }
    const QVariantMap r = list->currentRecord();
    currentLabel->setText(r.value(QStringLiteral("mingcheng")).toString());
    // The owed amount is converted once and shown twice: on the balance page and on the payment
    // page.
    const QString owed = Money::fromVariant(r.value(QStringLiteral("qiankuanje"))).toString();
    payableEdit->setText(Money::fromVariant(r.value(QStringLiteral("yucunje"))).toString());
    owedEdit->setText(owed);
    arrearsEdit->setText(owed);
}

// Books a payment for the current party, then offers the voucher and refreshes the balances.
void TPartyPayment_frm::confirmPayment()
{
    // The code is taken once at the start, and the same value serves for the booking and for
    // finding the row again after the reload.
    const QString code = currentCode();
    // Id 1 means the shop pays. Id 0 means the party pays, and so does -1, which QButtonGroup
    // returns when no button is checked.
    const PartyMoney::Direction direction =
        directionGroup->checkedId() == 1 ? PartyMoney::Direction::ShopPays : PartyMoney::Direction::PartyPays;
    qint64 ledgerRow = 0;
    try {
        // Thrown inside the try block so that a missing party is reported like a failed save, and
        // nothing is booked.
        if (code.isEmpty())
            throw AppError(m_d.party == Party::Customer ? QStringLiteral("请先选择客户") : QStringLiteral("请先选择供货商"));
        PartyMoney::Entry e;
        e.amount = PartyMoney::amountOf(amountEdit->text());
        e.salesperson = salespersonEdit->code();
        e.account = accountEdit->code();
        e.remark = remarkEdit->text();
        e.date = dateEdit->date();
        ledgerRow = PartyMoney::pay(m_d.party, code, direction, e);
    } catch (const AppError& error) {
        Prompt::show(WriteFailure::text(error, QStringLiteral("保存失败：")));
        return;
    }
    // Booked: what follows only reports.
    if (Prompt::current().question(QStringLiteral("是否打印单据"), QStringLiteral("提示")) == Prompt::Answer::Yes)
        guarded([&] {
            ReportHost::current().previewReport(PartyMoney::voucherTemplate(m_d.party),
                                                {PartyMoney::voucherRows(m_d.party, ledgerRow)},
                                                PartyMoney::voucherVariables(m_d.party, ledgerRow), this);
        });
    Prompt::show(QStringLiteral("打款成功"));
    // Reading the row again is what brings in the balances changed by the payment; showCurrent()
    // then copies them to the fields.
    list->reloadAt(code);
    showCurrent();
}

// Offsets the current party's balances through PartyMoney. A refusal shows the error's own message
// without a prefix and leaves the display alone; success reloads the party, as after a payment.
void TPartyPayment_frm::net()
{
    const QString code = currentCode();
    try {
        PartyMoney::net(m_d.party, code);
    } catch (const AppError& error) {
        Prompt::show(error.message());
        return;
    }
    list->reloadAt(code);
    showCurrent();
}

// Opens the ledger of the current party. It does nothing when no party is chosen or when the
// catalog has no form under the descriptor's name.
void TPartyPayment_frm::openLedger()
{
    const QString code = currentCode();
    if (code.isEmpty() || !FormCatalog::has(m_d.ledgerForm))
        return;
    QWidget* ledger = FormCatalog::create(m_d.ledgerForm);
    // The code is handed over as a property before the ledger runs, so this form needs no
    // knowledge of the ledger's class.
    ledger->setProperty("PartyCode", code);
    ModalRunner::run(ledger);
}
