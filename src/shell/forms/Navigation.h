#pragma once
#include <QList>
#include <QString>

// The main window's table of buttons, pages and menu entries. The forms and flows it names are
// looked up in the form catalogue (framework/FormCatalog) by key.

// One button or menu entry of the main window.
struct NavEntry {
    enum class Place { Top, Page, Menu };
    enum class Kind {
        Form,          // rights check, then the form
        Relogin,       // the login dialog again
        Action,        // a flow of the catalog's actions (the data clearings)
        HelpFile,      // help.htm
        VideoHelp,     // zysp.exe
        Skins,         // the skin submenu
    };

    QString id;        // object name of the button or menu action
    QString caption;
    Place place = Place::Page;
    int page = -1;     // page index for Place::Page
    QString form;      // catalog key of the form it opens, or of the action it runs
    QString right;     // right key; empty: opens for every logged-in user
    QString refusal;
    Kind kind = Kind::Form;
    bool hidden = false;
    bool maximised = false;
    bool needsWarehouse = false;   // products need a warehouse first
};

namespace Navigation {
// Every entry of the main window, top buttons first, then the pages in order, then the menu.
const QList<NavEntry>& entries();
const NavEntry* find(const QString& id);
// The other navigation shells' entries for the forms of this table, with its rights and refusals:
// the page-switching shell's pages 1-6 (TMain_frm) and the page shell's links (TMainForm_frm; an
// entry's id is its link name). A form of the main window that another shell shows is added there.
const QList<NavEntry>& pageShellEntries();
const QList<NavEntry>& linkEntries();
// The entry's form is in the catalog (only form entries depend on it).
bool isAvailable(const NavEntry& entry);
// Rights check and pre-conditions, then the form. True when the form was opened.
bool open(const NavEntry& entry);
// A file of an older version opens only to its upgrade: until it has run, every entry but the
// upgrade's and the backup's (and the shell page that holds them) is refused, in the words and
// with the icon every refused write of such a file has, and opens nothing.
bool leadsToUpgrade(const NavEntry& entry);
// Shows that refusal when the program's file must be upgraded first; true when it did.
bool refusedBeforeUpgrade();
}
