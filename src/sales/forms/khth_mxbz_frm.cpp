/*
 * Points the shared remark dialog at the return form by passing that form's object name, then sets
 * its own name and title.
 */
#include "khth_mxbz_frm.h"

Tkhth_mxbz_frm::Tkhth_mxbz_frm(QWidget* parent) : Txs_mxbz_frm(QStringLiteral("khth_xs_frm"), parent)
{
    setObjectName(QStringLiteral("khth_mxbz_frm"));
    setWindowTitle(QStringLiteral("客户退货商品备注"));
}
