/*
 * Ties the shared record dialog to the supplier kind and layout.
 */
#include "ghs_caozuo_frm.h"
#include "ui_ghs_caozuo_frm.h"

Tghs_caozuo_frm::Tghs_caozuo_frm(Mode mode, const QString& code, QWidget* parent)
    : RecordDialog(PartyKind::Supplier, mode, code, parent)
{
}
