// Every kind of document is wired up: its forms are in the catalogue, its entry and list forms
// are reached from a navigation entry (the main window, the page-switching shell with its
// pages, the page shell), every entry that opens them is held by a right the shop's rights
// table has, and each template it prints lies in the default set and in every paper style.
// Without this a forgotten rights row, entry or template shows only when a user meets it.
#include "FormRegistration.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/forms/FormCatalog.h"
#include "documents/DocumentKinds.h"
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

QTEST_MAIN(KindWiringTest)
#include "tst_kindwiring.moc"
