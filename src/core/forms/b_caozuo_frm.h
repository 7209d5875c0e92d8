#pragma once
#include <QDialog>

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
// A derived dialog puts its own page (its .ui, root a QWidget) in with setPageContent(),
// sets the title band and window title, fills its fields, and overrides RzBitBtn1Click().
class Tb_caozuo_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tb_caozuo_frm(QWidget* parent = nullptr);
    ~Tb_caozuo_frm() override;

    QLabel* RzPanel1;            // title band
    QTabWidget* RzPageControl1;  // its one page, tab hidden
    QWidget* TabSheet1;          // "主要信息"
    QPushButton* RzBitBtn1;      // "确定": bound by the derived dialog
    QPushButton* RzBitBtn2;      // "取消": closes
    QStatusBar* RzStatusBar1;

    void setTitle(const QString& title);   // the text of the title band
    // Places the derived dialog's page widget on TabSheet1 (the base takes ownership).
    void setPageContent(QWidget* content);

    // Labels named "Rz" + column name take their caption from the caption section
    // (the designed caption when the key is missing); other labels are left alone.
    void applyLabelCaptions(const QString& section);

    // Enter in a field moves to the next one (on by default; the quick product dialog turns it off).
    void setEnterMovesFocus(bool on) { m_enterMovesFocus = on; }
    bool enterMovesFocus() const { return m_enterMovesFocus; }

protected:
    // Keys reach here before the field that has the focus; true swallows the key.
    virtual bool FormKeyDown(QWidget* target, QKeyEvent* event);
    virtual void RzBitBtn1Click() {}
    virtual void RzBitBtn2Click();

private:
    Ui::b_caozuo_frm* ui;
    KeyPreview* m_keys = nullptr;
    bool m_enterMovesFocus = true;
};
