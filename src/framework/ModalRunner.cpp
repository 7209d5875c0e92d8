/*
 * Runs a form modally and frees it afterwards. After recording and registering the form, run takes
 * one of three ways: the script when one is set, exec for a dialog, or a local event loop for a
 * plain widget, ended by CloseWatcher. The script and the recorded names are static, shared by
 * every call.
 */
#include "ModalRunner.h"

#include "core/FormRegistry.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>

namespace {
ModalRunner::Script& script()
{
    static ModalRunner::Script s;
    return s;
}
QStringList& openedNames()
{
    static QStringList n;
    return n;
}

// Quits its loop when the watched widget is hidden or destroyed.
class CloseWatcher : public QObject {
public:
    CloseWatcher(QWidget* w, QEventLoop* loop) : m_loop(loop) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Hide || e->type() == QEvent::Close)
            m_loop->quit();
        return false;
    }

private:
    QEventLoop* m_loop;
};
}

int ModalRunner::run(QWidget* form)
{
    if (!form)
        return QDialog::Rejected;
    openedNames().append(form->objectName());
    FormRegistry::add(form);
    int result = QDialog::Rejected;
    // Turns null if the form is deleted while it runs, so it is not deleted twice.
    QPointer<QWidget> guard(form);
    if (script()) {
        result = script()(form);
    } else if (auto* dlg = qobject_cast<QDialog*>(form)) {
        result = dlg->exec();
    } else {
        form->setWindowModality(Qt::ApplicationModal);
        // Closing must not delete the form, since run frees it itself.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        QEventLoop loop;
        CloseWatcher watcher(form, &loop);
        form->show();
        loop.exec();
        result = QDialog::Accepted;
    }
    if (guard) {
        FormRegistry::remove(guard);
        delete guard.data();
    }
    return result;
}

void ModalRunner::setScript(Script s) { script() = std::move(s); }
void ModalRunner::clearScript() { script() = nullptr; }
QStringList ModalRunner::opened() { return openedNames(); }
void ModalRunner::clearOpened() { openedNames().clear(); }
