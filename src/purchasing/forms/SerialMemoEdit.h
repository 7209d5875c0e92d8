#pragma once
#include <QPlainTextEdit>
#include <QStringList>
#include <optional>

// The serial memo of the purchase line dialogs (RzMemo1): one serial per line. Leaving it cleans
// and checks it; a duplicate is reported ("<serial>有重复") with the focus back in the memo.
// The line dialog also checks on Enter and continues a number run with Down on the last line.
class SerialMemoEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit SerialMemoEdit(QWidget* parent = nullptr);

    bool checksOnEnter = false;
    bool continuesOnDown = false;
    // Leaving for this widget (the dialog's "确定", which checks itself) reports nothing twice.
    QWidget* checkedBy = nullptr;

    // Cleans the memo (blank lines go, lines trimmed; the text is rewritten when asked) and
    // reports a duplicate. Returns the serials, or nothing after a duplicate.
    std::optional<QStringList> check(bool rewrite = true);
    // Down on the last line: appends the next number when the last line is one.
    bool continueRun();

signals:
    void checked(int serialCount);   // a check ran through

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_checking = false;   // a message box taking the focus must not check again
};
