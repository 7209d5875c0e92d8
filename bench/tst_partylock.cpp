// A customer's or supplier's opening balance, once a payment on account or a document has moved
// it, is not typed over: the dialog shows the balance fields locked, a save around the dialog
// keeps the stored balances, and the shop checker's party-balance rule (opening plus ledger rows)
// still holds afterwards. With TXL_SHOTS set (under a display server) the locked dialogs are
// saved as pictures.
#include "ShopCheck.h"
#include "core/Money.h"
#include "core/Prompt.h"
#include "finance/PartyMoney.h"
#include "masterdata/MasterRecords.h"
#include "masterdata/PartyKinds.h"
#include "masterdata/forms/ghs_caozuo_frm.h"
#include "masterdata/forms/khcz_caozuo_frm.h"
#include "purchasing/SupplierReturnPosting.h"
#include "support/DbFixture.h"
#include "support/SampleShop.h"
#include "support/SupplierDrafts.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {
using Party = MoneyLedger::Party;
using Rec = QVariantMap;

const QStringList kBalanceColumns{"qiankuanje", "yucunje", "jiesuanje"};
const QDate kDay(2024, 9, 2);

const RecordKind& kindOf(Party p) { return p == Party::Customer ? PartyKinds::customer() : PartyKinds::supplier(); }

// The sample shop's party (KH1 or GY1), nothing behind it yet, with one opening balance typed
// into its dialog and saved.
QString withOpening(Party p, const QString& column, const QString& opening)
{
    const QString code = p == Party::Customer ? QStringLiteral("KH1") : QStringLiteral("GY1");
    Rec v = MasterRecords::load(kindOf(p), code);
    v[column] = opening;
    if (p == Party::Customer) {   // what the customer's dialog requires
        v["zhengjianlx"] = "零售客户";
        v["kehulx"] = "本地";
    }
    const MasterRecords::Saved s = MasterRecords::save(kindOf(p), MasterRecords::Mode::Modify, code, v);
    if (!s.ok())
        qFatal("party refused: %s", qPrintable(s.refusal));
    return code;
}

// The party's three balances as stored, "arrears|credit|settled".
QString storedBalances(Party p, const QString& code)
{
    return Db::rows(QStringLiteral("SELECT qiankuanje, yucunje, jiesuanje FROM %1 WHERE bianhao = ?")
                        .arg(kindOf(p).table),
                    {code})
        .value(0);
}

void pay(Party p, const QString& code, Payments::Direction direction, const QString& amount)
{
    PartyMoney::pay(p, code, direction, {*Money::parse(amount), "Y1", "ZH1", QString(), kDay});
}

// U-1 (opening stock) returned to the supplier, paid back in full or left owing.
void returnToSupplier(const QString& code, bool paidInFull)
{
    SupplierReturnDraft d = SupplierDrafts::supplierReturn(
        {.warehouse = "CK1", .warehouseName = "一号仓", .date = kDay, .supplier = code,
         .supplierName = "供货甲", .salesperson = "Y1", .account = "ZH1"},
        {"U-1"});
    d.recomputeDue();
    d.header.paid = paidInFull ? d.header.due : Money();
    SupplierReturnPosting::post(d);
}

PartyDialog* dialogOf(Party p, const QString& code)
{
    if (p == Party::Customer)
        return new Tkhcz_caozuo_frm(MasterRecords::Mode::Modify, code);
    return new Tghs_caozuo_frm(MasterRecords::Mode::Modify, code);
}

QString shotDir() { return qEnvironmentVariable("TXL_SHOTS"); }
}

Q_DECLARE_METATYPE(Party)

class TestPartyLock : public DbFixture {
    Q_OBJECT

    ShopCheck::Openings openings;

    // The checker over the shop, with the account's and the party's openings.
    QString problems() { return ShopCheck::problems(dm().db(), openings).join(QLatin1Char('\n')); }

private slots:
    void init()
    {
        QVERIFY(openShop());
        SampleShop::load({1000, {"U-1"}});
        openings = {};
        openings.accounts.insert("ZH1", *Money::parse("1000"));
    }

