// Serial memo text: splitting a stored line, cleaning a memo, the Down continuation.
#include "purchasing/SerialMemo.h"

#include <QTest>

// The tests follow serial text through its forms: split() and join() convert between a stored line
// and a list, clean() checks typed text, and nextAfter() offers the following number. All of them
// work on plain strings, so no environment is set up.
class TestSerialMemo : public QObject {
    Q_OBJECT
private slots:
    void splitAtLineBreaksOnly_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("serials");
        QTest::newRow("crlf") << "A1\r\nB2\r\n" << QStringList{"A1", "B2"};
        QTest::newRow("cr only") << "A1\rB2" << QStringList{"A1", "B2"};
        QTest::newRow("lf only") << "A1\nB2\n" << QStringList{"A1", "B2"};
        // Each piece is trimmed before the test for emptiness, so a line holding only a tab is
        // dropped too.
        QTest::newRow("blank lines and blanks around") << "\r\n  A1 \r\n\t\r\n B2\r\n\r\n"
                                                       << QStringList{"A1", "B2"};
        QTest::newRow("inner blank kept") << "SN 01\r\n" << QStringList{"SN 01"};
        QTest::newRow("quotes and percent kept") << "a'b\"c%_\r\n" << QStringList{"a'b\"c%_"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void splitAtLineBreaksOnly()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, serials);
        QCOMPARE(SerialMemo::split(stored), serials);
    }

    void joinIsTheStoredFormAndSplitsBack()
    {
        // The serial of 300 characters shows that a long one is not cut on the way there and back.
        const QStringList serials{"A1", "b 2", QString(300, QLatin1Char('x'))};
        QCOMPARE(SerialMemo::join(serials), "A1\r\nb 2\r\n" + QString(300, QLatin1Char('x')) + "\r\n");
        QCOMPARE(SerialMemo::split(SerialMemo::join(serials)), serials);
        QCOMPARE(SerialMemo::join({}), QString());
    }

    void cleanDropsBlanksAndStopsAtTheFirstDuplicateInAnyCase()
    {
        const auto ok = SerialMemo::clean(" A1\r\n\r\nB2 \nC3");
        QVERIFY(ok.clean());
        QCOMPARE(ok.serials, (QStringList{"A1", "B2", "C3"}));
        // Unlike join(), the cleaned text has no line break after the last serial.
        QCOMPARE(ok.text(), QString("A1\r\nB2\r\nC3"));

        // Reading stops at a1, so the serials hold A1 only and B2 is not taken, though it stays in
        // the text.
        const auto dup = SerialMemo::clean("A1\r\n\r\na1\r\nB2");
        QVERIFY(!dup.clean());
        QCOMPARE(dup.duplicate, QString("a1"));
        QCOMPARE(dup.serials, QStringList{"A1"});
        // The blank line above the duplicate goes; from the duplicate on the lines stay as typed.
        QCOMPARE(dup.text(), QString("A1\r\na1\r\nB2"));
        // The duplicate keeps its blanks and the empty line after it stays, but the line breaks
        // still become CR LF.
        QCOMPARE(SerialMemo::clean("A1\n \n a1 \n\nB2").text(), QString("A1\r\n a1 \r\n\r\nB2"));
        QVERIFY(SerialMemo::contains({"abc"}, "ABC"));
    }

    void downContinuesWholeThirtyTwoBitNumbers_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("next");   // empty: no continuation
        QTest::newRow("plain") << "1000" << "1001";
        QTest::newRow("blanks around") << " 7 " << "8";
        QTest::newRow("leading zeros read as the number") << "0099" << "100";
        QTest::newRow("negative") << "-1" << "0";
        QTest::newRow("largest") << "2147483646" << "2147483647";
        // 2147483647 is the largest signed 32-bit number, so one more has no place and there is no
        // continuation.
        QTest::newRow("next would not fit") << "2147483647" << "";
        QTest::newRow("beyond 32 bits") << "860012345678901" << "";
        QTest::newRow("letters") << "SN1000" << "";
        QTest::newRow("empty") << "" << "";
    }
    void downContinuesWholeThirtyTwoBitNumbers()
    {
        QFETCH(QString, last);
        QFETCH(QString, next);
        const auto result = SerialMemo::nextAfter(last);
        // A missing result is turned into an empty string, which matches the empty entry in the
        // table.
        QCOMPARE(result.value_or(QString()), next);
    }
};

QTEST_GUILESS_MAIN(TestSerialMemo)
#include "tst_serialmemo.moc"
