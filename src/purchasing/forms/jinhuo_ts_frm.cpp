/*
 * Sets up the sale's two-page prompt for purchases, with its own key, name and title.
 */
#include "jinhuo_ts_frm.h"

Tjinhuo_ts_frm::Tjinhuo_ts_frm(Page page, QWidget* parent) : Txs_ts_frm(page, QStringLiteral("jinhuo_ts_pas"), parent)
{
    setObjectName(QStringLiteral("jinhuo_ts_frm"));
    setWindowTitle(QStringLiteral("进货提示"));
}
