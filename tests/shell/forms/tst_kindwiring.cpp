// Every kind of document is wired up: its forms are in the catalogue, its entry and list forms
// are reached from a navigation entry (the main window, the page-switching shell with its
// pages, the page shell), every entry that opens them is held by a right the shop's rights
// table has, and each template it prints lies in the default set and in every paper style.
// The pickers' callers as well: each declared caller is registered, takes the pick through the
// picker's interface and has the edits its rows name; every order runs 1, 2, 3 ...; a kind's
// entry form with a party or product edit declares its rows.
// Without this a forgotten rights row, entry, template or caller row shows only when a user meets it.
#include "FormRegistration.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "framework/FormCatalog.h"
#include "framework/PartyEdit.h"
#include "documents/DocumentKinds.h"
#include "documents/forms/B_xs_frm.h"
#include "masterdata/PartyCallers.h"
#include "masterdata/ProductCallers.h"
#include "repairs/RepairKinds.h"
#include "shell/forms/MainForm_frm.h"
#include "shell/forms/Main_frm.h"
#include "shell/forms/Navigation.h"
#include "shell/forms/dt_jiben_frm.h"
#include "shell/forms/dt_peizhi_frm.h"
#include "shell/forms/jf_peizhi_frm.h"
#include "support/TestEnv.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QtTest>

#include <memory>

