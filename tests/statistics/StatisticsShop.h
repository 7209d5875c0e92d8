/*
 * Writes a fixed set of rows through Db::exec, so that statistics can be compared with totals
 * worked out by hand. Shops, categories, goods and people come first, then the dated documents
 * that name them by code, then the stock. Changing one amount, date or code shifts every total
 * that counts the row.
 */
#pragma once
#include "support/DbFixture.h"

// A small shop with hand-counted figures for the statistics (period 2026-03-01 .. 2026-03-31):
// sales and returns on both sides of the period's ends, two warehouses with stock and a third
// with a sale but no stock row, products in a category subtree (C1 > C11), P3 with an attribute
// full of quotes and wildcards and no stock row, P4 no longer in sp, P5 with stock only.
namespace StatisticsShop {
// Nothing is deleted first, so the totals hold only when the tables have no other rows.
inline void fill()
{
    Db::exec("INSERT INTO ck (bianhao, mingcheng) VALUES ('K1', '一号仓'), ('K2', '二号仓'), ('K3', '空仓')");
    Db::exec("INSERT INTO spfl (keyid, parentid, CataName) VALUES ('C1', '', '手机'), ('C11', 'C1', '智能机'), "
             "('C2', '', '配件')");
    // P1 sits directly in C1 and P2 in C11, so a filter on C1 finds both only if it follows the
    // subtree. The attribute with the apostrophe is bound as a parameter and needs no escaping.
    Db::exec("INSERT INTO sp (bianhao, mingcheng, spfl, leixing, scchangjia) VALUES "
             "('P1', '甲手机', 'C1', '手机', '甲厂'), ('P2', '乙手机', 'C11', '手机', '乙厂'), "
             "('P3', '耳机', 'C2', ?, '甲厂'), ('P5', '库存品', 'C2', '其它', '')",
             {QStringLiteral("配'件%_")});
    Db::exec("INSERT INTO khinfo (bianhao, mingcheng) VALUES ('H1', '张三'), ('H2', '李四')");
    Db::exec("INSERT INTO gy (bianhao, mingcheng) VALUES ('G1', '甲供'), ('G2', '乙供')");
    Db::exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('Y1', '小王'), ('Y2', '小李')");
    const char* lineColumns = "(liushuihao, xsrq, spbianhao, ckbianhao, danjia, shuliang, zhekou, xjjine, ywybianhao, "
                              "khbianhao, avgprice, tcds, sfpf, ch1, zdyms)";
    // S1 to S4 fall in the period: 2000 + 999.99 + 19.99 + 50 = 3069.98 for 7 pieces. S1 lies on
    // the first day and S3 and S4 on the last, so a comparison that leaves out either end loses
    // them.
    Db::exec(QString("INSERT INTO yewuc %1 VALUES "
                     "('S0', '2026-02-28', 'P1', 'K1', 1000, 1, 1, 1000, 'Y1', 'H1', 800, 10, '零售', 'A0', ''), "
                     "('S1', '2026-03-01', 'P1', 'K1', 1000, 2, 1, 2000, 'Y1', 'H1', 800.5, 10, '零售', 'A1', ''), "
                     "('S2', '2026-03-15', 'P2', 'K2', 333.33, 3, 1, 999.99, 'Y2', 'H2', 300.1234, 5.5, '批发', 'B1', ''), "
                     "('S3', '2026-03-31', 'P3', 'K1', 19.99, 1, 1, 19.99, 'Y1', 'H2', 10, 0, '零售', '', ''), "
                     "('S4', '2026-03-31', 'P4', 'K3', 50, 1, 1, 50, 'Y2', 'H1', 20, 1, '零售', '', ''), "
                     "('S5', '2026-04-01', 'P1', 'K1', 1000, 1, 1, 1000, 'Y1', 'H1', 800, 10, '零售', 'A5', '')")
                 .arg(lineColumns));
    // The columns are those of the sales except for the date, which is thrq here. Only T0 counts
    // in the period, 1000 for 1 piece, which leaves 2069.98 and 6 pieces after returns. It carries
    // the ch1 of S0, a sale from before the period.
    Db::exec(QString("INSERT INTO thc %1 VALUES "
                     "('T0', '2026-03-10', 'P1', 'K1', 1000, 1, 1, 1000, 'Y1', 'H1', 800, 10, '零售', 'A0', ''), "
                     "('T1', '2026-02-27', 'P2', 'K2', 333.33, 1, 1, 333.33, 'Y2', 'H2', 300, 5.5, '零售', '', ''), "
                     "('T2', '2026-04-01', 'P3', 'K1', 19.99, 1, 1, 19.99, 'Y1', 'H2', 10, 0, '零售', '', '')")
                 .arg(QString(lineColumns).replace("xsrq", "thrq")));
    // khbianhao holds codes from gy here, not from khinfo as in the sales. J1 and J2 count: 7000 +
    // 1002 = 8002 for 14 pieces.
    Db::exec("INSERT INTO jhc (liushuihao, jhrq, spbianhao, ckbianhao, jinjia, shuliang, zhekou, xjjine, ywybianhao, "
             "khbianhao, ch1) VALUES "
             "('J0', '2026-02-28', 'P1', 'K1', 700, 5, 1, 3500, 'Y1', 'G1', ''), "
             "('J1', '2026-03-01', 'P1', 'K1', 700, 10, 1, 7000, 'Y1', 'G1', ''), "
             "('J2', '2026-03-31', 'P2', 'K2', 250.5, 4, 1, 1002, 'Y2', 'G2', '')");
    // Only R1 is in the period, taking 1400 and 2 pieces off the purchases.
    Db::exec("INSERT INTO gsthc (liushuihao, rq, spbianhao, ckbianhao, danjia, shuliang, zhekou, xjjine, ywybianhao, "
             "khbianhao, avgprice, ch1) VALUES "
             "('R1', '2026-03-05', 'P1', 'K1', 700, 2, 1, 1400, 'Y1', 'G1', 700, ''), "
             "('R2', '2026-04-01', 'P2', 'K2', 250.5, 1, 1, 250.5, 'Y2', 'G2', 250.5, '')");
    // These quantities are set by hand and do not follow from the documents above: P1 has 1 in K2
    // though no row moves it there. The sum is 16, 12 in K1 and 4 in K2.
    Db::exec("INSERT INTO kc (spbianhao, ckbianhao, kcshuliang) VALUES ('P1', 'K1', 8), ('P1', 'K2', 1), "
             "('P2', 'K2', 3), ('P5', 'K1', 4)");
}
}
