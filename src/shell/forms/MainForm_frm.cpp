#include "MainForm_frm.h"
#include "ui_MainForm_frm.h"

#include "Main_frm.h"
#include "framework/SkinResources.h"
#include "core/SlotGuard.h"
#include "core/TdmLookups.h"
#include "shell/forms/mainjc_frm.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QUrl>

namespace {
using ShellEntries::form;

QString pagePath() { return AppPaths::file(QStringLiteral("picture/index.html")); }

NavEntry link(const char* name, const char* key, const char* right, bool youNoRight = false)
{
    return form(QString::fromUtf8(name), name, key, right, youNoRight);
}

NavEntry menu(NavEntry e)
{
    e.place = NavEntry::Place::Menu;
    return e;
}
}

const QList<NavEntry>& TMainForm_frm::menuEntries()
{
    static const QList<NavEntry> t = [] {
        NavEntry connection = menu(form(QStringLiteral("N_connection"), "更改设置", "con_frm", ""));
        connection.hidden = true;
        return QList<NavEntry>{
            menu(form(QStringLiteral("N_logpass"), "权限管理", "logpass_frm", "logpass_frm")),
            menu(form(QStringLiteral("N_backup"), "备份恢复", "Fbackup", "FBackup")),
            menu(form(QStringLiteral("N_company"), "公司信息", "Company_frm", "Company_frm")),
            connection,
            // The main window's clearings with its table lists: they ask, check the right
            // MainForm_frm_N7, show their progress here and report themselves.
            menu(ShellEntries::flow(QStringLiteral("N_clearall"), "清除数据", "clear_all")),
            menu(ShellEntries::flow(QStringLiteral("N_clearbusiness"), "保留基本数据", "clear_business")),
            menu(ShellEntries::login(QStringLiteral("N_login"), "登陆")),
        };
    }();
    return t;
}

const QList<NavEntry>& TMainForm_frm::linkEntries()
{
    static const QList<NavEntry> t{
        link("客户", "kh_jiben_frm", "kh_jiben_frm", true),
        link("职员", "ywy_jiben_frm", "ywy_jiben_frm"),
        link("供货商", "ghs_jiben_frm", "ghs_jiben_frm"),
        link("仓库", "ck_jiben_frm", "ck_jiben_frm"),
        link("帐户", "gscc_jiben_frm", "gscc_jiben_frm"),
        link("商品", "sp_jiben_frm", "sp_jiben_frm"),
        link("入库单", "jinhuo_xs_frm", "jinhuo_xs_frm"),
        link("入库列表", "jinhuo_ck_frm", "jinhuo_ck_frm"),
        link("退货单", "gsth_xs_frm", "gsth_xs_frm"),
        link("退货列表", "gsth_ck_frm", "gsth_ck_frm"),
        link("销售单", "xs_xs_frm", "xs_xs_frm"),
        link("销售列表", "xs_ck_frm", "xs_ck_frm"),
        link("顾客退货单", "khth_xs_frm", "khth_xs_frm"),
        link("顾客退货列表", "khth_ck_frm", "khth_ck_frm"),
        link("客户收付", "khwldk_frm", "khwldk_frm"),
        link("供货商收付", "ghswldk_frm", "ghswldk_frm"),
        link("库存", "kc_frm", "kc_frm"),
        link("打包商品", "kbzengjia_frm", "kbzengjia_frm"),
        link("拆分商品", "kbcaifen_frm", "kbcaifen_frm"),
        link("调拨商品", "diaoboz_frm", "diaoboz_frm"),
        link("调拨列表", "diaoboz_ck_frm", "diaoboz_ck_frm"),
        link("客户预定", "kh_yuding_frm", "kh_yuding_frm"),
        link("积分", "jf_frm", "jf_frm"),
        link("换算", "floor_set_frm", "floor_set_frm"),
        link("往来明细", "gsccmx_frm", "gsccmx_frm"),
        link("客户预定列表", "khyd_ck_frm", "khyd_ck_frm"),
        link("公司预定列表", "gsyd_ck_frm", "gsyd_ck_frm"),
        link("串号查询", "spch_ck_frm", "spch_ck_frm"),
        link("会员等级", "djjf_frm", "djjf_frm"),
        link("商品折扣", "spzk_frm", "spzk_frm"),
        link("财务查询", "tj_cwtj_frm", "tj_cwtj_frm"),
        link("查询查询（天月）", "tj_frm", "tj_frm"),
        link("销售查询（汇总）", "tj_fl_frm", "tj_fl_frm"),
        link("销售查询（明细）", "tj_mx_frm", "tj_mx_frm"),
        link("专业维修", "wlspwx_frm", "wlspwx_frm"),
        link("售后维修", "spwx_frm", "spwx_frm"),
        link("维修查询", "wxcx_ck_frm", "wxcx_ck_frm"),
        link("库存报警", "warning_frm", "warning_frm", true),
        link("汇总进货查询", "tj_jhfl_frm", "tj_jhfl_frm", true),
        link("明细进货查询", "tj_jhmx_frm", "tj_jhmx_frm", true),
        link("天月进货查询", "tj_jh_frm", "tj_jh_frm", true),
        link("店面", "fd_jiben_frm", "fd_jiben_frm"),
        link("设置本店", "db_frm", "db_frm"),
        link("预定进货", "gs_yuding_frm", "gs_yuding_frm"),
    };
    return t;
}

