// Makes (or finds) a generated shop: a program folder of its own holding the database,
// kept below the given base folder under a name of its sizes, seed and schema version.
//   --upgraded-copy DIR  also checks a copy of it in DIR set back to a file from before the unit
//                        history and upgraded (exit 1 when the checker finds problems there)
#include "ShopCli.h"
#include "shell/LayerHooks.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    installLayerHooks();
    QTextStream out(stdout);
    const ShopCli::Options o = ShopCli::parse(app.arguments());
    if (!o.error.isEmpty()) {
        QTextStream(stderr) << o.error << '\n' << ShopCli::usage();
        return 2;
    }
    QString upgraded;
    for (int i = 0; i + 1 < o.rest.size(); ++i)
        if (o.rest[i] == QLatin1String("--upgraded-copy"))
            upgraded = o.rest[i + 1];
    const QString folder = ShopCli::ensureShop(o, o.check);
    if (folder.isEmpty())
        return 1;
    out << folder << '\n';
    if (!upgraded.isEmpty()) {
        const QStringList problems = ShopCli::checkUpgradedCopy(folder, upgraded);
        if (!problems.isEmpty()) {
            QTextStream(stderr) << "the upgraded copy fails the check:\n" << problems.join(QLatin1Char('\n')) << '\n';
            return 1;
        }
    }
    return 0;
}
