#include "core/AppError.h"
#include "core/DataClearing.h"
#include "core/PasswordHash.h"
#include "core/Prompt.h"
#include "core/Sql.h"
#include "core/forms/ModalRunner.h"
#include "core/forms/clear_actions.h"
#include "core/forms/jiben_qc_frm.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QDialog>
#include <QtTest>

namespace {
// One row in every table the clearings know, plus users, grants, stock and balances.
struct Shop {
    explicit Shop(TestEnv& env) : d(env.data())
    {
        for (const QString& t : DataClearing::allTables())
            if (Sql::tableExists(d.db(), t) && t != "log" && t != "logpass" && t != "kc" && t != "gy"
                && t != "khinfo" && t != "gscc")
                d.ExecTempSQL(QString("insert into %1 default values").arg(t));
        d.ExecTempSQL("update log set password = ? where id = 2", {PasswordHash::hash("admin", 1000)});
        d.ExecTempSQL("insert into log (id, name, password) values (10, 'clerk', ?)", {PasswordHash::hash("c", 1000)});
        d.ExecTempSQL("insert into log (id, name, password, qx) values (11, 'boss', ?, 'b')", {PasswordHash::hash("b", 1000)});
        for (int user : {2, 10, 11})
            for (int right : {62, 63})
                d.ExecTempSQL("insert into logpass (logid, passid, enable) values (?, ?, 1)", {user, right});
        d.ExecTempSQL("insert into kc (spbianhao, ckbianhao, kcshuliang) values ('SP1', 'CK1', 5)");
        d.ExecTempSQL("insert into kc (spbianhao, ckbianhao, kcshuliang) values ('SP2', 'CK1', 2)");
        d.ExecTempSQL("insert into gy (bianhao, qiankuanje, yucunje, jiesuanje) values ('GHS1', 10, 20, 30)");
        d.ExecTempSQL("insert into khinfo (bianhao, qiankuanje, yucunje, jiesuanje) values ('KH1', 11, 21, 31)");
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
    double sum(const QString& table, const QString& col) const
    {
        return d.scalar(QString("select ifnull(sum(%1), 0) from %2").arg(col, table)).toDouble();
    }
    int modify() const { return d.settings().readInteger("db", "modify", -1); }
    Tdm& d;
};

QSet<QString> setOf(const QStringList& l) { return QSet<QString>(l.begin(), l.end()); }
}

class ClearingTest : public QObject {
    Q_OBJECT
private slots:
    void listsAreThoseOfTheShop();
    void clearAllKeepsMarkedUsersAndTheirGrants();
    void clearBusinessKeepsMasterDataAndGrants_data();
    void clearBusinessKeepsMasterDataAndGrants();
    void clearHiddenKeepsPointsLoansAndOtherIncome();
    void failureRollsEverythingBack_data();
    void failureRollsEverythingBack();
    void missingTablesAreSkippedUnknownNamesRefused();
    void accessCodeIsKeptAsHash();
    void actionsAskCheckAndReport();
    void keepBasicDataTakesTheDialogsOptions();
    void hiddenActionNeedsTheCode();
    void actionFailureIsShownNotCompleted();
};

void ClearingTest::listsAreThoseOfTheShop()
{
    QCOMPARE(DataClearing::allTables().size(), 62);
    QCOMPARE(DataClearing::allTables().first(), QStringLiteral("cfptsp"));
    QCOMPARE(DataClearing::allTables().last(), QStringLiteral("jiehuo"));
    // the business lists keep the grants as they keep the users
    QCOMPARE(DataClearing::businessTables().size(), 43);
    QVERIFY(!DataClearing::businessTables().contains("logpass"));
    QCOMPARE(setOf(DataClearing::businessTables()) - setOf(DataClearing::hiddenTables()),
             (QSet<QString>{"gsqtsr", "gsqtzc", "jfmx", "khjiehuo", "jiehuo"}));
    QCOMPARE(DataClearing::hiddenTables().size(), 38);
}

void ClearingTest::clearAllKeepsMarkedUsersAndTheirGrants()
{
    TestEnv env;
    Shop shop(env);
    DataClearing::clearAll();
    for (const QString& t : DataClearing::allTables())
        if (t != "log" && t != "logpass" && Sql::tableExists(env.data().db(), t))
            QVERIFY2(shop.rows(t) == 0, qPrintable(t));
    QCOMPARE(env.data().scalar("select group_concat(id) from (select id from log order by id)").toString(),
             QStringLiteral("2,11"));
    QCOMPARE(env.data().scalar("select count(*) from log where password <> ''").toInt(), 0);
    QCOMPARE(env.data().scalar("select group_concat(distinct logid) from (select logid from logpass order by logid)")
                 .toString(), QStringLiteral("2,11"));
    QCOMPARE(shop.rows("logpass"), 4);
    QVERIFY(shop.rows("pass") > 0);     // the rights tree is no data
    QVERIFY(shop.rows("tceshi") > 0);   // numbering goes on
    QCOMPARE(shop.modify(), 0);
    QVERIFY(env.data().company().userunitname.isEmpty());
}

void ClearingTest::clearBusinessKeepsMasterDataAndGrants_data()
{
    QTest::addColumn<bool>("all");
    QTest::newRow("no option") << false;
    QTest::newRow("every option") << true;
}

void ClearingTest::clearBusinessKeepsMasterDataAndGrants()
{
    QFETCH(bool, all);
    TestEnv env;
    Shop shop(env);
    const auto before = shop.counts();
    DataClearing::Options o;
    o.clearStock = o.supplierReceivable = o.supplierPayable = o.supplierSettled = all;
    o.customerReceivable = o.customerPayable = o.customerSettled = all;
    DataClearing::clearBusiness(o);
    for (const QString& t : before.keys()) {
        if (t == "kc")
            continue;
        const int expected = DataClearing::businessTables().contains(t) ? 0 : before.value(t);
        QVERIFY2(shop.rows(t) == expected, qPrintable(t));
    }
    QCOMPARE(shop.rows("log"), 3);
    QCOMPARE(env.data().scalar("select count(*) from log where password = ''").toInt(), 0);
    QCOMPARE(shop.rows("logpass"), 6);
    if (all) {
        QCOMPARE(shop.rows("kc"), 0);
        QCOMPARE(shop.sum("gy", "qiankuanje + yucunje + jiesuanje"), 0.0);
        QCOMPARE(shop.sum("khinfo", "qiankuanje + yucunje + jiesuanje"), 0.0);
    } else {
        QCOMPARE(shop.rows("kc"), 2);
        QCOMPARE(shop.sum("kc", "kcshuliang"), 0.0);
        QCOMPARE(shop.sum("gy", "qiankuanje + yucunje + jiesuanje"), 60.0);
        QCOMPARE(shop.sum("khinfo", "qiankuanje + yucunje + jiesuanje"), 63.0);
    }
    QCOMPARE(shop.sum("gscc", "jine"), 155.5);   // accounts untouched
    QCOMPARE(shop.modify(), 0);
}

void ClearingTest::clearHiddenKeepsPointsLoansAndOtherIncome()
{
    TestEnv env;
    Shop shop(env);
    const auto before = shop.counts();
    DataClearing::clearHidden();
    for (const QString& t : before.keys()) {
        if (t == "kc")
            continue;
        const int expected = DataClearing::hiddenTables().contains(t) ? 0 : before.value(t);
        QVERIFY2(shop.rows(t) == expected, qPrintable(t));
    }
    for (const char* kept : {"jfmx", "khjiehuo", "jiehuo", "gsqtsr", "gsqtzc"})
        QVERIFY(shop.rows(kept) > 0);
    QCOMPARE(shop.rows("gscc"), 2);
    QCOMPARE(shop.sum("gscc", "abs(jine)"), 0.0);
    QCOMPARE(shop.rows("kc"), 2);            // stock rows are not in its list
    QCOMPARE(shop.sum("kc", "kcshuliang"), 7.0);
    QCOMPARE(shop.rows("logpass"), 6);
    QCOMPARE(shop.modify(), 0);
}

void ClearingTest::failureRollsEverythingBack_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("blocked");
    QTest::newRow("all, last table") << "all" << "jiehuo";
    QTest::newRow("business, stock option") << "business" << "kc";
    QTest::newRow("hidden, account reset") << "hidden" << "gscc";
}

