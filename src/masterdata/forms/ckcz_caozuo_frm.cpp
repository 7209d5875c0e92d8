/*
 * Binds the warehouse page to the shared record dialog's behaviour.
 */
#include "ckcz_caozuo_frm.h"
#include "ui_ckcz_caozuo_frm.h"

Tckcz_caozuo_frm::Tckcz_caozuo_frm(Mode mode, const QString& code, QWidget* parent)
    : RecordDialog(PartyKind::Warehouse, mode, code, parent)
{
}
