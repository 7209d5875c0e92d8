/*
 * Takes the price, discount and quantity of one document line and keeps a total beside them. The
 * total is recomputed when the focus leaves one of the three fields, when takeQuantity() brings a
 * count, and in typedFigures() for the final values. The paths differ in how they treat a bad
 * number: recalcTotal() and typedFigures() report it, followTotal() stays quiet, and lineTotal()
 * lets the exception through. Derived dialogs hook in through the virtual key, focus, show and
 * button methods.
 */
#include "b_xz_frm.h"
#include "ui_b_xz_frm.h"

#include "DecimalValidator.h"
#include "EnterAsTab.h"
#include "FormLook.h"
#include "core/AppError.h"
#include "core/LineTotal.h"
#include "core/NumberText.h"
#include "core/Prompt.h"
#include "core/MoneyInput.h"
#include "core/TypedNumber.h"
#include "core/SlotGuard.h"
#include "WriteFailure.h"

#include <QGraphicsDropShadowEffect>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

Tb_xz_frm::Tb_xz_frm(QWidget* parent) : QDialog(parent), ui(new Ui::b_xz_frm)
{
    ui->setupUi(this);
    headerPanel = ui->RzPanel1;
    banner = ui->Image1;
    titleLabel = ui->RzLabel19;
    banner->hide();   // until there is a picture: the title alone stands centred over the band
    priceEdit = ui->RzEdit1;
    discountEdit = ui->RzEdit3;
    quantityEdit = ui->RzEdit2;
    totalEdit = ui->RzEdit4;
    okButton = ui->RzBitBtn1;
    cancelButton = ui->RzBitBtn2;
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);

    auto* shadow = new QGraphicsDropShadowEffect(titleLabel);
    shadow->setOffset(2, 2);
    shadow->setBlurRadius(3);
    shadow->setColor(Qt::black);
    titleLabel->setGraphicsEffect(shadow);

    for (QLineEdit* e : {priceEdit, discountEdit, quantityEdit}) {
        e->setValidator(new DecimalValidator(e));
        // This filter is what brings the focus changes to eventFilter(). The total is not in the
        // loop, so leaving it recomputes nothing.
        e->installEventFilter(this);
    }
    // Tab, and so Enter, can reach the total, but a mouse click does not move the focus there.
    totalEdit->setFocusPolicy(Qt::TabFocus);

    // The derived dialog sees each key first and can swallow it. Enter then moves the focus only
    // from the four fields; in added content the key goes on to the widget there.
    new KeyPreview(this, [this](QWidget* target, QKeyEvent* e) {
        if (FormKeyDown(target, e))
            return true;
        if (target == priceEdit || target == quantityEdit || target == discountEdit || target == totalEdit)
            return EnterAsTab::handle(target, e);
        return false;
    });
    connect(okButton, &QPushButton::clicked, this, [this] { guardedWrite(QStringLiteral("添加失败："), [&] { confirm(); }); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { guarded([&] { cancel(); }); });
}

Tb_xz_frm::~Tb_xz_frm() { delete ui; }

QGridLayout* Tb_xz_frm::fieldLayout() const { return ui->fieldLayout; }

void Tb_xz_frm::setExtraContent(QWidget* content)
{
    // The layout is made once, on the first call; further contents are stacked below the earlier
    // ones.
    if (!ui->extraArea->layout()) {
        auto* l = new QVBoxLayout(ui->extraArea);
        l->setContentsMargins(40, 0, 40, 8);
    }
    content->setParent(ui->extraArea);
    ui->extraArea->layout()->addWidget(content);
}

bool Tb_xz_frm::recalcTotal()
{
    // The new text is computed before setText() runs, so when the computation throws, the total
    // field is left untouched.
    return guarded([&] { totalEdit->setText(LineTotal::text(priceEdit->text(), discountEdit->text(), quantityEdit->text())); });
}

Money Tb_xz_frm::lineTotal() const
{
    return LineTotal::of(priceEdit->text(), discountEdit->text(), quantityEdit->text());
}

