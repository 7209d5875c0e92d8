/*
 * Lets the user back up the database or restore it, while a modal dialog shows how far the work
 * is. backup() and restore() each own an atomic percentage: the progress callback stores into it,
 * and the runner from progressRunner() polls it for the dialog. The copying itself belongs to
 * Backup, which is handed that runner for its steps. Both methods go on only when the work is
 * over, then copy the last percentage to the page's bar and report the outcome.
 */
#include "Fbackup.h"
#include "ui_Fbackup.h"

#include "core/Backup.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "core/WorkerThread.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The modal window shown while a copy or check runs: it cannot be closed, and it follows the
// work's progress.
class WorkProgressDialog : public QDialog {
public:
    // title serves twice, as the window's title and inside the label: 备份数据 gives 正在备份数据，请稍候……
    WorkProgressDialog(QWidget* parent, const QString& title) : QDialog(parent)
    {
        setObjectName(QStringLiteral("WorkProgressDialog"));
        setWindowTitle(title);
        setWindowModality(Qt::ApplicationModal);
        setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint & ~Qt::WindowContextHelpButtonHint);
        auto* lay = new QVBoxLayout(this);
        lay->setContentsMargins(20, 18, 20, 18);
        lay->setSpacing(12);
        auto* label = new QLabel(QStringLiteral("正在%1，请稍候……").arg(title), this);
        lay->addWidget(label);
        m_bar = new QProgressBar(this);
        m_bar->setRange(0, 100);
        m_bar->setMinimumWidth(360);
        lay->addWidget(m_bar);
    }
    QProgressBar* bar() const { return m_bar; }

protected:
    // Clearing the window flag removes only the button; a close can still be asked for another
    // way, such as Alt+F4.
    void closeEvent(QCloseEvent* e) override { e->ignore(); }
    void keyPressEvent(QKeyEvent* e) override
    {
        // QDialog answers Escape with reject(), which would hide the dialog while the worker goes
        // on.
        if (e->key() == Qt::Key_Escape)
            return;   // the work cannot be stopped half way
        QDialog::keyPressEvent(e);
    }

private:
    QProgressBar* m_bar;
};
}

Backup::Runner TFbackup::progressRunner(QWidget* parent, const QString& title, const std::atomic<int>* percent)
{
    // Each call of the runner makes its own dialog. The runner holds bare pointers, so parent and
    // the percentage must outlive its last call; backup() and restore() keep theirs as locals
    // until Backup returns.
    return [parent, title, percent](const std::function<void()>& step) {
        WorkerThread::run(step, [&](const WorkerThread::Done& done) {
            WorkProgressDialog dialog(parent, title);
            QEventLoop loop;
            QTimer poll;
            poll.setInterval(40);
            // The timer fires in the thread that owns the dialog, so the bar is moved here and not
            // by the worker. A finished step is noticed at the next tick, about 40 ms later at
            // most.
            QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
                if (percent)
                    dialog.bar()->setValue(percent->load());
                if (done())
                    loop.quit();
            });
            poll.start();
            dialog.show();
            // A step that has ended by now needs no wait; the loop would otherwise run until the
            // first tick.
            if (!done())
                loop.exec();
            dialog.hide();
        });
    };
}

TFbackup::TFbackup(QWidget* parent) : QDialog(parent), ui(new Ui::Fbackup)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("Fbackup"));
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
    std::atomic<int> percent{0};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Backup::Result r = Backup::backupTo(
        ui->RzEdit1->text(), [&percent](int p) { percent.store(p); }, QDateTime::currentDateTime(),
        progressRunner(this, QStringLiteral("备份数据"), &percent));
    // The page's own bar moves only now, to the last percentage reported: work that stopped after
    // reporting 40 leaves it at 40.
    ui->RzProgressBar1->setValue(percent.load());
    // Done before the outcome is shown, so that its message does not appear under the wait cursor.
    QApplication::restoreOverrideCursor();
    Backup::showOutcome(r, false);
}

void TFbackup::restore()
{
    std::atomic<int> percent{0};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString kept;
    // An empty text back means success; otherwise it is the problem, shown below the general
    // failure text.
    const QString problem = Backup::restoreFrom(QDir::fromNativeSeparators(ui->RzEdit2->text()),
                                                [&percent](int p) { percent.store(p); },
                                                progressRunner(this, QStringLiteral("恢复数据"), &percent), &kept);
    ui->RzProgressBar2->setValue(percent.load());
    QApplication::restoreOverrideCursor();
    if (problem.isEmpty())
        Prompt::current().info(Backup::restoredText(kept), Backup::systemCaption());
    else
        Prompt::current().warning(Backup::restoreFailedText() + QLatin1Char('\n') + problem, Backup::systemCaption());
}
