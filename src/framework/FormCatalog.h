#pragma once
#include "core/FormDeclarations.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

// The forms the main window can open, by the form's object name (its class name without the
// leading "T"), and the flows it runs by key. The program fills it once at start-up, before
// anything looks a form up: each subsystem's forms/ folder offers one registration function
// that receives the catalogue (registerShellForms, registerMasterdataForms, ...), and app/ calls
// them all (registerAllForms). An entry whose form is not in the catalogue stays disabled.
class FormCatalog {
public:
    using Factory = std::function<QWidget*()>;

    // Flows of the main window that are more than opening a form (the data clearings, the
    // exit backup). They ask their own questions and checks; the result tells the caller
    // whether the flow went through (for the exit backup: whether the window may close).
    struct ActionContext {
        QWidget* window = nullptr;
        std::function<void(const QString&)> progressText;   // the main window's status pane 2
    };
    using Action = std::function<bool(const ActionContext&)>;

    // What a registration returns: the form may declare facts about itself there for the code
    // that acts on open forms (a picker's caller rows, core/FormDeclarations), e.g.
    //   catalog.add<Txs_xs_frm>("xs_xs_frm").declare(PartyPick{...}).declare(ProductPick{...});
    class Registration {
    public:
        template <class D>
        Registration& declare(D value)
        {
            m_declarations->add(m_form, std::move(value));
            return *this;
        }

    private:
        friend class FormCatalog;
        Registration(FormDeclarations* declarations, QString form)
            : m_declarations(declarations), m_form(std::move(form))
        {
        }
        FormDeclarations* m_declarations;
        QString m_form;
    };

    // Registration. Keys ignore case; an empty factory or action, or a key given twice, is a
    // programming error (std::logic_error), so that no registration silently replaces another.
    Registration add(const QString& form, Factory factory);
    // The usual registration, a form made by `new T` alone.
    template <class T>
    Registration add(const QString& form)
    {
        return add(form, [] { return new T; });
    }
    void addAction(const QString& key, Action action);

    // Builds the program's catalogue: registerForms fills an empty one, which then serves every
    // lookup below, and its declarations become FormDeclarations::program(). Once per run; a
    // second call is refused (std::logic_error).
    static void install(const std::function<void(FormCatalog&)>& registerForms);
    static bool isInstalled();

    // Lookups in the program's catalogue; before install() they are refused (std::logic_error).
    static bool has(const QString& form);
    static QStringList forms();   // the keys as registered
    // A new form without owner; nullptr for an unknown form.
    static QWidget* create(const QString& form);
    // Creates the form and runs it modally through ModalRunner, which registers it while open
    // and frees it afterwards. Returns the dialog result; Rejected for an unknown form.
    static int open(const QString& form, bool maximised = false);
    static bool hasAction(const QString& key);
    static QStringList actions();
    // Runs the action; false when there is none.
    static bool runAction(const QString& key, const ActionContext& context);

private:
    struct Entry {
        QString name;   // as registered
        Factory factory;
    };
    struct ActionEntry {
        QString key;    // as registered
        Action action;
    };

public:
    // Test hook: while it lives, the key stands for another form or flow (an empty one: for
    // none); the registration comes back when it ends.
    class Override {
    public:
        static Override form(const QString& form, Factory factory);
        static Override action(const QString& key, Action action);
        Override(Override&& other) noexcept;
        Override& operator=(Override&&) = delete;
        ~Override();

    private:
        Override() = default;
        QString m_key;   // normalised
        bool m_isAction = false;
        bool m_armed = false;
        std::optional<Entry> m_form;           // what the key stood for before
        std::optional<ActionEntry> m_action;
    };

private:
    static FormCatalog& installed();

    QHash<QString, Entry> m_forms;
    QHash<QString, ActionEntry> m_actions;
    FormDeclarations m_declarations;
};
