/*
 * Turns clicks on a local HTML page, and on a small menu, into program actions. The constructor
 * builds the menu from menuEntries() and loads the page, or shows a notice naming the missing
 * file. A clicked link goes through followLink() to linkTarget(), which looks for an entry of that
 * name. Both ways end in Navigation::run() with the window's context(), whose callback writes
 * progress into the status pane.
 */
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

NavEntry menu(NavEntry e)
{
    e.place = NavEntry::Place::Menu;
    return e;
}
}

const QList<NavEntry>& TMainForm_frm::menuEntries()
{
    // Built once and kept for the run. The order is the menu's order, and the hidden entry still
    // gets an action, which stays reachable through actionOf().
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

const QList<NavEntry>& TMainForm_frm::linkEntries() { return Navigation::linkEntries(); }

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
        // The separators make three groups: the forms, the two clearings and the login.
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
        // repaint() draws at once; setText() alone would wait for the event loop, which a long
        // action may not reach until its end.
        m_status->repaint();
    };
    return c;
}

// A link counts only when its full path matches. On the page, the link $客户$ resolves to $客户$ in
// the picture folder and finds an entry whose id is 客户. The pointer leads into the list of
// linkEntries(), so the caller does not own it.
const NavEntry* TMainForm_frm::linkTarget(const QUrl& address) const
{
    const QUrl base = QUrl::fromLocalFile(pagePath());
    const QUrl resolved = base.resolved(address);
    // A web address, a query or a fragment is no entry, even when the path before it would match.
    if (!resolved.isLocalFile() || resolved.hasQuery() || resolved.hasFragment())
        return nullptr;
    // cleanPath() removes . and .. steps on both sides, so that equal places compare as equal
    // text.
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