namespace {
struct Shell {
    QString name;
    QList<NavEntry> entries;
};

// Every table of navigation entries the staff can start from.
QList<Shell> shells()
{
    return {{QStringLiteral("main window"), Navigation::entries()},
            {QStringLiteral("Main_frm"), TMain_frm::entries()},
            {QStringLiteral("dt_jiben_frm"), Tdt_jiben_frm::entries()},
            {QStringLiteral("dt_peizhi_frm"), Tdt_peizhi_frm::entries()},
            {QStringLiteral("jf_peizhi_frm"), Tjf_peizhi_frm::entries()},
            {QStringLiteral("MainForm_frm"), TMainForm_frm::menuEntries() + TMainForm_frm::linkEntries()}};
}

// Entry forms that no navigation entry opens, and the form that opens them (which must be
// reached itself): the give-back and the conversion take the rows chosen in the loan list.
const QHash<QString, QString>& openedFrom()
{
    static const QHash<QString, QString> m{
        {QStringLiteral("khjh_xs_frm"), QStringLiteral("khjh_ck_frm")},
        {QStringLiteral("khhh_xs_frm"), QStringLiteral("khjh_ck_frm")},
        {QStringLiteral("khjh_xstj_frm"), QStringLiteral("khjh_ck_frm")},
    };
    return m;
}

// Forms that every logged-in user may open on purpose: no rights row guards them.
const QSet<QString>& openToEveryone()
{
    static const QSet<QString> s{QStringLiteral("khjh_ck_frm")};   // the loan list (and what it opens)
    return s;
}

// The default set (resources/report/) and every paper style the shop can choose.
const QStringList& packs()
{
    static const QStringList p{QString(), QStringLiteral("A4纸张/"), QStringLiteral("连续纸/"),
                               QStringLiteral("单据样式/")};
    return p;
}

QString label(const Documents::Kind& k) { return QStringLiteral("%1 (%2)").arg(k.name, k.prefix); }

const Repairs::Descriptor* repairOf(const Documents::Kind& k)
{
    for (const Repairs::RepairKind r : {Repairs::RepairKind::AfterSales, Repairs::RepairKind::Professional})
        if (Repairs::of(r).documentKind == k.id)
            return &Repairs::of(r);
    return nullptr;
}

// The forms a kind names (entry, list, view; a repair's collection too), by their role.
QList<QPair<QString, QString>> formsOf(const Documents::Kind& k)
{
    QList<QPair<QString, QString>> forms{{QStringLiteral("entry form"), k.entryForm},
                                         {QStringLiteral("list form"), k.listForm},
                                         {QStringLiteral("view form"), k.viewForm}};
    if (const Repairs::Descriptor* r = repairOf(k))
        forms << qMakePair(QStringLiteral("collection form"), r->collectForm);
    return forms;
}

QStringList templatesOf(const Documents::Kind& k)
{
    QStringList t;
    if (!k.printTemplate.isEmpty())
        t << k.printTemplate;
    if (const Repairs::Descriptor* r = repairOf(k))
        t << r->collectTemplate << r->listTemplate;
    t.removeDuplicates();
    return t;
}

// The navigation entries (shell and id) that open a form.
QStringList entriesOpening(const QString& form)
{
    QStringList found;
    for (const Shell& s : shells())
        for (const NavEntry& e : s.entries)
            if (e.kind == NavEntry::Kind::Form && e.form == form)
                found << s.name + QLatin1Char('/') + e.id;
    return found;
}

// How a form is reached: by a navigation entry, or by a form that is (one step, as declared).
QString unreachable(const QString& form)
{
    if (!entriesOpening(form).isEmpty())
        return {};
    const QString opener = openedFrom().value(form);
    if (opener.isEmpty())
        return QStringLiteral("no navigation entry opens %1 and no reached form is named as its opener").arg(form);
    if (entriesOpening(opener).isEmpty())
        return QStringLiteral("%1 is opened from %2, which no navigation entry opens").arg(form, opener);
    return {};
}

struct PartyPickerName {
    PartyPicker picker;
    const char* name;
};
const QList<PartyPickerName>& partyPickers()
{
    static const QList<PartyPickerName> p{{PartyPicker::Warehouse, "warehouse"},
                                          {PartyPicker::Supplier, "supplier"},
                                          {PartyPicker::Customer, "customer"},
                                          {PartyPicker::SalespersonList, "salesperson list"},
                                          {PartyPicker::Salesperson, "salesperson"},
                                          {PartyPicker::Account, "account"}};
    return p;
}

// The edits of a form a picker reads or writes, by the product picker's rows.
QStringList productEditsOf(const QString& form)
{
    using namespace ProductCallers;
    QStringList edits;
    for (const SetRow& r : productSetTable())
        if (r.form == form && !r.edit.isEmpty())
            edits << r.edit;
    for (const ChooseRow& r : chooseTable()) {
        if (r.form != form)
            continue;
        edits << r.stockEdit << r.productEdit;
        if (r.loanTest)
            edits << QStringLiteral("ghshang");
        if (r.splitChecks)
            edits << QStringLiteral("mxsl");
    }
    edits.removeAll(QString());
    return edits;
}

QStringList productCallerForms()
{
    using namespace ProductCallers;
    QStringList forms;
    for (const LinesCaller& c : setUpTable())
        forms << c.form;
    for (const SetRow& r : productSetTable())
        forms << r.form;
    for (const ChooseRow& r : chooseTable())
        forms << r.form;
    forms << noLowerGridCallers() << linesDrawnFor();
    forms.removeDuplicates();
    return forms;
}

// Places of one order that are not 1, 2, 3 ... in turn.
template <class Row>
QString placeFault(const QString& order, const QList<Row>& rows)
{
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].place != i + 1)
            return QStringLiteral("%1: place %2 is held by %3 (place %4); places run 1, 2, 3 ... without a gap or a repeat")
                .arg(order)
                .arg(i + 1)
                .arg(rows[i].form)
                .arg(rows[i].place);
    return {};
}

// The object a declared edit names: a document form answers by its own names (the transfer's
// source side "ck0" is its edit ck), any other form by the object's name.
QObject* editOf(QWidget* form, const QString& edit)
{
    if (auto* entry = dynamic_cast<TB_xs_frm*>(form))
        if (PartyEdit* e = entry->partyEdit(edit))
            return e;
    return form->findChild<QObject*>(edit);
}

QString missingEdits(QWidget* form, const QStringList& edits)
{
    QStringList missing;
    for (const QString& e : edits)
        if (!editOf(form, e))
            missing << e;
    missing.removeDuplicates();
    return missing.join(QStringLiteral(", "));
}

// Line dialogs a product picker row names that are not part of the program: the give-back never
// opens the picker (it takes only the lend rows the loan list hands over), so its row never acts.
// A dialog that arrives is struck off here.
const QSet<QString>& dialogsNeverOpened()
{
    static const QSet<QString> s{QStringLiteral("khhh_xz_frm")};
    return s;
}

