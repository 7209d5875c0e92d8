/*
 * Lists the login users in a tree and starts adding, modifying, deleting and assigning rights for
 * them. Each tree item carries its user's id, and the current item is the shared state: the slots
 * here and the modify dialog read it through selectedUserId. The rights button follows the last
 * choice of a user through RzTreeView1Click, while loadUsers takes care not to change it. The add
 * and modify dialogs call loadUsers themselves when they close.
 */
#include "logpass_frm.h"
#include "ui_logpass_frm.h"

#include "core/SlotGuard.h"
#include "core/UserAdmin.h"
#include "framework/ModalRunner.h"
#include "shell/forms/logpass_add_frm.h"
#include "shell/forms/logpass_modf_frm.h"
#include "shell/forms/permission_frm.h"


Tlogpass_frm::Tlogpass_frm(QWidget* parent) : QDialog(parent), ui(new Ui::logpass_frm)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("logpass_frm"));
    N1 = PopupMenu1.addAction(QStringLiteral("删除"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = PopupMenu1.addAction(QStringLiteral("修改"));
    N2->setObjectName(QStringLiteral("N2"));
    PopupMenu1.setObjectName(QStringLiteral("PopupMenu1"));

    connect(ui->RzTreeView1, &QTreeWidget::currentItemChanged, this, [this] { RzTreeView1Click(); });
    // A click on the user already selected (the first one after every reload) chooses it too.
    connect(ui->RzTreeView1, &QTreeWidget::itemClicked, this, [this] { RzTreeView1Click(); });
    // Qt emits this signal only under the custom context menu policy, and for a scroll area the
    // position is in viewport coordinates, hence the viewport in mapToGlobal.
    connect(ui->RzTreeView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        guarded([&] {
            // The item under the pointer becomes current first, so the menu acts on the user that
            // was clicked. On empty space the earlier selection stays.
            if (QTreeWidgetItem* item = ui->RzTreeView1->itemAt(pos))
                ui->RzTreeView1->setCurrentItem(item);
            preparePopup();
            PopupMenu1.exec(ui->RzTreeView1->viewport()->mapToGlobal(pos));
        });
    });
    connect(N1, &QAction::triggered, this, &Tlogpass_frm::N1Click);
    connect(N2, &QAction::triggered, this, &Tlogpass_frm::N2Click);
    connect(ui->RzBitBtn1, &QPushButton::clicked, this, &Tlogpass_frm::RzBitBtn1Click);
    connect(ui->RzBitBtn2, &QPushButton::clicked, this, &Tlogpass_frm::RzBitBtn2Click);
    connect(ui->RzButton1, &QPushButton::clicked, this, &QDialog::close);

    guarded([&] { loadUsers(); });
    // The first user is selected by now, but the rights button waits until the user chooses
    // someone.
    ui->RzBitBtn2->setEnabled(false);
}

Tlogpass_frm::~Tlogpass_frm() { delete ui; }

int Tlogpass_frm::selectedUserId() const
{
    const QTreeWidgetItem* item = ui->RzTreeView1->currentItem();
    // The id stored by loadUsers; 0 serves as "none" throughout the window and its dialogs.
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

int Tlogpass_frm::selectedIndex() const
{
    const QTreeWidgetItem* item = ui->RzTreeView1->currentItem();
    // indexOfTopLevelItem takes a non-const pointer but does not change the item, so the cast is
    // harmless.
    return item ? ui->RzTreeView1->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)) : -1;
}

void Tlogpass_frm::loadUsers()
{
    // Remembered because clearing and reselecting fire currentItemChanged, and RzTreeView1Click
    // would then set the button for the first user.
    const bool assignEnabled = ui->RzBitBtn2->isEnabled();
    ui->RzTreeView1->clear();
    for (const UserAdmin::LoginUser& u : UserAdmin::users()) {
        auto* item = new QTreeWidgetItem(ui->RzTreeView1, QStringList{u.name});
        item->setData(0, Qt::UserRole, u.id);
    }
    if (ui->RzTreeView1->topLevelItemCount() > 0)
        ui->RzTreeView1->setCurrentItem(ui->RzTreeView1->topLevelItem(0));
    // Selecting the first user is no click: the button keeps its state.
    ui->RzBitBtn2->setEnabled(assignEnabled);
}

void Tlogpass_frm::selectIndex(int index)
{
    // An index past the end is ignored, for example when the list has become shorter since it was
    // taken; the first user then stays selected.
    if (index >= 0 && index < ui->RzTreeView1->topLevelItemCount())
        ui->RzTreeView1->setCurrentItem(ui->RzTreeView1->topLevelItem(index));
}

void Tlogpass_frm::RzTreeView1Click()
{
    // While the tree is being cleared there may be no current item, and the button is then left as
    // it is.
    if (ui->RzTreeView1->currentItem())
        ui->RzBitBtn2->setEnabled(UserAdmin::canAssignRights(selectedUserId()));
}

void Tlogpass_frm::preparePopup()
{
    const int id = selectedUserId();
    // With no selection the lookup is skipped, and the empty optional disables both entries.
    const auto u = id ? UserAdmin::user(id) : std::nullopt;
    N1->setEnabled(u && UserAdmin::canDelete(*u));
    N2->setEnabled(u.has_value());
}

void Tlogpass_frm::N1Click()
{
    guarded([&] {
        const int id = selectedUserId();
        if (id == 0)
            return;
        // A failed delete is shown; the list is reloaded either way.
        guarded([&] { UserAdmin::deleteUser(id); });
        loadUsers();
        // The deleted user may have been the one the button was enabled for, so a new choice is
        // needed.
        ui->RzBitBtn2->setEnabled(false);
    });
}

void Tlogpass_frm::N2Click()
{
    guarded([&] {
        if (selectedUserId() != 0)
            ModalRunner::open<Tlogpass_modf_frm>();
    });
}

void Tlogpass_frm::RzBitBtn1Click()
{
    guarded([&] { ModalRunner::open<Tlogpass_add_frm>(); });
}

void Tlogpass_frm::RzBitBtn2Click()
{
    guarded([&] {
        // Checked again at the click, as the button's state dates from the last choice and not
        // from now.
        if (selectedUserId() != 0 && UserAdmin::canAssignRights(selectedUserId()))
            ModalRunner::open<Tpermission_frm>();
    });
}
