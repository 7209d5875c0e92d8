// Save and delete rules of the party records against a real database.
#include "core/Schema.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "masterdata/BranchChoice.h"
#include "masterdata/DefaultParties.h"
#include "masterdata/MasterRecords.h"
#include "masterdata/PartyKinds.h"
#include "support/DbFixture.h"

#include <QDate>
#include <QRegularExpression>
#include <QTest>

using MasterRecords::Mode;
using MasterRecords::Saved;
using Rec = QVariantMap;

namespace {
// The rules by party kind, as the lists call them.
Saved save(PartyKind k, Mode mode, const QString& code, const Rec& values)
{
    // PartyKinds::of turns the enum value into the description of the kind that MasterRecords
    // works from, so one set of functions serves all the kinds tested here.
    return MasterRecords::save(PartyKinds::of(k), mode, code, values);
}
Rec load(PartyKind k, const QString& code) { return MasterRecords::load(PartyKinds::of(k), code); }
QString remove(PartyKind k, const QString& code) { return MasterRecords::remove(PartyKinds::of(k), code); }
bool balancesLocked(PartyKind k, const QString& code) { return MasterRecords::balancesLocked(PartyKinds::of(k), code); }
QString tableOf(PartyKind k) { return PartyKinds::of(k).table; }

QString add(PartyKind kind, const Rec& values)
{
    // The code is left empty because an add generates it. A refusal only prints a warning and the
    // test runs on, so a test that depends on the record has to notice the failure through its
    // later checks.
    const Saved s = save(kind, Mode::Add, {}, values);
    if (!s.ok())
        qWarning("refused: %s", qPrintable(s.refusal));
    return s.code;
}

// The smallest values a save accepts for each kind. Leaving out 客户 fields such as zhengjianlx or
// kehulx, or a salesperson's yiewufw, leads to the refusals listed in refusals_data, so a new
// required field has to be added here as well.
const Rec kWarehouse{{"mingcheng", "总仓"}};
const Rec kCustomer{{"mingcheng", "张三"}, {"zhengjianlx", "零售客户"}, {"kehulx", "本地"}};
const Rec kSalesperson{{"mingcheng", "李四"}, {"yiewufw", "销售部"}};
const Rec kSupplier{{"mingcheng", "华强"}};
const Rec kAccount{{"leixing", "现金"}, {"kahao", "001"}};
const Rec kBranch{{"mingcheng", "一店"}};

// Returning a reference is fine because the constants live as long as the program. The switch has
// no default, which lets compilers warn when an enumerator is added without a case; the return
// after it only serves values outside the enum.
const Rec& minimal(PartyKind k)
{
    switch (k) {
    case PartyKind::Warehouse: return kWarehouse;
    case PartyKind::Customer: return kCustomer;
    case PartyKind::Salesperson: return kSalesperson;
    case PartyKind::Supplier: return kSupplier;
    case PartyKind::Account: return kAccount;
    case PartyKind::Branch: return kBranch;
    }
    return kWarehouse;
}
}

// Lets PartyKind be used as a test data column and be fetched again. The macro has to stand
// outside any namespace and before the first use; Rec needs none, as QVariantMap is already known
// to Qt.
Q_DECLARE_METATYPE(PartyKind)

class TestPartyRecords : public DbFixture {
    Q_OBJECT

private slots:
    // New codes: prefix and shared counter, with the run's branch code in front except for branches.
    void codes_data()
    {
        QTest::addColumn<PartyKind>("kind");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("warehouse") << PartyKind::Warehouse << "" << "^CK\\d+$";
        // The branch code goes first, then the kind's own prefix, then the number, as in FD57CK12.
        QTest::newRow("warehouse in branch") << PartyKind::Warehouse << "FD57" << "^FD57CK\\d+$";
        QTest::newRow("supplier in branch") << PartyKind::Supplier << "FD7" << "^FD7GHS\\d+$";
        QTest::newRow("customer in branch") << PartyKind::Customer << "FD7" << "^FD7KH\\d+$";
        QTest::newRow("salesperson") << PartyKind::Salesperson << "" << "^YWY\\d+$";
        // Accounts use the same KH prefix as customers, so the prefix alone does not tell the two
        // kinds apart.
        QTest::newRow("account in branch") << PartyKind::Account << "FD7" << "^FD7KH\\d+$";
        // The pattern allows only digits after FD, so a prefixed code such as FD57FD3 would fail
        // it.
        QTest::newRow("branch never prefixed") << PartyKind::Branch << "FD57" << "^FD\\d+$";
    }
    void codes()
    {
        QFETCH(PartyKind, kind);
        QFETCH(QString, branch);
        QFETCH(QString, pattern);
        // Has to be set before the add, because the code is generated during the save.
        dm().CurrentBranchCode = branch;
        const QString first = add(kind, minimal(kind));
        QVERIFY2(QRegularExpression(pattern).match(first).hasMatch(), qPrintable(first));
        // Reading the record back under the returned code shows that this code was really stored
        // and not merely reported.
        QCOMPARE(load(kind, first).value("bianhao").toString(), first);
    }

