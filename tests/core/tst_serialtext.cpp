// The one form of a serial text: the ends trimmed, the full-width forms read as ASCII and the
// ideographic and no-break blanks as a blank; a line break, a tab, NUL, another control or a format
// character is refused. Stored texts compare through the key, and the lookup's condition finds
// every stored text whose key is the asked one's, through the index.
#include "core/AppError.h"
#include "core/SerialText.h"
#include "core/Sql.h"

#include <QSqlDatabase>
#include <QTest>

namespace {
// Characters beyond U+FFFF need two UTF-16 units, which a single QChar cannot hold, so fromUcs4
// makes the unit or the pair. The view points into a temporary, and toString() copies it before
// that temporary ends.
QString u(char32_t c) { return QStringView(QChar::fromUcs4(c)).toString(); }
}

// Qt Test runs rule, oneForm and key once for each row of the _data slot of the same name. Only
// readAsCondition opens a database, and it makes its own.
class TestSerialText : public QObject {
    Q_OBJECT

private slots:
    // The texts go to isOneLine as they stand and, between two X, to read and required. A row
    // therefore states whether a character may stand inside a serial, not whether it may stand at
    // its ends.
    void rule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("oneLine");
        QTest::newRow("LF") << QStringLiteral("A-1\nA-2") << false;
        QTest::newRow("CR LF") << QStringLiteral("A-1\r\nA-2") << false;
        QTest::newRow("CR") << QStringLiteral("A-1\rA-2") << false;
        QTest::newRow("LF at the end") << QStringLiteral("A-1\n") << false;
        // A check that stopped at the NUL, as one on a C string does, would see only A-1 and
        // accept the text.
        QTest::newRow("NUL") << QStringLiteral("A-1") + QChar(0) + QStringLiteral("A-2") << false;
        // A hex escape takes each hex digit that follows it, so the control stands last in the
        // literal: an A right behind \x1F would be read as part of the number.
        QTest::newRow("U+001F") << QStringLiteral("A-1\x1F") << false;
        QTest::newRow("DEL") << QStringLiteral("A-1\x7F") << false;
        QTest::newRow("U+0085 next line") << QStringLiteral("A-1") + QChar(0x85) + QStringLiteral("A-2") << false;
        QTest::newRow("vertical tab") << QStringLiteral("A-1\vA-2") << false;
        QTest::newRow("form feed") << QStringLiteral("A-1\fA-2") << false;
        QTest::newRow("U+2028 line separator") << QStringLiteral("A-1") + QChar(0x2028) + QStringLiteral("A-2") << false;
        QTest::newRow("U+2029 paragraph separator") << QStringLiteral("A-1") + QChar(0x2029) + QStringLiteral("A-2") << false;
        QTest::newRow("tab") << QStringLiteral("A\t1") << false;
        QTest::newRow("U+200B zero-width space") << QStringLiteral("A") + u(0x200B) + QStringLiteral("1") << false;
        QTest::newRow("U+200C") << QStringLiteral("A") + u(0x200C) + QStringLiteral("1") << false;
        QTest::newRow("U+200D") << QStringLiteral("A") + u(0x200D) + QStringLiteral("1") << false;
        QTest::newRow("U+200E") << QStringLiteral("A") + u(0x200E) + QStringLiteral("1") << false;
        QTest::newRow("U+200F") << QStringLiteral("A") + u(0x200F) + QStringLiteral("1") << false;
        QTest::newRow("U+2060 word joiner") << QStringLiteral("A") + u(0x2060) + QStringLiteral("1") << false;
        QTest::newRow("U+FEFF at the start") << u(0xFEFF) + QStringLiteral("A1") << false;
        QTest::newRow("U+00AD soft hyphen") << QStringLiteral("A") + u(0xAD) + QStringLiteral("1") << false;
        QTest::newRow("U+202E direction") << QStringLiteral("A") + u(0x202E) + QStringLiteral("1") << false;
        // U+E0001 is stored as the pair DB40 DC01. Neither unit is a format character by itself,
        // so the rule has to look at whole code points to refuse this text.
        QTest::newRow("U+E0001 tag, beyond the basic plane") << QStringLiteral("A") + u(0xE0001) << false;

