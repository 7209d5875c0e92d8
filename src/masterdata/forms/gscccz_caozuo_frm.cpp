/*
 * Ties the shared record dialog to the account kind and layout.
 */
#include "gscccz_caozuo_frm.h"
#include "ui_gscccz_caozuo_frm.h"

Tgscccz_caozuo_frm::Tgscccz_caozuo_frm(Mode mode, const QString& code, QWidget* parent)
    : RecordDialog(PartyKind::Account, mode, code, parent)
{
}
