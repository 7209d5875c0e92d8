// The CRM record service for all seven kinds, driven by their descriptors.
#include "core/GridLayoutStore.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "masterdata/CrmRecords.h"
#include "support/DbFixture.h"

#include <QFile>
#include <QTest>
#include <QTime>

using namespace CrmRecords;

// Lets Kind travel through a test data column and QFETCH. It has to stand outside any namespace
// and before the first use of Kind as a column type.
Q_DECLARE_METATYPE(CrmRecords::Kind)

namespace {
using Db::cell;

// A value for every field of a kind, as the dialog hands it over.
Record filled(const Descriptor& d)
{
    Record r;
    // Each control gets the type its dialog field delivers: a QDate for Date, but text for
    // EntryDate.
    for (const Field& f : d.fields) {
        switch (f.control) {
        case Control::Date: r[f.column] = QDate(2024, 3, 9); break;
        case Control::EntryDate: r[f.column] = QString("2024-03-01"); break;
        case Control::Time: r[f.column] = QTime(14, 5, 0); break;
        case Control::Check: r[f.column] = true; break;
        // The column's own name is part of the value, so two columns swapped in saving or loading
        // would show. The quote and the wildcards check that text is stored as it is.
        default: r[f.column] = f.column + "'%_"; break;
        }
    }
    return r;
}

// Ordered by id so the result can be compared as a list; for the rows added here that is the order
// in which they were saved.
QList<qint64> ids(const CrmListing& l)
{
    QList<qint64> out;
    QSqlQuery q = Sql::query(dm().db(), l.sql + " ORDER BY id", l.binds);
    while (q.next())
        out << q.value("id").toLongLong();
    return out;
}

// Counts the rows of all customers. The table name is put into the text because a name cannot be
// bound.
int count(const Descriptor& d) { return cell(QString("SELECT count(*) FROM %1").arg(d.table)).toInt(); }
}

// The tests loop over the descriptors or take one row per kind, so a changed field or column is
// covered without touching the test. What is specific to one kind, such as the open filter or the
// check column, has a test of its own.
class TestCrm : public DbFixture {
    Q_OBJECT

private slots:
    // Every column a descriptor names exists in its table.
    void descriptorsMatchSchema()
    {
        QCOMPARE(descriptors().size(), 7);
        for (const Descriptor& d : descriptors()) {
            // Collects the columns from every place a descriptor can name one; a wrong name would
            // otherwise surface only when that kind is listed or saved.
            QStringList named{d.requiredColumn};
            for (const Field& f : d.fields)
                named << f.column;
            for (const GridColumn& g : d.gridColumns)
                named << g.field;
            named << d.comboColumns;
            if (!d.memoColumn.isEmpty())
                named << d.memoColumn;
            for (const QString& c : named)
                QVERIFY2(Sql::columnExists(dm().db(), d.table, c), qPrintable(d.table + "." + c));
            // Compares addresses, not contents. The lookups must return the element of the shared
            // list itself, and two kinds with the same caption or object name would fail here.
            QCOMPARE(byCaption(d.caption), &d);
            QCOMPARE(byObjectName(d.objectName), &d);
        }
    }

    void kinds_data()
    {
        QTest::addColumn<Kind>("kind");
        for (const Descriptor& d : descriptors())
            QTest::newRow(qPrintable(d.objectName)) << d.kind;
    }

    // Add, list per customer, required only on add, modify, delete.
    void kinds()
    {
        QFETCH(Kind, kind);
        const Descriptor& d = descriptor(kind);
        const QString customer = "KH'1";

        Record missing = filled(d);
        // Blanks alone count as missing, and the refusal must come before anything is inserted,
        // which the count of 0 confirms.
        missing[d.requiredColumn] = "  ";
        QCOMPARE(save(kind, Mode::Add, 0, customer, missing).refusal, d.requiredMessage);
        QCOMPARE(count(d), 0);

        const Saved a = save(kind, Mode::Add, 0, customer, filled(d));
        QVERIFY2(a.ok(), qPrintable(a.refusal));
        const Saved other = save(kind, Mode::Add, 0, "KH2", filled(d));
        QVERIFY(other.ok());
        QCOMPARE(ids(listing(kind, customer)), QList<qint64>({a.id}));
        // Saved as "KH2" and found by "kh2": the customer is matched without regard to letter
        // case.
        QCOMPARE(ids(listing(kind, "kh2")), QList<qint64>({other.id}));

        // Stored forms: text as typed, dates as date-time text, times HH:mm:ss, checks 1.
        const Record stored = load(kind, a.id);
        // The quote in the customer's code must come back unchanged from the insert, just as it
        // had to work in the listing above.
        QCOMPARE(stored.value("khbianhao").toString(), customer);
        for (const Field& f : d.fields) {
            const QString v = stored.value(f.column).toString();
            switch (f.control) {
            case Control::Date: QCOMPARE(v, QString("2024-03-09 00:00:00")); break;
            // The dialog passes an entry date as text without a time; it is stored with midnight
            // added, in the same form as a Date.
            case Control::EntryDate: QCOMPARE(v, QString("2024-03-01 00:00:00")); break;
            case Control::Time: QCOMPARE(v, QString("14:05:00")); break;
            case Control::Check: QCOMPARE(v, QString("1")); break;
            default: QCOMPARE(v, f.column + "'%_"); break;
            }
        }

        // Modify: the required field is not checked, the empty value is saved.
        Record changed = filled(d);
        changed[d.requiredColumn] = "";
        const Saved m = save(kind, Mode::Modify, a.id, customer, changed);
        QVERIFY2(m.ok(), qPrintable(m.refusal));
        QCOMPARE(load(kind, a.id).value(d.requiredColumn).toString(), QString());
        // Still the two rows added above, so the modify changed its row and did not insert
        // another.
        QCOMPARE(count(d), 2);

        QVERIFY(remove(kind, a.id));
        // The result tells whether a row was deleted, so the second call for the same id gives
        // false.
        QVERIFY(!remove(kind, a.id));
        // Modifying a deleted record is refused and must not bring it back; the count of 1 below
        // is the other customer's row.
        QCOMPARE(save(kind, Mode::Modify, a.id, customer, changed).refusal, QString("该记录已不存在"));
        QCOMPARE(ids(listing(kind, customer)), QList<qint64>());
        QCOMPARE(count(d), 1);
        QCOMPARE(save(kind, Mode::Add, 0, QString(), filled(d)).refusal, QString("请先选择客户"));
    }

