#pragma once
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

// Creates nothing itself: takes a freshly created form, registers it while open, shows it
// modally, unregisters and frees it. Tests script it: the form is recorded and the script
// runs on it instead of blocking.
class ModalRunner {
public:
    using Script = std::function<int(QWidget* form)>;

    // Returns the dialog result (QDialog::Accepted / Rejected, or the script's value).
    static int run(QWidget* form);

    template <class T, class... Args>
    static int open(Args&&... args)
    {
        return run(new T(std::forward<Args>(args)...));
    }

    // Test hooks.
    static void setScript(Script script);   // empty function: really show the form
    static void clearScript();
    static QStringList opened();             // object names of the forms run so far
    static void clearOpened();
};
