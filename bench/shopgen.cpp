// Makes (or finds) a generated shop: a program folder of its own holding the database,
// kept below the given base folder under a name of its sizes, seed and schema version.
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
    const QString folder = ShopCli::ensureShop(o, o.check);
    if (folder.isEmpty())
        return 1;
    out << folder << '\n';
    return 0;
}
