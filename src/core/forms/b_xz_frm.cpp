/*
 * Base dialog for entering a line with three numeric fields and a total that follows them. The
 * constructor wires validators, key handling and buttons; from then on, leaving one of the three
 * fields passes through eventFilter to its Exit method and on to recalcTotal, which fills RzEdit4.
 * Showing the dialog runs FormShow, which puts in the banner.
 */
#include "b_xz_frm.h"
#include "ui_b_xz_frm.h"

#include "DecimalValidator.h"
#include "EnterAsTab.h"
#include "FormLook.h"
#include "core/LineTotal.h"
#include "core/SlotGuard.h"

#include <QGraphicsDropShadowEffect>
#include <QFocusEvent>
#include <QKeyEvent>

Tb_xz_frm::Tb_xz_frm(QWidget* parent) : QDialog(parent), ui(new Ui::b_xz_frm)
{
    // Has to come first: the widgets that the members below point to are created here.
    ui->setupUi(this);
    RzPanel1 = ui->RzPanel1;
    Image1 = ui->Image1;
    RzLabel19 = ui->RzLabel19;
    RzEdit1 = ui->RzEdit1;
    RzEdit3 = ui->RzEdit3;
    RzEdit2 = ui->RzEdit2;
    RzEdit4 = ui->RzEdit4;
    RzBitBtn1 = ui->RzBitBtn1;
    RzBitBtn2 = ui->RzBitBtn2;
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);

    auto* shadow = new QGraphicsDropShadowEffect(RzLabel19);
    shadow->setOffset(2, 2);
    shadow->setBlurRadius(3);
    shadow->setColor(Qt::black);
    RzLabel19->setGraphicsEffect(shadow);

    for (QLineEdit* e : {RzEdit1, RzEdit3, RzEdit2}) {
        e->setValidator(new DecimalValidator(e));
        // Lets eventFilter see these fields lose the focus; RzEdit4 holds the result and needs no
        // filter.
        e->installEventFilter(this);
    }
    // Reached with Tab, but a mouse click does not give it the focus.
    RzEdit4->setFocusPolicy(Qt::TabFocus);

    // FormKeyDown gets each key first and can swallow it; only then do the four fields get their
    // Enter handling.
    new KeyPreview(this, [this](QWidget* target, QKeyEvent* e) {
        if (FormKeyDown(target, e))
            return true;
        if (target == RzEdit1 || target == RzEdit2 || target == RzEdit3 || target == RzEdit4)
            return EnterAsTab::handle(target, e);
        return false;
    });
    connect(RzBitBtn1, &QPushButton::clicked, this, [this] { guarded([&] { RzBitBtn1Click(); }); });
    connect(RzBitBtn2, &QPushButton::clicked, this, [this] { guarded([&] { RzBitBtn2Click(); }); });
}

Tb_xz_frm::~Tb_xz_frm() { delete ui; }

QGridLayout* Tb_xz_frm::fieldLayout() const { return ui->fieldLayout; }

void Tb_xz_frm::setExtraContent(QWidget* content)
{
    // The layout is made on the first call; further content is added below it.
    if (!ui->extraArea->layout()) {
        auto* l = new QVBoxLayout(ui->extraArea);
        l->setContentsMargins(40, 0, 40, 8);
    }
    content->setParent(ui->extraArea);
    ui->extraArea->layout()->addWidget(content);
}

bool Tb_xz_frm::recalcTotal()
{
    // The texts go in as RzEdit1, RzEdit3, RzEdit2, the order LineTotal::text is given them, not
    // that of their numbers.
    return guarded([&] { RzEdit4->setText(LineTotal::text(RzEdit1->text(), RzEdit3->text(), RzEdit2->text())); });
}

void Tb_xz_frm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window,
    // and must not run FormShow again.
    if (!event->spontaneous())
        guarded([&] { FormShow(); });
}

bool Tb_xz_frm::eventFilter(QObject* watched, QEvent* event)
{
    // Only moving to another control leaves a field: the window losing activation (another
    // program, a message box) or a popup opening does not, so it recomputes nothing.
    const auto reason = event->type() == QEvent::FocusOut ? static_cast<QFocusEvent*>(event)->reason()
                                                           : Qt::OtherFocusReason;
    if (event->type() == QEvent::FocusOut && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
        if (watched == RzEdit1)
            RzEdit1Exit();
        else if (watched == RzEdit3)
            RzEdit3Exit();
        else if (watched == RzEdit2)
            RzEdit2Exit();
    }
    // The event is passed on in every case, so the field still handles its own loss of focus.
    return QDialog::eventFilter(watched, event);
}

void Tb_xz_frm::FormShow()
{
    // the picture keeps its lettering on the left; the dialog's title moves to the right
    if (FormLook::showBanner(Image1)) {
        RzLabel19->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        RzLabel19->setContentsMargins(0, 0, 24, 0);
    }
}

// False lets the key go on to the Enter handling set up in the constructor.
bool Tb_xz_frm::FormKeyDown(QWidget*, QKeyEvent*) { return false; }

void Tb_xz_frm::RzEdit1Exit() { recalcTotal(); }
void Tb_xz_frm::RzEdit3Exit() { recalcTotal(); }
void Tb_xz_frm::RzEdit2Exit() { recalcTotal(); }

void Tb_xz_frm::RzBitBtn2Click() { reject(); }
