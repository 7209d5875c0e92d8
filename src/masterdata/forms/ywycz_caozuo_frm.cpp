#include "ywycz_caozuo_frm.h"
#include "ui_ywycz_caozuo_frm.h"

Tywycz_caozuo_frm::Tywycz_caozuo_frm(Mode mode, const QString& code, QWidget* parent)
    : PartyDialog(PartyKind::Salesperson, mode, code, parent), ui(new Ui::ywycz_caozuo_frm)
{
    setObjectName(QStringLiteral("ywycz_caozuo_frm"));
    auto* page = new QWidget;
    ui->setupUi(page);
    page->setObjectName(QStringLiteral("page"));
    setPageContent(page);
    setWindowTitle(QStringLiteral("业务员信息操作"));
    setTitle(QStringLiteral("业务员信息"));
    init();
}

Tywycz_caozuo_frm::~Tywycz_caozuo_frm() { delete ui; }