// The conversion takes only the lend rows the loan list hands over: its customer and warehouse
// are fixed by them (no picker opens), and it never opens the product picker (no scan field, no
// "增加商品"). Edits and forms that gain picker rows are struck off here.
const QHash<QString, QStringList>& editsWithoutPicker()
{
    static const QHash<QString, QStringList> m{{QStringLiteral("khjh_xstj_frm"), {QStringLiteral("ck"), QStringLiteral("ghshang")}}};
    return m;
}
const QSet<QString>& entryFormsWithoutPicker()
{
    static const QSet<QString> s{QStringLiteral("khjh_xstj_frm")};
    return s;
}
}

class KindWiringTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void formsAreRegistered_data() { kinds_data(); }
    void formsAreRegistered();
    void entryAndListAreReached_data() { kinds_data(); }
    void entryAndListAreReached();
    void everyEntryOpeningThemHasARightsRow_data() { kinds_data(); }
    void everyEntryOpeningThemHasARightsRow();
    void templatesLieInEveryPack_data() { kinds_data(); }
    void templatesLieInEveryPack();
    void declaredExceptionsStayTrue();
    void pickerCallersTakeThePick();
    void pickerOrdersRunWithoutGap();
    void entryFormsDeclareTheirPickerRows_data() { kinds_data(); }
    void entryFormsDeclareTheirPickerRows();

private:
    static void kinds_data();   // one row per kind, named by its number prefix
    std::unique_ptr<TestEnv> m_env;
    QSet<QString> m_rights;
};

void KindWiringTest::initTestCase()
{
    registerAllForms();
    m_env = std::make_unique<TestEnv>();
    QVERIFY(m_env->started());
    QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT compass FROM pass WHERE compass <> ''"));
    while (q.next())
        m_rights.insert(q.value(0).toString());
    QVERIFY(!m_rights.isEmpty());
}

void KindWiringTest::kinds_data()
{
    QTest::addColumn<int>("index");
    const auto& all = Documents::all();
    QVERIFY(all.size() >= 12);   // the loans and the repairs are kinds as well
    for (int i = 0; i < all.size(); ++i)
        QTest::newRow(qPrintable(all[i]->prefix)) << i;
}

void KindWiringTest::formsAreRegistered()
{
    QFETCH(int, index);
    const Documents::Kind& k = *Documents::all()[index];
    QStringList problems;
    if (k.entryForm.isEmpty())
        problems << QStringLiteral("names no entry form");
    if (k.listForm.isEmpty())
        problems << QStringLiteral("names no list form");
    for (const auto& [role, form] : formsOf(k))
        if (!form.isEmpty() && !FormCatalog::has(form))
            problems << QStringLiteral("%1 %2 is not registered in the form catalogue").arg(role, form);
    QVERIFY2(problems.isEmpty(), qPrintable(label(k) + QStringLiteral(": ") + problems.join(QStringLiteral("; "))));
}

void KindWiringTest::entryAndListAreReached()
{
    QFETCH(int, index);
    const Documents::Kind& k = *Documents::all()[index];
    QStringList problems;
    for (const QString& form : {k.entryForm, k.listForm})
        if (!form.isEmpty())
            if (const QString why = unreachable(form); !why.isEmpty())
                problems << why;
    QVERIFY2(problems.isEmpty(), qPrintable(label(k) + QStringLiteral(": ") + problems.join(QStringLiteral("; "))));
}

void KindWiringTest::everyEntryOpeningThemHasARightsRow()
{
    QFETCH(int, index);
    const Documents::Kind& k = *Documents::all()[index];
    QStringList problems;
    for (const QString& form : {k.entryForm, k.listForm}) {
        if (form.isEmpty())
            continue;
        // A form opened from another is guarded by the entries that open that one.
        const QString guardedForm = openedFrom().value(form, form);
        if (openToEveryone().contains(guardedForm))
            continue;
        for (const Shell& s : shells())
            for (const NavEntry& e : s.entries) {
                if (e.kind != NavEntry::Kind::Form || e.form != guardedForm)
                    continue;
                const QString where = QStringLiteral("%1 entry %2 (%3)").arg(s.name, e.id, e.form);
                if (e.right.isEmpty())
                    problems << where + QStringLiteral(" checks no right");
                else if (!m_rights.contains(e.right))
                    problems << where + QStringLiteral(" checks right %1, which has no rights row (pass)").arg(e.right);
            }
    }
    QVERIFY2(problems.isEmpty(), qPrintable(label(k) + QStringLiteral(": ") + problems.join(QStringLiteral("; "))));
}

