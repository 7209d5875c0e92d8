// The footer amounts of every document read one way: blank is 0, anything that is no amount of
// money (letters, a sign alone, a currency sign, beyond the range) refuses the save with the
// same message.
#include "documents/EntryAmounts.h"

#include <QtTest>

class TestEntryAmounts : public QObject {
    Q_OBJECT
private slots:
    void amounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain, blanks around") << " 12.5 " << false << "12.5";
        QTest::newRow("negative") << "-3" << false << "-3";
        QTest::newRow("blank") << "  " << false << "0";
        QTest::newRow("empty") << "" << false << "0";
        QTest::newRow("letters") << "abc" << true << "0";
        QTest::newRow("minus alone") << "-" << true << "0";
        QTest::newRow("huge exponent") << "1e308" << true << "0";
        QTest::newRow("beyond the range") << "123456789012345678" << true << "0";
    }
    void amounts()
    {
        QFETCH(QString, text);
        QFETCH(bool, refused);
        QFETCH(QString, value);
        const auto a = EntryAmounts::read(text);
        QCOMPARE(!a.has_value(), refused);
        QCOMPARE(EntryAmounts::shown(text), Money::parse(value).value_or(Money()));
        const QString refusal = EntryAmounts::firstRefusal({{QStringLiteral("应付金额："), QStringLiteral("5")},
                                                            {QStringLiteral("实付金额："), text}});
        QCOMPARE(refusal, refused ? QStringLiteral("实付金额“%1”不是有效的数值").arg(text.trimmed()) : QString());
    }

    // The document discount: blank is none (1), full-width digits read, anything else refuses.
    void discount()
    {
        QCOMPARE(EntryAmounts::discount(" "), 1.0);
        QCOMPARE(EntryAmounts::discount("０．８５"), 0.85);
        for (const char* bad : {"9折", "0,85", "1e0", "-"})
            QVERIFY2(!EntryAmounts::discount(QString::fromUtf8(bad)), bad);
        QCOMPARE(EntryAmounts::discountRefusal("折扣：", " 9折 "), QStringLiteral("折扣“9折”不是有效的数值"));
    }
};

QTEST_GUILESS_MAIN(TestEntryAmounts)
#include "tst_entryamounts.moc"
