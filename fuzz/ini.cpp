// Settings files as they come from the disk: the reader must take any bytes, and a file the
// program rewrites must read back with the same sections and values (a save never loses one).
#include "FuzzSupport.h"
#include "platform/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::writeInput(QStringLiteral("sys.ini"), data, size);
    IniFile ini(path);
    const QStringList sections = ini.sections();
    QList<QList<QPair<QString, QString>>> before;
    for (const QString& s : sections) {
        before << ini.sectionValues(s);
        for (const QString& k : ini.keys(s)) {
            (void)ini.readInteger(s, k);
            (void)ini.readFloat(s, k);
            (void)ini.readBool(s, k, true);
        }
    }
    // A write of the program's own keeps everything else as it was read.
    fuzz::require(ini.writeString(QStringLiteral("Fuzz"), QStringLiteral("Touched"), QStringLiteral("1\r\n2")),
                  "write reaches the disk");
    IniFile again(path);
    fuzz::require(again.readString(QStringLiteral("fuzz"), QStringLiteral("touched")) == QStringLiteral("1  2"),
                  "written value reads back");
    for (qsizetype i = 0; i < sections.size(); ++i) {
        if (sections.at(i).compare(QStringLiteral("Fuzz"), Qt::CaseInsensitive) == 0)
            continue;
        fuzz::require(again.sectionExists(sections.at(i)), "section kept");
        fuzz::require(again.sectionValues(sections.at(i)) == before.at(i), "values kept");
    }
    return 0;
}
