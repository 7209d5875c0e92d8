/*
 * Puts the program's questions to the user through Qt's modal dialogs. Messages and questions are
 * QMessageBoxes whose buttons get Chinese texts, and the button clicked is turned back into an
 * Answer. The three file calls differ only in accept mode, file mode and filter, and share
 * fileDialog, which builds Qt's own dialog and swaps in a proxy model for the dates. Each dialog
 * lives on the stack and blocks in exec() until the user closes it.
 */
#include "QtPrompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeView>

namespace {
// The parent is looked up at each call, so a dialog belongs to whichever window is active then;
// with none active it is null and the dialog has no parent.
QWidget* parentWidget() { return QApplication::activeWindow(); }

// A window title holds one line: a caption written over several lines gives its first line to
// the title and shows the others under the text, so none of it is drawn as boxes or lost.
void setCaption(QMessageBox& mb, const QString& caption)
{
    // "\r\n" stands first so that it counts as one break, not two: "A\r\nB\nC" gives the title "A"
    // and the text "B\nC" below. An empty caption still splits into one empty line, so
    // constFirst() has something to read.
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\r|\\n"));
    const QStringList lines = caption.split(lineBreak);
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

Prompt::Answer QtPrompt::question(const QString& text, const QString& caption, Buttons buttons)
{
    QMessageBox mb(QMessageBox::Question, QString(), text, QMessageBox::NoButton, parentWidget());
    setCaption(mb, caption);
    // Buttons not offered stay null, and 取消 is not kept at all: it is what remains when no other
    // button matches.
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
        // Esc and the window's close button count as 否, as this box has no 取消.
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
    // The test for null matters: without a clicked button, null would equal the pointer of a
    // button that was not offered.
    if (clicked && clicked == ok)
        return Answer::Ok;
    if (clicked && clicked == yes)
        return Answer::Yes;
    if (clicked && clicked == no)
        return Answer::No;
    // Reached by 取消 or when no button was clicked. A YesNo caller gets No, since it offered no
    // Cancel.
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
    // Cancelling gives nullopt, while confirming an empty field gives an empty string, so callers
    // can tell the two apart.
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.textValue();
}

namespace {
// The file list's dates in the program's locale: Qt's file model writes them in the system's
// (English on a desktop set to English), which no catalogue translates.
class LocalDates : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        constexpr int DateColumn = 3;
        // Only the shown text of the date column changes; other roles and columns pass through.
        // The index belongs to this proxy, so it is mapped to the source before the file model is
        // asked.
        if (role == Qt::DisplayRole && index.column() == DateColumn)
            if (auto* files = qobject_cast<QFileSystemModel*>(sourceModel()))
                return QLocale().toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }
};

// Qt's own file dialog rather than the desktop's, whose texts follow the desktop's language.
QString fileDialog(const QString& caption, const QString& place, const QString& filter, QFileDialog::AcceptMode accept,
                   QFileDialog::FileMode mode)
{
    QFileDialog d(parentWidget(), caption, QString(), filter);
    // Set before the rest: the proxy model and the search for "treeView" below work only on Qt's
    // widget dialog.
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setAcceptMode(accept);
    d.setFileMode(mode);
    if (mode == QFileDialog::Directory)
        d.setOption(QFileDialog::ShowDirsOnly);
    d.setProxyModel(new LocalDates(&d));
    // the kind and the date whole, not cut to the columns' English widths
    if (auto* details = d.findChild<QTreeView*>(QStringLiteral("treeView")))
        for (const int column : {2, 3})
            details->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    // a suggested name opens its folder with the name filled in
    const QFileInfo fi(place);
    // An empty place keeps the dialog's own starting folder, and an existing folder is opened as
    // it is. Anything else is taken as a file: "/data/list.xls" opens "/data" with "list.xls"
    // filled in.
    if (place.isEmpty() || fi.isDir()) {
        if (!place.isEmpty())
            d.setDirectory(place);
    } else {
        d.setDirectory(fi.absolutePath());
        d.selectFile(fi.fileName());
    }
    if (d.exec() != QDialog::Accepted)
        return {};
    // value(0) gives an empty string for an empty list, the same result as cancelling.
    return d.selectedFiles().value(0);
}
}

QString QtPrompt::openFileName(const QString& caption, const QString& dir, const QString& filter)
{
    return fileDialog(caption, dir, filter, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
}

QString QtPrompt::saveFileName(const QString& caption, const QString& suggested, const QString& filter)
{
    // AnyFile also accepts a name that does not exist yet.
    return fileDialog(caption, suggested, filter, QFileDialog::AcceptSave, QFileDialog::AnyFile);
}

QString QtPrompt::existingDirectory(const QString& caption, const QString& dir)
{
    return fileDialog(caption, dir, QString(), QFileDialog::AcceptOpen, QFileDialog::Directory);
}