void ClearingTest::failureRollsEverythingBack()
{
    QFETCH(QString, which);
    QFETCH(QString, blocked);
    TestEnv env;
    Shop shop(env);
    for (const char* op : {"DELETE", "UPDATE"})
        env.data().ExecTempSQL(QString("create trigger block_%1_%2 before %2 on %1 begin select raise(abort, 'locked'); end")
                                   .arg(blocked, op));
    const auto before = shop.counts();
    const double accounts = shop.sum("gscc", "jine");
    DataClearing::Options o;
    o.clearStock = true;
    QVERIFY_THROWS_EXCEPTION(AppError, which == "all"        ? DataClearing::clearAll()
                                       : which == "business" ? DataClearing::clearBusiness(o)
                                                             : DataClearing::clearHidden());
    QCOMPARE(shop.counts(), before);
    QCOMPARE(shop.sum("gscc", "jine"), accounts);
    QCOMPARE(env.data().scalar("select count(*) from log where password = ''").toInt(), 0);
    QCOMPARE(shop.modify(), 1);
}

void ClearingTest::missingTablesAreSkippedUnknownNamesRefused()
{
    TestEnv env;
    Shop shop(env);
    env.data().ExecTempSQL("drop table cfsp");
    env.data().ExecTempSQL("drop table thc1");
    DataClearing::clearAll();
    QCOMPARE(shop.rows("yewuzhu"), 0);
    QVERIFY_THROWS_EXCEPTION(AppError, DataClearing::clearTables({"sp; drop table log"}));
    QVERIFY_THROWS_EXCEPTION(AppError, DataClearing::clearTables({"pass"}));
    QVERIFY(shop.rows("pass") > 0);
}

