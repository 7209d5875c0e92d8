/*
 * Keeps the discount schemes in a rule list with entry fields for scheme, level and factor.
 * DiscountSchemes supplies the query and the names and judges each new entry; after an add or a
 * removal the list is read again.
 */
#include "spzk_frm.h"
#include "ui_spzk_frm.h"
#include "RuleList.h"

#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "framework/DecimalValidator.h"
#include "framework/DataGrid.h"
#include "framework/GridList.h"
#include "masterdata/DiscountSchemes.h"

Tspzk_frm::Tspzk_frm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::spzk_frm>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    grid = ui->DBGridEh1;
    list = makeRuleList(grid, DiscountSchemes::columns(), [this] { removeCurrent(); });
    schemeCombo = ui->mc;
    levelCombo = ui->hydj;
    factorEdit = ui->dzbl;
    factorEdit->setValidator(new DecimalValidator(factorEdit, 4));
    infoLabel = ui->RzLabel4;
    addButton = ui->RzBitBtn1;
    closeButton = ui->RzBitBtn2;

    guarded([&] {
        const CrmListing l = DiscountSchemes::listing();
        list->setQuery(l.sql, l.binds, l.keyColumn);
        fillSchemes();
        levelCombo->addItems(DiscountSchemes::levelNames());
        // No level is preselected. The signal is connected further down, so filling the box does
        // not run levelChosen.
        levelCombo->setCurrentIndex(-1);
    });
    connect(levelCombo, &QComboBox::currentIndexChanged, this, [this] { guarded([&] { levelChosen(); }); });
    connect(addButton, &QPushButton::clicked, this, [this] { guarded([&] { add(); }); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here because unique_ptr needs the complete Ui type, which the header only declares.
Tspzk_frm::~Tspzk_frm() = default;

void Tspzk_frm::fillSchemes()
{
    // clear would drop the typed text, so it is saved and put back; after an add the same scheme
    // can take its next level at once.
    const QString typed = schemeCombo->currentText();
    schemeCombo->clear();
    schemeCombo->addItems(DiscountSchemes::schemeNames());
    schemeCombo->setEditText(typed);
}

void Tspzk_frm::levelChosen()
{
    infoLabel->setText(DiscountSchemes::levelInfo(levelCombo->currentText()));
}

void Tspzk_frm::add()
{
    // An empty answer means the entry was taken; otherwise it is the text to show, and the fields
    // stay for correction.
    const QString refusal = DiscountSchemes::add(schemeCombo->currentText(), levelCombo->currentText(), factorEdit->text());
    if (!refusal.isEmpty()) {
        Prompt::show(refusal);
        return;
    }
    list->reload();
    fillSchemes();
}

void Tspzk_frm::removeCurrent()
{
    if (list->isEmpty())
        return;
    DiscountSchemes::remove(list->currentValue(QStringLiteral("id")).toLongLong());
    list->reload();
}
