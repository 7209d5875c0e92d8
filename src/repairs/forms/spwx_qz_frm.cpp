/*
 * Settles the handover of a repaired item: it shows the fees of one repair, works out what is due
 * and owed, and books the collection. The constructor takes the number from the current row of the
 * repair window's repaired list and reads the fees from the document's header table. Leaving the
 * discount edit recalculates the due amount, which in turn refreshes the arrears; leaving the due
 * or paid edit refreshes the arrears alone. confirm() then reads the edits again and hands them to
 * Repairs::collect. Both repair kinds share this code, and the two small classes at the end only
 * choose the kind.
 */
#include "spwx_qz_frm.h"
#include "ui_RepairCollectDialog.h"

#include "documents/DocumentKinds.h"
#include "RepairWindow.h"

#include "core/AppError.h"
#include "core/DocumentQuery.h"
#include "core/FieldCaptions.h"
#include "core/FormRegistry.h"
#include "core/NumberText.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/TypedNumber.h"
#include "framework/WriteFailure.h"
#include "framework/DecimalValidator.h"
#include "framework/FormCatalog.h"
#include "framework/GridList.h"
#include "framework/PartyEdit.h"
#include "framework/PrintMode.h"
#include "core/MoneyInput.h"
#include "masterdata/DefaultParties.h"
#include "repairs/Repairs.h"

#include <QDateEdit>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>

using namespace Repairs;

TRepairCollectDialog::TRepairCollectDialog(RepairKind kind, QWidget* parent)
    : QDialog(parent), m_kind(kind), ui(std::make_unique<Ui::RepairCollectDialog>())
{
    const bool afterSales = kind == RepairKind::AfterSales;
    const Descriptor& d = Repairs::of(kind);
    ui->setupUi(this);
    setObjectName(d.collectForm);
    setWindowTitle(afterSales ? QStringLiteral("维修取走") : QStringLiteral("专业维修取走"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    nameEdit = ui->RzEdit1;
    serialEdit = ui->RzEdit2;
    ui->RzEdit2Label->setText(QStringLiteral("商品") + FieldCaptions::serialWord() + QStringLiteral("："));
    partsFeeEdit = ui->RzEdit3;
    labourFeeEdit = ui->RzEdit4;
    totalEdit = ui->RzEdit5;
    discountEdit = ui->zhekou;
    dueEdit = ui->yfjine;
    paidEdit = ui->sfjine;
    arrearsEdit = ui->qkjine;
    // These three edits drive the arithmetic, so the filter watches them for losing focus. The
    // arrears edit is left out because it is only ever written by paidLeft().
    for (QLineEdit* e : {discountEdit, dueEdit, paidEdit}) {
        e->setValidator(new DecimalValidator(e));
        e->installEventFilter(this);
    }
    accountEdit = ui->gscc;
    accountEdit->installEventFilter(this);
    connect(ui->SpeedButton_gscc, &QToolButton::clicked, this,
            [] { guarded([] { FormCatalog::open(QStringLiteral("gscc_jiben_frm")); }); });
    dateEdit = ui->DateTimePicker1;
    dateEdit->setDate(QDate::currentDate());
    connect(ui->RzBitBtn1, &QPushButton::clicked, this, [this] { guarded([&] { confirm(); }); });
    connect(ui->RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->RzURLLabel1, &QPushButton::clicked, this, [this, afterSales] {
        guarded([&] {
            PrintMode::openOptions(Repairs::of(m_kind).collectPrintKey,
                                   afterSales ? QStringLiteral("售后维修单据打印选项") : QStringLiteral("专业维修单据打印选项"));
        });
    });

    // Each early return here leaves the remaining edits unfilled, but the dialog still opens. The
    // cast gives null both when no such form is found and when it is not a repair window; m_number
    // then stays empty, and confirm() does nothing without it.
    guarded([&] {
        if (auto* window = dynamic_cast<TRepairWindow*>(FormRegistry::find(d.document().entryForm)); window && !window->repaired->isEmpty())
            m_number = window->repaired->currentValue(QStringLiteral("bianhao")).toString();
        if (const std::optional<DefaultParties::Ref> a = DefaultParties::account())
            accountEdit->setParty(a->code, a->text);
        if (m_number.isEmpty())
            return;
        // The table name comes from the kind's descriptor and has to be joined into the text,
        // since SQL cannot bind a table name; the repair number is bound. The subquery looks up
        // sjbh as a product code in sp.
        const DocumentQuery::Select s{QStringLiteral("SELECT r.sjbh, r.sjch, r.pjfy, r.wxfy, r.zjje, "
                                                     "(SELECT mingcheng FROM sp p WHERE p.bianhao = r.sjbh) FROM ")
                                          + d.document().headerTable + QStringLiteral(" r WHERE r.bianhao = ?"),
                                      {m_number}};
        QSqlQuery q = Sql::query(dm().db(), s.sql, s.binds);
        if (!q.next())
            return;
        // For after-sales repairs sjbh is a product code, so the name found by the subquery is
        // shown. For professional ones the text in sjbh itself is shown.
        nameEdit->setText(m_kind == RepairKind::AfterSales ? q.value(5).toString() : q.value(0).toString());
        serialEdit->setText(q.value(1).toString());
        partsFeeEdit->setText(NumberText::plainMoney(Money::fromVariant(q.value(2))));
        labourFeeEdit->setText(NumberText::plainMoney(Money::fromVariant(q.value(3))));
        totalEdit->setText(NumberText::plainMoney(Money::fromVariant(q.value(4))));
        // The due amount starts as the full total. Setting the text does not move the focus, so
        // the arrears stay unfilled until one of the watched edits is left or confirm() runs.
        dueEdit->setText(totalEdit->text());
    });
}

// The filter only reacts and never consumes: it ends in the base class, so the edits still handle
// their own focus and mouse events. Returning true here would keep those events from them.
bool TRepairCollectDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == discountEdit)
            guarded([&] { discountLeft(); });
        else if (watched == paidEdit || watched == dueEdit)
            guarded([&] { paidLeft(); });
    }
    if (watched == accountEdit && event->type() == QEvent::MouseButtonRelease)
        guarded([] { FormCatalog::open(QStringLiteral("gscc_jiben_frm")); });
    return QDialog::eventFilter(watched, event);
}

