#pragma once
#include <QObject>
#include <functional>

class QKeyEvent;
class QWidget;

// Lets a window see every key pressed in any of its widgets before the widget does
// (the window's current and future children are watched). The handler returns true to
// swallow the key.
class KeyPreview : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<bool(QWidget* target, QKeyEvent* event)>;
    KeyPreview(QWidget* window, Handler handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QWidget* widget);
    QWidget* m_window;
    Handler m_handler;
};

// Enter in an edit, combo box, date or spin box moves the focus to the next field instead of
// pressing a dialog button. Buttons and multi-line text keep their own Enter.
namespace EnterAsTab {
// True when the key was an Enter that moved the focus (the caller swallows it).
bool handle(QWidget* target, QKeyEvent* event);
// Moves the focus from w to the next field of its window in tab order.
void focusNext(QWidget* w);
// Installs the behaviour on a whole window.
KeyPreview* install(QWidget* window);
}
