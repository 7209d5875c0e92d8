#pragma once
#include <QString>
#include <memory>

class QApplication;
class Tdm;
class TMainjc_frm;

// The start-up order of the program: data module first (database, then settings file, then
// the skin), then the main window with its first show (shop name, login, the upgrade offered
// on an older file), then the message loop.
// The whole-file check runs beside the first show and the run; the login does not wait for it,
// the first write does. A damaged file it finds ends the start (CheckFailed) or the run with its
// message, with nothing written after a crash (after a clean exit on an unchanged file, writes
// go on beside the check until it finds damage).
// A run that ends well leaves the mark of its clean exit (Tdm::closeAtCleanExit).
namespace Startup {
enum class Outcome { Running, DatabaseFailed, MissingIni, CheckFailed, CompanyCancelled, LoginCancelled };
// The program's exit status for an outcome that ends it: a refused start is not a success.
int exitStatus(Outcome outcome);

// What start-up has made; freed in reverse order.
struct Session {
    Session();
    ~Session();
    std::unique_ptr<Tdm> data;
    std::unique_ptr<TMainjc_frm> main;
};

// Runs every step up to the message loop. Anything but Running means the program ends.
Outcome begin(QApplication& app, Session& session);
int run(QApplication& app);

// The program's locale, Chinese (China), for every widget made afterwards: calendars, date
// edits and file dialogs show month and day names in Chinese.
void useChineseLocale();

// Tells what the start found that the user should know (safety copies of an interrupted restore).
void showStartNotices();

// A file of an older version: says so as the main window first shows and offers the upgrade
// (升级数据库) at once; until it has run, the main window's entries are refused (Navigation).
// Nothing when the file is of the program's version.
void offerUpgrade();
// The start's words on an older file: why, and the question whether to upgrade now.
QString upgradeOfferText(const QString& older);

// Applies the skin chosen in skindata/skin (a style sheet in data/skindata); false when none applies.
bool applySkin();

// Ends the program from wherever it is asked (a dialog inside a modal loop included): every
// running event loop is left and run() returns 0.
void endProgram();
bool endRequested();
void clearEndRequest();
}
