// Makes the fresh shop database of a new installation with the program's own schema code.
// Never replaces an existing file.
#include "core/AppError.h"
#include "core/Schema.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: txl-initdb <path of txl.db>\n";
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    if (QFileInfo::exists(path)) {
        err << "database exists, left as it is: " << path << "\n";
        return 0;
    }
    try {
        Schema::createFile(path);
    } catch (const AppError& e) {
        err << e.message() << "\n";
        return 1;
    }
    return 0;
}