    // Reminders: a new one is open, 改为已办 takes it out of the open view, not out of all.
    void openFilter()
    {
        const Descriptor& d = descriptor(Kind::TaskReminder);
        QVERIFY(d.hasOpenFilter);
        const Saved a = save(Kind::TaskReminder, Mode::Add, 0, "KH1", filled(d));
        const Saved b = save(Kind::TaskReminder, Mode::Add, 0, "KH1", filled(d));
        // filled() never produces 未办, so it is save() that sets this state when adding.
        QCOMPARE(load(Kind::TaskReminder, a.id).value("yiban").toString(), QString("未办"));
        QCOMPARE(ids(listing(Kind::TaskReminder, "KH1", true)), QList<qint64>({a.id, b.id}));
        QVERIFY(markDone(a.id));
        QCOMPARE(ids(listing(Kind::TaskReminder, "KH1", true)), QList<qint64>({b.id}));
        // With the flag false the done reminder is listed again: markDone() changes the state and
        // keeps the row.
        QCOMPARE(ids(listing(Kind::TaskReminder, "KH1", false)), QList<qint64>({a.id, b.id}));
        QCOMPARE(load(Kind::TaskReminder, a.id).value("yiban").toString(), QString("已办"));
        // A modify leaves the state alone.
        QVERIFY(save(Kind::TaskReminder, Mode::Modify, a.id, "KH1", filled(d)).ok());
        QCOMPARE(load(Kind::TaskReminder, a.id).value("yiban").toString(), QString("已办"));
        // An id without a row gives false.
        QVERIFY(!markDone(9999));
        // Other kinds have no open filter.
        QVERIFY(!descriptor(Kind::Complaint).hasOpenFilter);
    }

    // The check column lists as 是 / 否.
    void checkColumnListed()
    {
        const Descriptor& d = descriptor(Kind::ContactPerson);
        Record r = filled(d);
        QVERIFY(save(Kind::ContactPerson, Mode::Add, 0, "KH1", r).ok());
        // The same record with only the check changed, so the two listed rows differ in the text
        // made from it. The words come from the listing's SQL; load() gives the stored 1.
        r["zhulianxiren"] = false;
        QVERIFY(save(Kind::ContactPerson, Mode::Add, 0, "KH1", r).ok());
        const CrmListing l = listing(Kind::ContactPerson, "KH1");
        QSqlQuery q = Sql::query(dm().db(), l.sql + " ORDER BY id", l.binds);
        QStringList shown;
        while (q.next())
            shown << q.value("zhulianxiren").toString();
        QCOMPARE(shown, QStringList({"是", "否"}));
    }

    // Layouts are kept per kind: seven sections of code/sys1.ini named by the captions.
    void layoutsPerKind()
    {
        IniFile ini(GridLayoutStore::filePath(GridLayoutStore::File::Second));
        int width = 50;
        for (const Descriptor& d : descriptors()) {
            GridLayout layout;
            // Each kind gets its own width, 50 for the first descriptor, 51 for the second and so
            // on, so a layout saved under the wrong section can be told by its number.
            layout.columns.append(GridLayout::Column{d.gridColumns.first().field, {0, width++, 0, 1, 0, 0, 0}});
            QVERIFY(GridLayoutStore::save(ini, layoutSection(d.kind), gridName(), layout));
        }
        // A second object on the same path reads what was written to disk, not what the first one
        // holds in memory.
        IniFile reread(GridLayoutStore::filePath(GridLayoutStore::File::Second));
        QStringList captions;
        for (const Descriptor& d : descriptors())
            captions << d.caption;
        // QStringList comparison includes order, so the sections must stand in the file in the
        // order they were saved.
        QCOMPARE(reread.sections(), captions);
        QVERIFY(captions.contains("联 系 人"));
        GridLayout contact;
        contact.columns.append(GridLayout::Column{"xingming", {}});
        GridLayoutStore::restore(reread, layoutSection(Kind::ContactPerson), gridName(), contact);
        // ContactPerson is the second descriptor, so its first column got 50 + 1. The layout
        // handed to restore() carried only the field name, so the width can only come from the
        // file.
        QCOMPARE(contact.columns.first().layout.width, 51);
    }

    void quotationFile()
    {
        const QString file = env->path("offer.pdf");
        QFile f(file);
        // Opening for writing creates the file, and nothing is written to it: an empty file is
        // accepted, as only its existence matters.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QCOMPARE(quotationFileRefusal(file), QString());
        QCOMPARE(quotationFileRefusal(env->path("missing.pdf")), QString("路径下不存在该文件"));
        // The folder exists but is not a file, so it gets the same refusal as a missing path.
        QCOMPARE(quotationFileRefusal(env->root()), QString("路径下不存在该文件"));
        QCOMPARE(quotationFileRefusal(""), QString("路径下不存在该文件"));
    }
};

QTEST_GUILESS_MAIN(TestCrm)
#include "tst_crm.moc"