    // Opening 50, then what moved it; the dialog and a save around it both meet the lock.
    void movedBalanceIsNotRetyped_data()
    {
        QTest::addColumn<Party>("party");
        QTest::addColumn<QString>("column");   // the opening typed: qiankuanje (应收) or yucunje (应付)
        QTest::addColumn<QString>("then");     // partyPays, shopPays, return (unpaid), returnPaid
        QTest::newRow("customer 初期应收 50, pays 20 on account") << Party::Customer << "qiankuanje" << "partyPays";
        QTest::newRow("customer 初期应付 50, the shop pays 20") << Party::Customer << "yucunje" << "shopPays";
        QTest::newRow("supplier 期初应付 50, the shop pays 20") << Party::Supplier << "yucunje" << "shopPays";
        QTest::newRow("supplier 期初应收 50, pays 20 on account") << Party::Supplier << "qiankuanje" << "partyPays";
        QTest::newRow("supplier 期初应付 50, a phone returned unpaid") << Party::Supplier << "yucunje" << "return";
        QTest::newRow("supplier 期初应付 50, a phone returned paid") << Party::Supplier << "yucunje" << "returnPaid";
    }
    void movedBalanceIsNotRetyped()
    {
        QFETCH(Party, party);
        QFETCH(QString, column);
        QFETCH(QString, then);
        const QString code = withOpening(party, column, "50");
        openings.parties.append({kindOf(party).table, code, column, *Money::parse("50")});
        if (then == "partyPays")
            pay(party, code, Payments::Direction::PartyPays, "20");
        else if (then == "shopPays")
            pay(party, code, Payments::Direction::ShopPays, "20");
        else
            returnToSupplier(code, then == "returnPaid");
        const QString moved = storedBalances(party, code);
        QCOMPARE(problems(), QString());

        // The dialog: the balance fields are locked, typing over them changes nothing, and the
        // save keeps what the rows made.
        ScriptedPrompt prompt;
        std::unique_ptr<PartyDialog> dlg(dialogOf(party, code));
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
        for (const QString& c : kBalanceColumns) {
            auto* field = dlg->findChild<QLineEdit*>(c);
            QVERIFY2(field && !field->isEnabled(), qPrintable(c));
            const QString shown = field->text();
            field->setFocus();
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, "80");
            QCOMPARE(field->text(), shown);
        }
        if (!shotDir().isEmpty())
            QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(
                shotDir() + QStringLiteral("/locked_%1.png").arg(QTest::currentDataTag())));
        dlg->findChild<QLineEdit*>("dianhua")->setText("12345");
        dlg->okButton->click();
        QCOMPARE(prompt.texts(), QStringList());
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        QCOMPARE(storedBalances(party, code), moved);

        // A save around the dialog: the other fields change, the balances stay.
        Rec typed = MasterRecords::load(kindOf(party), code);
        typed["mingcheng"] = "改名";
        typed["qiankuanje"] = "80";
        typed["yucunje"] = "0";
        typed["jiesuanje"] = "7";
        const MasterRecords::Saved s = MasterRecords::save(kindOf(party), MasterRecords::Mode::Modify, code, typed);
        QVERIFY2(s.ok(), qPrintable(s.refusal));
        QCOMPARE(MasterRecords::load(kindOf(party), code).value("mingcheng").toString(), QStringLiteral("改名"));
        QCOMPARE(MasterRecords::load(kindOf(party), code).value("dianhua").toString(), QStringLiteral("12345"));
        QCOMPARE(storedBalances(party, code), moved);
        QCOMPARE(problems(), QString());
    }

    // The dialog was opened before the payment, on this desk or another: the fields were free
    // then, but the save asks again under its write lock and keeps what the payment made.
    void paymentWhileTheDialogIsOpen()
    {
        const QString code = withOpening(Party::Supplier, "yucunje", "50");
        openings.parties.append({"gy", code, "yucunje", *Money::parse("50")});
        ScriptedPrompt prompt;
        std::unique_ptr<PartyDialog> dlg(dialogOf(Party::Supplier, code));
        auto* credit = dlg->findChild<QLineEdit*>("yucunje");
        QVERIFY(credit->isEnabled());
        credit->setText("80");
        pay(Party::Supplier, code, Payments::Direction::ShopPays, "20");
        const QString moved = storedBalances(Party::Supplier, code);
        dlg->okButton->click();
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        QCOMPARE(storedBalances(Party::Supplier, code), moved);
        QCOMPARE(problems(), QString());
    }
};

QTEST_MAIN(TestPartyLock)
#include "tst_partylock.moc"
