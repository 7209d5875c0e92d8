// Every kind of document is wired up: its forms are in the catalogue, its entry and list forms
// are reached from a navigation entry (the main window, the page-switching shell with its
// pages, the page shell), every entry that opens them is held by a right the shop's rights
// table has, and each template it prints lies in the default set and in every paper style.
// The pickers' callers as well: each declared caller is registered and takes the pick through the
// picker's interface; every order runs 1, 2, 3 ...; every registered form (entry form, list,
// payment form, dialog) declares a row for each party or product edit it shows, and has every
// edit its rows name.
// Without this a forgotten rights row, entry, template or caller row shows only when a user meets it.
#include "FormRegistration.h"
#include "core/PartyTarget.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Prompt.h"
#include "framework/FormCatalog.h"
#include "framework/ModalRunner.h"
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

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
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

// Party edits that no picker writes into, by form. The conversion takes only the lend rows the
// loan list hands over: its customer and warehouse are fixed by them (no picker opens). An edit
// that gains a picker row, or leaves its form, is struck off here.
const QHash<QString, QStringList>& editsWithoutPicker()
{
    static const QHash<QString, QStringList> m{{QStringLiteral("khjh_xstj_frm"), {QStringLiteral("ck"), QStringLiteral("ghshang")}}};
    return m;
}
// Forms that take the product picker's choice through the document base but never open the picker:
// the conversion (no scan field, no "增加商品") and the till (products come by the scan field; it
// hides "增加商品" and no key opens the picker). A form that gains product rows is struck off here.
const QSet<QString>& formsWithoutProductPicker()
{
    static const QSet<QString> s{QStringLiteral("khjh_xstj_frm"), QStringLiteral("xs_xspos_frm")};
    return s;
}

// Edits a form hides and never shows, and whether a picker writes into one. Most are edits of the
// document base that the form has no use for: they take no picker row. The order lists'
// warehouse is hidden on purpose: the warehouse picker writes the one chosen for a conversion
// into it, and the conversion copies it into the new purchase or sale (it keeps its row). An edit
// shown later is not one of these: it is probed as any other. A listed edit that is gone, is
// shown, or gains or loses its row against what is said here is struck off or corrected here.
struct HiddenEdit {
    QString form;
    QString edit;
    bool written;   // a picker row writes into it
};
const QList<HiddenEdit>& hiddenForGood()
{
    static const QList<HiddenEdit> list = [] {
        QList<HiddenEdit> l;
        const auto unused = [&l](const char* form, std::initializer_list<const char*> edits) {
            for (const char* e : edits)
                l << HiddenEdit{QString::fromLatin1(form), QString::fromLatin1(e), false};
        };
        // The base's second warehouse: only the transfer has one.
        for (const char* f : {"gsth_xs_frm", "jinhuo_xs_frm", "khhh_xs_frm", "khjh_xs_frm", "khjh_xstj_frm", "khth_xs_frm",
                              "xs_xs_frm", "xs_xspos_frm", "gs_yuding_frm", "kh_yuding_frm"})
            unused(f, {"ck1"});
        // A transfer has no party and moves no money.
        unused("diaoboz_frm", {"ghshang", "gscc"});
        // An order has no warehouse, salesperson or account until it is turned into a document.
        unused("gs_yuding_frm", {"ck", "ywy", "gscc"});
        unused("kh_yuding_frm", {"ck", "ywy", "gscc"});
        // A loan and its give-back move no money.
        unused("khjh_xs_frm", {"gscc"});
        unused("khhh_xs_frm", {"gscc"});
        l << HiddenEdit{QStringLiteral("gsyd_ck_frm"), QStringLiteral("ck"), true}
          << HiddenEdit{QStringLiteral("khyd_ck_frm"), QStringLiteral("ck"), true};
        return l;
    }();
    return list;
}

const HiddenEdit* hiddenForGood(const QString& form, const QString& edit)
{
    for (const HiddenEdit& h : hiddenForGood())
        if (h.form == form && h.edit == edit)
            return &h;
    return nullptr;
}

// What the forms declare for the pickers: the program's set as the catalogue gathered it, or a
// copy with a row changed, so that a test can show what the check below makes of a lost row.
struct PickerDeclarations {
    QList<FormDeclarations::Declared<PartyPick>> party;
    QList<FormDeclarations::Declared<ProductCallers::ProductPick>> product;

    static PickerDeclarations program()
    {
        return {FormDeclarations::program().of<PartyPick>(), FormDeclarations::program().of<ProductCallers::ProductPick>()};
    }
};

