#pragma once
#include "framework/FormCatalog.h"
#include "shell/forms/Navigation.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <functional>
#include <memory>

class ClickLabel;
class NavigationPage;
class PictureButton;
class QAbstractButton;
class QToolButton;

namespace Ui {
class Main_frm;
}

// Entries of the other navigation shells. They run through the main window's navigation
// (Navigation::run): the same rights check, refusal texts and modal opening.
namespace ShellEntries {
// A form entry; a right key given refuses with "没有权限", or "您没有权限" when youNoRight.
NavEntry form(const QString& id, const char* caption, const char* form, const char* right, bool youNoRight = false);
// A flow of the catalogue (the data clearings), which asks its own questions and rights.
NavEntry flow(const QString& id, const char* caption, const char* key);
NavEntry videoHelp(const QString& id, const char* caption);
NavEntry login(const QString& id, const char* caption);

using Context = std::function<FormCatalog::ActionContext()>;
// A picture button that runs its entry; disabled while the entry's form or flow is not part
// of the program, hidden when the entry is.
PictureButton* makeButton(const NavEntry& entry, QWidget* parent, const Context& context);
}

// A page of picture buttons opened from the page-switching shell ("基本信息", "系统设置",
// "积分配置"): it sits in the screen's top-left corner.
class ShellPage : public QDialog {
    Q_OBJECT
public:
    QAbstractButton* buttonOf(const QString& id) const { return m_buttons.value(id); }

protected:
    ShellPage(const QString& objectName, const QString& title, const QList<NavEntry>& entries, QWidget* parent);
    FormCatalog::ActionContext context();
    QWidget* buttonArea() const { return m_area; }

private:
    QWidget* m_area = nullptr;
    QHash<QString, QAbstractButton*> m_buttons;
};

// The page-switching shell: six category buttons on the first page, each leading to a page
// of the program's forms; a top bar with the settings pages and "返回".
class TMain_frm : public QDialog {
    Q_OBJECT
public:
    explicit TMain_frm(QWidget* parent = nullptr);
    ~TMain_frm() override;

    // Category pages 1..6 and their captions ("采购管理" ...).
    static QStringList categoryCaptions();
    // Every entry: the top bar first, then the pages in order (the bundle panel's last).
    static const QList<NavEntry>& entries();

    QAbstractButton* buttonOf(const QString& id) const { return m_buttons.value(id); }
    QAbstractButton* categoryButton(int page) const;   // 1..6
    QAbstractButton* backButton() const;
    int currentPage() const;
    void showPage(int page);

    // The bundle panel of the sales page: whether it is expanded, its label and the label's click.
    bool bundleExpanded() const;
    void setBundleExpanded(bool expanded);
    ClickLabel* bundleDefaultLabel() const { return m_bundleLabel; }
    void flipBundleDefault();

private:
    void buildCategories();
    void buildPages();
    QString caption() const;
    FormCatalog::ActionContext context();

    std::unique_ptr<Ui::Main_frm> m_ui;
    QList<NavigationPage*> m_pages;
    QList<PictureButton*> m_categories;
    QHash<QString, QAbstractButton*> m_buttons;
    QToolButton* m_bundleHeader = nullptr;
    QWidget* m_bundleBody = nullptr;
    ClickLabel* m_bundleLabel = nullptr;
};