void KindWiringTest::templatesLieInEveryPack()
{
    QFETCH(int, index);
    const Documents::Kind& k = *Documents::all()[index];
    const QString report = TestEnv::sourceDir() + QStringLiteral("/resources/report/");
    QStringList problems;
    for (const QString& file : templatesOf(k))
        for (const QString& pack : packs())
            if (!QFileInfo(report + pack + file).isFile())
                problems << QStringLiteral("template %1 is missing from %2")
                                .arg(file, pack.isEmpty() ? QStringLiteral("the default set") : pack);
    QVERIFY2(problems.isEmpty(), qPrintable(label(k) + QStringLiteral(": ") + problems.join(QStringLiteral("; "))));
}

// The exceptions above name real forms of real kinds and still need saying: a stale line
// would hide the next gap.
void KindWiringTest::declaredExceptionsStayTrue()
{
    QSet<QString> kindForms;
    for (const Documents::Kind* k : Documents::all())
        kindForms << k->entryForm << k->listForm;
    for (auto it = openedFrom().cbegin(); it != openedFrom().cend(); ++it) {
        QVERIFY2(kindForms.contains(it.key()), qPrintable(it.key() + QStringLiteral(" is no kind's entry or list form")));
        QVERIFY2(entriesOpening(it.key()).isEmpty(),
                 qPrintable(it.key() + QStringLiteral(" has a navigation entry now: drop it from openedFrom")));
        QVERIFY2(FormCatalog::has(it.value()), qPrintable(it.value() + QStringLiteral(" is not registered")));
    }
    for (const QString& form : openToEveryone()) {
        QVERIFY2(kindForms.contains(form), qPrintable(form + QStringLiteral(" is no kind's entry or list form")));
        for (const Shell& s : shells())
            for (const NavEntry& e : s.entries)
                if (e.form == form)
                    QVERIFY2(e.right.isEmpty(), qPrintable(QStringLiteral("%1 entry %2 checks right %3 now: drop %4 "
                                                                          "from openToEveryone")
                                                               .arg(s.name, e.id, e.right, form)));
    }
}

// Each declared caller is registered, implements the interface the picker writes through and
// has the edits its rows name; the line dialogs the product picker opens by name are registered.
void KindWiringTest::pickerCallersTakeThePick()
{
    QStringList problems;
    auto check = [&](const QString& picker, const QString& form, const QStringList& edits, bool product) {
        if (!FormCatalog::has(form)) {
            problems << QStringLiteral("%1 picker: caller %2 is not registered").arg(picker, form);
            return;
        }
        std::unique_ptr<QWidget> w(FormCatalog::create(form));
        if (product ? !dynamic_cast<ProductPickerCaller*>(w.get()) : !partyTargetOf(w.get()))
            problems << QStringLiteral("%1 picker: %2 does not implement %3")
                            .arg(picker, form, product ? QStringLiteral("ProductPickerCaller") : QStringLiteral("PartyTarget"));
        if (const QString missing = missingEdits(w.get(), edits); !missing.isEmpty())
            problems << QStringLiteral("%1 picker: %2 has no edit %3").arg(picker, form, missing);
    };
    for (const PartyPickerName& p : partyPickers()) {
        QHash<QString, QStringList> edits;
        for (const CallerRow& r : PartyCallers::table(p.picker))
            edits[r.form] << r.edit << r.otherEdit << r.notSameAs;
        QVERIFY2(!edits.isEmpty(), p.name);
        for (auto it = edits.begin(); it != edits.end(); ++it) {
            it->removeAll(QString());
            check(QString::fromLatin1(p.name), it.key(), *it, false);
        }
    }
    const QStringList productForms = productCallerForms();
    QVERIFY(!productForms.isEmpty());
    for (const QString& form : productForms)
        check(QStringLiteral("product"), form, productEditsOf(form), true);
    for (const ProductCallers::ChooseRow& r : ProductCallers::chooseTable()) {
        if (r.dialog.isEmpty())
            continue;
        if (dialogsNeverOpened().contains(r.dialog)) {
            if (FormCatalog::has(r.dialog))
                problems << QStringLiteral("%1 is registered now: drop it from dialogsNeverOpened").arg(r.dialog);
        } else if (!FormCatalog::has(r.dialog)) {
            problems << QStringLiteral("product picker: %1 opens %2, which is not registered").arg(r.form, r.dialog);
        }
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("\n"))));
}

