#pragma once
#include "core/Backup.h"

#include <QDialog>
#include <atomic>

namespace Ui {
class Fbackup;
}
class QLineEdit;
class QProgressBar;

// Backup of the database into a timestamped folder, and restore from a chosen backup.
class TFbackup : public QDialog {
    Q_OBJECT
public:
    explicit TFbackup(QWidget* parent = nullptr);
    ~TFbackup() override;

    QLineEdit* backupPathEdit() const;
    QLineEdit* restoreFileEdit() const;
    QProgressBar* backupProgress() const;
    QProgressBar* restoreProgress() const;

    void chooseBackupPath();   // "..." of the backup page
    void chooseRestoreFile();  // "..." of the restore page
    void backup();             // "备份"
    void restore();            // "恢复"

    // Runs the long steps of a backup or restore on a worker thread behind a modal progress
    // dialog titled title (the program does nothing else meanwhile). percent, when given, is
    // shown in the dialog as the work reports it.
    static Backup::Runner progressRunner(QWidget* parent, const QString& title, const std::atomic<int>* percent = nullptr);

private:
    Ui::Fbackup* ui;
};
