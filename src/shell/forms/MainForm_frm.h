#pragma once
#include "framework/FormCatalog.h"
#include "shell/forms/Navigation.h"

#include <QHash>
#include <QMainWindow>
#include <memory>

class QAction;
class QLabel;
class QTextBrowser;
class QUrl;

namespace Ui {
class MainForm_frm;
}

// The page shell: picture/index.html of the program folder, whose links name the forms they
// open ("picture/$客户$"), and a small file menu. It browses nowhere: any other link opens
// nothing.
class TMainForm_frm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm_frm(QWidget* parent = nullptr);
    ~TMainForm_frm() override;

    static const QList<NavEntry>& menuEntries();
    // The page's link names and what they open; an entry's id is its link name.
    static const QList<NavEntry>& linkEntries();

    QAction* actionOf(const QString& id) const { return m_actions.value(id); }
    QTextBrowser* browser() const;
    QLabel* statusPane() const { return m_status; }

    // The link entry an address stands for (resolved against the page), or nullptr.
    const NavEntry* linkTarget(const QUrl& address) const;
    // A click on a link: the form of a pseudo-address after its rights check; true when the
    // address was one.
    bool followLink(const QUrl& address);

private:
    void buildMenu();
    FormCatalog::ActionContext context();

    std::unique_ptr<Ui::MainForm_frm> m_ui;
    QHash<QString, QAction*> m_actions;
    QLabel* m_status = nullptr;
};
