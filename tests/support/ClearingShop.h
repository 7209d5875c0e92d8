/*
 * Fills a started shop with known rows, so that a test can compare the tables before and after a
 * clearing. The constructor writes everything through the data module of the TestEnv it is given,
 * and the readers count rows, add up a column or fetch the stored modify flag from that same
 * module. Shop keeps only a reference to the module, so the TestEnv has to outlive it.
 */
#pragma once
// Shared by the data clearing tests (rules and dialogs).
#include "core/DataClearing.h"
#include "core/PasswordHash.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "support/TestEnv.h"

#include <QMap>

// One row in every table the clearings know, plus users, grants, stock and balances.
struct Shop {
    explicit Shop(TestEnv& env) : d(env.data())
    {
        // Default rows do where the row count is all that matters; the tables left out here get
        // chosen values below.
        for (const QString& t : DataClearing::allTables())
            if (Sql::tableExists(d.db(), t) && t != "log" && t != "logpass" && t != "kc" && t != "gy"
                && t != "khinfo" && t != "gscc")
                d.ExecTempSQL(QString("insert into %1 default values").arg(t));
        d.ExecTempSQL("update log set password = ? where id = 2", {PasswordHash::hash("admin")});
        d.ExecTempSQL("insert into log (id, name, password) values (10, 'clerk', ?)", {PasswordHash::hash("c")});
        d.ExecTempSQL("insert into log (id, name, password, qx) values (11, 'boss', ?, 'b')", {PasswordHash::hash("b")});
        for (int user : {2, 10, 11})
            for (int right : {62, 63})
                d.ExecTempSQL("insert into logpass (logid, passid, enable) values (?, ?, 1)", {user, right});
        d.ExecTempSQL("insert into kc (spbianhao, ckbianhao, kcshuliang) values ('SP1', 'CK1', 5)");
        d.ExecTempSQL("insert into kc (spbianhao, ckbianhao, kcshuliang) values ('SP2', 'CK1', 2)");
        d.ExecTempSQL("insert into gy (bianhao, qiankuanje, yucunje, jiesuanje) values ('GHS1', 10, 20, 30)");
        d.ExecTempSQL("insert into khinfo (bianhao, qiankuanje, yucunje, jiesuanje) values ('KH1', 11, 21, 31)");
        // Runs before ZH2 is inserted, so 100 goes only to rows already there and ZH2 keeps its
        // 55.5.
        d.ExecTempSQL("update gscc set jine = 100");
        d.ExecTempSQL("insert into gscc (bianhao, leixing, kahao, jine) values ('ZH2', '银行', '622', 55.5)");
        d.ExecTempSQL("insert into tceshi (t) values ('1')");
        d.settings().writeInteger("db", "modify", 1);
    }
    int rows(const QString& t) const { return d.scalar(QString("select count(*) from %1").arg(t)).toInt(); }
    QMap<QString, int> counts() const
    {
        QMap<QString, int> out;
        for (const QString& t : DataClearing::allTables())
            if (Sql::tableExists(d.db(), t))
                out.insert(t, rows(t));
        return out;
    }
    // SQL's sum over no rows is NULL, hence the ifnull: a cleared table gives 0.
    double sum(const QString& table, const QString& col) const
    {
        return d.scalar(QString("select ifnull(sum(%1), 0) from %2").arg(col, table)).toDouble();
    }
    // The fallback -1 tells a missing entry from a stored 0 or 1.
    int modify() const { return d.settings().readInteger("db", "modify", -1); }
    Tdm& d;
};