    // Refusals of required fields and uniqueness; nothing is written when refused.
    void refusals_data()
    {
        QTest::addColumn<PartyKind>("kind");
        QTest::addColumn<Rec>("values");
        QTest::addColumn<QString>("refusal");
        // Blanks alone count as missing.
        QTest::newRow("warehouse without name") << PartyKind::Warehouse << Rec{{"mingcheng", "  "}} << "仓库名称为必填项目";
        // The name clashes with the minimal warehouse that refusals() adds first; the supplier row
        // below repeats a name in the same way and is accepted.
        QTest::newRow("warehouse name taken") << PartyKind::Warehouse << Rec{{"mingcheng", "总仓"}} << "仓库名称不能重复";
        QTest::newRow("supplier without name") << PartyKind::Supplier << Rec{} << "姓名为必填项";
        QTest::newRow("supplier names may repeat") << PartyKind::Supplier << Rec{{"mingcheng", "华强"}} << "";
        QTest::newRow("customer without class") << PartyKind::Customer << Rec{{"mingcheng", "甲"}, {"kehulx", "本地"}} << "批发客户类型为必填项";
        QTest::newRow("customer without region") << PartyKind::Customer << Rec{{"mingcheng", "甲"}, {"zhengjianlx", "零售客户"}} << "客户类型为必填项";
        QTest::newRow("salesperson without department") << PartyKind::Salesperson << Rec{{"mingcheng", "甲"}} << "部门为必填项";
        QTest::newRow("account without type") << PartyKind::Account << Rec{{"kahao", "9"}} << "类型为必填项目";
        QTest::newRow("account pair taken") << PartyKind::Account << Rec{{"leixing", "现金"}, {"kahao", "001"}} << "公司账号的类型和卡号 合起来必须是唯一的";
        // Only type and number together have to be unique, so 001 may appear once under 现金 and
        // once under 银行.
        QTest::newRow("same number, other type") << PartyKind::Account << Rec{{"leixing", "银行"}, {"kahao", "001"}} << "";
        // An empty number is no exception to the rule: it is stored as 0 and clashes with the 支付宝
        // account that refusals() adds beforehand.
        QTest::newRow("empty number twice") << PartyKind::Account << Rec{{"leixing", "支付宝"}, {"kahao", ""}} << "公司账号的类型和卡号 合起来必须是唯一的";
        QTest::newRow("branch name taken") << PartyKind::Branch << Rec{{"mingcheng", "一店"}} << "分店名称不能重复";
        QTest::newRow("branch without name") << PartyKind::Branch << Rec{} << "分店名称为必填项目";
    }
    void refusals()
    {
        QFETCH(PartyKind, kind);
        QFETCH(Rec, values);
        QFETCH(QString, refusal);
        // The word written here is the one that heads the refusal expected for the salesperson
        // without a department, so it is set before any save.
        dm().settings().writeString("ywy", "yiewufw", "部门");
        // Gives the rows on taken names and pairs something to clash with.
        add(kind, minimal(kind));
        add(PartyKind::Account, {{"leixing", "支付宝"}, {"kahao", ""}});  // stored as number 0
        const QString table = tableOf(kind);
        // Counted after the setup, so that only the save under test can change the number. The
        // table name is put into the text because SQL cannot bind identifiers as parameters.
        const int before = cell(QString("SELECT count(*) FROM %1").arg(table)).toInt();
        const Saved s = save(kind, Mode::Add, {}, values);
        QCOMPARE(s.refusal, refusal);
        // An accepted save adds exactly one row and a refused one none, so each row of the table
        // checks the writing along with the message.
        QCOMPARE(cell(QString("SELECT count(*) FROM %1").arg(table)).toInt(), before + (refusal.isEmpty() ? 1 : 0));
    }

