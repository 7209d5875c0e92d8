// Template packs: any archive is unpacked whole into report/ or refused, and nothing is
// written outside report/ (the program folder around it and the files beside it stay as they were).
#include "FuzzSupport.h"
#include "report/TemplatePacks.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// A file that cannot be opened gives "<missing>", which equals neither fixture text, so a deleted
// file fails the later comparisons just as a changed one does.
QString readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
}

// Every path under root, links not followed.
QStringList everything(const QString& root)
{
    QStringList out;
    // Hidden entries are asked for because the staging folders searched for below start with a
    // dot.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    // The iterator promises no order; sorted lists can be compared with ==.
    out.sort();
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString archive = fuzz::writeInput(QStringLiteral("pack.zip"), data, size);
    const QString program = fuzz::scratch().filePath(QStringLiteral("program"));
    const QString report = program + QStringLiteral("/report");
    // The scratch folder outlives a single input, so what an earlier pack left must go before the
    // fixture is rebuilt.
    QDir(program).removeRecursively();
    fuzz::require(QDir().mkpath(report + QStringLiteral("/sub")), "program folder made");
    {
        // The block closes both files at its end, which flushes their buffered text to the disk
        // before the unpacking starts.
        QFile beside(program + QStringLiteral("/sys.ini"));
        QFile old(report + QStringLiteral("/提货单.fr3"));
        fuzz::require(beside.open(QIODevice::WriteOnly) && old.open(QIODevice::WriteOnly), "fixture written");
        beside.write("beside");
        old.write("old");
    }
    // The lookahead drops paths below report/ but keeps report itself: program/sys.ini and
    // program/report stay, program/report/sub goes. Only names are compared, so the content of
    // sys.ini is checked separately.
    const QStringList outsideBefore = everything(fuzz::scratch().path()).filter(QRegularExpression(QStringLiteral("^(?!.*/program/report/)")));

    QString error;
    QStringList written;
    const bool ok = report::unpackTemplates(archive, report, &error, &written);

    fuzz::require(ok == error.isEmpty(), "a refusal says why, a success says nothing");
    const QStringList outsideAfter = everything(fuzz::scratch().path()).filter(QRegularExpression(QStringLiteral("^(?!.*/program/report/)")));
    fuzz::require(outsideAfter == outsideBefore, "nothing appears outside report/");
    fuzz::require(readAll(program + QStringLiteral("/sys.ini")) == QStringLiteral("beside"), "the file beside report/ is untouched");
    // The slash at the end keeps a sibling such as program/report2/x from passing as inside.
    for (const QString& w : written)
        fuzz::require(QFileInfo(w).absoluteFilePath().startsWith(report + QLatin1Char('/')), "written inside report/");
    for (const QString& p : everything(report))
        fuzz::require(!QFileInfo(p).fileName().startsWith(QStringLiteral(".txl-unpack-")), "no staging folder left");
    if (!ok) {
        fuzz::require(written.isEmpty(), "a refused pack writes nothing");
        fuzz::require(readAll(report + QStringLiteral("/提货单.fr3")) == QStringLiteral("old"), "a refused pack keeps the old file");
        // The expected list must be in sorted order too: "sub" comes before the Chinese name by
        // code unit.
        fuzz::require(everything(report) == QStringList{report + QStringLiteral("/sub"), report + QStringLiteral("/提货单.fr3")},
                      "a refused pack leaves report/ as it was");
    }
    return 0;
}
