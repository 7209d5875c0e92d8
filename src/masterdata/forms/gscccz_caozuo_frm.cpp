#include "gscccz_caozuo_frm.h"
#include "ui_gscccz_caozuo_frm.h"

Tgscccz_caozuo_frm::Tgscccz_caozuo_frm(Mode mode, const QString& code, QWidget* parent)
    : PartyDialog(PartyKind::Account, mode, code, parent), ui(new Ui::gscccz_caozuo_frm)
{
    setObjectName(QStringLiteral("gscccz_caozuo_frm"));
    auto* page = new QWidget;
    ui->setupUi(page);
    page->setObjectName(QStringLiteral("page"));
    setPageContent(page);
    setWindowTitle(QStringLiteral("公司账号管理信息"));
    setTitle(QStringLiteral("公司账号信息"));
    init();
}

Tgscccz_caozuo_frm::~Tgscccz_caozuo_frm() { delete ui; }