// Places of every order that are not 1, 2, 3 ... in turn, the orders built from a set of
// declarations as the pickers build theirs.
QStringList orderFaults(const PickerDeclarations& d)
{
    using namespace ProductCallers;
    QStringList faults;
    for (const PartyPickerName& p : partyPickers())
        faults << placeFault(QString::fromLatin1(p.name) + QStringLiteral(" picker"), PartyCallers::build(p.picker, d.party));
    QList<LinesCaller> lines;
    QList<SetRow> set;
    std::map<ChooseGroup, QList<ChooseRow>> choose{{ChooseGroup::Head, {}}, {ChooseGroup::Tail, {}}, {ChooseGroup::Last, {}}};
    for (const auto& [form, pick] : d.product) {
        if (pick.lines) {
            lines << *pick.lines;
            lines.last().form = form;
        }
        if (pick.set) {
            set << *pick.set;
            set.last().form = form;
        }
        if (pick.choose) {
            QList<ChooseRow>& group = choose[pick.choose->group];
            group << *pick.choose;
            group.last().form = form;
        }
    }
    const auto byPlace = [](auto rows) {
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.place < b.place; });
        return rows;
    };
    faults << placeFault(QStringLiteral("product picker, lines"), byPlace(lines))
           << placeFault(QStringLiteral("product picker, product set"), byPlace(set));
    for (const auto& [group, name] : {std::pair{ChooseGroup::Head, "head"}, {ChooseGroup::Tail, "tail"}, {ChooseGroup::Last, "last"}})
        faults << placeFault(QStringLiteral("product picker, choosing (%1)").arg(QLatin1String(name)), byPlace(choose[group]));
    faults.removeAll(QString());
    return faults;
}

// The edits of a form that the rows of a set write into (`written`) and all they name, read or
// written (`named`).
struct DeclaredEdits {
    QStringList written;
    QStringList named;
};
DeclaredEdits declaredEdits(const QString& form, const PickerDeclarations& d)
{
    DeclaredEdits e;
    for (const auto& p : d.party) {
        if (p.form != form)
            continue;
        e.written << p.value.edit << p.value.otherEdit;
        e.named << p.value.edit << p.value.otherEdit << p.value.notSameAs;
    }
    for (const auto& p : d.product) {
        if (p.form != form)
            continue;
        if (p.value.set)
            e.named << p.value.set->edit;
        if (const auto& c = p.value.choose) {
            e.written << c->productEdit;
            e.named << c->productEdit << c->stockEdit;
            if (c->loanTest)
                e.named << QStringLiteral("ghshang");
            if (c->splitChecks)
                e.named << QStringLiteral("mxsl");
        }
    }
    e.written.removeAll(QString());
    e.named.removeAll(QString());
    e.named.removeDuplicates();
    return e;
}

// The line edits of a form a picker writes into, shown or hidden: every party edit (a customer,
// supplier, warehouse, salesperson, account or product edit), and each plain line edit the form's
// picker contract writes a chosen record into (the party dialogs keep their salesperson in one):
// each is tried with every kind of party and with a product, and counts when its text turns to
// the record's name.
QList<QLineEdit*> pickedEdits(QWidget* w)
{
    static const QString probe = QStringLiteral("拾取试写");
    PartyTarget* party = partyTargetOf(w);
    auto* product = dynamic_cast<ProductPickerCaller*>(w);
    const auto writes = [&](QLineEdit* e, const std::function<void()>& pick) {
        const QString before = e->text();
        e->clear();
        pick();
        const bool written = e->text() == probe;
        e->setText(before);
        return written;
    };
    QList<QLineEdit*> edits;
    for (QLineEdit* e : w->findChildren<QLineEdit*>()) {
        if (qobject_cast<PartyEdit*>(e)) {
            edits << e;
            continue;
        }
        const QString name = e->objectName();
        if (name.isEmpty())
            continue;
        bool written = false;
        for (int kind = int(PartyKind::Warehouse); party && !written && kind <= int(PartyKind::Branch); ++kind)
            written = writes(e, [&] { party->setParty(PartyKind(kind), name, QStringLiteral("T0"), probe, {}); });
        if (product && !written)
            written = writes(e, [&] { product->setPickedProduct(name, QStringLiteral("T0"), probe); });
        if (written)
            edits << e;
    }
    return edits;
}

