#include "updata_frm.h"

#include "core/SchemaUpgrade.h"
#include "core/SlotGuard.h"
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
        SchemaUpgrade upgrade;
        upgrade.run([this](const QString& line) { m_ui->mmLog->appendPlainText(line); });
    });
}
