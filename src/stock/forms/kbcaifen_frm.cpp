/*
 * Carries out one action on a number of bundles in a warehouse, by default taking them apart. The
 * pickers write their choice back through setPickedProduct() and setParty(), and the edits hold
 * the codes until confirm() reads them. confirm() fixes the order of checks and prompts, while the
 * virtual refusal(), question() and act() supply what differs between actions, so a derived form
 * replaces those three and keeps the rest.
 */
#include "kbcaifen_frm.h"
#include "ui_kbcaifen_frm.h"

#include "BundleForms.h"

#include "core/AppError.h"
#include "core/Prompt.h"
#include "core/RowsModel.h"
#include "core/SlotGuard.h"
#include "framework/DataGrid.h"
#include "framework/DecimalValidator.h"
#include "framework/FormCatalog.h"
#include "framework/GridList.h"
#include "framework/PartyEdit.h"
#include "stock/BundleService.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Tkbcaifen_frm::Tkbcaifen_frm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::kbcaifen_frm>())
{
    ui->setupUi(this);
    titleLabel = ui->RzLabel19;
    // larger than the window's font, whatever that is
    QFont big = titleLabel->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    titleLabel->setFont(big);
    spbh = ui->spbh;
    spbhButton = ui->SpeedButton1;
    spshuliang = ui->spshuliang;
    spshuliang->setValidator(new DecimalValidator(spshuliang, 4));
    ck = ui->ck;
    ckButton = ui->SpeedButton2;
    grid = ui->DBGridEh1;
    lines = new GridList(grid, GridList::Rows::InMemory, QStringLiteral("spbianhao"));
    lines->setColumns(BundleGrid::columns());
    lines->ownPopupOnly();
    lines->addPopupAction(QStringLiteral("N1"), QStringLiteral("保存布局"), [this] { lines->saveLayout(); });
    okButton = ui->RzBitBtn1;
    cancelButton = ui->RzBitBtn2;

    // Both edits pass their mouse events to eventFilter(), which lets a click in the edit open the
    // same picker as the button beside it.
    spbh->installEventFilter(this);
    ck->installEventFilter(this);
    connect(spbhButton, &QPushButton::clicked, this, [this] { guarded([&] { chooseBundle(); }); });
    connect(ckButton, &QPushButton::clicked, this, [this] { guarded([&] { chooseWarehouse(); }); });
    connect(okButton, &QPushButton::clicked, this, [this] { guarded([&] { confirm(); }); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    lines->restoreLayout();
}

// Defined here, where the generated Ui class is complete; unique_ptr could not delete it from the
// header's forward declaration.
Tkbcaifen_frm::~Tkbcaifen_frm() = default;

void Tkbcaifen_frm::chooseBundle() { FormCatalog::open(ProductCallers::pickerForm()); }
void Tkbcaifen_frm::chooseWarehouse() { FormCatalog::open(QStringLiteral("ck_jiben_frm")); }

// Replaces the whole row set, so nothing of a bundle chosen earlier stays in the grid.
void Tkbcaifen_frm::showComponents()
{
    QList<QVariantMap> rows;
    for (const BundleService::Component& c : BundleService::components(spbh->code()))
        rows << BundleGrid::row(spbh->code(), c.product, c.units);
    lines->rows()->setRows(rows);
}

bool Tkbcaifen_frm::confirm()
{
    const QString bundle = spbh->code();
    const QString warehouse = ck->code();
    // Missing or unsuitable choices are refused before the count is read, so the user sees one
    // message at a time and is not asked about an action that can't run.
    if (const QString why = refusal(bundle, warehouse); !why.isEmpty()) {
        Prompt::show(why);
        return false;
    }
    double n = 0;
    try {
        // An unusable count arrives as an AppError, and n is used only once this call has
        // returned.
        n = BundleService::count(spshuliang->text());
    } catch (const AppError& e) {
        Prompt::show(e.message());
        return false;
    }
    // An empty text means there is nothing to ask; the test stands before Prompt::confirm(), so no
    // blank question appears.
    if (const QString q = question(bundle, n, warehouse); !q.isEmpty() && !Prompt::confirm(q))
        return false;
    // Handlers are tried in order, so DbError stands first to get the failure prefix before the
    // more general handler can match.
    try {
        act(bundle, n, warehouse);
    } catch (const DbError& e) {
        Prompt::current().warning(QStringLiteral("保存失败：") + e.message());
        return false;
    } catch (const AppError& e) {
        Prompt::show(e.message());   // a refusal in its own words (another desk changed the bundle)
        return false;
    }
    accept();
    return true;
}

QString Tkbcaifen_frm::refusal(const QString& bundle, const QString& warehouse) const
{
    return BundleService::splitRefusal(bundle, warehouse);
}

QString Tkbcaifen_frm::question(const QString& bundle, double n, const QString& warehouse) const
{
    // No value means no shortfall: the question is then empty and confirm() goes straight on to
    // act().
    const std::optional<QString> k = BundleService::splitShortfall(bundle, n, warehouse);
    return k ? BundleService::splitQuestion(*k) : QString();
}

void Tkbcaifen_frm::act(const QString& bundle, double n, const QString& warehouse) const
{
    BundleService::split(bundle, n, warehouse);
}

void Tkbcaifen_frm::setParty(PartyKind kind, const QString& edit, const QString& code, const QString& name, const PartyExtra&)
{
    // Answers for any other kind or edit are ignored, so spbh can't be overwritten with a
    // warehouse.
    if (kind == PartyKind::Warehouse && edit == QLatin1String("ck"))
        ck->setParty(code, name);
}

QString Tkbcaifen_frm::partyCode(const QString& edit) const
{
    if (edit == QLatin1String("ck"))
        return ck->code();
    if (edit == QLatin1String("spbh"))
        return spbh->code();
    return {};
}

void Tkbcaifen_frm::setPickedProduct(const QString& edit, const QString& code, const QString& name)
{
    if (edit != QLatin1String("spbh"))
        return;
    // An empty code takes the choice back; the grid is then filled again for the empty code.
    if (code.isEmpty())
        spbh->clearParty();
    else
        spbh->setParty(code, name);
    showComponents();
}

// Returning true ends the handling of the click here, so the edit itself doesn't see the release;
// other events go on to the dialog.
bool Tkbcaifen_frm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == spbh) {
            guarded([&] { chooseBundle(); });
            return true;
        }
        if (watched == ck) {
            guarded([&] { chooseWarehouse(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
