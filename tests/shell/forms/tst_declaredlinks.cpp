// What a lower part needs of an upper form, as the forms declare it where they are registered:
// the money rows' drill-downs (the journal and the two party ledgers open the document a row
// names), the view openers above a view's part (they give the view its number), and the product
// list's tasks (opening stock, a bundle's definition and view). Each is driven as the staff meet
// it, and each declared table is held whole: a declaration removed shows here.
#include "FormRegistration.h"
#include "core/DocumentNumberSource.h"
#include "core/FormDeclarations.h"
#include "core/FormRegistry.h"
#include "core/PartyPick.h"
#include "core/TdmLookups.h"
#include "documents/DocumentKinds.h"
#include "finance/FinanceQueries.h"
#include "finance/forms/JournalForms.h"
#include "framework/B_xx_frm.h"
#include "framework/DataGrid.h"
#include "framework/FormCatalog.h"
#include "framework/GridList.h"
#include "framework/ModalRunner.h"
#include "masterdata/forms/ProductTasks.h"
#include "purchasing/PurchaseViewOpeners.h"
#include "purchasing/SupplierReturnViewOpeners.h"
#include "sales/ReturnViewOpeners.h"
#include "sales/SaleViewOpeners.h"
#include "support/DbFixture.h"
#include "support/TestEnv.h"

#include <QHash>
#include <QLineEdit>
#include <QToolButton>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {
using Db::exec;

// What opened: the form's name and the number its header shows.
QString openedView(QWidget* w)
{
    auto* view = qobject_cast<TB_xx_frm*>(w);
    return w->objectName() + QLatin1Char(':') + (view ? view->bianhao->text() : QStringLiteral("?"));
}

// Double-clicks every row of a list in turn and gathers what opened (a row that opens nothing
// by its text in the label column), sorted.
template <class Form>
QStringList drillDownEach(Form& form, const QString& labelColumn)
{
    QStringList seen;
    ModalRunner::setScript([&](QWidget* w) {
        seen.last() = openedView(w);
        return 0;
    });
    for (int row = 0; row < form.list->model()->rowCount(); ++row) {
        form.grid->selectRow(row);
        seen << form.list->currentValue(labelColumn).toString() + QStringLiteral(" opens nothing");
        emit form.grid->activated(row);
    }
    ModalRunner::clearScript();
    seen.sort();
    return seen;
}

using FinanceQueries::DrillDowns;
using ViewOpeners = QList<FormDeclarations::Declared<ViewOpener>>;

// Kinds with money rows that open nothing from the journal or a ledger: a repair is looked up in
// the repair query. A kind that gains a drill-down is struck off here.
bool opensNothing(Documents::KindId id)
{
    return id == Documents::KindId::AfterSalesRepair || id == Documents::KindId::ProfessionalRepair;
}

// Every kind that writes money rows has the one view its rows open (its own view form,
// registered) declared for its journal source and ledger word; a declaration names a kind's
// source. Empty when whole.
QStringList drillDownFaults(const DrillDowns& declared)
{
    QStringList faults;
    QSet<QString> sources;
    for (const Documents::Kind* k : Documents::all()) {
        if (k->journalSource.isEmpty())
            continue;
        sources << k->journalSource;
        QList<FormDeclarations::Declared<FinanceQueries::DrillDown>> mine;
        for (const auto& d : declared)
            if (d.value.journalSource == k->journalSource)
                mine << d;
        if (opensNothing(k->id)) {
            if (!mine.isEmpty())
                faults << QStringLiteral("%1: %2 declares a drill-down now: drop the kind from opensNothing").arg(k->name, mine[0].form);
            continue;
        }
        if (mine.size() != 1) {
            faults << QStringLiteral("%1: %2 views declare its journal source %3 (one should)").arg(k->name).arg(mine.size()).arg(k->journalSource);
            continue;
        }
        const auto& d = mine[0];
        if (d.form != k->viewForm)
            faults << QStringLiteral("%1: its rows open %2, its view is %3").arg(k->name, d.form, k->viewForm);
        if (!k->money || d.value.ledgerWord != k->money->kindWord)
            faults << QStringLiteral("%1: %2 declares the ledger word %3").arg(k->name, d.form, d.value.ledgerWord);
        if (!FormCatalog::has(d.form))
            faults << QStringLiteral("%1: %2 is not registered").arg(k->name, d.form);
    }
    for (const auto& d : declared)
        if (!sources.contains(d.value.journalSource))
            faults << QStringLiteral("%1 declares the journal source %2, which no kind writes").arg(d.form, d.value.journalSource);
    return faults;
}

