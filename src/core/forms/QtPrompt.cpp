/*
 * Carries out the Prompt interface with Qt's modal dialogs. Messages go through box, questions
 * build their own button set and translate the clicked button into an Answer, and input and file
 * requests map onto QInputDialog and QFileDialog. Each dialog takes the window active at that
 * moment as its parent, and message boxes and questions share setCaption for captions of several
 * lines.
 */
#include "QtPrompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

namespace {
// Null when no window of the program is active; the dialog then opens without a parent.
QWidget* parentWidget() { return QApplication::activeWindow(); }

// A window title holds one line: a caption written over several lines gives its first line to
// the title and shows the others under the text, so none of it is drawn as boxes or lost.
void setCaption(QMessageBox& mb, const QString& caption)
{
    // The pair stands first in the pattern, or CR LF would count as two breaks. "A\r\nB\r\nC"
    // gives the title A and the lines B and C below the text.
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\r|\\n"));
    const QStringList lines = caption.split(lineBreak);
    // split() returns at least one element even for an empty caption, so constFirst() has
    // something to read.
    mb.setWindowTitle(lines.constFirst());
    if (lines.size() > 1)
        mb.setInformativeText(lines.mid(1).join(QLatin1Char('\n')));
}

void box(QMessageBox::Icon icon, const QString& text, const QString& caption)
{
    QMessageBox mb(icon, QString(), text, QMessageBox::Ok, parentWidget());
    setCaption(mb, caption);
    mb.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    mb.exec();
}
}

void QtPrompt::info(const QString& text, const QString& caption) { box(QMessageBox::Information, text, caption); }
void QtPrompt::warning(const QString& text, const QString& caption) { box(QMessageBox::Warning, text, caption); }
void QtPrompt::error(const QString& text, const QString& caption) { box(QMessageBox::Critical, text, caption); }

// Blocks until the box is closed. Only the buttons added for the requested set get a pointer, and
// the answer is found by comparing the clicked button with them.
Prompt::Answer QtPrompt::question(const QString& text, const QString& caption, Buttons buttons)
{
    QMessageBox mb(QMessageBox::Question, QString(), text, QMessageBox::NoButton, parentWidget());
    setCaption(mb, caption);
    QAbstractButton* ok = nullptr;
    QAbstractButton* yes = nullptr;
    QAbstractButton* no = nullptr;
    switch (buttons) {
    case Buttons::Ok:
        ok = mb.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
        break;
    case Buttons::OkCancel:
        ok = mb.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
        mb.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        break;
    case Buttons::YesNo:
        yes = mb.addButton(QStringLiteral("是"), QMessageBox::YesRole);
        no = mb.addButton(QStringLiteral("否"), QMessageBox::NoRole);
        // Makes Esc and closing the window count as No.
        mb.setEscapeButton(no);
        break;
    case Buttons::YesNoCancel:
        yes = mb.addButton(QStringLiteral("是"), QMessageBox::YesRole);
        no = mb.addButton(QStringLiteral("否"), QMessageBox::NoRole);
        mb.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        break;
    }
    mb.exec();
    QAbstractButton* clicked = mb.clickedButton();
    // Buttons that were not added stay null, so without the test for null a missing clicked button
    // would match ok and be answered as Ok.
    if (clicked && clicked == ok)
        return Answer::Ok;
    if (clicked && clicked == yes)
        return Answer::Yes;
    if (clicked && clicked == no)
        return Answer::No;
    // 取消 has no pointer of its own and ends here; a yes/no question has no cancel, so its fallback
    // is No.
    return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
}

std::optional<QString> QtPrompt::inputText(const QString& caption, const QString& label,
                                           const QString& initial, bool password)
{
    QInputDialog dlg(parentWidget());
    dlg.setWindowTitle(caption);
    dlg.setLabelText(label);
    dlg.setTextValue(initial);
    dlg.setTextEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    dlg.setOkButtonText(QStringLiteral("确定"));
    dlg.setCancelButtonText(QStringLiteral("取消"));
    // Cancel gives nullopt, which differs from an empty text confirmed with 确定.
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.textValue();
}

QString QtPrompt::openFileName(const QString& caption, const QString& dir, const QString& filter)
{
    // Qt returns an empty string on cancel, here and in the two methods below.
    return QFileDialog::getOpenFileName(parentWidget(), caption, dir, filter);
}

QString QtPrompt::saveFileName(const QString& caption, const QString& suggested, const QString& filter)
{
    return QFileDialog::getSaveFileName(parentWidget(), caption, suggested, filter);
}

QString QtPrompt::existingDirectory(const QString& caption, const QString& dir)
{
    return QFileDialog::getExistingDirectory(parentWidget(), caption, dir);
}