    // Modifying: warehouses may take another's name; a branch and an account keep their own name
    // or pair but not another's.
    void modifyUniqueness()
    {
        const QString a = add(PartyKind::Warehouse, {{"mingcheng", "甲仓"}});
        add(PartyKind::Warehouse, {{"mingcheng", "乙仓"}});
        // The same name would be refused on an add; for warehouses the uniqueness test does not
        // apply to a modify.
        QVERIFY(save(PartyKind::Warehouse, Mode::Modify, a, {{"mingcheng", "乙仓"}}).ok());

        const QString b1 = add(PartyKind::Branch, {{"mingcheng", "一店"}});
        add(PartyKind::Branch, {{"mingcheng", "二店"}});
        // The name is already in the table, but in the record being modified, so that record has
        // to be left out of the comparison.
        QVERIFY(save(PartyKind::Branch, Mode::Modify, b1, {{"mingcheng", "一店"}, {"dianhua", "1"}}).ok());
        QCOMPARE(save(PartyKind::Branch, Mode::Modify, b1, {{"mingcheng", "二店"}}).refusal, QStringLiteral("分店名称不能重复"));

        const QString acc = add(PartyKind::Account, {{"leixing", "现金"}, {"kahao", "001"}});
        add(PartyKind::Account, {{"leixing", "银行"}, {"kahao", "6222"}});
        QVERIFY(save(PartyKind::Account, Mode::Modify, acc, {{"leixing", "现金"}, {"kahao", "001"}, {"jine", "50"}}).ok());
        QCOMPARE(save(PartyKind::Account, Mode::Modify, acc, {{"leixing", "银行"}, {"kahao", "6222"}}).refusal,
                 QStringLiteral("公司账号的类型和卡号 合起来必须是唯一的"));
        // 50 comes from the accepted modify; the refused one after it left the row as it was.
        QCOMPARE(load(PartyKind::Account, acc).value("jine").toDouble(), 50.0);
    }

    // A new shop's own "现金" account without a number (stored "0") does not clash with the hidden
    // built-in account of the same type and number; a second one clashes with the first.
    void cashAccountBesideTheBuiltInOne()
    {
        const QString builtIn = Schema::builtInAccountCode();
        // Confirms the starting point: the built-in account already holds the pair that the new
        // one is about to use.
        QCOMPARE(cell("SELECT leixing || '/' || kahao FROM gscc WHERE bianhao = ?", {builtIn}).toString(),
                 QStringLiteral("现金/0"));
        const Rec cash{{"leixing", "现金"}, {"kahao", ""}};
        // The empty number turns into 0, which makes the pair equal to the built-in account's; the
        // add still has to succeed.
        const Saved first = save(PartyKind::Account, Mode::Add, {}, cash);
        QVERIFY2(first.ok(), qPrintable(first.refusal));
        QCOMPARE(load(PartyKind::Account, first.code).value("kahao").toString(), QStringLiteral("0"));
        // modifying it keeps its own pair
        QVERIFY(save(PartyKind::Account, Mode::Modify, first.code, {{"leixing", "现金"}, {"kahao", ""}, {"jine", "5"}}).ok());

        // Now an ordinary account holds the pair too, so the exception for the built-in one no
        // longer helps.
        const Saved second = save(PartyKind::Account, Mode::Add, {}, cash);
        QCOMPARE(second.refusal, QStringLiteral("公司账号的类型和卡号 合起来必须是唯一的"));
        const QString other = add(PartyKind::Account, {{"leixing", "现金"}, {"kahao", "1"}});
        // The same rule has to hold when an existing account moves onto the pair: number 1 would
        // become 0 and clash with the first account.
        QCOMPARE(save(PartyKind::Account, Mode::Modify, other, cash).refusal,
                 QStringLiteral("公司账号的类型和卡号 合起来必须是唯一的"));
        // The two rows are the built-in account and the first one added; neither refused save left
        // a trace.
        QCOMPARE(cell("SELECT count(*) FROM gscc WHERE leixing = '现金' AND kahao = '0'").toInt(), 2);
        QCOMPARE(load(PartyKind::Account, other).value("kahao").toString(), QStringLiteral("1"));
    }

