/*
 * An event filter set on a window and its widgets passes key presses to a handler, and the handler
 * made by install() turns Enter into a step along the focus chain. A key travels from eventFilter
 * to handle, which checks the key and the widget and then calls focusNext; the true it returns
 * stops the key. Widgets added later are picked up through ChildAdded.
 */
#include "EnterAsTab.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QChildEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

KeyPreview::KeyPreview(QWidget* window, Handler handler)
    : QObject(window), m_window(window), m_handler(std::move(handler))
{
    watch(window);
}

void KeyPreview::watch(QWidget* widget)
{
    // Installing a filter twice on one widget does not make it run twice, so a widget met again
    // here still reports each key once.
    widget->installEventFilter(this);
    const auto children = widget->findChildren<QWidget*>();
    for (QWidget* w : children)
        w->installEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ChildAdded) {
        auto* ce = static_cast<QChildEvent*>(event);
        if (ce->child()->isWidgetType())
            watch(static_cast<QWidget*>(ce->child()));
        return false;
    }
    if (event->type() != QEvent::KeyPress || !m_handler)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    // the key reaches the focus widget first; the window itself sees only keys nobody took
    if (!w || w == m_window || w->window() != m_window)
        return false;
    return m_handler(w, static_cast<QKeyEvent*>(event));
}

namespace EnterAsTab {
void focusNext(QWidget* w)
{
    QWidget* next = w->nextInFocusChain();
    // The chain is a ring, so coming back to w ends the search and the focus stays where it is.
    while (next && next != w
           && !(next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)
                && next->window() == w->window() && !next->focusProxy()))
        next = next->nextInFocusChain();
    if (next && next != w)
        next->setFocus(Qt::TabFocusReason);
}

bool handle(QWidget* w, QKeyEvent* ke)
{
    if (ke->key() != Qt::Key_Return && ke->key() != Qt::Key_Enter)
        return false;
    // Enter on the keypad carries KeypadModifier and still counts; with Shift, Ctrl or Alt the key
    // is left alone.
    if (ke->modifiers() & ~Qt::KeypadModifier)
        return false;
    QWidget* from = w;
    // the line edit inside a combo or spin box stands for its owner
    if (qobject_cast<QLineEdit*>(w) && w->parentWidget()
        && (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget())))
        from = w->parentWidget();
    const bool field = qobject_cast<QLineEdit*>(from) || qobject_cast<QComboBox*>(from)
        || qobject_cast<QAbstractSpinBox*>(from);
    if (!field)
        return false;
    // an open combo list takes Enter as the choice
    if (auto* combo = qobject_cast<QComboBox*>(from); combo && combo->view() && combo->view()->isVisible())
        return false;
    focusNext(from);
    return true;
}

KeyPreview* install(QWidget* window)
{
    return new KeyPreview(window, [](QWidget* target, QKeyEvent* e) { return handle(target, e); });
}
}
