// What the repair screens say when they do not write: a refusal (a rule said no) in its own
// words, a write that failed (a trigger raising on the table) led by its failure word, both in the
// information box. Each case
// goes through the real form: the repair windows' register, record, deletes and collection, the
// query's delete and the outside goods register.
#include "FormRegistration.h"
#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/TdmLookups.h"
#include "framework/GridList.h"
#include "framework/ModalRunner.h"
#include "framework/PartyEdit.h"
#include "repairs/Repairs.h"
#include "repairs/forms/spwx_frm.h"
#include "repairs/forms/spwx_qz_frm.h"
#include "repairs/forms/wlsp_frm.h"
#include "repairs/forms/wlspwx_frm.h"
#include "repairs/forms/wxcx_ck_frm.h"
#include "support/DbFixture.h"
#include "support/TestEnv.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Repairs;

namespace {
using Db::exec;
// One date serves the registration, the record and the collection, so no case turns on the order
// of days.
const QDate kDay(2024, 6, 3);

// The two kinds fill the same fields differently: an after-sales repair carries a product code, a
// sale number and a price, a professional one a plain name, the outside good's code WG1 and no
// price at all. The default serial belongs to the sold phone, so cases that need the outside
// good's own serial pass "W-1".
QString registered(RepairKind kind, const QString& serial = "SN-1")
{
    return kind == RepairKind::AfterSales ? registerRepair(kind, {serial, "P1", "XS2", Money(), "K1", kDay})
                                          : registerRepair(kind, {serial, "平板", "WG1", std::nullopt, "K1", kDay});
}

// One piece of P2 at 40 plus labour of 10 comes to 50, the sum that the collections below pay in
// full.
RepairDraft draftOf(const QString& number)
{
    RepairPart p;
    p.productCode = "P2";
    p.warehouseCode = "CK1";
    p.price = Money::fromDouble(40);
    p.quantity = 1;
    p.total = Money::fromDouble(40);
    RepairDraft d;
    d.repairNumber = number;
    d.lines = {p};
    d.warehouseCode = "CK1";
    d.partsFee = Money::fromDouble(40);
    d.labourFee = Money::fromDouble(10);
    d.date = kDay;
    return d;
}

// Recording needs a repair still in its registered state, so the registration comes first and its
// number ties the two steps together.
QString repaired(RepairKind kind)
{
    const QString n = registered(kind);
    record(kind, draftOf(n));
    return n;
}

// Due and paid are both 50, so the collection leaves neither arrears nor credit on K1.
QString collected(RepairKind kind)
{
    const QString n = repaired(kind);
    collect(kind, {n, 1, Money::fromDouble(50), Money::fromDouble(50), "A1", kDay});
    return n;
}

// The collection dialog as the clerk fills it: paid, the account cleared or kept, "确定".
void collectWith(TRepairWindow& w, const QString& paid, bool account)
{
    // The script is set before collect(), which runs the dialog. It stays set until cleanup(),
    // after this function has returned, so it captures by value; a reference to paid could dangle.
    ModalRunner::setScript([=](QWidget* f) -> int {
        auto* d = qobject_cast<TRepairCollectDialog*>(f);
        if (!d)
            return QDialog::Rejected;
        // With account true the dialog keeps whatever account it opened with; nothing is chosen
        // here.
        if (!account)
            d->accountEdit->clearParty();
        d->paidEdit->setText(paid);
        QTest::mouseClick(d->findChild<QPushButton*>("RzBitBtn1"), Qt::LeftButton);
        // The dialog's own result is passed on, so a click that was refused is not reported as
        // accepted.
        return d->result();
    });
    w.collect();
}

// The record of the window's registration with one part P2.
void recordOn(TRepairWindow& w)
{
    w.warehouseEdit->setParty("CK1", "门店");
    // The line is appended directly instead of being picked, so P2 can be recorded even after it
    // has become a bundle, which the picker would not offer.
    w.appendLine({{"spbianhao", "P2"}, {"ckbianhao", "CK1"}, {"danjia", 40}, {"zhekou", 1}, {"shuliang", 1},
                  {"xjjine", 40}, {"sfjkc", "是"}});
    QTest::mouseClick(w.recordButton, Qt::LeftButton);
}

// A row runs as setup, then the trigger if there is one, then act. An empty failing also decides
// the comparison: shown must then match the whole text, otherwise only its start.
struct Case {
    const char* tag;
    QString failing;   // a trigger's "<op> ON <table>" that makes the write fail; empty: none
    std::function<void()> setup;   // through the services, before the write fails
    std::function<void()> act;     // through the forms
    QString shown;     // the whole text of a refusal, the lead word of a failed write
};
// shown() calls setup without checking it, and calling an empty std::function throws, so rows
// without a setup need a callable that does nothing.
const auto none = [] {};

const QList<Case>& cases()
{
    // Built once, on the first call, and shared by shown_data() and shown(), so a row index means
    // the same case in both.
    static const QList<Case> table{
        {"registration refused", {}, none, [] {
             registered(RepairKind::AfterSales);
             Tspwx_frm w;
             FormRegistration reg(&w);
             w.serialEdit->setText("SN-1");
             w.find();
             QTest::mouseClick(w.registerButton, Qt::LeftButton);
         }, "维修的此产品尚未取走，不能重新添加"},
        {"registration failed", "INSERT ON spwx", none, [] {
             // No earlier repair holds SN-1, so the click gets past the refusal rule and reaches
             // the insert that the trigger aborts.
             Tspwx_frm w;
             FormRegistration reg(&w);
             w.serialEdit->setText("SN-1");
             w.find();
             QTest::mouseClick(w.registerButton, Qt::LeftButton);
         }, "保存失败："},
        {"record refused: the part became a bundle", {}, none, [] {
             registered(RepairKind::AfterSales);
             Tspwx_frm w;
             FormRegistration reg(&w);
             // P2 turns into a bundle only after the window is open, so the refusal has to come
             // from the record itself.
             exec("UPDATE sp SET sfkb = '是' WHERE bianhao = 'P2'");
             recordOn(w);
         }, "捆绑商品不能作为维修配件"},
        {"record refused: recorded at another desk", {}, none, [] {
             const QString n = registered(RepairKind::Professional, "W-1");
             Twlspwx_frm w;
             FormRegistration reg(&w);
             // The service records the repair behind the open window, which then tries to record a
             // repair that is no longer in the registered state.
             record(RepairKind::Professional, draftOf(n));
             recordOn(w);
         }, "请选择要维修的商品在进行维修"},
        {"record failed", "INSERT ON spwxc", [] { registered(RepairKind::AfterSales); }, [] {
             Tspwx_frm w;
             FormRegistration reg(&w);
             recordOn(w);
         }, "添加失败："},
        {"registration delete refused", {}, none, [] {
             const QString n = registered(RepairKind::AfterSales);
             Tspwx_frm w;
             FormRegistration reg(&w);
             // The state moves on after the window was opened, so the window acts on a repair it
             // still takes for a registration.
             record(RepairKind::AfterSales, draftOf(n));
             w.removeRegistration();
         }, "此维修不是送修状态，不能在此删除"},
        {"registration delete failed", "DELETE ON spwx", [] { registered(RepairKind::AfterSales); }, [] {
             Tspwx_frm w;
             FormRegistration reg(&w);
             w.removeRegistration();
         }, "删除失败："},
        {"repaired delete refused", {}, none, [] {
             const QString n = repaired(RepairKind::AfterSales);
             Tspwx_frm w;
             FormRegistration reg(&w);
             collect(RepairKind::AfterSales, {n, 1, Money::fromDouble(50), Money::fromDouble(50), "A1", kDay});
             w.removeRepaired();
         }, "此维修不是修好状态，不能在此删除"},
        {"repaired delete failed", "DELETE ON wlspwx", [] { repaired(RepairKind::Professional); }, [] {
             Twlspwx_frm w;
             FormRegistration reg(&w);
             w.removeRepaired();
         }, "删除失败："},
        {"collection refused: paid without an account", {}, none, [] {
             repaired(RepairKind::AfterSales);
             Tspwx_frm w;
             FormRegistration reg(&w);
             // It is the 10 paid that calls for an account; a collection with nothing paid is
             // accepted without one.
             collectWith(w, "10", false);
         }, "请选择卡号"},
        {"collection failed", "UPDATE ON spwx", [] { repaired(RepairKind::AfterSales); }, [] {
             Tspwx_frm w;
             FormRegistration reg(&w);
             collectWith(w, "50", true);
         }, "保存失败："},
        {"query delete refused: not collected", {}, none, [] {
             registered(RepairKind::AfterSales);
             Twxcx_ck_frm q;
             FormRegistration reg(&q);
             // The search by serial lists repairs in every state, which is how one not yet
             // collected gets in front of the query's delete.
             q.pageOf(RepairKind::AfterSales).serial->setText("SN-1");
             q.bySerial(RepairKind::AfterSales);
             q.remove(RepairKind::AfterSales);
         }, "此维修尚未取走，不能在此删除"},
        {"query delete failed", "DELETE ON spwx", [] { collected(RepairKind::AfterSales); }, [] {
             Twxcx_ck_frm q;
             FormRegistration reg(&q);
             q.showAll(RepairKind::AfterSales);
             q.remove(RepairKind::AfterSales);
         }, "删除失败："},
        {"outside good delete refused: a repair names it", {}, none, [] {
             // The registration stores WG1 as the good it repairs, and that link is what blocks
             // the delete.
             registered(RepairKind::Professional, "W-1");
             Twlspwx_frm w;
             FormRegistration reg(&w);
             w.removeGood();
         }, "此商品有相关连接，不能删除"},
        {"outside good delete failed", "DELETE ON wxsp", none, [] {
             // No repair names WG1 here, so the rule lets the delete through to the trigger.
             Twlspwx_frm w;
             FormRegistration reg(&w);
             w.removeGood();
         }, "删除失败："},
        {"outside good save failed", "INSERT ON wxsp", none, [] {
             Twlspwx_frm w;
             FormRegistration reg(&w);
             ModalRunner::setScript([](QWidget* f) -> int {
                 auto* d = qobject_cast<Twlsp_frm*>(f);
                 if (!d)
                     return QDialog::Rejected;
                 d->serialEdit->setText("W-9");
                 QTest::mouseClick(d->findChild<QPushButton*>("RzBitBtn1"), Qt::LeftButton);
                 return d->result();
             });
             w.addGood();
         }, "保存失败："},
    };
    return table;
}
}

