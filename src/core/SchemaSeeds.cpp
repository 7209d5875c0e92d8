// Rows a new database carries: the rights tree, the administrator, the built-in company account
// and the receipt layout.
#include "Schema.h"

namespace Schema {

// Folder ids 1 and 35 are fixed: the upgrade hangs rights below them. A right an older file may
// lack carries the place the upgrade adds it in (Right::added); a new one takes the next number.
const QList<Right>& rightsTree()
{
    // Built once, on the first call; seed() writes the rows to table pass in this order with the
    // ids given here. An id must be unique, as it is the primary key, and a pid must name a folder
    // of this list: {5, 1, ...} is right 5 below folder 1. The added numbers form one run over
    // both folders, 3 in folder 1 and 1, 2, 4, 5, 6 in folder 35, so the next one is 7. In a new
    // database a row inserted later without an id gets 70, because pass.id is AUTOINCREMENT and 69
    // is the highest id here.
    static const QList<Right> tree = {
        {1, 0, QStringLiteral("统计报表"), {}},
        {2, 1, QStringLiteral("进货报表"), QStringLiteral("tj_jh_frm")},
        {3, 1, QStringLiteral("进货明细"), QStringLiteral("tj_jhmx_frm")},
        {4, 1, QStringLiteral("进货统计"), QStringLiteral("tj_jhfl_frm")},
        {5, 1, QStringLiteral("营业报表"), QStringLiteral("tj_yybb_frm"), 3},
        {6, 1, QStringLiteral("财务查询"), QStringLiteral("tj_cwtj_frm")},
        {7, 1, QStringLiteral("销售报表"), QStringLiteral("tj_frm")},
        {8, 1, QStringLiteral("销售明细"), QStringLiteral("tj_mx_frm")},
        {9, 1, QStringLiteral("销售统计"), QStringLiteral("tj_fl_frm")},
        {10, 1, QStringLiteral("串号查询"), QStringLiteral("spch_ck_frm")},

        {11, 0, QStringLiteral("基础数据"), {}},
        {12, 11, QStringLiteral("员工信息"), QStringLiteral("ywy_jiben_frm")},
        {13, 11, QStringLiteral("供货商信息"), QStringLiteral("ghs_jiben_frm")},
        {14, 11, QStringLiteral("仓库信息"), QStringLiteral("ck_jiben_frm")},
        {15, 11, QStringLiteral("店面信息"), QStringLiteral("fd_jiben_frm")},
        {16, 11, QStringLiteral("账户信息"), QStringLiteral("gscc_jiben_frm")},
        {17, 11, QStringLiteral("客户信息"), QStringLiteral("kh_jiben_frm")},
        {18, 11, QStringLiteral("产品信息"), QStringLiteral("sp_jiben_frm")},
        {19, 11, QStringLiteral("型号换算单位"), QStringLiteral("floor_set_frm")},

        {20, 0, QStringLiteral("采购入库"), {}},
        {21, 20, QStringLiteral("进货单"), QStringLiteral("jinhuo_xs_frm")},
        {22, 20, QStringLiteral("退货单"), QStringLiteral("gsth_xs_frm")},
        {23, 20, QStringLiteral("退货列表"), QStringLiteral("gsth_ck_frm")},
        {24, 20, QStringLiteral("进货列表"), QStringLiteral("jinhuo_ck_frm")},
        {25, 20, QStringLiteral("预定单"), QStringLiteral("gs_yuding_frm")},
        {26, 20, QStringLiteral("预定进货列表"), QStringLiteral("gsyd_ck_frm")},

        {27, 0, QStringLiteral("销售管理"), {}},
        {28, 27, QStringLiteral("销售单"), QStringLiteral("xs_xs_frm")},
        {29, 27, QStringLiteral("客户退货单"), QStringLiteral("khth_xs_frm")},
        {30, 27, QStringLiteral("销售列表"), QStringLiteral("xs_ck_frm")},
        {31, 27, QStringLiteral("客户退货列表"), QStringLiteral("khth_ck_frm")},
        {32, 27, QStringLiteral("客户预定"), QStringLiteral("kh_yuding_frm")},
        {33, 27, QStringLiteral("客户预定列表"), QStringLiteral("khyd_ck_frm")},
        {34, 27, QStringLiteral("显示进价"), QStringLiteral("xs_xs_frm_price")},

        {35, 0, QStringLiteral("其它权限"), {}},
        {36, 35, QStringLiteral("积分单据"), QStringLiteral("jf_xs_frm"), 1},
        {37, 35, QStringLiteral("积分查看"), QStringLiteral("jf_ck_frm"), 2},
        {38, 35, QStringLiteral("不显示库存金额"), QStringLiteral("kcjine"), 4, true},
        {39, 35, QStringLiteral("删除销售单"), QStringLiteral("xs_xsckdelete_frm"), 5, true},
        {40, 35, QStringLiteral("历史价格查看"), QStringLiteral("lsjj_frm"), 6, true},

        {41, 0, QStringLiteral("库存管理"), {}},
        {42, 41, QStringLiteral("库存"), QStringLiteral("kc_frm")},
        {43, 41, QStringLiteral("库存报警"), QStringLiteral("warning_frm")},
        {44, 41, QStringLiteral("调拨单"), QStringLiteral("diaoboz_frm")},
        {45, 41, QStringLiteral("调拨列表"), QStringLiteral("diaoboz_ck_frm")},
        {46, 41, QStringLiteral("打包商品"), QStringLiteral("kbzengjia_frm")},
        {47, 41, QStringLiteral("拆分打包"), QStringLiteral("kbcaifen_frm")},
        {48, 41, QStringLiteral("拆分普通商品"), QStringLiteral("cfsp_pt_frm")},

        {49, 0, QStringLiteral("财务管理"), {}},
        {50, 49, QStringLiteral("往来明细"), QStringLiteral("gsccmx_frm")},
        {51, 49, QStringLiteral("客户往来打款"), QStringLiteral("khwldk_frm")},
        {52, 49, QStringLiteral("供应商往来打款"), QStringLiteral("ghswldk_frm")},
        {53, 49, QStringLiteral("其它收入"), QStringLiteral("gsqtsr_frm")},
        {54, 49, QStringLiteral("其它收入列表"), QStringLiteral("gsqtsrlb_frm")},
        {55, 49, QStringLiteral("其它支出"), QStringLiteral("gsqtzc_frm")},
        {56, 49, QStringLiteral("其它支出列表"), QStringLiteral("gsqtzclb_frm")},

        {57, 0, QStringLiteral("维修管理"), {}},
        {58, 57, QStringLiteral("售后维修"), QStringLiteral("spwx_frm")},
        {59, 57, QStringLiteral("专业维修"), QStringLiteral("wlspwx_frm")},
        {60, 57, QStringLiteral("维修查询"), QStringLiteral("wxcx_ck_frm")},

        {61, 0, QStringLiteral("系统管理"), {}},
        {62, 61, QStringLiteral("权限管理"), QStringLiteral("logpass_frm")},
        {63, 61, QStringLiteral("备份恢复"), QStringLiteral("FBackup")},
        {64, 61, QStringLiteral("公司信息"), QStringLiteral("Company_frm")},
        {65, 61, QStringLiteral("清除数据"), QStringLiteral("MainForm_frm_N7")},
        {66, 61, QStringLiteral("店别"), QStringLiteral("db_frm")},
        {67, 61, QStringLiteral("积分设置"), QStringLiteral("jf_frm")},
        {68, 61, QStringLiteral("会员级别"), QStringLiteral("djjf_frm")},
        {69, 61, QStringLiteral("商品类折扣"), QStringLiteral("spzk_frm")},
    };
    // The static list lives until the program ends, so callers may keep the reference, and a loop
    // such as the one in seed() copies nothing.
    return tree;
}

// seed() stores this in log.name. The column is plain TEXT without NOCASE, so an SQL comparison
// with = is case-sensitive: Administrator does not match. The index on name is not unique, so the
// table itself would accept a second user of the same name. A change here alters what seed()
// writes to databases created from then on; rows already stored keep the old name.
QString administratorName() { return QStringLiteral("administrator"); }

// seed() stores this as gscc.bianhao for an account of type 现金 with kahao 0, amount 0, sfmr 否 and
// the day of creation as jdrq. The column is NOCASE under a unique index, so the code fits in once
// whatever its letter case: a second row with fd000001kh000000 is refused. Its 16 characters stay
// within the 50 the column definition allows.
QString builtInAccountCode() { return QStringLiteral("FD000001KH000000"); }
}
