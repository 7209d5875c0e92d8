#pragma once
#include "core/Sql.h"
#include "core/TdmLookups.h"

// A small shop: categories A (with A1, A2) and B, three products, three warehouses (the third
// without stock), stock rows with a negative and a zero quantity, and serials.
//   P1 手机X1 (A1, guige 64G, maker 厂'甲, cost 100): CK1 3, CK2 -1
//   P2 充电器50% (B, guige empty, cost 10.5):          CK1 10
//   P3 耳机_蓝 (A2, guige 蓝, maker 厂乙, cost 20):     CK2 0
// Serials of P1: SN-1 sold (CK2), SN-2 in stock (CK1).
inline void loadStockFixture()
{
    const QSqlDatabase db = dm().db();
    Sql::exec(db, "INSERT INTO spfl (keyid, parentid, CataName) VALUES ('A', '', '手机类'), ('A1', 'A', '直板'), "
                  "('A2', 'A', '配件'), ('B', '', '电源')");
    Sql::exec(db, "INSERT INTO sp (bianhao, mingcheng, guige, xinghao, yanse, tiaoxingma, pinyin, spfl, leixing, "
                  "scchangjia, danwei, avgPrice, lsjia, sfjkc, sfkb) VALUES "
                  "('P1', '手机X1', '64G', 'X1', '黑', '690001', 'SJ', 'A1', '直板', '厂''甲', '台', 100, 150, '是', '否'), "
                  "('P2', '充电器50%', '', 'C5', '', '690002', 'CDQ', 'B', '电源', '', '个', 10.5, 20, '是', '否'), "
                  "('P3', '耳机_蓝', '蓝', 'E1', '蓝', '690003', 'EJ', 'A2', '配件', '厂乙', '副', 20, 35, '是', '否')");
    Sql::exec(db, "INSERT INTO ck (bianhao, mingcheng) VALUES ('CK1', '一号仓'), ('CK2', '二号仓'), ('CK3', '三号仓')");
    Sql::exec(db, "INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P1', 3, 'CK1'), ('P1', -1, 'CK2'), "
                  "('P2', 10, 'CK1'), ('P3', 0, 'CK2')");
    Sql::exec(db, "INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1, ch2) VALUES "
                  "('P1', '2024-05-01', 0, 'CK2', 'SN-1', ''), ('P1', '2024-05-02', 1, 'CK1', 'SN-2', '')");
}
