/*
 * Fills the shared login-user dialog from the user selected in the user window and saves the
 * changes under that user's id. The id is taken once, in the constructor, so a later change of
 * selection does not redirect the save. Saving stays disabled unless the user was loaded.
 */
#include "logpass_modf_frm.h"
#include "ui_logpass_add_frm.h"

#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "core/UserAdmin.h"
#include "shell/forms/logpass_frm.h"

Tlogpass_modf_frm::Tlogpass_modf_frm(QWidget* parent) : LogpassDialog(parent)
{
    setObjectName(QStringLiteral("logpass_modf_frm"));
    setWindowTitle(QStringLiteral("修改登陆用户"));
    connect(ui->RzBitBtn1, &QPushButton::clicked, this, [this] { RzBitBtn1Click(); });
    connect(ui->RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // Enabled again only at the end of a successful load, so an exception on the way also leaves
    // it disabled.
    ui->RzBitBtn1->setEnabled(false);
    if (Tlogpass_frm* w = userWindow()) {
        guarded([&] {
            m_id = w->selectedUserId();
            const auto u = UserAdmin::user(m_id);
            if (!u) {
                // The user is gone: 0 makes RzBitBtn1Click do nothing.
                m_id = 0;
                return;
            }
            // The password edit is not filled, so left alone it is passed on empty.
            ui->pname->setText(u->name);
            ui->beizhu->setText(u->memo);
            // A salesperson that no longer exists leaves the edit empty.
            const QString name = UserAdmin::salespersonName(u->salespersonCode);
            if (!name.isEmpty())
                setSalesperson(u->salespersonCode, name);
            ui->RzBitBtn1->setEnabled(true);
        });
    }
}

void Tlogpass_modf_frm::RzBitBtn1Click()
{
    guarded([&] {
        if (m_id == 0)
            return;
        UserAdmin::modifyUser(m_id, ui->pname->text(), ui->pass->text(), ui->beizhu->text(), salespersonCode());
        Prompt::show(QStringLiteral("修改成功"));
        accept();
    });
}

void Tlogpass_modf_frm::done(int r)
{
    // The list shows the change with the same position selected.
    if (Tlogpass_frm* w = userWindow()) {
        // Taken before loadUsers, which selects the first user. With the third user selected,
        // index is 2 and selectIndex(2) returns to that row.
        const int index = w->selectedIndex();
        guarded([&] {
            w->loadUsers();
            w->selectIndex(index);
        });
    }
    LogpassDialog::done(r);
}
