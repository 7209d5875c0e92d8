/*
 * Checks how THzSpell turns Chinese text into pinyin, both as initials (手机 gives sj) and as
 * syllables parted by blanks (shou ji). The two table-driven tests call the static functions row
 * by row, while resultsFollowTheText drives one object through its setter, getters and Qt
 * properties to see that its results change with the text. The remaining tests look up single
 * characters from across the table and put a limit on the time a long text may take.
 */
#include "core/HzSpell.h"

#include <QElapsedTimer>
#include <QtTest>

class PinyinTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls the slot with _data added to a test's name first, then runs the test once for
    // each row it made.
    void initials_data();
    void initials();
    void syllables_data();
    void syllables();
    void resultsFollowTheText();
    void commonCharactersAllHaveReadings();
    void veryLongText();
};

void PinyinTest::initials_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("head");
    QTest::newRow("phone") << "手机" << "sj";
    QTest::newRow("bank") << "中国银行" << "zgyh";
    QTest::newRow("fixed readings") << "重长张乐了的单" << "zzzlldd";
    QTest::newRow("ascii letters and digits stay, blank goes") << "iPhone 4" << "iPhone4";
    QTest::newRow("full-width capital") << "Ａ" << "A";
    QTest::newRow("full-width letters digits brackets") << "（ｘ１）［Ｙ］" << "(x1)[Y]";
    QTest::newRow("full-width comma and others") << "，！；＄￥" << "";
    QTest::newRow("circled ten") << "⑩" << "1";
    // A character may stand for a number of several digits, and its head keeps only the first: 1,
    // 20, 1, 10 and 12 give 1, 2, 1, 1 and 1.
    QTest::newRow("numbered symbols") << "ⅰ⒛⑴㈩Ⅻ" << "12111";
    QTest::newRow("greek") << "αΘΩψ" << "atop";
    QTest::newRow("final sigma is not in gbk") << "ς" << "";
    QTest::newRow("kept ascii") << "!\"#$%&()*+-.:<>?@[]^" << "!\"#$%&()*+-.:<>?@[]^";
    QTest::newRow("dropped ascii") << " ',/;=\\_`{|}~\t\r\n" << "";
    QTest::newRow("quotes") << "诺基亚'N73\"" << "njyN73\"";
    QTest::newRow("nul") << QString("三") + QChar(0) + "星" << "sx";
    QTest::newRow("emoji") << QString::fromUtf8("手机😀") << "sj";
    QTest::newRow("ext-b") << QString::fromUtf8("\U00020000") << "";
    // Half of a surrogate pair is dropped alone: it must not take the character after it along.
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + "机" << "j";
    QTest::newRow("kana and cyrillic") << "あЖ" << "";
    QTest::newRow("latin with accent") << "é" << "";
    QTest::newRow("mixed product name") << "华为Mate40（Pro）5G版" << "hwMate40(Pro)5Gb";
    QTest::newRow("empty") << "" << "";
}

void PinyinTest::initials()
{
    QFETCH(QString, text);
    QFETCH(QString, head);
    QCOMPARE(THzSpell::GetPyHeadOfHz(text), head);
}

void PinyinTest::syllables_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("spell");
    QTest::newRow("bank") << "中国银行" << "zhong guo yin hang";
    QTest::newRow("v for u with umlaut") << "绿女" << "lv nv";
    QTest::newRow("circled ten") << "⑩" << "10";
    QTest::newRow("parenthesised twenty") << "⒇" << "20";
    QTest::newRow("ascii is one part per character") << "iPhone 4" << "i P h o n e 4";
    QTest::newRow("empty parts add no blank") << "，手 机，" << "shou ji";
    QTest::newRow("greek") << "Θ" << "th";
    QTest::newRow("unit character") << "瓩" << "qianwa";
}

void PinyinTest::syllables()
{
    QFETCH(QString, text);
    QFETCH(QString, spell);
    QCOMPARE(THzSpell::HzTextToPy(text), spell);
}

void PinyinTest::resultsFollowTheText()
{
    THzSpell hz;
    hz.setHzText("中国");
    QCOMPARE(hz.HzSpell(), QString("zhong guo"));
    QCOMPARE(hz.PyHead(), QString("zg"));
    // Asked twice on purpose: reading the result must not change it.
    QCOMPARE(hz.PyHead(), QString("zg"));
    hz.setHzText("手机");
    QCOMPARE(hz.PyHead(), QString("sj"));
    QCOMPARE(hz.HzSpell(), QString("shou ji"));
    QCOMPARE(hz.property("PyHead").toString(), QString("sj"));
    hz.setProperty("HzText", "行");
    QCOMPARE(hz.HzSpell(), QString("hang"));
}

void PinyinTest::commonCharactersAllHaveReadings()
{
    // a sample across the table, from 啊 (first in GB2312) to 齄 (last), and rarer GBK ones
    const QString sample = QStringLiteral(
        "啊的一是在不了有和人这中大为上个国我以要他时来用们生到作地于出就分对成会可也你能"
        "王李刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾萧田董潘袁蔡蒋余"
        "苹果三星小米诺基亚摩托罗拉联想酷派金立魅族步步高天语索尼爱立信电池充电器耳机屏幕"
        "齄丂亍冂乂〇");
    for (QChar c : sample)
        QVERIFY2(!THzSpell::HzCharToPy(c.unicode()).isEmpty(), qPrintable(QString(c)));
    QCOMPARE(THzSpell::HzCharToPy(U'啊'), QString("a"));
    QCOMPARE(THzSpell::HzCharToPy(U'齄'), QString("zha"));
    QCOMPARE(THzSpell::HzCharToPyHead(U'⑩'), QString("1"));
}

void PinyinTest::veryLongText()
{
    QString text;
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("手机，A ");
    QElapsedTimer timer;
    timer.start();
    const QString head = THzSpell::GetPyHeadOfHz(text);
    // Each of the 20000 rounds keeps s, j and A and drops the comma and the blank, so 20000 * 3 =
    // 60000 characters come out.
    QCOMPARE(head.size(), 60000);
    QVERIFY(head.startsWith("sjAsjA"));
    QVERIFY(timer.elapsed() < 2000);
}

QTEST_GUILESS_MAIN(PinyinTest)
#include "tst_pinyin.moc"
