#pragma once
// The serial texts no door may take: one phone's text with a line break, a tab, NUL, another control
// or a format character inside, as a pasted two-line cell or spreadsheet cell, a stray byte or an
// invisible mark copied along makes it.
#include <QChar>
#include <QString>
#include <QTest>

namespace BrokenSerials {

// "A-1", the separator, "A-2".
inline QString broken(const QString& separator) { return QStringLiteral("A-1") + separator + QStringLiteral("A-2"); }

// The data rows of a test over them: a column "separator", one row a kind of break.
inline void rows()
{
    QTest::addColumn<QString>("separator");
    QTest::newRow("LF") << QStringLiteral("\n");
    QTest::newRow("CR LF") << QStringLiteral("\r\n");
    QTest::newRow("CR") << QStringLiteral("\r");
    QTest::newRow("NUL") << QString(QChar(0));
    QTest::newRow("U+0085") << QString(QChar(0x85));
    QTest::newRow("U+001F") << QString(QChar(0x1F));
    QTest::newRow("U+2028") << QString(QChar(0x2028));
    QTest::newRow("tab") << QStringLiteral("\t");
    QTest::newRow("U+200B zero-width space") << QString(QChar(0x200B));
    QTest::newRow("U+FEFF") << QString(QChar(0xFEFF));
}
}