// Of the edits, those the form hides and still hides once it is shown (its set-up done, as a user
// meets it). An edit on a page not shown yet is not hidden: the user turns to it.
QSet<QLineEdit*> neverShown(QWidget* w, const QList<QLineEdit*>& edits)
{
    QList<QLineEdit*> hidden;
    for (QLineEdit* e : edits)
        if (e->isHidden())
            hidden << e;
    if (hidden.isEmpty())
        return {};
    ScriptedPrompt prompt;
    ModalRunner::setScript([](QWidget*) { return int(QDialog::Rejected); });
    w->show();
    QCoreApplication::processEvents();
    QSet<QLineEdit*> still;
    for (QLineEdit* e : hidden)
        if (e->isHidden())
            still << e;
    w->hide();
    ModalRunner::clearScript();
    return still;
}

// A form's faults against a set of declarations: an edit a picker writes into that no row
// declares, an edit a row names that the form lacks, an edit never shown that is not listed as
// such (or listed against what its rows say), and the product picker's choice taken without
// product rows. Each fault leads with the form's key.
QStringList pickerRowFaults(const QString& form, QWidget* w, const PickerDeclarations& d)
{
    const DeclaredEdits edits = declaredEdits(form, d);
    QSet<QObject*> written;
    for (const QString& e : edits.written)
        written << editOf(w, e);
    QStringList faults;
    if (const QString missing = missingEdits(w, edits.named); !missing.isEmpty())
        faults << QStringLiteral("%1: has no edit %2, which its picker rows name").arg(form, missing);
    QStringList without = editsWithoutPicker().value(form);
    const QList<QLineEdit*> picked = pickedEdits(w);
    const QSet<QLineEdit*> hidden = neverShown(w, picked);
    QStringList listedHidden;
    for (const HiddenEdit& h : hiddenForGood())
        if (h.form == form)
            listedHidden << h.edit;
    for (QLineEdit* e : picked) {
        const HiddenEdit* listed = hiddenForGood(form, e->objectName());
        listedHidden.removeAll(e->objectName());
        if (!hidden.contains(e)) {
            if (listed)
                faults << QStringLiteral("%1: edit %2 is shown: drop it from hiddenForGood").arg(form, e->objectName());
        } else if (!listed) {
            faults << QStringLiteral("%1: edit %2 is never shown: show it, or list it in hiddenForGood with whether a "
                                     "picker writes into it").arg(form, e->objectName());
            continue;
        } else if (!listed->written) {
            if (written.contains(e))
                faults << QStringLiteral("%1: edit %2 is never shown and listed without a picker row, but has one: "
                                         "drop the row, or list the edit as written").arg(form, e->objectName());
            continue;
        }
        if (without.removeAll(e->objectName()) > 0) {
            if (written.contains(e))
                faults << QStringLiteral("%1: edit %2 has a picker row now: drop it from editsWithoutPicker")
                              .arg(form, e->objectName());
        } else if (!written.contains(e)) {
            faults << QStringLiteral("%1: edit %2 has no picker row").arg(form, e->objectName());
        }
    }
    for (const QString& e : without)
        faults << QStringLiteral("%1: shows no edit %2 a picker could write into: drop it from editsWithoutPicker").arg(form, e);
    for (const QString& e : listedHidden)
        faults << QStringLiteral("%1: has no edit %2 a picker could write into: drop it from hiddenForGood").arg(form, e);
    const bool declaresProduct = std::any_of(d.product.cbegin(), d.product.cend(), [&](const auto& p) { return p.form == form; });
    const bool takesProduct = dynamic_cast<ProductPickerCaller*>(w) != nullptr;
    if (formsWithoutProductPicker().contains(form)) {
        if (declaresProduct || !takesProduct)
            faults << QStringLiteral("%1: declares product picker rows now, or takes no product: drop it from "
                                     "formsWithoutProductPicker").arg(form);
    } else if (takesProduct && !declaresProduct) {
        faults << QStringLiteral("%1: takes the product picker's choice but declares no product picker rows").arg(form);
    }
    return faults;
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
    void everyFormDeclaresItsPickerRows();
    void aLostPickerRowIsReported();
    void layerCheckReadsEveryKey();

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

// Each declared caller is registered and implements the interface the picker writes through; the
// line dialogs the product picker opens by name are registered.
void KindWiringTest::pickerCallersTakeThePick()
{
    QStringList problems;
    auto check = [&](const QString& picker, const QString& form, bool product) {
        if (!FormCatalog::has(form)) {
            problems << QStringLiteral("%1 picker: caller %2 is not registered").arg(picker, form);
            return;
        }
        std::unique_ptr<QWidget> w(FormCatalog::create(form));
        if (product ? !dynamic_cast<ProductPickerCaller*>(w.get()) : !partyTargetOf(w.get()))
            problems << QStringLiteral("%1 picker: %2 does not implement %3")
                            .arg(picker, form, product ? QStringLiteral("ProductPickerCaller") : QStringLiteral("PartyTarget"));
    };
    for (const PartyPickerName& p : partyPickers()) {
        QStringList forms;
        for (const CallerRow& r : PartyCallers::table(p.picker))
            forms << r.form;
        QVERIFY2(!forms.isEmpty(), p.name);
        forms.removeDuplicates();
        for (const QString& form : forms)
            check(QString::fromLatin1(p.name), form, false);
    }
    const QStringList productForms = productCallerForms();
    QVERIFY(!productForms.isEmpty());
    for (const QString& form : productForms)
        check(QStringLiteral("product"), form, true);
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
    const QStringList problems = orderFaults(PickerDeclarations::program());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("\n"))));
}