// The declared openers of each view run 1, 2, 3 ...; each is registered and answers for a number.
QStringList viewOpenerFaults(const ViewOpeners& declared)
{
    QStringList faults;
    QHash<QString, QList<int>> places;
    for (const auto& d : declared) {
        places[d.value.view] << d.value.place;
        if (!FormCatalog::has(d.value.view))
            faults << QStringLiteral("%1 opens %2, which is not registered").arg(d.form, d.value.view);
        if (!FormCatalog::has(d.form)) {
            faults << QStringLiteral("%1 is not registered").arg(d.form);
            continue;
        }
        std::unique_ptr<QWidget> w(FormCatalog::create(d.form));
        if (!dynamic_cast<DocumentNumberSource*>(w.get()))
            faults << QStringLiteral("%1 does not implement DocumentNumberSource").arg(d.form);
    }
    for (auto it = places.begin(); it != places.end(); ++it) {
        std::sort(it->begin(), it->end());
        QStringList held;
        bool whole = true;
        for (int i = 0; i < it->size(); ++i) {
            held << QString::number(it->at(i));
            whole = whole && it->at(i) == i + 1;
        }
        if (!whole)
            faults << QStringLiteral("%1: its declared openers hold places %2; they run 1, 2, 3 ... without a gap or a repeat")
                          .arg(it.key(), held.join(QStringLiteral(", ")));
    }
    return faults;
}
}

class TestDeclaredLinks : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void initTestCase() { registerAllForms(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        dm().CurrentUserId = 2;
        exec("INSERT INTO khinfo (bianhao, mingcheng) VALUES ('KH1', '张三')");
        exec("INSERT INTO gy (bianhao, mingcheng) VALUES ('GHS1', '华强')");
        exec("INSERT INTO gscc (bianhao, leixing, kahao, jine) VALUES ('ZH1', '现金', '001', 1000)");
        // one stored document of every kind whose money rows the journal and ledgers show
        exec("INSERT INTO yewuzhu (liushuihao, riqi, khbianhao) VALUES ('XS1', '2024-09-01', 'KH1')");
        exec("INSERT INTO th (liushuihao, riqi, khbianhao) VALUES ('KHTH1', '2024-09-01', 'KH1')");
        exec("INSERT INTO jh (liushuihao, riqi, khbianhao) VALUES ('JH1', '2024-09-01', 'GHS1')");
        exec("INSERT INTO gsth (liushuihao, riqi, khbianhao) VALUES ('GSTH1', '2024-09-01', 'GHS1')");
    }
    void cleanup()
    {
        ModalRunner::clearScript();
        FormRegistry::clear();
        env.reset();
    }

    // The journal: a document's row opens its view on its number; a payment's, an other
    // expense's and a repair's rows open nothing.
    void journalRowsOpenTheirDocument()
    {
        exec("INSERT INTO gsccmx (kahao, jine, mx, khmc, gl, lsh, rq) VALUES "
             "('ZH1', 100, '销售', '张三', 'yewuzhu', 'XS1', '2024-09-01'), "
             "('ZH1', -10, '客户退货', '张三', 'th', 'KHTH1', '2024-09-01'), "
             "('ZH1', -50, '进货', '华强', 'jh', 'JH1', '2024-09-01'), "
             "('ZH1', 20, '公司退货', '华强', 'gsth', 'GSTH1', '2024-09-01'), "
             "('ZH1', 30, '维修', '张三', 'spwx', 'SHWX1', '2024-09-01'), "
             "('ZH1', 30, '专业维修', '张三', 'wlspwx', 'ZYWX1', '2024-09-01'), "
             "('ZH1', 5, '客户给公司打款', '张三', '', '', '2024-09-01'), "
             "('ZH1', -5, '其他支出', '', '', '7', '2024-09-01')");
        Tgsccmx_frm journal;
        FormRegistration open(&journal);
        journal.show();
        QCOMPARE(drillDownEach(journal, "mx"), (QStringList{"gsth_xx_frm:GSTH1", "khth_xx_frm:KHTH1", "xiangxijh_frm:JH1",
                                                      "xs_ckxx_frm:XS1", "专业维修 opens nothing", "其他支出 opens nothing",
                                                      "客户给公司打款 opens nothing", "维修 opens nothing"}));
    }

