#pragma once
#include <QDialog>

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

private:
    Ui::Fbackup* ui;
};