void ClearingTest::accessCodeIsKeptAsHash()
{
    TestEnv env;
    IniFile& ini = env.data().settings();
    QVERIFY(!DataClearing::hiddenClearingAvailable());
    QVERIFY(!DataClearing::checkAccessCode(""));
    QVERIFY(!DataClearing::checkAccessCode("1234"));

    DataClearing::setAccessCode("4711");
    const QString stored = ini.readString(DataClearing::codeSection(), DataClearing::codeKey());
    QVERIFY(PasswordHash::isHashed(stored));
    QVERIFY(!stored.contains("4711"));
    QVERIFY(DataClearing::hiddenClearingAvailable());
    QVERIFY(DataClearing::checkAccessCode("4711"));
    QVERIFY(!DataClearing::checkAccessCode("4712"));
    QVERIFY(!DataClearing::checkAccessCode(""));

    // a code written by hand in clear is hashed at its first use
    ini.writeString(DataClearing::codeSection(), DataClearing::codeKey(), "8888");
    QVERIFY(DataClearing::hiddenClearingAvailable());
    QVERIFY(PasswordHash::isHashed(ini.readString(DataClearing::codeSection(), DataClearing::codeKey())));
    QVERIFY(DataClearing::checkAccessCode("8888"));

    DataClearing::setAccessCode("");
    QVERIFY(!DataClearing::hiddenClearingAvailable());
}

void ClearingTest::actionsAskCheckAndReport()
{
    TestEnv env;
    Shop shop(env);
    QStringList status;
    auto record = [&](const QString& s) { status << s; };
    {   // No at the question: nothing
        ScriptedPrompt prompt;
        ClearActions::clearAllData(record);
        QCOMPARE(prompt.texts(), QStringList{"是否清除所有数据"});
        QVERIFY(shop.rows("yewuzhu") > 0);
    }
    {   // a refused user
        env.data().CurrentUserId = 10;
        env.data().ExecTempSQL("insert into logpass (logid, passid, enable) "
                               "select 10, id, 0 from pass where compass = 'MainForm_frm_N7'");
        ScriptedPrompt prompt;
        prompt.pushAnswer(Prompt::Answer::Yes);
        ClearActions::clearAllData(record);
        QCOMPARE(prompt.lastText(), QStringLiteral("您没有权限"));
        QVERIFY(shop.rows("yewuzhu") > 0);
        QVERIFY(status.isEmpty());
    }
    {   // a permitted user
        env.data().CurrentUserId = 2;
        ScriptedPrompt prompt;
        prompt.pushAnswer(Prompt::Answer::Yes);
        ClearActions::clearAllData(record);
        QCOMPARE(prompt.texts(), (QStringList{"是否清除所有数据", "清除完成"}));
        QCOMPARE(status, (QStringList{"正在清除数据......", ""}));
        QCOMPARE(shop.rows("yewuzhu"), 0);
    }
}