TMainForm_frm::TMainForm_frm(QWidget* parent) : QMainWindow(parent), m_ui(std::make_unique<Ui::MainForm_frm>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("MainForm_frm"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("RzStatusPane1"));
    m_status->setContentsMargins(6, 0, 6, 0);
    m_ui->RzStatusBar1->addWidget(m_status, 1);
    buildMenu();
    if (QAction* a = actionOf(QStringLiteral("N_connection")))
        a->setVisible(false);

    const QString shop = dm().company().userunitname;
    setWindowTitle(SkinResources::productTitle() + shop);

    QTextBrowser* page = m_ui->WebBrowser1;
    // Links are ours to follow: the page never navigates by itself, and never to the network.
    page->setOpenLinks(false);
    page->setOpenExternalLinks(false);
    connect(page, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { followLink(url); });
    if (QFileInfo(pagePath()).isFile())
        page->setSource(QUrl::fromLocalFile(pagePath()));
    else
        page->setPlainText(QStringLiteral("找不到页面文件：%1").arg(QDir::toNativeSeparators(pagePath())));
}

TMainForm_frm::~TMainForm_frm() = default;

QTextBrowser* TMainForm_frm::browser() const { return m_ui->WebBrowser1; }

void TMainForm_frm::buildMenu()
{
    for (const NavEntry& e : menuEntries()) {
        if (e.id == QLatin1String("N_clearall") || e.id == QLatin1String("N_login"))
            m_ui->N1->addSeparator();
        QAction* a = m_ui->N1->addAction(e.caption);
        a->setObjectName(e.id);
        a->setVisible(!e.hidden);
        a->setEnabled(Navigation::isAvailable(e));
        const NavEntry entry = e;
        connect(a, &QAction::triggered, this, [this, entry] { Navigation::run(entry, context()); });
        m_actions.insert(e.id, a);
    }
}

FormCatalog::ActionContext TMainForm_frm::context()
{
    FormCatalog::ActionContext c;
    c.window = this;
    c.progressText = [this](const QString& text) {
        m_status->setText(text);
        m_status->repaint();
    };
    return c;
}

const NavEntry* TMainForm_frm::linkTarget(const QUrl& address) const
{
    const QUrl base = QUrl::fromLocalFile(pagePath());
    const QUrl resolved = base.resolved(address);
    if (!resolved.isLocalFile() || resolved.hasQuery() || resolved.hasFragment())
        return nullptr;
    const QString path = QDir::cleanPath(resolved.toLocalFile());
    const QString folder = QDir::cleanPath(AppPaths::file(QStringLiteral("picture")));
    for (const NavEntry& e : linkEntries()) {
        if (path == folder + QStringLiteral("/$") + e.id + QLatin1Char('$'))
            return &e;
    }
    return nullptr;
}

bool TMainForm_frm::followLink(const QUrl& address)
{
    const NavEntry* e = linkTarget(address);
    if (!e)
        return false;
    Navigation::run(*e, context());
    return true;
}
