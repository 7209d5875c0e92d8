/*
 * Edits the points rule: one of three modes, plus an amount per point that matters to mode 1. The
 * constructor loads the stored state, modeChosen shows or hides the amount, and confirm passes
 * both to PointsRule::save and reports the outcome.
 */
#include "jf_frm.h"
#include "ui_jf_frm.h"

#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "framework/DecimalValidator.h"
#include "finance/PointsRule.h"

Tjf_frm::Tjf_frm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::jf_frm>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    modeGroup = ui->modeButtons;
    // The stored rule is the button's index.
    modeGroup->setId(ui->RzRadioButton1, 0);
    modeGroup->setId(ui->RzRadioButton2, 1);
    modeGroup->setId(ui->RzRadioButton3, 2);
    perPointPanel = ui->RzPanel2;
    perPointEdit = ui->RzEdit1;
    perPointEdit->setValidator(new DecimalValidator(perPointEdit, 0));   // a whole number of yuan
    okButton = ui->RzBitBtn1;
    cancelButton = ui->RzBitBtn2;

    guarded([&] {
        const PointsRule::DialogState s = PointsRule::storedDialogState();
        // button() returns null for an unknown id, so the stored index must be 0, 1 or 2.
        // setChecked doesn't emit idClicked, hence the panel and text are set by hand below.
        modeGroup->button(s.index)->setChecked(true);
        perPointPanel->setVisible(s.panelVisible);
        perPointEdit->setText(s.perPointText);
    });
    connect(modeGroup, &QButtonGroup::idClicked, this, [this](int id) { guarded([&] { modeChosen(id); }); });
    connect(okButton, &QPushButton::clicked, this, [this] { guarded([&] { confirm(); }); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

Tjf_frm::~Tjf_frm() = default;

void Tjf_frm::modeChosen(int index)
{
    perPointPanel->setVisible(index == 1);
    // Reads the stored amount again, dropping unsaved typing: with 10 stored and 25 typed,
    // clicking mode 0 and then mode 1 shows 10.
    if (index == 1)
        perPointEdit->setText(PointsRule::storedPerPointText());
}

void Tjf_frm::confirm()
{
    // The amount is passed in every mode, even while its panel is hidden.
    const QString refusal = PointsRule::save(modeGroup->checkedId(), perPointEdit->text());
    Prompt::show(refusal.isEmpty() ? QStringLiteral("修改成功") : refusal);
}
