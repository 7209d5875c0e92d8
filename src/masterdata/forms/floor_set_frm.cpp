/*
 * Shows the stored conversion unit for editing and hands the typed text to FloorSet::save, which
 * answers with a refusal text, or an empty string once accepted.
 */
#include "floor_set_frm.h"
#include "ui_floor_set_frm.h"

#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "framework/DecimalValidator.h"
#include "masterdata/FloorSet.h"

Tfloor_set_frm::Tfloor_set_frm(QWidget* parent) : QDialog(parent), ui(new Ui::floor_set_frm)
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The edit is the validator's parent and so frees it, because setValidator takes no ownership.
    ui->RzEdit1->setValidator(new DecimalValidator(ui->RzEdit1, 4, 12, DecimalValidator::Sign::Signed));
    guarded([&] { ui->RzEdit1->setText(FloorSet::current()); });
    connect(ui->RzBitBtn1, &QPushButton::clicked, this, [this] { guarded([&] { RzBitBtn1Click(); }); });
    connect(ui->RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->RzBitBtn3, &QPushButton::clicked, this, [this] { RzBitBtn3Click(); });
}

// The Ui object is not a QObject, so no parent frees it.
Tfloor_set_frm::~Tfloor_set_frm() { delete ui; }

void Tfloor_set_frm::RzBitBtn1Click()
{
    // Stored without a word; the dialog stays open.
    const QString refusal = FloorSet::save(ui->RzEdit1->text());
    if (!refusal.isEmpty())
        Prompt::show(refusal);
}

void Tfloor_set_frm::RzBitBtn3Click()
{
    // isHidden reads the help text's own flag, so clicks alternate: hidden gives show = true, and
    // the caption then offers to close the help.
    const bool show = ui->RzRichEdit1->isHidden();
    ui->RzRichEdit1->setVisible(show);
    ui->RzBitBtn3->setText(show ? QStringLiteral("取消帮助") : QStringLiteral("帮助？"));
}