// The order a picker tests its callers is its behaviour: every order is complete and unambiguous.
void KindWiringTest::pickerOrdersRunWithoutGap()
{
    using namespace ProductCallers;
    QStringList problems;
    for (const PartyPickerName& p : partyPickers())
        problems << placeFault(QString::fromLatin1(p.name) + QStringLiteral(" picker"), PartyCallers::table(p.picker));
    problems << placeFault(QStringLiteral("product picker, lines"), setUpTable())
             << placeFault(QStringLiteral("product picker, product set"), productSetTable());
    for (const auto& [group, name] : {std::pair{ChooseGroup::Head, "head"}, {ChooseGroup::Tail, "tail"}, {ChooseGroup::Last, "last"}}) {
        QList<ChooseRow> rows;
        for (const ChooseRow& r : chooseTable())
            if (r.group == group)
                rows << r;
        problems << placeFault(QStringLiteral("product picker, choosing (%1)").arg(QLatin1String(name)), rows);
    }
    problems.removeAll(QString());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("\n"))));
}

// A kind's entry form declares a party row for every party edit it uses (those it hides are not
// its own) and product rows when it takes the product picker's choice.
void KindWiringTest::entryFormsDeclareTheirPickerRows()
{
    QFETCH(int, index);
    const Documents::Kind& k = *Documents::all()[index];
    std::unique_ptr<QWidget> w(FormCatalog::create(k.entryForm));
    QVERIFY(w);
    QSet<QObject*> declared;
    for (const PartyPickerName& p : partyPickers())
        for (const CallerRow& r : PartyCallers::table(p.picker))
            if (r.form == k.entryForm)
                for (const QString& e : {r.edit, r.otherEdit})
                    if (!e.isEmpty())
                        declared << editOf(w.get(), e);
    for (const ProductCallers::ChooseRow& r : ProductCallers::chooseTable())   // what the product picker writes
        if (r.form == k.entryForm && !r.productEdit.isEmpty())
            declared << editOf(w.get(), r.productEdit);
    QStringList problems;
    const QStringList without = editsWithoutPicker().value(k.entryForm);
    for (PartyEdit* e : w->findChildren<PartyEdit*>()) {
        if (e->isHidden())   // not used by this kind
            continue;
        if (without.contains(e->objectName())) {
            if (declared.contains(e))
                problems << QStringLiteral("party edit %1 has a picker row now: drop it from editsWithoutPicker").arg(e->objectName());
        } else if (!declared.contains(e)) {
            problems << QStringLiteral("party edit %1 has no picker row").arg(e->objectName());
        }
    }
    const bool declaresProduct = productCallerForms().contains(k.entryForm);
    if (entryFormsWithoutPicker().contains(k.entryForm)) {
        if (declaresProduct)
            problems << QStringLiteral("declares product picker rows now: drop it from entryFormsWithoutPicker");
    } else if (dynamic_cast<ProductPickerCaller*>(w.get()) && !declaresProduct) {
        problems << QStringLiteral("takes the product picker's choice but declares no product picker rows");
    }
    QVERIFY2(problems.isEmpty(), qPrintable(label(k) + QStringLiteral(" ") + k.entryForm + QStringLiteral(": ")
                                            + problems.join(QStringLiteral("; "))));
}

QTEST_MAIN(KindWiringTest)
#include "tst_kindwiring.moc"
