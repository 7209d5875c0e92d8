#pragma once
// The serial texts no door may take: one phone's text with a line break, NUL or another control
// character inside, as a pasted two-line cell, a stray byte or another separator makes it.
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
}
}
