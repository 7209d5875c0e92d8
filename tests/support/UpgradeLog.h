/*
 * Builds the log lines an upgrade is expected to write, in order: the start line, the steps for
 * tables, those for columns, the conversion line if wanted, and the end line. Start, conversion
 * and end come from SchemaUpgrade; the steps are spelled out here and must match its wording
 * exactly.
 */
#pragma once
// Shared by the upgrade tests (rules and wizard): the log of a run over OlderDatabase.
#include "core/SchemaUpgrade.h"

#include <QStringList>

inline QStringList partLog(bool withConversion)
{
    QStringList lines = {
        SchemaUpgrade::startLine(),
        "添加库存盘点表090307", "添加积分明细表090327", "报表090330", "分类表090402", "小票打印设置表090505",
        "图片表090602", "编号表090609", "借货表090622", "客户借货数量表090622", "其它提醒",
        "***********sp,pfjia2,090307*************", "***********sp,pfjia3,090307*************",
        "***********sp,pfjia4,090307*************", "***********sp,spfl,090402*************",
        "***********thc,sfpf,090327*************", "***********yewuc,jifen,090327*************",
        "***********thc,jifen,090327*************", "***********thc,tcds,090331 员工提成点数*************",
        "***********yewuc,tcds,090331 员工提成点数*************", "***********myole,pic,090624*************",
        "***********jfmx,djh,090327*************",
    };
    // Its place is after the last step and before the end line, making 24 lines instead of 23.
    if (withConversion)
        lines << SchemaUpgrade::conversionOkLine();
    lines << SchemaUpgrade::endLine();
    return lines;
}
