/*
 * Edits the member levels: the grid shows the stored rules, the three fields add one, and the
 * popup deletes the current one. MemberLevels does the checks and writes, and the list is reloaded
 * after each change.
 */
#include "djjf_frm.h"
#include "ui_djjf_frm.h"
#include "RuleList.h"

#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "framework/DecimalValidator.h"
#include "framework/DataGrid.h"
#include "framework/GridList.h"
#include "masterdata/MemberLevels.h"

Tdjjf_frm::Tdjjf_frm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::djjf_frm>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    grid = ui->DBGridEh1;
    // The list must exist before the query is set below; its popup action calls back into this
    // dialog.
    list = makeRuleList(grid, MemberLevels::columns(), [this] { removeCurrent(); });
    nameEdit = ui->dj;
    lowerEdit = ui->xx;
    upperEdit = ui->sx;
    lowerEdit->setValidator(new DecimalValidator(lowerEdit));
    // -1 stands for "no upper bound"
    upperEdit->setValidator(new DecimalValidator(upperEdit, 2, 12, DecimalValidator::Sign::Signed));
    addButton = ui->RzBitBtn1;
    closeButton = ui->RzBitBtn2;

    guarded([&] {
        const CrmListing l = MemberLevels::listing();
        list->setQuery(l.sql, l.binds, l.keyColumn);
    });
    connect(addButton, &QPushButton::clicked, this, [this] { guarded([&] { add(); }); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

Tdjjf_frm::~Tdjjf_frm() = default;

void Tdjjf_frm::add()
{
    const QString refusal = MemberLevels::add(nameEdit->text(), lowerEdit->text(), upperEdit->text());
    // A refused rule leaves the fields as typed and the list unreloaded.
    if (!refusal.isEmpty()) {
        Prompt::show(refusal);
        return;
    }
    list->reload();
}

void Tdjjf_frm::removeCurrent()
{
    // An empty list has no current row to take an id from.
    if (list->isEmpty())
        return;
    MemberLevels::remove(list->currentValue(QStringLiteral("id")).toLongLong());
    list->reload();
}
