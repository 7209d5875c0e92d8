// A product's kind as every document reads it: the bundle flag first, then the service flag.
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "masterdata/ProductKind.h"
#include "support/TestEnv.h"

#include <QtTest>

using ProductKind::Kind;
// Makes Kind storable in a QVariant, so it can be a column of the data table below and be read
// back by QFETCH.
Q_DECLARE_METATYPE(ProductKind::Kind)

class TestProductKind : public QObject {
    Q_OBJECT
private slots:
    void kinds_data()
    {
        QTest::addColumn<QString>("sfkb");
        QTest::addColumn<QString>("sfjkc");
        QTest::addColumn<Kind>("kind");
        QTest::newRow("stocked") << "否" << "是" << Kind::Stocked;
        QTest::newRow("service") << "否" << "否" << Kind::Service;
        QTest::newRow("bundle") << "是" << "是" << Kind::Bundle;
        // The bundle flag wins: 否 in sfjkc would make a service, but 是 in sfkb is decided first.
        QTest::newRow("bundle before service") << "是" << "否" << Kind::Bundle;
        // Unset flags count as a stocked product, so only an explicit 否 in sfjkc makes a service.
        QTest::newRow("flags unset") << "" << "" << Kind::Stocked;
    }
    void kinds()
    {
        QFETCH(QString, sfkb);
        QFETCH(QString, sfjkc);
        QFETCH(Kind, kind);
        QCOMPARE(ProductKind::of(sfkb, sfjkc), kind);
    }

    void readsStoredProduct()
    {
        TestEnv env;
        QVERIFY(env.started());
        Sql::exec(dm().db(), "INSERT INTO sp (bianhao, mingcheng, sfkb, sfjkc) VALUES ('Pa', '贴膜', '否', '否')");
        // The row is stored as 'Pa' and asked for as "PA", so the lookup must ignore case.
        QCOMPARE(ProductKind::read("PA"), std::optional<Kind>(Kind::Service));
        QVERIFY(!ProductKind::read("none"));
    }
};

QTEST_GUILESS_MAIN(TestProductKind)
#include "tst_productkind.moc"
