/*
 * Saves the text of one edit under daili/info in the settings, the key the main window reads for
 * its third status pane.
 */
#include "daili_frm.h"
#include "ui_daili_frm.h"

#include "core/AppError.h"
#include "core/SlotGuard.h"
#include "core/TdmLookups.h"

Tdaili_frm::Tdaili_frm(QWidget* parent) : QDialog(parent), ui(new Ui::daili_frm)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("daili_frm"));
    connect(ui->RzBitBtn1, &QPushButton::clicked, this, [this] { guarded([&] { RzBitBtn1Click(); }); });
}

Tdaili_frm::~Tdaili_frm() { delete ui; }

void Tdaili_frm::RzBitBtn1Click()
{
    // A failed write throws, so accept is not reached and the dialog stays open with the text.
    if (!dm().settings().writeString(QStringLiteral("daili"), QStringLiteral("info"), ui->Edit1->text()))
        throw AppError(QStringLiteral("无法保存设置"));
    accept();
}
