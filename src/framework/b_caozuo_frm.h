#pragma once
#include <QDialog>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

class QKeyEvent;
class QLabel;
class QPushButton;
class QStatusBar;
class QTabWidget;
class KeyPreview;
namespace Ui { class b_caozuo_frm; }

// Frame of every master-record add/modify dialog and of the caption dialogs: a title band,
// one page of fields, "确定" and "取消", and Enter moving to the next field.
//
// A record dialog is made from its page .ui with RecordDialog below; a dialog that builds its
// page in code puts it in with setPageContent(). Either overrides confirm() ("确定").
class Tb_caozuo_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tb_caozuo_frm(QWidget* parent = nullptr);
    ~Tb_caozuo_frm() override;

    // Components (object names in comments).
    QLabel* titleBand;        // RzPanel1
    QTabWidget* pages;        // RzPageControl1, its one page, tab hidden
    QWidget* mainPage;        // TabSheet1 "主要信息"
    QPushButton* okButton;    // RzBitBtn1 "确定"
    QPushButton* cancelButton;   // RzBitBtn2 "取消": closes
    QStatusBar* statusBar;    // RzStatusBar1

    void setTitle(const QString& title);   // the text of the title band
    // Places the derived dialog's page widget on the main page (the base takes ownership).
    void setPageContent(QWidget* content);

    // Labels named "Rz" + column name take their caption from the caption section
    // (the designed caption when the key is missing); other labels are left alone.
    void applyLabelCaptions(const QString& section);

    // Enter in a field moves to the next one (on by default; the quick product dialog turns it off).
    void setEnterMovesFocus(bool on) { m_enterMovesFocus = on; }
    bool enterMovesFocus() const { return m_enterMovesFocus; }

protected:
    // Builds a page with `setup` (a page .ui's setupUi) and puts it in. The page's root names
    // the dialog: its object name becomes the dialog's object name, its window title the
    // dialog's, its dynamic property "title" the title band's text. Then pageReady() runs.
    void placePage(const std::function<void(QWidget* page)>& setup);
    // The page is in place: a record dialog fills its fields here (captions, lists, the record).
    virtual void pageReady() {}

    // Keys reach here before the field that has the focus; true swallows the key.
    virtual bool FormKeyDown(QWidget* target, QKeyEvent* event);
    virtual void confirm() {}   // "确定"
    virtual void cancel();      // "取消": closes

private:
    Ui::b_caozuo_frm* ui;
    KeyPreview* m_keys = nullptr;
    bool m_enterMovesFocus = true;
};

// A record dialog whose page is the .ui `PageUi` (root a QWidget named after the dialog, with its
// window title and a "title" property for the title band), on the frame `Base` (Tb_caozuo_frm or
// a frame derived from it). The derived dialog is its .ui, a class declaration and its
// constructor, defined where the generated ui_*.h is included:
//
//     class Tckcz_caozuo_frm : public RecordDialog<Ui::ckcz_caozuo_frm, PartyDialog> { Q_OBJECT
//     public:
//         Tckcz_caozuo_frm(Mode mode, const QString& code, QWidget* parent = nullptr); };
//
//     Tckcz_caozuo_frm::Tckcz_caozuo_frm(Mode mode, const QString& code, QWidget* parent)
//         : RecordDialog(PartyKind::Warehouse, mode, code, parent) {}
//
// The page's widgets are reached through `ui`.
template <class PageUi, class Base = Tb_caozuo_frm>
class RecordDialog : public Base {
public:
    template <class... Args>
        requires std::is_constructible_v<Base, Args...>   // never taken for a copy
    explicit RecordDialog(Args&&... args)
        : Base(std::forward<Args>(args)...), ui(new PageUi, [](PageUi* p) { delete p; })
    {
        this->placePage([this](QWidget* page) { ui->setupUi(page); });
    }

protected:
    // The deleter is made with the constructor, so users of the dialog's header need not see
    // the generated ui_*.h.
    std::unique_ptr<PageUi, void (*)(PageUi*)> ui;
};