    // No salesperson chosen: the stored value is the empty text, as for every other empty field,
    // whether the code beside the edit was never set (null) or the column not given at all.
    void emptySalespersonIsEmptyText_data()
    {
        QTest::addColumn<PartyKind>("kind");
        QTest::addColumn<bool>("given");
        QTest::newRow("customer, null code") << PartyKind::Customer << true;
        QTest::newRow("customer, not given") << PartyKind::Customer << false;
        QTest::newRow("supplier, null code") << PartyKind::Supplier << true;
        QTest::newRow("supplier, not given") << PartyKind::Supplier << false;
    }
    void emptySalespersonIsEmptyText()
    {
        QFETCH(PartyKind, kind);
        QFETCH(bool, given);
        // A copy, so that the shared constant stays unchanged for the other tests.
        Rec v = minimal(kind);
        // A null text under the key and a missing key are different inputs, and both have to end
        // up as the same stored value.
        if (given)
            v["jbywyxm"] = QString();
        const QString code = add(kind, v);
        // typeof tells NULL from empty text, and ifnull is needed because joining NULL with ||
        // makes the whole result NULL. Empty text reads "text/", whereas a stored NULL would read
        // "null/NULL".
        const QString typeOf = QString("SELECT typeof(jbywyxm) || '/' || ifnull(jbywyxm, 'NULL') FROM %1 WHERE bianhao = ?").arg(tableOf(kind));
        QCOMPARE(cell(typeOf, {code}).toString(), QStringLiteral("text/"));
        // a modify with the code still unset stores the empty text too
        exec(QString("UPDATE %1 SET jbywyxm = NULL WHERE bianhao = ?").arg(tableOf(kind)), {code});
        // The column has just been forced to NULL, so the final check passes only if the modify
        // itself writes the empty text. The key is set for the rows without a given code as well.
        v["jbywyxm"] = QString();
        QVERIFY(save(kind, Mode::Modify, code, v).ok());
        QCOMPARE(cell(typeOf, {code}).toString(), QStringLiteral("text/"));
    }

    // A new record carries the dialog's defaults for what its hidden pages hold.
    void newRecordDefaults()
    {
        // kCustomer holds only the required fields, so every other value read here was filled in
        // by the save.
        const Rec c = load(PartyKind::Customer, add(PartyKind::Customer, kCustomer));
        QCOMPARE(c.value("xingbie").toString(), QStringLiteral("男"));
        QCOMPARE(c.value("jdrq").toString(), QDate::currentDate().toString("yyyy-MM-dd"));
        for (const char* col : {"jifen", "yucunje", "qiankuanje", "jiesuanje"})
            QVERIFY2(c.value(col).toDouble() == 0 && !c.value(col).isNull(), col);
        QVERIFY(c.value("zbianhao").toString().isEmpty());
        // Derived from the name: the initials of 张三 (zhang san).
        QCOMPARE(c.value("pinyin").toString(), QStringLiteral("zs"));

        const Rec y = load(PartyKind::Salesperson, add(PartyKind::Salesperson, kSalesperson));
        // A new salesperson counts as employed unless told otherwise, and the two amounts start at
        // 0.
        QCOMPARE(y.value("sfzaigang").toString(), QStringLiteral("是"));
        QVERIFY(y.value("shouji").toString().isEmpty());
        QCOMPARE(y.value("jbgongzi").toDouble(), 0.0);
        QCOMPARE(y.value("ljjiangjin").toDouble(), 0.0);

        const Rec g = load(PartyKind::Supplier, add(PartyKind::Supplier, kSupplier));
        QCOMPARE(g.value("xingbie").toString(), QStringLiteral("男"));
        QCOMPARE(g.value("sfmr").toString(), QStringLiteral("否"));
        QCOMPARE(g.value("jdrq").toString(), QDate::currentDate().toString("yyyy-MM-dd"));
    }

