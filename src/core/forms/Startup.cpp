/*
 * Runs the program from data module to message loop; when the data module fails to start, it shows
 * the error and ends without a window.
 */
#include "Startup.h"

#include "core/Prompt.h"
#include "core/Tdm.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QLabel>

namespace Startup {
int run(QApplication& app)
{
    app.setApplicationName(QString());
    // Declared before the window, so it is destroyed after it.
    Tdm data;
    switch (data.start()) {
    case Tdm::StartResult::Ok:
        break;
    case Tdm::StartResult::DatabaseFailed:
    case Tdm::StartResult::MissingIni:
        Prompt::current().error(data.startError());
        return 0;
    }
    const QString skin = data.skinFile();
    if (!skin.isEmpty()) {
        // A skin that cannot be opened is skipped and the default look stays.
        QFile f(skin);
        if (f.open(QIODevice::ReadOnly))
            app.setStyleSheet(QString::fromUtf8(f.readAll()));
    }
    // The main window comes with the application shell.
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("进销存管理系统"));
    w.setCentralWidget(new QLabel(QStringLiteral("进销存管理系统")));
    w.resize(800, 600);
    w.show();
    return app.exec();
}
}
