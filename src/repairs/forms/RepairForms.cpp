/*
 * Registers the repair windows and their dialogs in the form catalogue under fixed names, and
 * declares which pickers may serve them. Other code opens the forms by these names, and the
 * pickers hand back a choice together with the edit name declared here. Names and edits must
 * therefore match what the windows use.
 */
#include "RepairForms.h"

#include "spwx_frm.h"
#include "spwx_qz_frm.h"
#include "spwx_xz_frm.h"
#include "wlsp_frm.h"
#include "wlspwx_frm.h"
#include "wxcx_ck_frm.h"
#include "wxcx_xx_frm.h"

#include "framework/FormCatalog.h"
#include "core/DocumentNumberSource.h"
#include "core/PartyPick.h"
#include "masterdata/ProductCallers.h"
#include "framework/zd_caozuo_frm.h"

void registerRepairForms(FormCatalog& catalog)
{
    using namespace ProductCallers;
    // The edit names ck, kh and ywy are the texts that TRepairWindow::setParty compares, so
    // renaming one here alone would make the picked record be ignored. The dialog name has to be
    // one registered below.
    catalog.add<Tspwx_frm>(QStringLiteral("spwx_frm"))
        .declare(PartyPick{.picker = PartyPicker::Warehouse, .place = 12, .edit = "ck"})
        .declare(PartyPick{.picker = PartyPicker::Customer, .place = 9, .edit = "kh"})
        .declare(PartyPick{.picker = PartyPicker::Salesperson, .place = 11, .edit = "ywy"})
        .declare(ProductPick{.hidesLowerGrid = true,
                             .set = SetRow{.place = 11, .rule = SetRule::RepairPart, .edit = "ck"},
                             .choose = ChooseRow{.group = ChooseGroup::Tail, .place = 3, .stockEdit = "ck", .dialog = "spwx_xz_frm"}})
        .declare(ViewOpener{.view = "xs_ckxx_frm", .place = 1});
    // The same three edits as for after-sales, but with its own places and its own parts dialog;
    // no sale view is declared.
    catalog.add<Twlspwx_frm>(QStringLiteral("wlspwx_frm"))
        .declare(PartyPick{.picker = PartyPicker::Warehouse, .place = 13, .edit = "ck"})
        .declare(PartyPick{.picker = PartyPicker::Customer, .place = 11, .edit = "kh"})
        .declare(PartyPick{.picker = PartyPicker::Salesperson, .place = 12, .edit = "ywy"})
        .declare(ProductPick{.hidesLowerGrid = true,
                             .set = SetRow{.place = 10, .rule = SetRule::RepairPart, .edit = "ck"},
                             .choose = ChooseRow{.group = ChooseGroup::Tail, .place = 4, .stockEdit = "ck", .dialog = "wlspwx_xz_frm"}});
    catalog.add<Tspwx_xz_frm>(QStringLiteral("spwx_xz_frm"));
    catalog.add<Twlspwx_xz_frm>(QStringLiteral("wlspwx_xz_frm"));
    catalog.add<Tspwx_xg_frm>(QStringLiteral("spwx_xg_frm"));
    catalog.add<Twlspwx_xg_frm>(QStringLiteral("wlspwx_xg_frm"));
    // The collection dialogs take just an account, the one that receives the paid money.
    catalog.add<Tspwx_qz_frm>(QStringLiteral("spwx_qz_frm"))
        .declare(PartyPick{.picker = PartyPicker::Account, .place = 8, .edit = "gscc"});
    catalog.add<Twlspwx_qz_frm>(QStringLiteral("wlspwx_qz_frm"))
        .declare(PartyPick{.picker = PartyPicker::Account, .place = 9, .edit = "gscc"});
    catalog.add<Twlsp_frm>(QStringLiteral("wlsp_frm"))
        .declare(PartyPick{.picker = PartyPicker::Customer, .place = 10, .edit = "sxlxr"});
    // Registered with a factory and no type, because Twlsp_frm builds this caption dialog itself.
    catalog.add(QStringLiteral("wlsp_zd_frm"), [] { return Twlsp_frm::newCaptionDialog(); });
    // The query's page (pickerMode) chooses: page 0 after-sales, else professional.
    catalog.add<Twxcx_ck_frm>(QStringLiteral("wxcx_ck_frm"))
        .declare(PartyPick{.picker = PartyPicker::Customer, .place = 8, .edit = "shkh", .otherEdit = "zykh"})
        .declare(PartyPick{.picker = PartyPicker::Salesperson, .place = 10, .edit = "shywy", .otherEdit = "zyywy"})
        .declare(ViewOpener{.view = "xs_ckxx_frm", .place = 2});
    catalog.add<Twxcx_xx_frm>(QStringLiteral("wxcx_xx_frm"));
    catalog.add<Twlspwx_xx_frm>(QStringLiteral("wlspwx_xx_frm"));
}