std::optional<Tb_xz_frm::Figures> Tb_xz_frm::typedFigures()
{
    try {
        Figures f;
        // Read in this order, so with several bad texts only the first is reported. The total
        // field changes only after all three were read.
        f.price = MoneyInput::amount(priceEdit->text());
        f.discount = TypedNumber::number(discountEdit->text());
        f.quantity = TypedNumber::number(quantityEdit->text());
        f.total = LineTotal::of(f.price, f.quantity, f.discount);
        // Only the field's text is shortened; f.total is returned as LineTotal gave it.
        totalEdit->setText(NumberText::trimZeros(f.total.toString(4)));
        return f;
    } catch (const AppError& e) {
        Prompt::show(e.message());
        return std::nullopt;
    }
}

void Tb_xz_frm::takeQuantity(int count)
{
    // Setting the text from code raises no focus event, so the total has to be updated explicitly.
    quantityEdit->setText(QString::number(count));
    followTotal();
}

void Tb_xz_frm::followTotal()
{
    // Only AppError is swallowed, and the total field then keeps its earlier text; other
    // exceptions go to the caller.
    try {
        totalEdit->setText(LineTotal::text(priceEdit->text(), discountEdit->text(), quantityEdit->text()));
    } catch (const AppError&) {
    }
}

// The button comes back unconnected; the caller attaches the action.
QPushButton* Tb_xz_frm::addHistoryButton(QBoxLayout* layout)
{
    auto* row = new QHBoxLayout;
    auto* button = new QPushButton(QStringLiteral("历史价格"));
    button->setObjectName(QStringLiteral("RzRapidFireButton1"));
    row->addStretch();
    row->addWidget(button);
    layout->addLayout(row);
    return button;
}

void Tb_xz_frm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Returning here limits FormShow() to shows made by the program.
    if (event->spontaneous())
        return;
    // Taken before FormShow(), which can widen the dialog, to have the old position and width to
    // compare with.
    const QRect placed = geometry();
    guarded([&] { FormShow(); });
    // A picture and a title wider than the dialog widen it, about the same centre.
    layout()->activate();
    // Moves left by half the growth: at x 300 and width 400, growing to 500 gives 300 - 50 = 250,
    // and the middle stays at 500.
    if (width() > placed.width())
        move(placed.x() - (width() - placed.width()) / 2, y());
}

bool Tb_xz_frm::eventFilter(QObject* watched, QEvent* event)
{
    // Only moving to another control leaves a field: the window losing activation (another
    // program, a message box) or a popup opening does not, so it recomputes nothing.
    const auto reason = event->type() == QEvent::FocusOut ? static_cast<QFocusEvent*>(event)->reason()
                                                           : Qt::OtherFocusReason;
    if (event->type() == QEvent::FocusOut && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
        // Each handler is virtual and runs under guarded(), because an exception must not pass
        // from an event filter into Qt's event loop.
        if (watched == priceEdit)
            guarded([&] { priceLeft(); });
        else if (watched == discountEdit)
            guarded([&] { discountLeft(); });
        else if (watched == quantityEdit)
            guarded([&] { quantityLeft(); });
    }
    // Passed on after the recomputation, so that the field still handles its own loss of focus.
    return QDialog::eventFilter(watched, event);
}

// Without a picture the method returns early, and the banner stays hidden as the constructor left
// it.
void Tb_xz_frm::FormShow()
{
    // The picture at the left of the band, as wide as it is up to the title's cell and never
    // narrower than its lettering; the title, whole, in its own cell beside it.
    if (!FormLook::showBanner(banner))
        return;
    banner->show();
    banner->setMinimumWidth(FormLook::letteringWidth(banner->pixmap()));
    // Spare width goes to the picture's column; the title's column gets only what the title needs.
    ui->bannerLayout->setColumnStretch(0, 1);
    ui->bannerLayout->setColumnStretch(1, 0);
    titleLabel->setContentsMargins(12, 0, 16, 0);
}

bool Tb_xz_frm::FormKeyDown(QWidget*, QKeyEvent*) { return false; }

// An override of one of these three replaces the recomputation, so it must call recalcTotal()
// itself if the total is to follow.
void Tb_xz_frm::priceLeft() { recalcTotal(); }
void Tb_xz_frm::discountLeft() { recalcTotal(); }
void Tb_xz_frm::quantityLeft() { recalcTotal(); }

void Tb_xz_frm::cancel() { reject(); }