    // Quotes and percent signs are stored as typed, a name as long as its column takes whole;
    // a longer one is refused and nothing written; amounts that are no number are 0.
    void badInput()
    {
        // The first part has 12 characters, counting the quotes and blanks, and 38 more make 50,
        // exactly the longest name accepted.
        const QString odd = QStringLiteral("O'Neil \"%_ 店") + QString(38, QChar(u'长'));
        QCOMPARE(odd.size(), 50);
        const int suppliers = cell("SELECT count(*) FROM gy").toInt();
        // One character more, 51 in all, has to be refused and not cut short.
        const Saved tooLong = save(PartyKind::Supplier, Mode::Add, {}, {{"mingcheng", odd + QStringLiteral("长")}});
        QVERIFY2(tooLong.refusal.endsWith(QStringLiteral("不能超过50个字符")), qPrintable(tooLong.refusal));
        QCOMPARE(cell("SELECT count(*) FROM gy").toInt(), suppliers);
        // Three kinds of amounts: text that is no number becomes 0, 12.345678 is rounded to four
        // decimals as 12.3457, and 1e400 is beyond the range of a double and becomes 0 too.
        const QString code = add(PartyKind::Supplier, {{"mingcheng", odd}, {"qiankuanje", "abc"}, {"yucunje", "12.345678"},
                                                  {"jiesuanje", "1e400"}});
        const Rec r = load(PartyKind::Supplier, code);
        QCOMPARE(r.value("mingcheng").toString(), odd);
        QCOMPARE(r.value("qiankuanje").toDouble(), 0.0);
        QCOMPARE(r.value("yucunje").toDouble(), 12.3457);
        QCOMPARE(r.value("jiesuanje").toDouble(), 0.0);
        // A name with a percent sign is no pattern: the uniqueness test takes it literally.
        add(PartyKind::Warehouse, {{"mingcheng", "A%"}});
        // Read as a LIKE pattern, the stored A% would match AB and wrongly refuse the new name.
        QVERIFY(save(PartyKind::Warehouse, Mode::Add, {}, {{"mingcheng", "AB"}}).ok());
        // Columns outside the kind's list never reach the statement.
        const QString w = add(PartyKind::Warehouse, {{"mingcheng", "丙"}, {"bianhao", "X"}, {"mingcheng) --", "x"}});
        // The code X given in the values is ignored in favour of a generated one, and the key with
        // the bracket would break the SQL if keys were pasted in as column names.
        QVERIFY(w.startsWith("CK"));
    }

    // A party that a document or a ledger row names keeps its balances when modified (they moved
    // with those rows); other fields change. A party nothing names, or only another party's
    // rows, takes the typed balances.
    void lockedBalances_data()
    {
        QTest::addColumn<PartyKind>("kind");
        QTest::addColumn<QString>("document");   // "?": the party's code
        QTest::addColumn<bool>("locked");
        // Each row inserts into a single table, so every place that can lock the balances is
        // tested by itself. Only the columns needed to name the party are filled.
        QTest::newRow("customer with a sale") << PartyKind::Customer << "INSERT INTO yewuzhu (liushuihao, khbianhao) VALUES ('XS1', ?)" << true;
        QTest::newRow("customer with a return only") << PartyKind::Customer << "INSERT INTO thc (liushuihao, khbianhao) VALUES ('KHTH1', ?)" << true;
        QTest::newRow("customer with a repair only") << PartyKind::Customer << "INSERT INTO spwx (bianhao, khbianhao) VALUES ('SHWX1', ?)" << true;
        QTest::newRow("customer with a lend only") << PartyKind::Customer << "INSERT INTO khjiehuo (bianhao, khbianhao) VALUES ('KHJH1', ?)" << true;
        QTest::newRow("customer with a payment on account only") << PartyKind::Customer << "INSERT INTO khhk (khbianhao, leixing, jine) VALUES (?, '减欠款', 20)" << true;
        QTest::newRow("customer named by nothing") << PartyKind::Customer << "" << false;
        QTest::newRow("supplier with a purchase") << PartyKind::Supplier << "INSERT INTO jh (liushuihao, khbianhao) VALUES ('JH1', ?)" << true;
        QTest::newRow("supplier with a return only") << PartyKind::Supplier << "INSERT INTO gsthc (liushuihao, khbianhao) VALUES ('GSTH1', ?)" << true;
        QTest::newRow("supplier with a payment on account only") << PartyKind::Supplier << "INSERT INTO gyhk (khbianhao, leixing, jine) VALUES (?, '减应付', 20)" << true;
        // The statement has no placeholder and names a different supplier, which shows that the
        // test looks at the code and not just at whether payments exist.
        QTest::newRow("supplier beside another's payment") << PartyKind::Supplier << "INSERT INTO gyhk (khbianhao, leixing, jine) VALUES ('GHS999', '减应付', 20)" << false;
    }
    void lockedBalances()
    {
        QFETCH(PartyKind, kind);
        QFETCH(QString, document);
        QFETCH(bool, locked);
        Rec v = minimal(kind);
        v["qiankuanje"] = "100";
        v["yucunje"] = "20";
        v["jiesuanje"] = "5";
        // On an add the typed balances are stored as given, giving 100, 20 and 5 as the values to
        // keep or replace.
        const QString code = add(kind, v);
        // The placeholder decides how the statement is run: with one, the new party's code is
        // bound; without one, the text runs as it stands; an empty text inserts nothing.
        if (document.contains('?'))
            exec(document, {code.toLower()});  // codes match regardless of case
        else if (!document.isEmpty())
            exec(document);
        // Asked before the modify, so the answer can be compared with what the save then does to
        // the balances.
        QCOMPARE(balancesLocked(kind, code), locked);
        // Each balance changes in its own way: to 0, to a larger number and to an empty text,
        // which counts as 0.
        Rec changed = v;
        changed["mingcheng"] = "新名";
        changed["qiankuanje"] = "0";
        changed["yucunje"] = "999";
        changed["jiesuanje"] = "";
        // The save succeeds even when the balances are locked; they are kept silently and the
        // other fields are written.
        QVERIFY(save(kind, Mode::Modify, code, changed).ok());
        const Rec r = load(kind, code);
        QCOMPARE(r.value("mingcheng").toString(), QStringLiteral("新名"));
        // The initials follow the new name, so a modify derives them again.
        QCOMPARE(r.value("pinyin").toString(), QStringLiteral("xm"));
        // Locked, the three stay 100, 20 and 5; unlocked, they become 0, 999 and 0.
        QCOMPARE(r.value("qiankuanje").toDouble(), locked ? 100.0 : 0.0);
        QCOMPARE(r.value("yucunje").toDouble(), locked ? 20.0 : 999.0);
        QCOMPARE(r.value("jiesuanje").toDouble(), locked ? 5.0 : 0.0);
    }

