/*
 * Builds the till's checkout dialog in code and works out the change from the cash tendered and
 * the amount paid. The caller fills it through setAmount(); leaving the tendered edit, or pressing
 * Enter in it, refreshes the change, and confirm() checks all amounts before it opens the drawer
 * and accepts. Errors raised in the slots and key handlers run through guarded().
 */
#include "xs_postj_frm.h"

#include "core/CashDrawer.h"
#include "core/SlotGuard.h"
#include "core/TdmLookups.h"
#include "core/MoneyInput.h"
#include "core/TypedNumber.h"
#include "framework/DecimalValidator.h"
#include "sales/pos/PosTill.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Txs_postj_frm::Txs_postj_frm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("xs_postj_frm"));
    setWindowTitle(QStringLiteral("结账"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("结 帐"), this);
    heading->setAlignment(Qt::AlignCenter);
    QFont big = font();
    big.setPointSize(big.pointSize() + 10);
    big.setBold(true);
    heading->setFont(big);
    heading->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(heading);

    auto* edits = new QGridLayout;
    // Builds one grid row of caption, edit and unit, and returns the edit so that the constructor
    // can keep it in its public member.
    auto makeEdit = [&](int row, const QString& label, const char* name) {
        auto* l = new QLabel(label, this);
        l->setFont(big);
        auto* e = new QLineEdit(QStringLiteral("0"), this);
        e->setObjectName(QString::fromLatin1(name));
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        e->setFont(big);
        e->setMinimumWidth(240);
        auto* unit = new QLabel(QStringLiteral("元"), this);
        unit->setFont(big);
        edits->addWidget(l, row, 0);
        edits->addWidget(e, row, 1);
        edits->addWidget(unit, row, 2);
        return e;
    };
    due = makeEdit(0, QStringLiteral("应付："), "RzEdit3");
    paid = makeEdit(1, QStringLiteral("实付："), "edtRealPay");
    tendered = makeEdit(2, QStringLiteral("付款："), "RzEdit1");
    change = makeEdit(3, QStringLiteral("找零："), "RzEdit2");
    change->setReadOnly(true);
    // The change edit gets no validator: it is read-only and filled by code alone.
    for (QLineEdit* e : {due, paid, tendered})
        e->setValidator(new DecimalValidator(e, 4, TypedNumber::MaxMoneyDigits));
    layout->addLayout(edits);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("打开钱箱[F5]"), this));
    bottom->addStretch();
    okButton = new QPushButton(QStringLiteral("确定 [Enter]"), this);
    cancelButton = new QPushButton(QStringLiteral("放弃[Esc]"), this);
    okButton->setAutoDefault(true);
    cancelButton->setAutoDefault(false);
    bottom->addWidget(okButton);
    bottom->addWidget(cancelButton);
    layout->addLayout(bottom);

    // The cash tendered comes first and has the focus.
    setTabOrder(tendered, due);
    setTabOrder(due, paid);
    setTabOrder(paid, okButton);
    setTabOrder(okButton, cancelButton);
    tendered->setFocus();
    // The filter sees Enter in the tendered edit before the edit and the dialog do, which lets the
    // first Enter compute the change instead of confirming.
    tendered->installEventFilter(this);

    connect(tendered, &QLineEdit::editingFinished, this, [this] { guarded([&] { tenderedLeft(); }); });
    connect(okButton, &QPushButton::clicked, this, [this] { guarded([&] { confirm(); }); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void Txs_postj_frm::setAmount(const QString& amount)
{
    // An exact payment is the starting point: for 58.5 the three edits read 58.5 and the change 0,
    // so a customer paying the exact sum needs no typing.
    due->setText(amount);
    paid->setText(amount);
    tendered->setText(amount);
    change->setText(QStringLiteral("0"));
}

void Txs_postj_frm::tenderedLeft() { change->setText(PosTill::changeText(tendered->text(), paid->text())); }

// The order matters: amounts are read, the change is refreshed, the drawer opens, and only then
// does the dialog accept. A throw at one step keeps the later ones from running.
void Txs_postj_frm::confirm()
{
    // The till posts what these say: each must read before the drawer opens.
    for (const QLineEdit* e : {due, paid, tendered})
        MoneyInput::amount(e->text());
    // Computed again because the paid amount can be edited after the tendered edit was left, and
    // no signal of the paid edit refreshes the change.
    tenderedLeft();
    // A drawer error propagates: the dialog stays open and nothing is posted.
    if (CashDrawer::openOnCheckout(dm().settings()))
        KickCashDrawer();
    accept();
}

bool Txs_postj_frm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tendered && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (!guarded([&] { tenderedLeft(); }))
                return true;   // the tendered text is refused; it stays to be corrected
            okButton->setFocus();   // a further Enter confirms
            // Consumed, so this same Enter cannot travel on to QDialog and press a button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Txs_postj_frm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F5) {
        // Opens the drawer without asking the drawer settings, unlike confirm(), and leaves the
        // amounts and the dialog as they are.
        guarded([] { KickCashDrawer(); });
        return;
    }
    QDialog::keyPressEvent(event);
}
