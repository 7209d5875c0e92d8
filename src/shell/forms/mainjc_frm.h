#pragma once
#include "framework/FormCatalog.h"
#include "shell/forms/Navigation.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QMainWindow>
#include <QPixmap>
#include <memory>

class QAction;
class QPainter;
class QTimer;
class QButtonGroup;
class QMenu;

namespace Ui {
class Mainjc_frm;
}

// A frame that paints a picture behind its children: stretched, or covering the frame with the
// picture's proportions kept.
class PicturePanel : public QFrame {
    Q_OBJECT
public:
    enum class Mode { Stretch, Cover };
    explicit PicturePanel(QWidget* parent = nullptr);
    ~PicturePanel() override;
    // A small picture, scaled when painted.
    void setPicture(const QPixmap& picture, Mode mode = Mode::Stretch);
    // A large picture as file data (the pages' backgrounds): decoded on a worker thread at once,
    // and scaled there to each new size of the panel, so that the window never waits for it. Until
    // its scaled picture is there the panel shows the decoded one roughly scaled (or, in the
    // moment before it is decoded, none).
    void setPictureData(const QByteArray& data, Mode mode = Mode::Stretch);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Work;
    // The picture at the panel's size, or none yet (the worker scales it).
    QPixmap scaledPicture(const QSize& target);
    void paintRoughly(QPainter& p, const QSize& target, qreal ratio);
    void checkWork();

    QPixmap m_picture;
    std::shared_ptr<Work> m_work;   // the picture given as data, shared with the worker's jobs
    QTimer* m_poll = nullptr;       // watches the worker while a job runs
    Mode m_mode = Mode::Stretch;
    QPixmap m_scaled;    // the picture at the panel's size
    QSize m_scaledFor;
};

// A button drawn from pictures: the normal one, and the down one while pressed, hovered,
// focused or checked. Its caption, when it has one, is drawn over the picture.
class PictureButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PictureButton(QWidget* parent = nullptr);
    void setPictures(const QPixmap& normal, const QPixmap& down);
    // A button of a row short of width may narrow, to two thirds of its fixed width at the least
    // (set after its size; its pictures keep it); the picture keeps its proportions, centred.
    void setNarrowable(bool on);
    const QPixmap& normalPicture() const { return m_normal; }
    const QPixmap& downPicture() const { return m_down; }
    void setTag(int tag) { m_tag = tag; }
    int tag() const { return m_tag; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPixmap m_normal;
    QPixmap m_down;
    int m_tag = 0;
    bool m_hover = false;
    bool m_narrowable = false;
};

// A status pane or spot that answers a click.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A page of the main window: its background picture and one panel of feature buttons, which
// sits in the middle of the page, shifted a little to the left.
class NavigationPage : public PicturePanel {
    Q_OBJECT
public:
    explicit NavigationPage(QWidget* parent = nullptr);
    QWidget* buttonPanel() const { return m_panel; }
    void centrePanel();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_panel;
};

// The main window: picture buttons at the top, the page bar on the left, the seven pages of
// feature buttons, the main menu and the status bar. Every entry opens its form through the
// rights check; entries whose form is not part of the program yet stay disabled.
class TMainjc_frm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainjc_frm(QWidget* parent = nullptr);
    ~TMainjc_frm() override;

    enum class FirstShow { LoggedIn, CompanyCancelled, LoginCancelled, FileDamaged };
    // The first show: the shop's name when it has none, the login, then the page panels and
    // the skin menu. Anything but LoggedIn ends the program.
    FirstShow firstShow();

    // The widget (button) or action of a navigation entry, by the entry's id.
    QAbstractButton* buttonOf(const QString& id) const;
    QAction* actionOf(const QString& id) const;
    PictureButton* pageButton(int index) const;   // left bar, Tag 200 + index
    QWidget* hotSpot() const;
    QMenu* skinMenu() const { return m_skinMenu; }
    int currentPage() const;
    void showPage(int index);

    // Status pane 2: progress texts of the data clearing.
    void setProgressText(const QString& text);
    QLabel* statusPane(int number) const;   // 1..3

    // Re-login ("登陆", "系统锁定"): a failed or cancelled login ends the program.
    void relogin();
    void openAgentDialog();
    void chooseSkin(const QString& fileName);

    static QStringList pageCaptions();        // "基础数据" ...
    static QStringList pageButtonCaptions();  // "基本信息" ...

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildPages();
    void buildTopButtons();
    void buildMenu();
    void loadPictures();
    void updateCaption();
    void fillSkinMenu();
    void runEntry(const QString& id);
    FormCatalog::ActionContext actionContext();

    std::unique_ptr<Ui::Mainjc_frm> m_ui;
    QList<NavigationPage*> m_pages;
    QList<PictureButton*> m_pageButtons;
    QButtonGroup* m_pageGroup = nullptr;
    QHash<QString, QAbstractButton*> m_buttons;
    QHash<QString, QAction*> m_actions;
    QMenu* m_skinMenu = nullptr;
    ClickLabel* m_hotSpot = nullptr;
    QLabel* m_panes[3] = {nullptr, nullptr, nullptr};
    bool m_resourcesLoaded = false;
};

class QDialog;

namespace Navigation {
// Runs an entry for any window that offers the program's forms (the main window and the other
// navigation shells): the form after its rights check, a flow with the window's context, the
// login again, the help file or the video help.
void run(const NavEntry& entry, const FormCatalog::ActionContext& context);
// The login dialog again; a failed or cancelled login ends the program.
void relogin(QWidget* parent);
// The help page shown in a viewer of the program's own (object name help_view), for a system
// without a program that opens it.
QDialog* helpViewer(const QString& path);
}
