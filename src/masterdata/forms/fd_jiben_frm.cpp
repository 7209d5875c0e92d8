/*
 * Binds the shared party list to branches: the constructor sets the columns and options, then
 * opens the list, and makeDialog supplies the add or modify dialog.
 */
#include "fd_jiben_frm.h"
#include "fdcz_caozuo_frm.h"

Tfd_jiben_frm::Tfd_jiben_frm(QWidget* parent)
    : PartyList(PartyKind::Branch, QStringLiteral("fd_jiben_frm"), QStringLiteral("分店信息"), parent)
{
    setColumnTable(columns({"bianhao", "zbianhao", "mingcheng", "pinyin", "lianxiren", "dianhua", "shouji", "dizhi"}));
    setHideCodeColumn(false);
    setAskForSelection(true, true);
    setTreeVisible(false);
    openList();
}

PartyDialog* Tfd_jiben_frm::makeDialog(Mode mode, const QString& code) { return new Tfdcz_caozuo_frm(mode, code); }