void ClearingTest::keepBasicDataTakesTheDialogsOptions()
{
    TestEnv env;
    Shop shop(env);
    ScriptedPrompt prompt;
    // Cancel in the options dialog: nothing
    prompt.pushAnswer(Prompt::Answer::Yes);
    ModalRunner::setScript([](QWidget* w) {
        static_cast<QDialog*>(w)->reject();
        return int(QDialog::Rejected);
    });
    ClearActions::keepBasicData();
    QVERIFY(shop.rows("yewuzhu") > 0);
    QVERIFY(!prompt.saw("清除完成"));

    prompt.pushAnswer(Prompt::Answer::Yes);
    ModalRunner::setScript([](QWidget* w) {
        auto* f = qobject_cast<Tjiben_qc_frm*>(w);
        Q_ASSERT(f);
        for (QCheckBox* b : f->boxes())
            Q_ASSERT(!b->isChecked());   // nothing ticked when it opens
        f->boxes().at(0)->setChecked(true);   // delete the stock rows
        f->boxes().at(4)->setChecked(true);   // customers' receivables
        f->accept();
        return int(QDialog::Accepted);
    });
    ClearActions::keepBasicData();
    ModalRunner::clearScript();
    QCOMPARE(ModalRunner::opened().last(), QStringLiteral("jiben_qc_frm"));
    QCOMPARE(prompt.lastText(), QStringLiteral("清除完成"));
    QCOMPARE(shop.rows("yewuzhu"), 0);
    QCOMPARE(shop.rows("kc"), 0);
    QCOMPARE(shop.sum("khinfo", "qiankuanje"), 0.0);
    QCOMPARE(shop.sum("khinfo", "yucunje"), 21.0);
    QCOMPARE(shop.sum("gy", "qiankuanje"), 10.0);
}

void ClearingTest::hiddenActionNeedsTheCode()
{
    TestEnv env;
    Shop shop(env);
    {   // no code set: the action is unavailable and asks nothing
        ScriptedPrompt prompt;
        QVERIFY(!ClearActions::hiddenClearAvailable());
        ClearActions::hiddenClear();
        QVERIFY(prompt.calls.isEmpty());
    }
    DataClearing::setAccessCode("2468");
    QVERIFY(ClearActions::hiddenClearAvailable());
    for (const std::optional<QString>& wrong : {std::optional<QString>("1357"), std::optional<QString>(""),
                                                std::optional<QString>()}) {
        ScriptedPrompt prompt;
        prompt.pushAnswer(Prompt::Answer::Yes);
        prompt.pushInput(wrong);
        ClearActions::hiddenClear();
        QCOMPARE(prompt.calls.size(), 2);   // the question and the code, then silence
        QCOMPARE(prompt.calls.at(1).caption, QStringLiteral("请输入密码"));
        QVERIFY(shop.rows("yewuzhu") > 0);
    }
    ScriptedPrompt prompt;
    prompt.pushAnswer(Prompt::Answer::Yes);
    prompt.pushInput(QStringLiteral("2468"));
    ClearActions::hiddenClear();
    QCOMPARE(prompt.lastText(), QStringLiteral("清除完成"));
    QCOMPARE(shop.rows("yewuzhu"), 0);
    QCOMPARE(shop.sum("gscc", "abs(jine)"), 0.0);
}

void ClearingTest::actionFailureIsShownNotCompleted()
{
    TestEnv env;
    Shop shop(env);
    env.data().ExecTempSQL("create trigger block before delete on yewuc begin select raise(abort, 'locked'); end");
    QStringList status;
    ScriptedPrompt prompt;
    prompt.pushAnswer(Prompt::Answer::Yes);
    ClearActions::clearAllData([&](const QString& s) { status << s; });
    QVERIFY(!prompt.saw("清除完成"));
    QCOMPARE(prompt.calls.last().kind, QStringLiteral("error"));
    QVERIFY(prompt.lastText().startsWith("清除数据失败"));
    QCOMPARE(status.last(), QString());
    QVERIFY(shop.rows("yewuzhu") > 0);
}

QTEST_MAIN(ClearingTest)
#include "tst_clearing.moc"
