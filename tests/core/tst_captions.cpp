/*
 * Checks what a field's caption reads as when it is missing, stored or stored empty, and that each
 * master area is found by its section and by its form. Each test, and each row of a data table,
 * gets an environment of its own, so a caption stored by one cannot show up in the next.
 */
#include "core/FieldCaptions.h"
#include "support/CaptionAreas.h"
#include "support/TestEnv.h"

#include <QtTest>

class CaptionsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void readingFallbacks_data();
    void readingFallbacks();
    void everyMasterAreaHasItsDialog();

private:
    std::unique_ptr<TestEnv> m_env;
};

void CaptionsTest::init()
{
    m_env = std::make_unique<TestEnv>();
    QVERIFY(m_env->started());
    startWithoutStoredCaptions(*m_env);
}

// Runs after a failed row too; without it init would build the next environment while the last one
// still lived.
void CaptionsTest::cleanup() { m_env.reset(); }

void CaptionsTest::readingFallbacks_data()
{
    QTest::addColumn<QString>("stored");   // "<missing>" leaves the key out
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("fixed");
    // With no key the column shows the field name, the label its own text, and caption() the
    // default passed in.
    QTest::newRow("missing key") << "<missing>" << "lianxiren" << "联系人：" << "默认名";
    QTest::newRow("stored caption") << "负责人" << "负责人" << "负责人" << "负责人";
    QTest::newRow("empty caption is a caption") << "" << "" << "" << "";
}

void CaptionsTest::readingFallbacks()
{
    QFETCH(QString, stored);
    QFETCH(QString, column);
    QFETCH(QString, label);
    QFETCH(QString, fixed);
    if (stored != QLatin1String("<missing>"))
        QVERIFY(FieldCaptions::store("ck", "LIANXIREN", stored));   // keys ignore case
    QCOMPARE(FieldCaptions::columnTitle("ck", "lianxiren"), column);
    // The Rz in front ties the label to the field; the bare name below does not.
    QCOMPARE(FieldCaptions::labelCaption("ck", "Rzlianxiren", QStringLiteral("联系人：")), label);
    QCOMPARE(FieldCaptions::caption("CK", "lianxiren", QStringLiteral("默认名")), fixed);
    // labels of other names keep their caption
    QCOMPARE(FieldCaptions::labelCaption("ck", "lianxiren", QStringLiteral("联系人：")), QStringLiteral("联系人："));
}

void CaptionsTest::everyMasterAreaHasItsDialog()
{
    const QStringList sections{"sp", "ck", "gscc", "ghshang", "ywy", "sjk", "fd"};
    // An area added without its section in this list fails here.
    QCOMPARE(FieldCaptions::masterAreas().size(), sections.size());
    for (const QString& s : sections) {
        const FieldCaptions::Area* a = FieldCaptions::areaBySection(s);
        QVERIFY2(a, qPrintable(s));
        QVERIFY(!a->fields.isEmpty());
        QCOMPARE(FieldCaptions::areaByForm(a->formName), a);
    }
    QCOMPARE(FieldCaptions::areaBySection("sjk")->fields.size(), 30);
    QCOMPARE(FieldCaptions::areaBySection("sp")->title, QStringLiteral("商品字段修改"));
    // the serial word everyone uses
    QCOMPARE(FieldCaptions::serialWord(), QStringLiteral("串号"));
    // Stored after a first reading, so a word remembered from that reading would fail below.
    FieldCaptions::store("chother", "ch1", QStringLiteral("机身号"));
    QCOMPARE(FieldCaptions::serialWord(), QStringLiteral("机身号"));
}

QTEST_MAIN(CaptionsTest)
#include "tst_captions.moc"