    // The ledgers: a document's row (its number in caozuo) opens its view; a payment's row and
    // a row without a number open nothing.
    void ledgerRowsOpenTheirDocument_data()
    {
        QTest::addColumn<QString>("ledger");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("customer") << "khhkmx_frm"
                                  << "INSERT INTO khhk (riqi, khbianhao, leixing, jine, caozuo, beizhu) VALUES "
                                     "('2024-09-01', 'KH1', '加欠款', 100, 'XS1', '销售'), "
                                     "('2024-09-01', 'KH1', '减欠款', 10, 'KHTH1', '客户退货'), "
                                     "('2024-09-01', 'KH1', '加欠款', 30, 'SHWX1', '维修'), "
                                     "('2024-09-01', 'KH1', '减欠款', 5, '', '客户给公司打款'), "
                                     "('2024-09-01', 'KH1', '加欠款', 7, '', '销售')"
                                  << QStringList{"khth_xx_frm:KHTH1", "xs_ckxx_frm:XS1", "客户给公司打款 opens nothing",
                                                 "维修 opens nothing", "销售 opens nothing"};
        QTest::newRow("supplier") << "ghshkmx_frm"
                                  << "INSERT INTO gyhk (riqi, khbianhao, leixing, jine, caozuo, beizhu) VALUES "
                                     "('2024-09-01', 'GHS1', '加应付', 50, 'JH1', '进货'), "
                                     "('2024-09-01', 'GHS1', '减应付', 20, 'GSTH1', '公司退货'), "
                                     "('2024-09-01', 'GHS1', '减应付', 5, '', '公司给供货商打款')"
                                  << QStringList{"gsth_xx_frm:GSTH1", "xiangxijh_frm:JH1", "公司给供货商打款 opens nothing"};
    }
    void ledgerRowsOpenTheirDocument()
    {
        QFETCH(QString, ledger);
        QFETCH(QString, rows);
        QFETCH(QStringList, opened);
        exec(rows);
        std::unique_ptr<QWidget> w(FormCatalog::create(ledger));
        auto* form = qobject_cast<TPartyLedger_frm*>(w.get());
        QVERIFY(form);
        FormRegistration open(form);
        form->setPartyCode(ledger == "khhkmx_frm" ? "KH1" : "GHS1");
        form->show();
        QCOMPARE(drillDownEach(*form, "beizhu"), opened);
    }

    // Every kind's money rows open its view as declared; removing any one declaration is caught.
    void everyPayingKindDeclaresItsDrillDown()
    {
        const DrillDowns declared = FormDeclarations::program().of<FinanceQueries::DrillDown>();
        QVERIFY2(drillDownFaults(declared).isEmpty(), qPrintable(drillDownFaults(declared).join(QStringLiteral("\n"))));
        QCOMPARE(declared.size(), 4);
        for (int i = 0; i < declared.size(); ++i) {
            DrillDowns without = declared;
            without.removeAt(i);
            QVERIFY2(!drillDownFaults(without).isEmpty(), qPrintable(declared[i].form + QStringLiteral(" removed went unseen")));
        }
    }

