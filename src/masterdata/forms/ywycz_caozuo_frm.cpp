/*
 * Hands the salesperson kind, mode and code to the shared dialog base.
 */
#include "ywycz_caozuo_frm.h"
#include "ui_ywycz_caozuo_frm.h"

Tywycz_caozuo_frm::Tywycz_caozuo_frm(Mode mode, const QString& code, QWidget* parent)
    : RecordDialog(PartyKind::Salesperson, mode, code, parent)
{
}
