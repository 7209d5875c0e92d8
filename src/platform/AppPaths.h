#pragma once
#include <QString>

// Every file the program reads or writes is found relative to the program's folder,
// never the current directory. Tests point the root at a temporary folder.
class AppPaths {
public:
    static void setRoot(const QString& folder);
    static QString root();

    // root + relative ("data/sys.ini", "report/提货单.fr3"); separators may be '/' or '\\'.
    static QString file(const QString& relative);

    // A file name chosen from outside input inside a fixed folder: returns the full path,
    // or an empty string when the name would leave the folder (.., absolute paths, drive letters).
    static QString inside(const QString& folder, const QString& name);

    static QString databaseFile();   // txl.db
    static QString settingsFile();   // data/sys.ini
};
