#include "updata_frm.h"

#include "core/AppError.h"
#include "core/Database.h"
#include "core/SchemaUpgrade.h"
#include "core/SlotGuard.h"
#include "core/TdmLookups.h"
#include "framework/ProgressRun.h"
#include "ui_updata_frm.h"

Tupdata_frm::Tupdata_frm(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::updata_frm>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("updata_frm"));
    m_ui->pcNav->setCurrentWidget(m_ui->tsIntro);
    connect(m_ui->btnNext, &QPushButton::clicked, this, &Tupdata_frm::btnNextClick);
    connect(m_ui->btnStart, &QPushButton::clicked, this, &Tupdata_frm::btnStartClick);
}

Tupdata_frm::~Tupdata_frm() = default;

void Tupdata_frm::btnNextClick()
{
    guarded([&] {
        if (m_ui->pcNav->currentWidget() == m_ui->tsIntro) {
            m_ui->pcNav->setCurrentWidget(m_ui->tsWork);
            m_ui->btnNext->setText(QStringLiteral("关闭(&C)"));
        } else {
            close();
        }
    });
}

void Tupdata_frm::btnStartClick()
{
    guarded([&] {
        // After a start that did not follow a clean exit the file is written only once it has
        // been found whole (the wait shows its own window).
        if (const QString refused = Database::mayWrite(dm().db()); !refused.isEmpty())
            throw DbError(refused);
        // The file's part runs on a worker thread behind the progress window: on a shop of years
        // it builds indexes of hundreds of thousands of lines. Its lines are shown when it ends.
        QStringList lines;
        const auto show = [&] {
            for (const QString& line : std::as_const(lines))
                m_ui->mmLog->appendPlainText(line);
        };
        const QString file = dm().databasePath();
        try {
            ProgressRun::run(
                windowTitle(),
                [&](JobProgress& progress) {
                    progress.setText(QStringLiteral("正在升级数据库，请稍候……"));
                    SchemaUpgrade::upgradeFileAt(file, [&](const QString& line) { lines << line; });
                },
                this, ProgressRun::Cancel::NotOffered);
        } catch (...) {
            show();
            throw;
        }
        show();
        SchemaUpgrade().finish([this](const QString& line) { m_ui->mmLog->appendPlainText(line); });
    });
}
