/*
 * Ties the shared record dialog to the branch kind and layout.
 */
#include "fdcz_caozuo_frm.h"
#include "ui_fdcz_caozuo_frm.h"

Tfdcz_caozuo_frm::Tfdcz_caozuo_frm(Mode mode, const QString& code, QWidget* parent)
    : RecordDialog(PartyKind::Branch, mode, code, parent)
{
}