    // In-use tests before a delete, with each list's refusal text.
    void deletes_data()
    {
        QTest::addColumn<PartyKind>("kind");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("refusal");
        // The quantity is 0, yet the row still blocks the delete: what counts is that it exists,
        // not that there is stock.
        QTest::newRow("warehouse with stock row only") << PartyKind::Warehouse << "INSERT INTO kc (spbianhao, ckbianhao, kcshuliang) VALUES ('SP1', ?, 0)" << "此商品有相关连接，不能删除";
        QTest::newRow("warehouse free") << PartyKind::Warehouse << "" << "";
        QTest::newRow("customer on a return line") << PartyKind::Customer << "INSERT INTO thc (liushuihao, khbianhao) VALUES ('KHTH1', ?)" << "此客户有相关连接，不能删除";
        QTest::newRow("customer on a sale line") << PartyKind::Customer << "INSERT INTO yewuc (liushuihao, khbianhao) VALUES ('XS1', ?)" << "此客户有相关连接，不能删除";
        QTest::newRow("supplier on a return line") << PartyKind::Supplier << "INSERT INTO gsthc (liushuihao, khbianhao) VALUES ('GSTH1', ?)" << "此供应商有相关连接，不能删除";
        QTest::newRow("salesperson on a return line") << PartyKind::Salesperson << "INSERT INTO thc (liushuihao, ywybianhao) VALUES ('KHTH1', ?)" << "此职员有相关连接，不能删除";
        QTest::newRow("salesperson on a purchase line") << PartyKind::Salesperson << "INSERT INTO jhc (liushuihao, ywybianhao) VALUES ('JH1', ?)" << "此职员有相关连接，不能删除";
        QTest::newRow("salesperson free") << PartyKind::Salesperson << "" << "";
        QTest::newRow("account on a purchase") << PartyKind::Account << "INSERT INTO jh (liushuihao, gscc) VALUES ('JH1', ?)" << "此帐号有相关连接，不能删除";
        // A journal row that names the account does not count as use, unlike the purchase in the
        // row above.
        QTest::newRow("account in the journal only") << PartyKind::Account << "INSERT INTO gsccmx (kahao) VALUES (?)" << "";
        // Branches can be deleted even while a sale carries their code.
        QTest::newRow("branch named by documents") << PartyKind::Branch << "INSERT INTO yewuzhu (liushuihao, fdbianhao) VALUES ('XS9', ?)" << "";
    }
    void deletes()
    {
        QFETCH(PartyKind, kind);
        QFETCH(QString, reference);
        QFETCH(QString, refusal);
        const QString code = add(kind, minimal(kind));
        if (!reference.isEmpty())
            exec(reference, {code});
        // An empty text means the record was deleted.
        QCOMPARE(remove(kind, code), refusal);
        // load() gives an empty map for a code without a record, so the record has to be gone
        // exactly when no refusal was returned.
        QCOMPARE(load(kind, code).isEmpty(), refusal.isEmpty());
    }