// Every registered form, not only the kinds' entry forms (the lists' filters, the payment forms,
// the till, the bundle forms, the repair collection, the party dialogs): each party or product
// edit it shows has a row that writes into it, and each edit its rows name is there.
void KindWiringTest::everyFormDeclaresItsPickerRows()
{
    const PickerDeclarations declarations = PickerDeclarations::program();
    QStringList problems;
    for (const QString& form : FormCatalog::forms()) {
        std::unique_ptr<QWidget> w(FormCatalog::create(form));
        QVERIFY2(w, qPrintable(form));
        problems << pickerRowFaults(form, w.get(), declarations);
    }
    for (const auto& [form, edits] : editsWithoutPicker().asKeyValueRange())
        QVERIFY2(FormCatalog::has(form), qPrintable(form + QStringLiteral(" is not registered: drop it from editsWithoutPicker")));
    for (const QString& form : formsWithoutProductPicker())
        QVERIFY2(FormCatalog::has(form), qPrintable(form + QStringLiteral(" is not registered: drop it from formsWithoutProductPicker")));
    for (const HiddenEdit& h : hiddenForGood())
        QVERIFY2(FormCatalog::has(h.form), qPrintable(h.form + QStringLiteral(" is not registered: drop it from hiddenForGood")));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("\n"))));
}

// The check above on the program's declarations with one row lost (the last place of its picker
// or group, or the places after it closed up, so every order still runs without a gap: only this
// check can see it), with a row naming an edit the form lacks, or on a form with a new edit
// hidden when it is built, shown with the form or never.
void KindWiringTest::aLostPickerRowIsReported()
{
    using Party = FormDeclarations::Declared<PartyPick>;
    using Product = FormDeclarations::Declared<ProductCallers::ProductPick>;
    struct Case {
        const char* name;
        QString form;
        std::function<void(PickerDeclarations&)> lose;
        QString expected;   // the fault the check reports
        std::function<void(QWidget*)> alter{};   // a change to the built form
    };
    // A new customer edit on the form, hidden when the form is built; shown with the form when
    // `later`, as a form shows an edit its settings call for.
    struct ShowWithForm : QObject {
        QWidget* edit;
        explicit ShowWithForm(QWidget* e) : QObject(e), edit(e) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Show)
                edit->show();
            return false;
        }
    };
    auto newHiddenEdit = [](bool later) {
        return [later](QWidget* w) {
            auto* e = new PartyEdit(w);
            e->setObjectName(QStringLiteral("kh2"));
            e->hide();
            if (later)
                w->installEventFilter(new ShowWithForm(e));
        };
    };
    auto keep = [](PickerDeclarations&) {};
    auto dropParty = [](const QString& form, PartyPicker picker) {
        return [=](PickerDeclarations& d) {
            const auto removed = d.party.removeIf([&](const Party& p) { return p.form == form && p.value.picker == picker; });
            QVERIFY2(removed == 1, qPrintable(form + QStringLiteral(" declares no such row")));
        };
    };
    const QList<Case> cases{
        {"the purchase-order list's supplier filter", QStringLiteral("gsyd_ck_frm"),
         dropParty(QStringLiteral("gsyd_ck_frm"), PartyPicker::Supplier), QStringLiteral("gsyd_ck_frm: edit ghshang has no picker row")},
        {"the supplier dialog's salesperson", QStringLiteral("ghs_caozuo_frm"),
         dropParty(QStringLiteral("ghs_caozuo_frm"), PartyPicker::SalespersonList),
         QStringLiteral("ghs_caozuo_frm: edit ywyxm has no picker row")},
        {"the split's product", QStringLiteral("cfsp_pt_frm"),
         [](PickerDeclarations& d) {
             int changed = 0;
             for (Product& p : d.product)
                 if (p.form == QStringLiteral("cfsp_pt_frm") && p.value.choose) {
                     p.value.choose.reset();
                     ++changed;
                 }
             QCOMPARE(changed, 1);
         },
         QStringLiteral("cfsp_pt_frm: edit spbh has no picker row")},
        {"a row naming an edit the form lacks", QStringLiteral("gsyd_ck_frm"),
         [](PickerDeclarations& d) {
             d.party << Party{QStringLiteral("gsyd_ck_frm"), PartyPick{.picker = PartyPicker::Supplier, .place = 7, .edit = "ghs"}};
         },
         QStringLiteral("gsyd_ck_frm: has no edit ghs, which its picker rows name")},
        {"the purchase-order list's hidden warehouse", QStringLiteral("gsyd_ck_frm"),
         [](PickerDeclarations& d) {
             int place = 0;
             for (const Party& p : d.party)
                 if (p.form == QStringLiteral("gsyd_ck_frm") && p.value.picker == PartyPicker::Warehouse)
                     place = p.value.place;
             QVERIFY2(place > 0, "gsyd_ck_frm declares no warehouse row");
             d.party.removeIf([](const Party& p) {
                 return p.form == QStringLiteral("gsyd_ck_frm") && p.value.picker == PartyPicker::Warehouse;
             });
             for (Party& p : d.party)
                 if (p.value.picker == PartyPicker::Warehouse && p.value.place > place)
                     --p.value.place;
         },
         QStringLiteral("gsyd_ck_frm: edit ck has no picker row")},
        {"a new edit hidden when built and shown with the form", QStringLiteral("gsyd_ck_frm"), keep,
         QStringLiteral("gsyd_ck_frm: edit kh2 has no picker row"), newHiddenEdit(true)},
        {"a new edit hidden for good", QStringLiteral("gsyd_ck_frm"), keep,
         QStringLiteral("gsyd_ck_frm: edit kh2 is never shown: show it, or list it in hiddenForGood with whether a picker "
                        "writes into it"),
         newHiddenEdit(false)},
    };
    const PickerDeclarations program = PickerDeclarations::program();
    for (const Case& c : cases) {
        PickerDeclarations lost = program;
        c.lose(lost);
        if (QTest::currentTestFailed())
            return;
        std::unique_ptr<QWidget> w(FormCatalog::create(c.form));
        QVERIFY2(w, c.name);
        QVERIFY2(pickerRowFaults(c.form, w.get(), program).isEmpty(), c.name);
        if (c.alter)
            c.alter(w.get());
        const QStringList faults = pickerRowFaults(c.form, w.get(), lost);
        QVERIFY2(faults == QStringList{c.expected},
                 qPrintable(QStringLiteral("%1: reported \"%2\"").arg(QLatin1String(c.name), faults.join(QStringLiteral("; ")))));
        QVERIFY2(orderFaults(lost).isEmpty(), c.name);
    }
}