// Defined here because unique_ptr must see the complete Ui class to delete it, and the header only
// declares that class.
TRepairCollectDialog::~TRepairCollectDialog() = default;

std::optional<Money> TRepairCollectDialog::amountOf(const QLineEdit* edit) const
{
    // The after-sales dialog takes no blank amount; the professional one counts it 0.
    if (m_kind == RepairKind::AfterSales && edit->text().trimmed().isEmpty())
        return std::nullopt;
    return MoneyInput::read(edit->text());
}

void TRepairCollectDialog::discountLeft()
{
    const std::optional<double> z = TypedNumber::parseQuantity(discountEdit->text());
    if (!z)
        return;   // named on "确定"
    // The discount is a factor, not a percentage taken off: a total of 200 with 0.9 gives 180.00
    // due. A due amount typed by hand is replaced here, while leaving the due edit itself keeps
    // it. An unreadable total counts as 0.
    dueEdit->setText(NumberText::plainMoney((MoneyInput::read(totalEdit->text()).value_or(Money()) * *z).rounded(2)));
    paidLeft();
}

void TRepairCollectDialog::paidLeft()
{
    const std::optional<Money> due = MoneyInput::read(dueEdit->text());
    const std::optional<Money> paid = MoneyInput::read(paidEdit->text());
    // Both sides are rounded to cents before subtracting, so the difference matches the amounts as
    // money: 180.00 due and 100.00 paid leave 80.00. Paying more than is due gives a negative
    // figure. If either text is unreadable, the former arrears stay.
    if (due && paid)
        arrearsEdit->setText(NumberText::plainMoney(due->rounded(2) - paid->rounded(2)));
}

void TRepairCollectDialog::confirm()
{
    if (m_number.isEmpty())
        return;
    // The values are checked in the order discount, due, paid, and the first refusal ends the
    // attempt with the dialog still open. The due amount is taken as it stands in its edit; it is
    // not worked out from the discount again.
    Collection c;
    c.number = m_number;
    const std::optional<double> z = TypedNumber::parseQuantity(discountEdit->text());
    if (!z) {
        Prompt::show(MoneyInput::refusal(discountEdit->text(), QStringLiteral("折扣")));
        return;
    }
    c.discount = *z;
    const std::optional<Money> due = amountOf(dueEdit);
    if (!due) {
        Prompt::show(MoneyInput::refusal(dueEdit->text(), QStringLiteral("应付金额")));
        return;
    }
    const std::optional<Money> paid = amountOf(paidEdit);
    if (!paid) {
        Prompt::show(MoneyInput::refusal(paidEdit->text(), QStringLiteral("实际付款")));
        return;
    }
    c.due = *due;
    c.paid = *paid;
    c.account = accountEdit->code();
    c.date = dateEdit->date();
    // Brings the displayed arrears in line with the amounts about to be booked. The figure is for
    // display only and is not put into the Collection.
    paidLeft();
    try {
        Repairs::collect(m_kind, c);
    } catch (const AppError& e) {
        // a refusal in its own words; only a write that failed is led by the failure word
        Prompt::show(WriteFailure::text(e, QStringLiteral("保存失败：")));
        return;
    }
    // Reached only when collect() returned normally. After an AppError the dialog stays open with
    // its entries, so the user can correct them and try again.
    accept();
}

void TRepairCollectDialog::setParty(PartyKind kind, const QString& edit, const QString& code, const QString& name,
                                    const PartyExtra&)
{
    // The picker names its target edit by text, so the key "gscc" must be the same here and in
    // partyCode(). Other kinds and keys are ignored.
    if (kind == PartyKind::Account && edit == QLatin1String("gscc"))
        accountEdit->setParty(code, name);
}

QString TRepairCollectDialog::partyCode(const QString& edit) const
{
    return edit == QLatin1String("gscc") ? accountEdit->code() : QString();
}

Tspwx_qz_frm::Tspwx_qz_frm(QWidget* parent) : TRepairCollectDialog(RepairKind::AfterSales, parent) {}
Twlspwx_qz_frm::Twlspwx_qz_frm(QWidget* parent) : TRepairCollectDialog(RepairKind::Professional, parent) {}
