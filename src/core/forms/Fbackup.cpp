/*
 * Lets the user pick a path and then back up or restore the database through the Backup functions.
 * The choose methods only fill an edit; backup() and restore() read that edit when clicked, so a
 * typed path works too. Both run inside the click handler, feed a progress bar through a callback
 * and report the outcome once the work has returned.
 */
#include "Fbackup.h"
#include "ui_Fbackup.h"

#include "core/Backup.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"

#include <QApplication>
#include <QDir>

TFbackup::TFbackup(QWidget* parent) : QDialog(parent), ui(new Ui::Fbackup)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("Fbackup"));
    // The trailing separator makes the default read as a folder; chooseBackupPath can replace it
    // with a full file name.
    ui->RzEdit1->setText(QDir::toNativeSeparators(Backup::defaultBaseFolder()) + QDir::separator());
    connect(ui->RzButton1, &QToolButton::clicked, this, [this] { guarded([&] { chooseBackupPath(); }); });
    connect(ui->RzButton2, &QToolButton::clicked, this, [this] { guarded([&] { chooseRestoreFile(); }); });
    connect(ui->RzBitBtn1, &QPushButton::clicked, this, [this] { guarded([&] { backup(); }); });
    connect(ui->RzBitBtn3, &QPushButton::clicked, this, [this] { guarded([&] { restore(); }); });
    connect(ui->RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->RzBitBtn4, &QPushButton::clicked, this, &QDialog::reject);
}

TFbackup::~TFbackup() { delete ui; }

QLineEdit* TFbackup::backupPathEdit() const { return ui->RzEdit1; }
QLineEdit* TFbackup::restoreFileEdit() const { return ui->RzEdit2; }
QProgressBar* TFbackup::backupProgress() const { return ui->RzProgressBar1; }
QProgressBar* TFbackup::restoreProgress() const { return ui->RzProgressBar2; }

void TFbackup::chooseBackupPath()
{
    const QString name = Prompt::current().saveFileName(QStringLiteral("备份路径"), ui->RzEdit1->text(),
                                                        QStringLiteral("db (*.bak)"));
    // An empty name means the file dialog was cancelled, and the path already entered is kept.
    if (!name.isEmpty())
        ui->RzEdit1->setText(QDir::toNativeSeparators(name));
}

void TFbackup::chooseRestoreFile()
{
    const QString name = Prompt::current().openFileName(QStringLiteral("恢复文件"), Backup::defaultBaseFolder(),
                                                        QStringLiteral("db (*.dat)"));
    if (!name.isEmpty())
        ui->RzEdit2->setText(QDir::toNativeSeparators(name));
}

void TFbackup::backup()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Backup::Result r = Backup::backupTo(ui->RzEdit1->text(), [this](int p) {
        ui->RzProgressBar1->setValue(p);
    });
    // Override cursors stack, so this undoes the one set above. It comes before the message so
    // that the wait cursor does not stay on over it.
    QApplication::restoreOverrideCursor();
    Backup::showOutcome(r, false);
}

void TFbackup::restore()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Turns the native separators shown in the edit back into forward slashes, the reverse of
    // chooseRestoreFile. The returned text describes the problem, and an empty one means success.
    const QString problem = Backup::restoreFrom(QDir::fromNativeSeparators(ui->RzEdit2->text()), [this](int p) {
        ui->RzProgressBar2->setValue(p);
    });
    QApplication::restoreOverrideCursor();
    if (problem.isEmpty())
        Prompt::current().info(Backup::restoreOkText(), Backup::systemCaption());
    else
        Prompt::current().warning(Backup::restoreFailedText() + QLatin1Char('\n') + problem, Backup::systemCaption());
}