    // The branch choice: refused without a branch, then stored once and locked; the run's branch
    // code prefixes new codes until the next start.
    void branchChoice()
    {
        const QString fd = add(PartyKind::Branch, {{"mingcheng", "十二店"}});
        BranchChoice::State s = BranchChoice::load();
        // The single item is the branch just added, so the table has to start without any; -1
        // means that none is selected.
        QCOMPARE(s.items.size(), 1);
        QCOMPARE(s.selected, -1);
        QVERIFY(!s.locked);

        // A null pointer stands for no selection. The next two checks show that this refusal
        // neither sets the stored flag nor changes the branch code of the run.
        QCOMPARE(BranchChoice::choose(nullptr), QStringLiteral("请选择店别"));
        QCOMPARE(dm().settings().readInteger("db", "modify", 0), 0);
        QVERIFY(dm().CurrentBranchCode.isEmpty());

        QVERIFY(BranchChoice::choose(&s.items[0]).isEmpty());
        QCOMPARE(dm().CurrentBranchCode, fd);
        QCOMPARE(BranchChoice::stored().code, fd);
        // The state is a snapshot, so it has to be loaded again to show the choice; its selected
        // value is an index into items.
        s = BranchChoice::load();
        QCOMPARE(s.selected, 0);
        QVERIFY(s.locked);
        // Choosing the very same branch again is refused as well, so the lock does not depend on
        // which branch is picked.
        QVERIFY(!BranchChoice::choose(&s.items[0]).isEmpty());  // locked
        // The choice takes effect at once: with FD3 as the branch, the new code starts with FD3CK.
        QVERIFY(add(PartyKind::Warehouse, {{"mingcheng", "分仓"}}).startsWith(fd + "CK"));

        // After the restart the stored choice is still there but the branch code of the run is
        // empty, so the last warehouse gets a plain CK code.
        QCOMPARE(env->restart(), Tdm::StartResult::Ok);
        QVERIFY(dm().CurrentBranchCode.isEmpty());
        QCOMPARE(BranchChoice::stored().code, fd);
        QVERIFY(QRegularExpression("^CK\\d+$").match(add(PartyKind::Warehouse, {{"mingcheng", "新仓"}})).hasMatch());
    }

    // A record is a default when its sfmr is 是. There may be several default warehouses, but only
    // one account is returned.
    void defaults()
    {
        QVERIFY(DefaultParties::warehouses().isEmpty());
        // The built-in cash account exists at this point but is not offered as a default.
        QVERIFY(!DefaultParties::account());
        add(PartyKind::Warehouse, {{"mingcheng", "甲"}, {"sfmr", "是"}});
        add(PartyKind::Warehouse, {{"mingcheng", "乙"}});
        add(PartyKind::Warehouse, {{"mingcheng", "丙"}, {"sfmr", "是"}});
        add(PartyKind::Account, {{"leixing", "银行"}, {"kahao", "6222"}, {"sfmr", "是"}});
        add(PartyKind::Account, {{"leixing", "现金"}, {"kahao", "1"}, {"sfmr", "是"}});
        // 乙 was added without the mark and is left out; the other two come in the order they were
        // added.
        const auto w = DefaultParties::warehouses();
        QCOMPARE(w.size(), 2);
        QCOMPARE(w[0].text, QStringLiteral("甲"));
        QCOMPARE(w[1].text, QStringLiteral("丙"));
        // Both accounts are marked and the one added first is returned. Its text is type and
        // number joined: 银行 and 6222.
        QCOMPARE(DefaultParties::account()->text, QStringLiteral("银行6222"));
    }
};

// The moc file is included below because the class with Q_OBJECT is defined in a .cpp file and not
// in a header.
QTEST_GUILESS_MAIN(TestPartyRecords)
#include "tst_partyrecords.moc"
