/*
 * Registers the module's forms in the catalogue under their string names, and attaches to some of
 * them which party they pick or which of their edits a pick fills. It also sets the hook through
 * which PartyDialog opens the salesperson list; until that has happened, a click on the ywyxm edit
 * opens nothing.
 */
#include "MasterdataForms.h"

#include "PartyDialog.h"
#include "ck_jiben_frm.h"
#include "db_frm.h"
#include "djjf_frm.h"
#include "fd_jiben_frm.h"
#include "ghs_caozuo_frm.h"
#include "floor_set_frm.h"
#include "ghs_jiben_frm.h"
#include "gscc_jiben_frm.h"
#include "hytixing_frm.h"
#include "jf_ck_frm.h"
#include "jf_frm.h"
#include "jf_xs_frm.h"
#include "kh_jiben_frm.h"
#include "khcz_caozuo_frm.h"
#include "other_hytixing_frm.h"
#include "sp_dr_frm.h"
#include "sp_jiben_frm.h"
#include "sp_jiben_frm1.h"
#include "spzk_frm.h"
#include "ywy_jiben_frm.h"
#include "ywy_jiben_frm1.h"
#include "masterdata/sms/forms/SMSForm.h"

#include "framework/FormCatalog.h"
#include "core/PartyPick.h"
#include "framework/ModalRunner.h"

void registerMasterdataForms(FormCatalog& catalog)
{
    catalog.add<Tck_jiben_frm>(QStringLiteral("ck_jiben_frm")).declare(PickerForm{PartyPicker::Warehouse});
    // The two salesperson forms declare different pickers, SalespersonList here and Salesperson
    // for ywy_jiben_frm1. A PartyPick row has to name the matching one: jf_xs_frm uses
    // Salesperson, the customer and supplier dialogs use SalespersonList.
    catalog.add<Tywy_jiben_frm>(QStringLiteral("ywy_jiben_frm")).declare(PickerForm{PartyPicker::SalespersonList});
    catalog.add<Tywy_jiben_frm1>(QStringLiteral("ywy_jiben_frm1")).declare(PickerForm{PartyPicker::Salesperson});
    catalog.add<Tsp_jiben_frm1>(QStringLiteral("sp_jiben_frm1"));
    catalog.add<Tgscc_jiben_frm>(QStringLiteral("gscc_jiben_frm")).declare(PickerForm{PartyPicker::Account});
    catalog.add<Tghs_jiben_frm>(QStringLiteral("ghs_jiben_frm")).declare(PickerForm{PartyPicker::Supplier});
    catalog.add<Tsp_jiben_frm>(QStringLiteral("sp_jiben_frm"));
    catalog.add<Tkh_jiben_frm>(QStringLiteral("kh_jiben_frm")).declare(PickerForm{PartyPicker::Customer});
    catalog.add<Tfd_jiben_frm>(QStringLiteral("fd_jiben_frm"));
    catalog.add<Tdb_frm>(QStringLiteral("db_frm"));
    catalog.add<TSMSForm>(QStringLiteral("SMSForm"));
    catalog.add<Tfloor_set_frm>(QStringLiteral("floor_set_frm"));
    // Opened by the product list with the chosen category set (ImportCategory, ImportCategoryName).
    catalog.add<Tsp_dr_frm>(QStringLiteral("sp_dr_frm"));
    // Customer care: points, member levels, discount schemes, reminders.
    catalog.add<Tjf_frm>(QStringLiteral("jf_frm"));
    // One form may carry several rows, one for each edit that takes a pick. The edit is given as a
    // plain string, so the compiler does not notice when a control is renamed.
    catalog.add<Tjf_xs_frm>(QStringLiteral("jf_xs_frm"))
        .declare(PartyPick{.picker = PartyPicker::Customer, .place = 12, .edit = "kh", .pointsLabel = true})
        .declare(PartyPick{.picker = PartyPicker::Salesperson, .place = 17, .edit = "ywybh"});
    catalog.add<Tjf_ck_frm>(QStringLiteral("jf_ck_frm"));
    catalog.add<Tdjjf_frm>(QStringLiteral("djjf_frm"));
    catalog.add<Tspzk_frm>(QStringLiteral("spzk_frm"));
    catalog.add<Thytixing_frm>(QStringLiteral("hytixing_frm"));
    catalog.add<Tother_hytixing_frm>(QStringLiteral("other_hytixing_frm"));
    // The customer and supplier dialogs choose their salesperson from the list. Their lists open
    // them; they are registered for their picker rows.
    catalog.add(QStringLiteral("khcz_caozuo_frm"), [] { return new Tkhcz_caozuo_frm(PartyDialog::Mode::Add, QString()); })
        .declare(PartyPick{.picker = PartyPicker::SalespersonList, .place = 1, .edit = "ywyxm"});
    // A factory is used because this constructor takes a mode and a code; Add with an empty code
    // stands for a new record. The edit name has to stay "ywyxm", which is what
    // PartyDialog::setParty() compares against.
    catalog.add(QStringLiteral("ghs_caozuo_frm"), [] { return new Tghs_caozuo_frm(PartyDialog::Mode::Add, QString()); })
        .declare(PartyPick{.picker = PartyPicker::SalespersonList, .place = 2, .edit = "ywyxm"});
    // Makes a new list for each call and runs it modally. Through this hook PartyDialog needs no
    // include of the list form.
    PartyDialog::openSalespersonList() = [] { ModalRunner::run(new Tywy_jiben_frm); };
}
