/*
 * A text box for serial numbers that checks itself when it loses focus and, if switched on, on
 * Enter. check() is the common path: it reports a duplicate or emits the serial count.
 */
#include "SerialMemoEdit.h"

#include "core/Prompt.h"
#include "purchasing/SerialMemo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QTextBlock>

SerialMemoEdit::SerialMemoEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("RzMemo1"));
    setTabChangesFocus(true);
}

std::optional<QStringList> SerialMemoEdit::check(bool rewrite)
{
    if (m_checking)
        return std::nullopt;
    // Resets the flag on each way out, including the early return after a duplicate.
    QScopedValueRollback<bool> busy(m_checking, true);
    const SerialMemo::Cleaned cleaned = SerialMemo::clean(toPlainText());
    if (!cleaned.clean()) {
        if (cleaned.text() != toPlainText())
            setPlainText(cleaned.text());   // the blank lines above the duplicate go first
        Prompt::show(cleaned.duplicate + QStringLiteral("有重复"));
        setFocus();
        return std::nullopt;
    }
    if (rewrite && cleaned.text() != toPlainText())
        setPlainText(cleaned.text());
    emit checked(int(cleaned.serials.size()));
    return cleaned.serials;
}

bool SerialMemoEdit::continueRun()
{
    const QStringList serials = SerialMemo::split(toPlainText());
    if (serials.isEmpty())
        return false;
    const auto next = SerialMemo::nextAfter(serials.last());
    if (!next)
        return false;
    // Cleaning first drops trailing blank lines, so the new number lands directly under the last
    // serial. Replacing the text moves the cursor to the start, hence the move to the end.
    setPlainText(SerialMemo::clean(toPlainText()).text() + QStringLiteral("\n") + *next);
    moveCursor(QTextCursor::End);
    return true;
}

void SerialMemoEdit::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (!checkedBy || QApplication::focusWidget() != checkedBy)
        check();
}

void SerialMemoEdit::keyPressEvent(QKeyEvent* event)
{
    // continueRun() changes the text, so it has to stay last in this condition. When it returns
    // false, Down acts as usual.
    if (continuesOnDown && event->key() == Qt::Key_Down && textCursor().block() == document()->lastBlock()
        && continueRun())
        return;
    QPlainTextEdit::keyPressEvent(event);
    // The base has already inserted the line break; checking without a rewrite keeps that fresh
    // empty line for the next serial.
    if (checksOnEnter && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
        check(false);
}
