/*
 * Collects a points document for one customer and posts it through Points::post. The customer
 * comes from a card search or from the customer picker, the salesperson from the data module's
 * current one or from a picker; pickers write back through setParty. confirm gathers the fields,
 * and after a successful posting refreshes an open points history before closing. A refusal leaves
 * the dialog open with its entries.
 */
#include "jf_xs_frm.h"
#include "jf_ck_frm.h"
#include "ui_jf_xs_frm.h"

#include "core/FieldCaptions.h"
#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/Sql.h"
#include "core/SlotGuard.h"
#include "core/TdmLookups.h"
#include "framework/DecimalValidator.h"
#include "framework/FormCatalog.h"
#include "framework/FormLook.h"
#include "framework/PartyEdit.h"
#include "masterdata/CustomerRules.h"
#include "masterdata/Points.h"

#include <QKeyEvent>
#include <QToolButton>

namespace {
const QString kCustomerList = QStringLiteral("kh_jiben_frm");
const QString kSalespersonList = QStringLiteral("ywy_jiben_frm1");

// Does nothing when the catalog isn't installed or lacks the form. No result is returned here,
// because the choice arrives later through setParty.
void openPicker(const QString& form)
{
    if (FormCatalog::isInstalled() && FormCatalog::has(form))
        FormCatalog::open(form);
}
}

Tjf_xs_frm::Tjf_xs_frm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::jf_xs_frm>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    if (!FormLook::showBanner(ui->Image1))
        ui->Image1->hide();

    cardLabel = ui->cardLabel;
    cardLabel->setText(QStringLiteral("按")
                       + FieldCaptions::caption(QStringLiteral("sjk"), QStringLiteral("zbianhao"), QStringLiteral("自编号"))
                       + QStringLiteral("查找客户"));
    cardEdit = ui->RzEdit1;
    customerEdit = ui->kh;
    pointsLabel = ui->RzLabel2;
    salespersonEdit = ui->ywybh;
    dateEdit = ui->RzDateTimeEdit1;
    dateEdit->setDate(QDate::currentDate());
    pointsEdit = ui->jf;
    pointsEdit->setValidator(new DecimalValidator(pointsEdit));   // "增加" / "减少" give the sign
    directionGroup = ui->directionButtons;
    // confirm reads these ids: 1 means decrease.
    directionGroup->setId(ui->RzRadioButton1, 0);
    directionGroup->setId(ui->RzRadioButton2, 1);
    reasonEdit = ui->shiyou;
    remarkEdit = ui->bz;
    okButton = ui->RzBitBtn1;
    cancelButton = ui->RzBitBtn2;
    QToolButton* customerButton = ui->SpeedButton1;
    QToolButton* salespersonButton = ui->SpeedButton2;

    customerEdit->installEventFilter(this);
    salespersonEdit->installEventFilter(this);
    cardEdit->installEventFilter(this);
    connect(customerButton, &QToolButton::clicked, this, [] { guarded([] { openPicker(kCustomerList); }); });
    connect(salespersonButton, &QToolButton::clicked, this, [] { guarded([] { openPicker(kSalespersonList); }); });
    connect(okButton, &QPushButton::clicked, this, [this] { guarded([&] { confirm(); }); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    guarded([&] {
        const QString code = dm().CurrentSalespersonCode;
        // With no current salesperson the field stays empty for the user to fill.
        if (code.isEmpty())
            return;
        const QVariant name =
            Sql::scalar(dm().db(), QStringLiteral("SELECT mingcheng FROM yewuyuan WHERE bianhao = ?"), {code});
        // An invalid value means that no salesperson has this code, a null one that the name is
        // missing; neither is filled in.
        if (name.isValid() && !name.isNull())
            salespersonEdit->setParty(code, name.toString());
    });
}

bool Tjf_xs_frm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cardEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            guarded([&] { searchCard(); });
            // Passed on, Enter would reach QDialog, which presses the default button, so a card
            // search could end up booking the document.
            return true;   // swallowed
        }
    }
    // A click on either party field opens its picker, like the button beside it. The event still
    // goes on to the field itself.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == customerEdit)
            guarded([] { openPicker(kCustomerList); });
        else if (watched == salespersonEdit)
            guarded([] { openPicker(kSalespersonList); });
    }
    return QDialog::eventFilter(watched, event);
}

Tjf_xs_frm::~Tjf_xs_frm() = default;

void Tjf_xs_frm::setParty(PartyKind kind, const QString& edit, const QString& code, const QString& name,
                          const PartyExtra& extra)
{
    // Both the kind and the field name must match; other combinations are ignored, so a customer
    // can't land in the salesperson field.
    if (kind == PartyKind::Customer && edit == QLatin1String("kh")) {
        customerEdit->setParty(code, name);
        // The label is optional: a caller that sends none leaves the shown points as they are.
        if (extra.pointsLabel)
            pointsLabel->setText(*extra.pointsLabel);
    } else if (kind == PartyKind::Salesperson && edit == QLatin1String("ywybh")) {
        salespersonEdit->setParty(code, name);
    }
}

QString Tjf_xs_frm::partyCode(const QString& edit) const
{
    if (edit == QLatin1String("kh"))
        return customerEdit->code();
    if (edit == QLatin1String("ywybh"))
        return salespersonEdit->code();
    // An unknown field name gives an empty code.
    return {};
}

void Tjf_xs_frm::searchCard()
{
    // Cleared before the lookup, so a card that isn't found leaves no customer, rather than the
    // previous one, to be booked.
    customerEdit->clearParty();
    if (const std::optional<QVariantMap> c = Points::customerByCard(cardEdit->text())) {
        customerEdit->setParty(c->value(QStringLiteral("bianhao")).toString(),
                               c->value(QStringLiteral("mingcheng")).toString());
        pointsLabel->setText(CustomerRules::pointsLabel(*c));
        cardEdit->clear();
    }
    // After a miss the card text is still there; selecting it lets the next entry overwrite it.
    // After a hit the field is already empty.
    cardEdit->selectAll();
}

void Tjf_xs_frm::confirm()
{
    Points::Document doc;
    doc.customerCode = customerEdit->code();
    doc.salespersonCode = salespersonEdit->code();
    doc.date = dateEdit->date();
    doc.pointsText = pointsEdit->text();
    // The text carries no sign; the direction does. "50" with id 1 takes 50 points away. Any other
    // id, including the -1 of a group with nothing checked, counts as an increase.
    doc.direction = directionGroup->checkedId() == 1 ? Points::Direction::Decrease : Points::Direction::Increase;
    doc.reason = reasonEdit->text();
    doc.remark = remarkEdit->text();
    const Points::Result r = Points::post(doc);
    if (!r.ok()) {
        Prompt::show(r.refusal);
        // Returns before accept, so the user can correct the entries and try again.
        return;
    }
    Prompt::show(QStringLiteral("添加成功"));
    // showStep follows the customer list's current customer, which need not be the one just
    // booked. A closed history is skipped and reads the new row when next shown.
    if (auto* history = FormRegistry::findAs<Tjf_ck_frm>(QStringLiteral("jf_ck_frm")))
        history->showStep();
    accept();
}