    // A view asks its own table's openers first, then those above it as they declared
    // themselves; the sale view's order is its list, the customer ledger, the journal, the
    // serial trace, the after-sales repair and the repair query; the repayment takes its sale
    // from the sales list alone.
    void viewOrdersTakeTheDeclaredOpeners_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QStringList>("own");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("sale") << "xs_ckxx_frm" << SaleViewOpeners::order()
                              << QStringList{"xs_ck_frm", "khhkmx_frm", "gsccmx_frm", "spch_ck_frm", "spwx_frm", "wxcx_ck_frm"};
        QTest::newRow("customer return") << "khth_xx_frm" << ReturnViewOpeners::order()
                                         << QStringList{"khth_ck_frm", "khhkmx_frm", "gsccmx_frm", "spch_ck_frm"};
        QTest::newRow("purchase") << "xiangxijh_frm" << PurchaseViewOpeners::order()
                                  << QStringList{"jinhuo_ck_frm", "ghshkmx_frm", "gsccmx_frm", "spch_ck_frm"};
        QTest::newRow("supplier return") << "gsth_xx_frm" << SupplierReturnViewOpeners::order()
                                         << QStringList{"gsth_ck_frm", "ghshkmx_frm", "gsccmx_frm", "spch_ck_frm"};
        QTest::newRow("repayment") << "djhk_frm" << QStringList{} << QStringList{"xs_ck_frm"};
    }
    void viewOrdersTakeTheDeclaredOpeners()
    {
        QFETCH(QString, view);
        QFETCH(QStringList, own);
        QFETCH(QStringList, order);
        QCOMPARE(DocumentNumberSource::order(view, own), order);
    }

    // The declared openers hold their places and take the view's number; a gap is caught.
    void viewOpenersAreWhole()
    {
        const ViewOpeners declared = FormDeclarations::program().of<ViewOpener>();
        QVERIFY2(viewOpenerFaults(declared).isEmpty(), qPrintable(viewOpenerFaults(declared).join(QStringLiteral("\n"))));
        ViewOpeners gap = declared;   // a place skipped
        gap << FormDeclarations::Declared<ViewOpener>{QStringLiteral("wxcx_ck_frm"),
                                                      ViewOpener{.view = "xs_ckxx_frm", .place = int(declared.size()) + 2}};
        QVERIFY(!viewOpenerFaults(gap).isEmpty());
    }

    // Each party picker is one registered form, and the forms below the pickers open them as
    // declared: the journal's salesperson, the repayment's salesperson and account, and the
    // document lists' customer and supplier.
    void partyPickersAreDeclaredOnce()
    {
        for (const PartyPicker picker : {PartyPicker::Warehouse, PartyPicker::Supplier, PartyPicker::Customer,
                                         PartyPicker::SalespersonList, PartyPicker::Salesperson, PartyPicker::Account}) {
            QStringList forms;
            for (const auto& d : FormDeclarations::program().of<PickerForm>())
                if (d.value.picker == picker)
                    forms << d.form;
            QCOMPARE(forms.size(), 1);
            QVERIFY2(FormCatalog::has(forms[0]), qPrintable(forms[0]));
        }
        ModalRunner::clearOpened();
        ModalRunner::setScript([](QWidget*) { return 0; });
        std::unique_ptr<QWidget> repayment(FormCatalog::create(QStringLiteral("djhk_frm")));
        Tgsccmx_frm journal;
        for (QWidget* form : {static_cast<QWidget*>(&journal), repayment.get()})
            for (QToolButton* b : form->findChildren<QToolButton*>())
                if (b->text() == QLatin1String("..."))
                    b->click();
        QCOMPARE(ModalRunner::opened(), (QStringList{"ywy_jiben_frm1", "ywy_jiben_frm1", "gscc_jiben_frm"}));
        ModalRunner::clearOpened();
        for (const char* list : {"xs_ck_frm", "khth_ck_frm", "jinhuo_ck_frm", "gsth_ck_frm"}) {
            std::unique_ptr<QWidget> w(FormCatalog::create(QString::fromLatin1(list)));
            auto* pick = w ? w->findChild<QToolButton*>(QStringLiteral("SpeedButton1")) : nullptr;
            QVERIFY2(pick, list);
            pick->click();
        }
        QCOMPARE(ModalRunner::opened(), (QStringList{"kh_jiben_frm", "kh_jiben_frm", "ghs_jiben_frm", "ghs_jiben_frm"}));
    }

    // Each of the product list's tasks is taken on by one registered form.
    void productTasksAreTakenOnOnce()
    {
        for (const ProductTask task : {ProductTask::OpeningStock, ProductTask::DefineBundle, ProductTask::ViewBundle}) {
            QStringList forms;
            for (const auto& d : FormDeclarations::program().of<ProductListTask>())
                if (d.value.task == task) {
                    forms << d.form;
                    QVERIFY2(d.value.start, qPrintable(d.form));
                }
            QCOMPARE(forms.size(), 1);
            QVERIFY2(FormCatalog::has(forms[0]), qPrintable(forms[0]));
            QCOMPARE(ProductTasks::formFor(task), forms[0]);
        }
    }
};

QTEST_MAIN(TestDeclaredLinks)
#include "tst_declaredlinks.moc"
