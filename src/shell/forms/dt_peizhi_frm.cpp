/*
 * Supplies the entries of the settings page and adds a clickable spot below them for the hidden
 * clearing. Most entries open a form by its catalog key, while the two clearings name an action
 * that the main window also offers. The spot bypasses the table and runs its action directly, so
 * it has to ask about the pending upgrade itself.
 */
#include "dt_peizhi_frm.h"

#include "core/SlotGuard.h"
#include "shell/forms/mainjc_frm.h"

#include <QBoxLayout>

using ShellEntries::flow;
using ShellEntries::form;

const QList<NavEntry>& Tdt_peizhi_frm::entries()
{
    static const QList<NavEntry> t = [] {
        // Built apart from the list so that its hidden flag can be set before it is copied in.
        NavEntry connection = form(QStringLiteral("RzBmpButton6"), "更改数据库连接路径", "con_frm", "");
        connection.hidden = true;
        return QList<NavEntry>{
            form(QStringLiteral("RzBmpButton1"), "升级数据库", "updata_frm", ""),
            form(QStringLiteral("RzBmpButton2"), "权限管理", "logpass_frm", "logpass_frm"),
            form(QStringLiteral("RzBmpButton3"), "公司信息", "Company_frm", "Company_frm"),
            form(QStringLiteral("RzBmpButton4"), "备份恢复", "Fbackup", "FBackup"),
            form(QStringLiteral("RzBmpButton5"), "积分设置", "jf_frm", "jf_frm"),
            connection,
            // The clearings are the main window's, with its table lists; they ask, check the
            // right MainForm_frm_N7 and report themselves.
            flow(QStringLiteral("RzBmpButton7"), "清除所有数据", "clear_all"),
            flow(QStringLiteral("RzBmpButton8"), "保留基本数据", "clear_business"),
        };
    }();
    return t;
}

Tdt_peizhi_frm::Tdt_peizhi_frm(QWidget* parent)
    : ShellPage(QStringLiteral("dt_peizhi_frm"), QStringLiteral("系统设置"), entries(), parent)
{
    m_hotSpot = new ClickLabel(this);
    m_hotSpot->setObjectName(QStringLiteral("RzPanel1"));
    m_hotSpot->setFixedSize(88, 19);
    // Decided once, when the page is made: an action registered later does not enable the spot.
    m_hotSpot->setEnabled(FormCatalog::hasAction(QStringLiteral("clear_hidden")));
    // The cast is unchecked and relies on ShellPage having installed a QBoxLayout.
    static_cast<QBoxLayout*>(layout())->addWidget(m_hotSpot, 0, Qt::AlignLeft);
    connect(m_hotSpot, &ClickLabel::clicked, this, [this] {
        if (!Navigation::refusedBeforeUpgrade())
            guarded([&] { FormCatalog::runAction(QStringLiteral("clear_hidden"), context()); });
    });
}
