#pragma once
#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class QTimer;

// The window the program shows while a posting or its end waits for the whole-file check of a
// start after a crash: why it waits, a moving bar (the check cannot tell how far it is) and the
// seconds waited. It cannot be closed; it goes when the check has answered. The wait itself runs
// on a worker thread, so the windows keep painting and answering behind it.
class FileCheckWaitDialog : public QDialog {
    Q_OBJECT
public:
    explicit FileCheckWaitDialog(const QString& why, QWidget* parent = nullptr);

    QLabel* textLabel;
    QLabel* timeLabel;   // "已等待 N 秒"
    QProgressBar* bar;

protected:
    void reject() override {}   // Esc and the window's close button do nothing

private:
    QTimer* m_clock;
    int m_seconds = 0;
};

namespace FileCheckWait {
// Installs the waiter (Database::setVerdictWaiter) that shows FileCheckWaitDialog on the
// program's main thread; elsewhere, or without a window system, the caller simply waits.
void install();
}
