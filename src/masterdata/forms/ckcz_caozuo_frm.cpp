#include "ckcz_caozuo_frm.h"
#include "ui_ckcz_caozuo_frm.h"

Tckcz_caozuo_frm::Tckcz_caozuo_frm(Mode mode, const QString& code, QWidget* parent)
    : PartyDialog(PartyKind::Warehouse, mode, code, parent), ui(new Ui::ckcz_caozuo_frm)
{
    setObjectName(QStringLiteral("ckcz_caozuo_frm"));
    auto* page = new QWidget;
    ui->setupUi(page);
    page->setObjectName(QStringLiteral("page"));
    setPageContent(page);
    setWindowTitle(QStringLiteral("仓库信息操作"));
    setTitle(QStringLiteral("仓库信息"));
    init();
}

Tckcz_caozuo_frm::~Tckcz_caozuo_frm() { delete ui; }
