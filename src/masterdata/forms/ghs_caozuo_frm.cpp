#include "ghs_caozuo_frm.h"
#include "ui_ghs_caozuo_frm.h"

Tghs_caozuo_frm::Tghs_caozuo_frm(Mode mode, const QString& code, QWidget* parent)
    : PartyDialog(PartyKind::Supplier, mode, code, parent), ui(new Ui::ghs_caozuo_frm)
{
    setObjectName(QStringLiteral("ghs_caozuo_frm"));
    auto* page = new QWidget;
    ui->setupUi(page);
    page->setObjectName(QStringLiteral("page"));
    setPageContent(page);
    setWindowTitle(QStringLiteral("供货商信息操作"));
    setTitle(QStringLiteral("供货商信息"));
    init();
}

Tghs_caozuo_frm::~Tghs_caozuo_frm() { delete ui; }
