/*
 * Supplies the entry table of one shell page and passes it to ShellPage with the page's object
 * name and title.
 */
#include "dt_jiben_frm.h"

using ShellEntries::form;

const QList<NavEntry>& Tdt_jiben_frm::entries()
{
    // The table is handed out by reference, so it is static: built on the first call and kept
    // until the program ends.
    static const QList<NavEntry> t{
        form(QStringLiteral("RzBmpButton1"), "仓库信息", "ck_jiben_frm", "ck_jiben_frm"),
        form(QStringLiteral("RzBmpButton2"), "客户信息", "kh_jiben_frm", "kh_jiben_frm", true),
        form(QStringLiteral("RzBmpButton3"), "供货商信息", "ghs_jiben_frm", "ghs_jiben_frm"),
        form(QStringLiteral("RzBmpButton4"), "业务员信息", "ywy_jiben_frm", "ywy_jiben_frm"),
        form(QStringLiteral("RzBmpButton5"), "公司帐号管理", "gscc_jiben_frm", "gscc_jiben_frm"),
        form(QStringLiteral("RzBmpButton6"), "产品信息", "sp_jiben_frm", "sp_jiben_frm"),
    };
    return t;
}

Tdt_jiben_frm::Tdt_jiben_frm(QWidget* parent)
    : ShellPage(QStringLiteral("dt_jiben_frm"), QStringLiteral("基本信息"), entries(), parent)
{
}
