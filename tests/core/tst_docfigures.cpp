// The figures the notes state that the code can change under them: the schema version named in the
// map (docs/architecture.md) and in the core's note (src/core/README.md) is Schema::CurrentVersion.
// A note states it as "`Schema::CurrentVersion`, now N"; raising the version fails here until the
// notes say so.
#include "core/SchemaVersion.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

class DocFiguresTest : public QObject {
    Q_OBJECT
private slots:
    void schemaVersionIsTheCodes_data();
    void schemaVersionIsTheCodes();
};

void DocFiguresTest::schemaVersionIsTheCodes_data()
{
    QTest::addColumn<QString>("note");
    QTest::newRow("map") << QStringLiteral("docs/architecture.md");
    QTest::newRow("core") << QStringLiteral("src/core/README.md");
}

void DocFiguresTest::schemaVersionIsTheCodes()
{
    QFETCH(QString, note);
    QFile f(TestEnv::sourceDir() + QLatin1Char('/') + note);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(note));
    const QString text = QString::fromUtf8(f.readAll());
    // every figure beside the name, however the sentence runs on ("`Schema::CurrentVersion` 6", "..., now 9")
    static const QRegularExpression stated(QStringLiteral("`Schema::CurrentVersion`[,:]?\\s*(?:now\\s+|=\\s*)?(\\d+)"));
    QStringList figures;
    for (const QRegularExpressionMatch& m : stated.globalMatch(text))
        figures << m.captured(1);
    QVERIFY2(!figures.isEmpty(), qPrintable(note + QStringLiteral(" states no schema version (\"`Schema::CurrentVersion`, now N\")")));
    for (const QString& figure : figures)
        QVERIFY2(figure.toInt() == Schema::CurrentVersion,
                 qPrintable(QStringLiteral("%1 states schema version %2, the code is at %3")
                                .arg(note, figure).arg(Schema::CurrentVersion)));
}

QTEST_MAIN(DocFiguresTest)
#include "tst_docfigures.moc"
