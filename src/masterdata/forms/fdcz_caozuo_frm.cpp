#include "fdcz_caozuo_frm.h"
#include "ui_fdcz_caozuo_frm.h"

Tfdcz_caozuo_frm::Tfdcz_caozuo_frm(Mode mode, const QString& code, QWidget* parent)
    : PartyDialog(PartyKind::Branch, mode, code, parent), ui(new Ui::fdcz_caozuo_frm)
{
    setObjectName(QStringLiteral("fdcz_caozuo_frm"));
    auto* page = new QWidget;
    ui->setupUi(page);
    page->setObjectName(QStringLiteral("page"));
    setPageContent(page);
    setWindowTitle(QStringLiteral("分店操作"));
    setTitle(QStringLiteral("分店信息"));
    init();
}

Tfdcz_caozuo_frm::~Tfdcz_caozuo_frm() { delete ui; }
