/*
 * Fills the form catalogue with the shell's dialogs and flows, each under a text key. Navigation
 * entries carry the same keys, and the catalogue is where they are turned into a dialog or a call.
 * The flows are small lambdas that take what they need from the context of the caller. At the end
 * the feedback code is given its source of product texts.
 */
#include "ShellForms.h"

#include "core/Backup.h"
#include "core/Feedback.h"
#include "shell/forms/Company_frm.h"
#include "shell/forms/Fbackup.h"
#include "shell/forms/MainForm_frm.h"
#include "shell/forms/Main_frm.h"
#include "framework/FormCatalog.h"
#include "core/PartyPick.h"
#include "framework/SkinResources.h"
#include "shell/forms/clear_actions.h"
#include "shell/forms/con_frm.h"
#include "shell/forms/daili_frm.h"
#include "shell/forms/dt_jiben_frm.h"
#include "shell/forms/dt_peizhi_frm.h"
#include "shell/forms/jf_peizhi_frm.h"
#include "shell/forms/logpass_add_frm.h"
#include "shell/forms/logpass_frm.h"
#include "shell/forms/logpass_modf_frm.h"
#include "shell/forms/permission_frm.h"
#include "shell/forms/print_option_frm.h"
#include "shell/forms/qtgn_frm.h"
#include "shell/forms/updata_frm.h"
#include "shell/forms/zx_frm.h"

// Has to run before entries are tested or opened: until a key is in the catalogue,
// Navigation::isAvailable() has nothing to find for it.
void registerShellForms(FormCatalog& catalog)
{
    catalog.add<TCompany_frm>(QStringLiteral("Company_frm"));
    catalog.add<Tcon_frm>(QStringLiteral("con_frm"));
    // The menu entry "N_upgrade" and Navigation::leadsToUpgrade() both use this key. Renamed only
    // here, the upgrade of an older file could not be opened from the menu.
    catalog.add<Tupdata_frm>(QStringLiteral("updata_frm"));
    catalog.add<Tprint_option_frm>(QStringLiteral("print_option_frm"));
    catalog.add<Tlogpass_frm>(QStringLiteral("logpass_frm"));
    // The user list opens these itself; they are registered for their picker rows.
    catalog.add<Tlogpass_add_frm>(QStringLiteral("logpass_add_frm"))
        .declare(PartyPick{.picker = PartyPicker::Salesperson, .place = 13, .edit = "ywybh"});
    catalog.add<Tlogpass_modf_frm>(QStringLiteral("logpass_modf_frm"))
        .declare(PartyPick{.picker = PartyPicker::Salesperson, .place = 14, .edit = "ywybh"});
    catalog.add<Tpermission_frm>(QStringLiteral("permission_frm"));
    catalog.add<TFbackup>(QStringLiteral("Fbackup"));
    catalog.add<Tzx_frm>(QStringLiteral("zx_frm"));
    catalog.add<Tdaili_frm>(QStringLiteral("daili_frm"));
    catalog.add<Tqtgn_frm>(QStringLiteral("qtgn_frm"));
    // The other navigation shells and their pages: nothing of the main window leads to them.
    catalog.add<TMain_frm>(QStringLiteral("Main_frm"));
    catalog.add<TMainForm_frm>(QStringLiteral("MainForm_frm"));
    catalog.add<Tdt_jiben_frm>(QStringLiteral("dt_jiben_frm"));
    // Navigation::leadsToUpgrade() lists this key too, which keeps the page reachable while an
    // older file still waits for its upgrade.
    catalog.add<Tdt_peizhi_frm>(QStringLiteral("dt_peizhi_frm"));
    catalog.add<Tjf_peizhi_frm>(QStringLiteral("jf_peizhi_frm"));

    // The result is true however the flow ends, also when the user declines one of its questions,
    // so it does not tell whether data was cleared.
    catalog.addAction(QStringLiteral("clear_all"), [](const FormCatalog::ActionContext& c) {
        ClearActions::clearAllData(c.progressText);
        return true;
    });
    catalog.addAction(QStringLiteral("clear_business"), [](const FormCatalog::ActionContext& c) {
        ClearActions::keepBasicData(c.progressText);
        return true;
    });
    catalog.addAction(QStringLiteral("clear_hidden"), [](const FormCatalog::ActionContext& c) {
        ClearActions::hiddenClear(c.progressText);
        return true;
    });
    // Unlike the clearing flows, this one passes on the answer of confirmExit(), so its result
    // carries meaning for the caller. The progress runner is made for the caller's window.
    catalog.addAction(QStringLiteral("exit_backup"), [](const FormCatalog::ActionContext& c) {
        return Backup::confirmExit(TFbackup::progressRunner(c.window, QStringLiteral("备份数据")));
    });

    // Only the function is stored here. The title and the two values are read from the skin
    // resources when it is called, not at registration.
    Feedback::setProductInfoSource([] {
        return Feedback::ProductInfo{SkinResources::productTitle(),
                                     SkinResources::productInfoValue(QStringLiteral("company1")),
                                     SkinResources::productInfoValue(QStringLiteral("QQ"))};
    });
}
