#pragma once
class QApplication;

// The start-up order of the program: data module first (database, then settings file),
// then the main window, then the message loop.
namespace Startup {
int run(QApplication& app);
}
