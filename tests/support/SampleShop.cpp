/*
 * Fills a shop database with fixed master rows and, if asked, units in stock. The codes are fixed,
 * so it is meant to run once per database.
 */
#include "SampleShop.h"

#include "support/DbFixture.h"

namespace SampleShop {

void load(const Options& options)
{
    Db::exec("INSERT INTO sp (bianhao, mingcheng, lsjia, jinjia, avgPrice, sfjkc, sfkb) "
             "VALUES ('P1', '手机', 100, 80, 80, '是', '否')");
    Db::exec("INSERT INTO ck (bianhao, mingcheng) VALUES ('CK1', '一号仓'), ('CK2', '二号仓')");
    Db::exec("INSERT INTO khinfo (bianhao, mingcheng, jiesuanje, qiankuanje, yucunje, jifen) VALUES "
             "('KH1', '张三', 0, 0, 0, 0), ('KH2', '李四', 0, 0, 0, 0)");
    Db::exec("INSERT INTO gy (bianhao, mingcheng, jiesuanje, qiankuanje, yucunje) VALUES ('GY1', '供货甲', 0, 0, 0)");
    Db::exec("INSERT INTO gscc (bianhao, leixing, jine) VALUES ('ZH1', '现金', ?)", {options.cash});
    Db::exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('Y1', '小王')");
    if (options.units.isEmpty())
        return;
    // The stock quantity is taken from the number of serials, so the stock row and the unit rows
    // agree: the four default units give a quantity of 4 and four rows of 1 each.
    Db::exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P1', ?, 'CK1')", {int(options.units.size())});
    for (const QString& serial : options.units)
        Db::exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1, ch2) VALUES ('P1', '2024-09-01', 1, 'CK1', ?, '')",
                 {serial});
}
}
