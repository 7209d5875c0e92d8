/*
 * Checks which open form supplies a document number when several could. Each data row becomes a
 * set of forms, registered in the row's order; DocumentNumberSource::numberFor then gets a fixed
 * table of form names and is asked again once the registrations are gone. A second test follows
 * the view name through to the source that answers.
 */
#include "core/DocumentNumberSource.h"
#include "core/FormRegistry.h"

#include <QtTest>

#include <memory>
#include <vector>

namespace {
// An opener that answers every view with its own number and remembers which view asked.
class Opener : public QObject, public DocumentNumberSource {
public:
    Opener(const QString& name, const QString& number) : m_number(number) { setObjectName(name); }
    QString currentDocumentNumber(const QString& view) const override
    {
        askedBy = view;
        return m_number;
    }
    // Mutable because currentDocumentNumber is const and still has to record who asked.
    mutable QString askedBy;

private:
    QString m_number;
};
}

class DocumentNumbersTest : public QObject {
    Q_OBJECT
private slots:
    void lastOpenOpenerInTableOrderWins_data();
    void lastOpenOpenerInTableOrderWins();
    void viewNameReachesTheOpener();
};

void DocumentNumbersTest::lastOpenOpenerInTableOrderWins_data()
{
    // open: "name=number" opened in this order; "name" alone is an open form that is no source
    QTest::addColumn<QStringList>("open");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none open") << QStringList{} << QString();
    QTest::newRow("one list") << QStringList{"list=A1"} << "A1";
    QTest::newRow("table order, not opening order") << QStringList{"trace=T1", "list=A1"} << "T1";
    // The journal comes after list in the table, so its empty answer replaces A1. An empty number
    // counts as an answer and does not send the search back to list.
    QTest::newRow("later empty answer wins") << QStringList{"list=A1", "journal="} << QString();
    QTest::newRow("open form that is no source is skipped") << QStringList{"list=A1", "journal"} << "A1";
    QTest::newRow("opener of another view is not asked") << QStringList{"list=A1", "other=X9"} << "A1";
}

void DocumentNumbersTest::lastOpenOpenerInTableOrderWins()
{
    QFETCH(QStringList, open);
    QFETCH(QString, expected);
    const QStringList table{"list", "journal", "trace"};
    // Declared before the registrations, so that these are destroyed first, while the objects they
    // point to still live, even when a failed QCOMPARE returns early.
    std::vector<std::unique_ptr<QObject>> forms;
    std::vector<std::unique_ptr<FormRegistration>> registered;
    for (const QString& entry : open) {
        const QStringList parts = entry.split('=');
        // "journal=" splits into two parts and gives an Opener with an empty number; "journal"
        // gives one part and becomes a plain QObject.
        if (parts.size() == 2)
            forms.push_back(std::make_unique<Opener>(parts[0], parts[1]));
        else {
            forms.push_back(std::make_unique<QObject>());
            forms.back()->setObjectName(parts[0]);
        }
        registered.push_back(std::make_unique<FormRegistration>(forms.back().get()));
    }
    QCOMPARE(DocumentNumberSource::numberFor("view_frm", table), expected);
    // The forms themselves stay alive here, so the empty answer below comes from the ended
    // registrations.
    registered.clear();
    QCOMPARE(DocumentNumberSource::numberFor("view_frm", table), QString());   // all closed again
}

void DocumentNumbersTest::viewNameReachesTheOpener()
{
    Opener trace("trace", "T1");
    FormRegistration open(&trace);
    QCOMPARE(DocumentNumberSource::numberFor("khth_xx_frm", {"trace"}), QStringLiteral("T1"));
    QCOMPARE(trace.askedBy, QStringLiteral("khth_xx_frm"));
}

QTEST_GUILESS_MAIN(DocumentNumbersTest)
#include "tst_documentnumbers.moc"