// The layer check (cmake/LayerCheck.cmake) reads the keys of every registration to refuse a lower
// part that spells one: it must read exactly the keys the program registers, both ways. A
// registration it cannot read (a receiver or a spelling it does not know) shows here, whether or
// not the check itself passes.
void KindWiringTest::layerCheckReadsEveryKey()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString keysFile = dir.filePath(QStringLiteral("keys.txt"));
    const QString source = TestEnv::sourceDir();
    QProcess check;
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(QStringLiteral(TXL_CMAKE_COMMAND),
                {QStringLiteral("-DSOURCE_DIR=") + source, QStringLiteral("-DKEYS_FILE=") + keysFile,
                 QStringLiteral("-P"), source + QStringLiteral("/cmake/LayerCheck.cmake")});
    QVERIFY2(check.waitForFinished(180000), "the layer check did not end");
    const QString output = QString::fromUtf8(check.readAll());
    QFile f(keysFile);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(QStringLiteral("the layer check wrote no keys:\n") + output));
    QSet<QString> read;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            read.insert(QString::fromUtf8(line.trimmed()).toLower());
    QSet<QString> registered;
    for (const QString& key : FormCatalog::forms() + FormCatalog::actions())
        registered.insert(key.toLower());
    QStringList unread = (registered - read).values();
    QStringList unknown = (read - registered).values();
    unread.sort();
    unknown.sort();
    QVERIFY2(unread.isEmpty(), qPrintable(QStringLiteral("registered, but the layer check does not read the registration "
                                                         "(write it as catalog.add<T>(QStringLiteral(\"key\"))): ")
                                          + unread.join(QStringLiteral(", "))));
    QVERIFY2(unknown.isEmpty(), qPrintable(QStringLiteral("read by the layer check as a registration, but the program "
                                                          "registers no such key: ")
                                           + unknown.join(QStringLiteral(", "))));
}

QTEST_MAIN(KindWiringTest)
#include "tst_kindwiring.moc"
