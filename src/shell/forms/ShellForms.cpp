#include "ShellForms.h"

#include "core/Backup.h"
#include "core/Feedback.h"
#include "shell/forms/Company_frm.h"
#include "shell/forms/Fbackup.h"
#include "shell/forms/MainForm_frm.h"
#include "shell/forms/Main_frm.h"
#include "core/forms/FormCatalog.h"
#include "core/forms/SkinResources.h"
#include "shell/forms/clear_actions.h"
#include "shell/forms/con_frm.h"
#include "shell/forms/daili_frm.h"
#include "shell/forms/dt_jiben_frm.h"
#include "shell/forms/dt_peizhi_frm.h"
#include "shell/forms/jf_peizhi_frm.h"
#include "shell/forms/logpass_frm.h"
#include "shell/forms/permission_frm.h"
#include "shell/forms/print_option_frm.h"
#include "shell/forms/qtgn_frm.h"
#include "shell/forms/updata_frm.h"
#include "shell/forms/zx_frm.h"

void registerShellForms(FormCatalog& catalog)
{
    catalog.add(QStringLiteral("Company_frm"), [] { return new TCompany_frm; });
    catalog.add(QStringLiteral("con_frm"), [] { return new Tcon_frm; });
    catalog.add(QStringLiteral("updata_frm"), [] { return new Tupdata_frm; });
    catalog.add(QStringLiteral("print_option_frm"), [] { return new Tprint_option_frm; });
    catalog.add(QStringLiteral("logpass_frm"), [] { return new Tlogpass_frm; });
    catalog.add(QStringLiteral("permission_frm"), [] { return new Tpermission_frm; });
    catalog.add(QStringLiteral("Fbackup"), [] { return new TFbackup; });
    catalog.add(QStringLiteral("zx_frm"), [] { return new Tzx_frm; });
    catalog.add(QStringLiteral("daili_frm"), [] { return new Tdaili_frm; });
    catalog.add(QStringLiteral("qtgn_frm"), [] { return new Tqtgn_frm; });
    // The other navigation shells and their pages: nothing of the main window leads to them.
    catalog.add(QStringLiteral("Main_frm"), [] { return new TMain_frm; });
    catalog.add(QStringLiteral("MainForm_frm"), [] { return new TMainForm_frm; });
    catalog.add(QStringLiteral("dt_jiben_frm"), [] { return new Tdt_jiben_frm; });
    catalog.add(QStringLiteral("dt_peizhi_frm"), [] { return new Tdt_peizhi_frm; });
    catalog.add(QStringLiteral("jf_peizhi_frm"), [] { return new Tjf_peizhi_frm; });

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
    catalog.addAction(QStringLiteral("exit_backup"), [](const FormCatalog::ActionContext& c) {
        return Backup::confirmExit(TFbackup::progressRunner(c.window, QStringLiteral("备份数据")));
    });

    Feedback::setProductInfoSource([] {
        return Feedback::ProductInfo{SkinResources::productTitle(),
                                     SkinResources::productInfoValue(QStringLiteral("company1")),
                                     SkinResources::productInfoValue(QStringLiteral("QQ"))};
    });
}
