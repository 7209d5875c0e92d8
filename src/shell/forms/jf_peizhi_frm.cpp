/*
 * Supplies the two entries of the points page and passes them to ShellPage with the page's object
 * name and title.
 */
#include "jf_peizhi_frm.h"

using ShellEntries::form;

const QList<NavEntry>& Tjf_peizhi_frm::entries()
{
    static const QList<NavEntry> t{
        form(QStringLiteral("RzBmpButton1"), "积分查看", "jf_ck_frm", "jf_ck_frm"),
        form(QStringLiteral("RzBmpButton2"), "积分单据", "jf_xs_frm", "jf_xs_frm"),
    };
    return t;
}

Tjf_peizhi_frm::Tjf_peizhi_frm(QWidget* parent)
    : ShellPage(QStringLiteral("jf_peizhi_frm"), QStringLiteral("积分配置"), entries(), parent)
{
}
