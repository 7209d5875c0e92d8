/*
 * Lists warehouses without a grouping tree and passes the chosen one to an open form that asked
 * for it.
 */
#include "ck_jiben_frm.h"
#include "ckcz_caozuo_frm.h"

Tck_jiben_frm::Tck_jiben_frm(QWidget* parent)
    : PartyList(PartyKind::Warehouse, QStringLiteral("ck_jiben_frm"), QStringLiteral("仓库信息"), parent)
{
    setColumnTable(columns({"bianhao", "zbianhao", "mingcheng", "pinyin", "lianxiren", "dianhua", "shouji", "dizhi", "sfmr"}));
    setTreeVisible(false);
    openList();
}

PartyDialog* Tck_jiben_frm::makeDialog(Mode mode, const QString& code) { return new Tckcz_caozuo_frm(mode, code); }

void Tck_jiben_frm::rowChosen()
{
    // The text handed over is the warehouse's name, not its code.
    pickInto(PartyCallers::warehouse(), list->currentValue(QStringLiteral("mingcheng")).toString());
}
