/*
 * Shows a tree of rights with check boxes and stores which of them one login account holds. The
 * constructor takes the account from the open logpass_frm and builds the tree unticked; the first
 * show then ticks the granted rights. Saving reads the check states back into id and flag pairs
 * for UserAdmin. The account id, 0 when there is none, decides whether loading and saving do
 * anything.
 */
#include "permission_frm.h"
#include "ui_permission_frm.h"

#include "core/AppError.h"
#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "core/UserAdmin.h"
#include "shell/forms/logpass_frm.h"

#include <QHash>
#include <QStyle>
#include <QTreeWidgetItemIterator>

Tpermission_frm::Tpermission_frm(QWidget* parent) : QDialog(parent), ui(new Ui::permission_frm)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("permission_frm"));
    connect(ui->RzBitBtn2, &QPushButton::clicked, this, [this] { RzBitBtn2Click(); });
    connect(ui->RzBitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    if (auto* w = FormRegistry::findAs<Tlogpass_frm>(QStringLiteral("logpass_frm")))
        m_accountId = w->selectedUserId();
    guarded([&] { loadTree(); });
}

Tpermission_frm::~Tpermission_frm() { delete ui; }

QTreeWidget* Tpermission_frm::tree() const { return ui->RzCheckTree1; }

// Parents must come before their children in rightsTree(): a node whose pid is not in byId yet
// lands at the top level, where grantsFromTree skips it.
void Tpermission_frm::loadTree()
{
    ui->RzCheckTree1->clear();
    const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon item = style()->standardIcon(QStyle::SP_FileIcon);
    QHash<int, QTreeWidgetItem*> byId;
    for (const UserAdmin::RightNode& n : UserAdmin::rightsTree()) {
        QTreeWidgetItem* parent = n.depth == 0 ? nullptr : byId.value(n.pid);
        auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(ui->RzCheckTree1);
        node->setText(0, n.name);
        node->setData(0, Qt::UserRole, n.id);
        node->setIcon(0, n.depth == 0 ? folder : item);
        node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        node->setCheckState(0, Qt::Unchecked);
        // Auto-tristate makes a parent's box follow its children and passes its own tick down to
        // them; loadGrants relies on the latter.
        if (parent)
            parent->setFlags(parent->flags() | Qt::ItemIsAutoTristate);
        byId.insert(n.id, node);
    }
    ui->RzCheckTree1->expandAll();
}

QTreeWidgetItem* Tpermission_frm::nodeOf(int rightId) const
{
    for (QTreeWidgetItemIterator it(ui->RzCheckTree1); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == rightId)
            return *it;
    return nullptr;
}

void Tpermission_frm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Later shows keep the ticks as the user left them. The flag is set before loading, so a
    // failed load is not repeated.
    if (!m_grantsLoaded) {
        m_grantsLoaded = true;
        guarded([&] { loadGrants(); });
    }
}

void Tpermission_frm::loadGrants()
{
    m_grantsLoaded = true;
    if (m_accountId == 0)
        return;
    const QSet<int> granted = UserAdmin::grantedRights(m_accountId);
    // Only ticks: a granted node ticks everything below it, and a node without a grant of
    // its own stays ticked when a node above it was.
    for (QTreeWidgetItemIterator it(ui->RzCheckTree1); *it; ++it)
        if (granted.contains((*it)->data(0, Qt::UserRole).toInt()))
            (*it)->setCheckState(0, Qt::Checked);
}

QList<QPair<int, bool>> Tpermission_frm::grantsFromTree() const
{
    QList<QPair<int, bool>> out;
    for (QTreeWidgetItemIterator it(ui->RzCheckTree1); *it; ++it) {
        if (!(*it)->parent())
            continue;   // folders hold no grant
        // A partly ticked node counts as not held: with one of its two children ticked, the node
        // gives false and the children true and false.
        out.append({(*it)->data(0, Qt::UserRole).toInt(), (*it)->checkState(0) == Qt::Checked});
    }
    return out;
}

void Tpermission_frm::RzBitBtn2Click()
{
    // Saving needs logpass_frm still open. The dialog stays open after success and failure alike.
    if (m_accountId == 0 || !FormRegistry::isOpen(QStringLiteral("logpass_frm")))
        return;
    try {
        UserAdmin::saveGrants(m_accountId, grantsFromTree());
    } catch (const AppError& e) {
        Prompt::show(QStringLiteral("权限分配失败") + QLatin1Char('\n') + e.message());
        return;
    }
    Prompt::show(QStringLiteral("权限分配成功"));
}
