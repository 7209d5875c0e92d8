/*
 * Fixes the dialog kind to Full; RecordDialog does the rest.
 */
#include "spcz_caozuo_frm.h"
#include "ui_spcz_caozuo_frm.h"

Tspcz_caozuo_frm::Tspcz_caozuo_frm(Mode mode, const QString& code, bool copy, QWidget* parent)
    : RecordDialog(Kind::Full, mode, code, copy, parent)
{
}
