#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// The forms the main window can open, by the form's object name (its class name without the
// leading "T"). Each subsystem adds its forms through a registration function called from
// FormCatalog::registerAll(); an entry whose form is not in the catalog stays disabled.
class FormCatalog {
public:
    using Factory = std::function<QWidget*()>;

    static void add(const QString& form, Factory factory);
    static void remove(const QString& form);
    static bool has(const QString& form);
    static QStringList forms();

    // Creates the form (no owner) and runs it modally through ModalRunner, which registers it
    // while open and frees it afterwards. Returns the dialog result; Rejected for an unknown form.
    static int open(const QString& form, bool maximised = false);

    // Flows of the main window that are more than opening a form (the data clearings, the
    // exit backup). They ask their own questions and checks; the result tells the caller
    // whether the flow went through (for the exit backup: whether the window may close).
    struct ActionContext {
        QWidget* window = nullptr;
        std::function<void(const QString&)> progressText;   // the main window's status pane 2
    };
    using Action = std::function<bool(const ActionContext&)>;
    static void addAction(const QString& key, Action action);
    static void removeAction(const QString& key);
    static bool hasAction(const QString& key);
    // Runs the action; false when there is none.
    static bool runAction(const QString& key, const ActionContext& context);

    // Adds every subsystem's forms and actions; runs once, on the first use of the catalog.
    static void registerAll();
};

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
// The entry's form is in the catalog (only form entries depend on it).
bool isAvailable(const NavEntry& entry);
// Rights check and pre-conditions, then the form. True when the form was opened.
bool open(const NavEntry& entry);
}
