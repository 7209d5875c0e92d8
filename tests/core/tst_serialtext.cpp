// The rule of a serial text: one line of visible text. A line break, NUL or another control
// character is refused; a tab, blanks and any visible text pass.
#include "core/AppError.h"
#include "core/SerialText.h"

#include <QTest>

class TestSerialText : public QObject {
    Q_OBJECT

private slots:
    void rule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("oneLine");
        QTest::newRow("LF") << QStringLiteral("A-1\nA-2") << false;
        QTest::newRow("CR LF") << QStringLiteral("A-1\r\nA-2") << false;
        QTest::newRow("CR") << QStringLiteral("A-1\rA-2") << false;
        QTest::newRow("LF at the end") << QStringLiteral("A-1\n") << false;
        QTest::newRow("NUL") << QStringLiteral("A-1") + QChar(0) + QStringLiteral("A-2") << false;
        QTest::newRow("U+001F") << QStringLiteral("A-1\x1F") << false;
        QTest::newRow("DEL") << QStringLiteral("A-1\x7F") << false;
        QTest::newRow("U+0085 next line") << QStringLiteral("A-1") + QChar(0x85) + QStringLiteral("A-2") << false;
        QTest::newRow("vertical tab") << QStringLiteral("A-1\vA-2") << false;
        QTest::newRow("form feed") << QStringLiteral("A-1\fA-2") << false;
        QTest::newRow("U+2028 line separator") << QStringLiteral("A-1") + QChar(0x2028) + QStringLiteral("A-2") << false;
        QTest::newRow("U+2029 paragraph separator") << QStringLiteral("A-1") + QChar(0x2029) + QStringLiteral("A-2") << false;

        QTest::newRow("plain") << QStringLiteral("A-1") << true;
        QTest::newRow("empty (each door refuses a blank in its own words)") << QString() << true;
        QTest::newRow("tab") << QStringLiteral("A\t1") << true;
        QTest::newRow("inner blank") << QStringLiteral("A 1") << true;
        QTest::newRow("no-break and ideographic space") << QStringLiteral("A") + QChar(0xA0) + QChar(0x3000) + QStringLiteral("1") << true;
        QTest::newRow("Chinese") << QStringLiteral("串号甲-1") << true;
        QTest::newRow("beyond the basic plane") << QStringLiteral("A-") + QString::fromUcs4(U"\U0001F4F1") << true;
        QTest::newRow("% _ ' \\") << QStringLiteral("A%_'\\1") << true;
    }
    void rule()
    {
        QFETCH(QString, text);
        QFETCH(bool, oneLine);
        QCOMPARE(SerialText::isOneLine(text), oneLine);
        QCOMPARE(SerialText::NotOneLineRefusal, QStringLiteral("串号不能包含换行符或其他控制字符"));
        bool threw = false;
        try {
            SerialText::requireOneLine(text);
        } catch (const AppError& e) {
            threw = true;
            QCOMPARE(e.message(), SerialText::NotOneLineRefusal);
        }
        QCOMPARE(threw, !oneLine);
    }
};

QTEST_GUILESS_MAIN(TestSerialText)
#include "tst_serialtext.moc"