        QTest::newRow("plain") << QStringLiteral("A-1") << true;
        QTest::newRow("empty (each door refuses a blank in its own words)") << QString() << true;
        QTest::newRow("inner blank") << QStringLiteral("A 1") << true;
        QTest::newRow("Chinese") << QStringLiteral("串号甲-1") << true;
        // The counterpart of the tag row: this one is the pair D83D DCF1 and is accepted, so a
        // surrogate pair alone is no reason to refuse.
        QTest::newRow("beyond the basic plane") << QStringLiteral("A-") + u(0x1F4F1) << true;
        // The wildcards of LIKE, the quote and the backslash are ordinary characters of a serial,
        // so the rule lets them through and a lookup has to cope with them.
        QTest::newRow("% _ ' \\") << QStringLiteral("A%_'\\1") << true;
    }
    // Holds three ways of asking to one answer: isOneLine returns it, read hands the refusal back
    // as a text, and required throws it as an AppError.
    void rule()
    {
        QFETCH(QString, text);
        QFETCH(bool, oneLine);
        // Nothing is trimmed before this check: "A-1\n" is false here, although read would drop
        // that line feed at the end.
        QCOMPARE(SerialText::isOneLine(text), oneLine);
        QCOMPARE(SerialText::NotOneLineRefusal, QStringLiteral("串号不能包含换行符或其他控制字符"));
        // Inside a serial, not at its ends (which are trimmed).
        const QString inside = QStringLiteral("X") + text + QStringLiteral("X");
        // The row "LF at the end" becomes "XA-1\nX", so trimming cannot remove the line feed and
        // read has to refuse it. The empty row becomes "XX" and passes.
        const SerialText::Read r = SerialText::read(inside);
        QCOMPARE(r.refusal, oneLine ? QString() : SerialText::NotOneLineRefusal);
        bool threw = false;
        try {
            SerialText::required(inside);
        } catch (const AppError& e) {
            // Set only in the handler, so the comparison after it fails both when a bad text is
            // returned and when a good one is thrown out.
            threw = true;
            QCOMPARE(e.message(), SerialText::NotOneLineRefusal);
        }
        QCOMPARE(threw, !oneLine);
    }

    // What a door takes: the one form, or the refusal. A scanner's CR or CR LF at the end is trimmed.
    void oneForm_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("serial");
        QTest::newRow("full-width letters and digits") << QStringLiteral("ＡＢ１２") << QStringLiteral("AB12");
        QTest::newRow("full-width signs") << QStringLiteral("Ｕ－２／ｘ＃") << QStringLiteral("U-2/x#");
        // U+FF01 and U+FF5E are the first and last forms with an ASCII partner. Each lies FEE0
        // above it, so they give 21 and 7E; a range one too short at either side fails here.
        QTest::newRow("ends of the full-width range") << QStringLiteral("！～") << QStringLiteral("!~");
        QTest::newRow("ideographic blank inside") << QStringLiteral("A") + u(0x3000) + QStringLiteral("1") << QStringLiteral("A 1");
        QTest::newRow("no-break blank inside") << QStringLiteral("A") + u(0xA0) + QStringLiteral("1") << QStringLiteral("A 1");
        QTest::newRow("blanks of both kinds around") << u(0x3000) + QStringLiteral("A1") + u(0xA0) << QStringLiteral("A1");
        QTest::newRow("scanner CR") << QStringLiteral("ＬＭ３\r") << QStringLiteral("LM3");
        QTest::newRow("scanner CR LF") << QStringLiteral(" LM3\r\n") << QStringLiteral("LM3");
        // A tab inside a serial is refused, yet around it the tab is trimmed. Trimming therefore
        // has to come before the check for control characters.
        QTest::newRow("tab around") << QStringLiteral("\tLM3\t") << QStringLiteral("LM3");
        // The form that is stored keeps the case as typed; case is levelled only when two texts
        // are compared, as the row "case" of key_data shows.
        QTest::newRow("case kept") << QStringLiteral("ｌｍ3") << QStringLiteral("lm3");
        QTest::newRow("Chinese kept, a full-width comma beside it read as ASCII") << QStringLiteral("串号，甲") << QStringLiteral("串号,甲");
        // A general compatibility normalization would turn this letter into its full-width form,
        // so folding must stay limited to the ASCII partners and the blanks.
        QTest::newRow("half-width katakana kept") << QStringLiteral("ｱ1") << QStringLiteral("ｱ1");
    }
    void oneForm()
    {
        QFETCH(QString, typed);
        QFETCH(QString, serial);
        const SerialText::Read r = SerialText::read(typed);
        QCOMPARE(r.serial, serial);
        QVERIFY(r.ok());
        QCOMPARE(SerialText::required(typed), serial);
        QCOMPARE(SerialText::isOneForm(serial), true);
        // A text is in the one form exactly when reading it changes nothing. Only the katakana row
        // is typed that way, so only there is true expected.
        QCOMPARE(SerialText::isOneForm(typed), typed == serial);
    }

    // One phone's texts, in whichever form a file holds them, share a key; another phone's do not.
    void key_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("full-width") << QStringLiteral("AB12") << QStringLiteral("ＡＢ１２") << true;
        QTest::newRow("case") << QStringLiteral("lm3") << QStringLiteral("ＬＭ３") << true;
        // The key drops a format character, while read refuses it. That difference lets a stored
        // text with a hidden character be found by the text without it.
        QTest::newRow("zero-width space") << QStringLiteral("A1") << QStringLiteral("A") + u(0x200B) + QStringLiteral("1") << true;
        QTest::newRow("byte order mark") << QStringLiteral("A1") << u(0xFEFF) + QStringLiteral("A1") << true;
        QTest::newRow("ideographic blank") << QStringLiteral("A 1") << QStringLiteral("A") + u(0x3000) + QStringLiteral("1") << true;
        QTest::newRow("tab as a blank") << QStringLiteral("A 1") << QStringLiteral("A\t1") << true;
        QTest::newRow("another phone") << QStringLiteral("A1") << QStringLiteral("A2") << false;
        // A blank counts in the key, whichever kind it is. Dropping it like a format character
        // would make two phones one.
        QTest::newRow("a blank is no nothing") << QStringLiteral("A1") << QStringLiteral("A 1") << false;
        QTest::newRow("Chinese is no letter") << QStringLiteral("A1") << QStringLiteral("甲1") << false;
    }
    void key()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QCOMPARE(SerialText::sameSerial(a, b), same);
        // Asked both ways round, since either side may be the stored text and the folding must not
        // depend on which one it is.
        QCOMPARE(SerialText::sameSerial(b, a), same);
    }

    // The lookup's condition on a real table of serials (NOCASE, indexed as spch.ch1): for each text
    // asked, exactly the stored texts of the same key survive the caller's second look, and the
    // engine reads them through the index, never the whole table.
    void readAsCondition()
    {
        // A connection name of its own keeps this database apart from the default connection. A
        // :memory: database lasts only as long as its connection is open.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("readAs"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(db.open());
        Sql::exec(db, QStringLiteral("CREATE TABLE t (ch1 TEXT COLLATE NOCASE)"));
        Sql::exec(db, QStringLiteral("CREATE INDEX t_ch1 ON t (ch1)"));
        // The list mixes spellings of one serial with near misses such as LM, LM34 and 甲LM3. A
        // hidden character at the start matters most: a search by the prefix LM alone would not
        // reach that text.
        const QStringList stored{QStringLiteral("LM3"),
                                 QStringLiteral("ＬＭ３"),
                                 QStringLiteral("Lm３"),
                                 QStringLiteral("lm3") + u(0x200B),
                                 QStringLiteral("LM") + u(0xFEFF) + QStringLiteral("3"),
                                 u(0x200B) + QStringLiteral("LM3"),
                                 QStringLiteral("L\tM3"),
                                 QStringLiteral("L M3"),
                                 QStringLiteral("L") + u(0x3000) + QStringLiteral("M3"),
                                 QStringLiteral("LM3") + u(0xE0001),
                                 QStringLiteral("LM"),
                                 QStringLiteral("LM34"),
                                 QStringLiteral("LM３4"),
                                 QStringLiteral("L甲M3"),
                                 QStringLiteral("甲LM3"),
                                 QStringLiteral("AB12"),
                                 QStringLiteral("ａｂ12"),
                                 QStringLiteral("A") + u(0xAD) + QStringLiteral("B12")};
        for (const QString& s : stored)
            Sql::exec(db, QStringLiteral("INSERT INTO t (ch1) VALUES (?)"), {s});
        // Filler such as IMEI000000000000007 makes the table large enough for a scan to cost more
        // than a search. It is left out of the expected lists, so a filler row that came back
        // would fail the comparison.
        for (int i = 0; i < 2000; ++i)
            Sql::exec(db, QStringLiteral("INSERT INTO t (ch1) VALUES (?)"), {QStringLiteral("IMEI%1").arg(i, 15, 10, QLatin1Char('0'))});
        // Gives the planner its statistics on the index. It has to follow the inserts, or the
        // figures would describe an empty table.
        Sql::exec(db, QStringLiteral("ANALYZE"));

        QStringList asked = stored;
        // X9 is stored nowhere, so both lists are empty for it, but its plan is checked like the
        // others.
        asked << QStringLiteral("lm3") << QStringLiteral("L M3") << QStringLiteral("ab12") << QStringLiteral("X9");
        for (const QString& a : std::as_const(asked)) {
            QVariantList binds;
            const QString where = SerialText::readAsCondition(QStringLiteral("ch1"), a, binds);
            QStringList found;
            // The condition may return too many rows, because sameSerial sorts them out here. A
            // row it misses cannot be won back, and the comparison below shows it.
            for (const QVariantList& row : Sql::rows(db, QStringLiteral("SELECT ch1 FROM t WHERE ") + where, binds))
                if (SerialText::sameSerial(row.value(0).toString(), a))
                    found << row.value(0).toString();
            QStringList expected;
            for (const QString& s : stored)
                if (SerialText::sameSerial(s, a))
                    expected << s;
            // Rows may come in index order and not in the order of the inserts, so both lists are
            // sorted. A row returned twice still fails.
            found.sort();
            expected.sort();
            QCOMPARE(found, expected);

            QStringList plan;
            // The fourth column of the plan holds its wording. "SCAN t" also stands there when a
            // whole index is walked, so that counts as a failure too; a lookup by key reads
            // "SEARCH t".
            for (const QVariantList& row :
                 Sql::rows(db, QStringLiteral("EXPLAIN QUERY PLAN SELECT ch1 FROM t WHERE ") + where, binds))
                plan << row.value(3).toString();
            QVERIFY2(!plan.join(' ').contains(QStringLiteral("SCAN t")), qPrintable(plan.join(QStringLiteral(" | "))));
        }
        db.close();
    }
};

// No slot needs a window, so a core application is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestSerialText)
#include "tst_serialtext.moc"
