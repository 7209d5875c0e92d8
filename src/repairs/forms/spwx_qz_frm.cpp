#include "spwx_qz_frm.h"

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
#include "core/forms/DecimalValidator.h"
#include "core/forms/FormCatalog.h"
#include "core/forms/GridList.h"
#include "core/forms/PartyEdit.h"
#include "core/forms/PrintMode.h"
#include "core/MoneyInput.h"
#include "masterdata/DefaultParties.h"
#include "repairs/Repairs.h"

#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Repairs;

TRepairCollectDialog::TRepairCollectDialog(RepairKind kind, QWidget* parent) : QDialog(parent), m_kind(kind)
{
    const bool afterSales = kind == RepairKind::AfterSales;
    const Descriptor& d = Repairs::of(kind);
    setObjectName(d.collectForm);
    setWindowTitle(afterSales ? QStringLiteral("维修取走") : QStringLiteral("专业维修取走"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* outer = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto edit = [&](const QString& name, const QString& caption, bool readOnly) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setReadOnly(readOnly);
        form->addRow(caption, e);
        return e;
    };
    nameEdit = edit(QStringLiteral("RzEdit1"), QStringLiteral("商品名称："), true);
    serialEdit = edit(QStringLiteral("RzEdit2"), QStringLiteral("商品") + FieldCaptions::serialWord() + QStringLiteral("："), true);
    partsFeeEdit = edit(QStringLiteral("RzEdit3"), QStringLiteral("配件费用："), true);
    labourFeeEdit = edit(QStringLiteral("RzEdit4"), QStringLiteral("维修费用："), true);
    totalEdit = edit(QStringLiteral("RzEdit5"), QStringLiteral("总金额："), true);
    discountEdit = edit(QStringLiteral("zhekou"), QStringLiteral("折扣："), false);
    discountEdit->setText(QStringLiteral("1"));
    dueEdit = edit(QStringLiteral("yfjine"), QStringLiteral("应付金额："), false);
    paidEdit = edit(QStringLiteral("sfjine"), QStringLiteral("实际付款："), false);
    arrearsEdit = edit(QStringLiteral("qkjine"), QStringLiteral("欠款金额："), true);
    for (QLineEdit* e : {discountEdit, dueEdit, paidEdit}) {
        e->setValidator(new DecimalValidator(e));
        e->installEventFilter(this);
    }
    auto* accountRow = new QHBoxLayout;
    accountEdit = new PartyEdit(this);
    accountEdit->setObjectName(QStringLiteral("gscc"));
    accountEdit->setReadOnly(true);
    accountEdit->installEventFilter(this);
    auto* accountButton = new QToolButton(this);
    accountButton->setText(QStringLiteral("…"));
    connect(accountButton, &QToolButton::clicked, this,
            [] { guarded([] { FormCatalog::open(QStringLiteral("gscc_jiben_frm")); }); });
    accountRow->addWidget(accountEdit);
    accountRow->addWidget(accountButton);
    form->addRow(QStringLiteral("卡号："), accountRow);
    dateEdit = new QDateEdit(QDate::currentDate(), this);
    dateEdit->setObjectName(QStringLiteral("DateTimePicker1"));
    dateEdit->setCalendarPopup(true);
    dateEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    form->addRow(QStringLiteral("日期："), dateEdit);
    outer->addLayout(form);
    auto* buttons = new QHBoxLayout;
    auto* options = new QPushButton(QStringLiteral("打印选项"), this);
    options->setObjectName(QStringLiteral("RzURLLabel1"));
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("RzBitBtn1"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("RzBitBtn2"));
    buttons->addWidget(options);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { guarded([&] { confirm(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(options, &QPushButton::clicked, this, [this, afterSales] {
        guarded([&] {
            PrintMode::openOptions(Repairs::of(m_kind).collectPrintKey,
                                   afterSales ? QStringLiteral("售后维修单据打印选项") : QStringLiteral("专业维修单据打印选项"));
        });
    });

    guarded([&] {
        if (auto* window = dynamic_cast<TRepairWindow*>(FormRegistry::find(d.document().entryForm)); window && !window->repaired->isEmpty())
            m_number = window->repaired->currentValue(QStringLiteral("bianhao")).toString();
        if (const std::optional<DefaultParties::Ref> a = DefaultParties::account())
            accountEdit->setParty(a->code, a->text);
        if (m_number.isEmpty())
            return;
        const DocumentQuery::Select s{QStringLiteral("SELECT r.sjbh, r.sjch, r.pjfy, r.wxfy, r.zjje, "
                                                     "(SELECT mingcheng FROM sp p WHERE p.bianhao = r.sjbh) FROM ")
                                          + d.document().headerTable + QStringLiteral(" r WHERE r.bianhao = ?"),
                                      {m_number}};
        QSqlQuery q = Sql::query(dm().db(), s.sql, s.binds);
        if (!q.next())
            return;
        nameEdit->setText(m_kind == RepairKind::AfterSales ? q.value(5).toString() : q.value(0).toString());
        serialEdit->setText(q.value(1).toString());
        partsFeeEdit->setText(NumberText::plainMoney(Money::fromVariant(q.value(2))));
        labourFeeEdit->setText(NumberText::plainMoney(Money::fromVariant(q.value(3))));
        totalEdit->setText(NumberText::plainMoney(Money::fromVariant(q.value(4))));
        dueEdit->setText(totalEdit->text());
    });
}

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

void TRepairCollectDialog::discountLeft()
{
    const std::optional<double> z = TypedNumber::parseQuantity(discountEdit->text());
    if (!z)
        return;   // named on "确定"
    dueEdit->setText(NumberText::plainMoney((TypedNumber::parseMoney(totalEdit->text()).value_or(Money()) * *z).rounded(2)));
    paidLeft();
}

void TRepairCollectDialog::paidLeft()
{
    const std::optional<Money> due = TypedNumber::parseMoney(dueEdit->text());
    const std::optional<Money> paid = paidEdit->text().trimmed().isEmpty() ? std::optional<Money>(Money())
                                                                           : TypedNumber::parseMoney(paidEdit->text());
    if (due && paid)
        arrearsEdit->setText(NumberText::plainMoney(due->rounded(2) - paid->rounded(2)));
}

void TRepairCollectDialog::confirm()
{
    if (m_number.isEmpty())
        return;
    Collection c;
    c.number = m_number;
    const std::optional<double> z = TypedNumber::parseQuantity(discountEdit->text());
    if (!z) {
        Prompt::show(MoneyInput::refusal(discountEdit->text(), QStringLiteral("折扣")));
        return;
    }
    c.discount = *z;
    const std::optional<Money> due = TypedNumber::parseMoney(dueEdit->text());
    if (!due) {
        Prompt::show(MoneyInput::refusal(dueEdit->text(), QStringLiteral("应付金额")));
        return;
    }
    // The professional dialog counts an empty payment as 0; the after-sales one asks for it.
    const bool blankIsZero = m_kind == RepairKind::Professional && paidEdit->text().trimmed().isEmpty();
    const std::optional<Money> paid = blankIsZero ? std::optional<Money>(Money()) : TypedNumber::parseMoney(paidEdit->text());
    if (!paid) {
        Prompt::show(MoneyInput::refusal(paidEdit->text(), QStringLiteral("实际付款")));
        return;
    }
    c.due = *due;
    c.paid = *paid;
    c.account = accountEdit->code();
    c.date = dateEdit->date();
    paidLeft();
    try {
        Repairs::collect(m_kind, c);
    } catch (const AppError& e) {
        Prompt::show(QStringLiteral("保存失败：") + e.message());
        return;
    }
    accept();
}

void TRepairCollectDialog::setParty(PartyKind kind, const QString& edit, const QString& code, const QString& name,
                                    const PartyExtra&)
{
    if (kind == PartyKind::Account && edit == QLatin1String("gscc"))
        accountEdit->setParty(code, name);
}

QString TRepairCollectDialog::partyCode(const QString& edit) const
{
    return edit == QLatin1String("gscc") ? accountEdit->code() : QString();
}

Tspwx_qz_frm::Tspwx_qz_frm(QWidget* parent) : TRepairCollectDialog(RepairKind::AfterSales, parent) {}
Twlspwx_qz_frm::Twlspwx_qz_frm(QWidget* parent) : TRepairCollectDialog(RepairKind::Professional, parent) {}