class TestRepairRefusals : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void initTestCase() { registerAllForms(); }
    void init()
    {
        // QTest runs init() before every data row, so each case gets its own environment. The
        // trigger is created under the same name each time, which would fail if the last one were
        // still there.
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        exec("INSERT INTO sp (bianhao, mingcheng, lsjia, sfjkc, sfkb) VALUES ('P1', '手机', 1999, '是', '否'), "
             "('P2', '屏幕', 40, '是', '否')");
        exec("INSERT INTO ck (bianhao, mingcheng) VALUES ('CK1', '门店')");
        exec("INSERT INTO khinfo (bianhao, mingcheng) VALUES ('K1', '张三')");
        exec("INSERT INTO gscc (bianhao, leixing, kahao, jine, sfmr) VALUES ('A1', '现金', '001', 1000, '是')");
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P2', 10, 'CK1')");
        // Quantity 0 marks SN-1 as sold and out of stock; with 1 it would count as back in stock
        // and the find would not return it.
        exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1) VALUES ('P1', '2024-05-01', 0, 'CK1', 'SN-1')");
        // The sale XS2 and its line tie SN-1 to product P1 and customer K1, which an after-sales
        // registration needs.
        exec("INSERT INTO yewuzhu (liushuihao, riqi, khbianhao) VALUES ('XS2', '2024-05-01', 'K1')");
        exec("INSERT INTO yewuc (liushuihao, spbianhao, danjia, shuliang, ch1) VALUES ('XS2', 'P1', 1999, 1, 'SN-1')");
        exec("INSERT INTO wxsp (bianhao, spch, mingcheng, sxlxr, lxfs, djrq) VALUES "
             "('WG1', 'W-1', '平板', 'K1', '张三', '2024-06-01')");
        for (const char* key : {"spwx_pas", "spwx_qz_pas", "wlspwx_pas", "wlspwx_qz_pas"})
            dm().settings().writeInteger("printshow", key, 2);
    }
    void cleanup()
    {
        // The script is not tied to the environment, so it is cleared here or the next row would
        // answer its dialogs with it.
        ModalRunner::clearScript();
        env.reset();
    }

    void shown_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(cases().size()); ++i)
            QTest::newRow(cases().at(i).tag) << i;
    }
    void shown()
    {
        QFETCH(int, row);
        const Case& c = cases().at(row);
        ScriptedPrompt prompt;
        c.setup();
        // The trigger comes after setup because setup may write the same table: recording a repair
        // changes its spwx row, which "UPDATE ON spwx" would already abort.
        if (!c.failing.isEmpty())
            exec("CREATE TEMP TRIGGER injected BEFORE " + c.failing + " BEGIN SELECT RAISE(ABORT, 'injected'); END");
        c.act();
        // Checked first, because lastText() and calls.last() below need at least one prompt.
        QVERIFY2(!prompt.texts().isEmpty(), "nothing shown");
        const QString text = prompt.lastText();
        QCOMPARE(prompt.calls.last().kind, QString("info"));
        if (c.failing.isEmpty()) {
            QCOMPARE(text, c.shown);
        } else {
            QVERIFY2(text.startsWith(c.shown), qPrintable(text));
            // The trigger's own word must appear in the text, which shows that the injected error
            // was reported and not some other failure with the same lead word.
            QVERIFY2(text.contains("injected"), qPrintable(text));
        }
    }
};

// The forms are real widgets, so this needs the main that creates a QApplication, not the guiless
// one.
QTEST_MAIN(TestRepairRefusals)
#include "tst_repairrefusals.moc"
