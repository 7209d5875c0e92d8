#include "MasterdataForms.h"

#include "PartyDialog.h"
#include "ck_jiben_frm.h"
#include "db_frm.h"
#include "djjf_frm.h"
#include "fd_jiben_frm.h"
#include "floor_set_frm.h"
#include "ghs_jiben_frm.h"
#include "gscc_jiben_frm.h"
#include "hytixing_frm.h"
#include "jf_ck_frm.h"
#include "jf_frm.h"
#include "jf_xs_frm.h"
#include "kh_jiben_frm.h"
#include "other_hytixing_frm.h"
#include "sp_dr_frm.h"
#include "sp_jiben_frm.h"
#include "sp_jiben_frm1.h"
#include "spzk_frm.h"
#include "ywy_jiben_frm.h"
#include "ywy_jiben_frm1.h"
#include "masterdata/sms/forms/SMSForm.h"

#include "core/forms/FormCatalog.h"
#include "core/forms/ModalRunner.h"

void registerMasterdataForms(FormCatalog& catalog)
{
    catalog.add(QStringLiteral("ck_jiben_frm"), [] { return new Tck_jiben_frm; });
    catalog.add(QStringLiteral("ywy_jiben_frm"), [] { return new Tywy_jiben_frm; });
    catalog.add(QStringLiteral("ywy_jiben_frm1"), [] { return new Tywy_jiben_frm1; });
    catalog.add(QStringLiteral("sp_jiben_frm1"), [] { return new Tsp_jiben_frm1; });
    catalog.add(QStringLiteral("gscc_jiben_frm"), [] { return new Tgscc_jiben_frm; });
    catalog.add(QStringLiteral("ghs_jiben_frm"), [] { return new Tghs_jiben_frm; });
    catalog.add(QStringLiteral("sp_jiben_frm"), [] { return new Tsp_jiben_frm; });
    catalog.add(QStringLiteral("kh_jiben_frm"), [] { return new Tkh_jiben_frm; });
    catalog.add(QStringLiteral("fd_jiben_frm"), [] { return new Tfd_jiben_frm; });
    catalog.add(QStringLiteral("db_frm"), [] { return new Tdb_frm; });
    catalog.add(QStringLiteral("SMSForm"), [] { return new TSMSForm; });
    catalog.add(QStringLiteral("floor_set_frm"), [] { return new Tfloor_set_frm; });
    // Opened by the product list with the chosen category set (ImportCategory, ImportCategoryName).
    catalog.add(QStringLiteral("sp_dr_frm"), [] { return new Tsp_dr_frm; });
    // Customer care: points, member levels, discount schemes, reminders.
    catalog.add(QStringLiteral("jf_frm"), [] { return new Tjf_frm; });
    catalog.add(QStringLiteral("jf_xs_frm"), [] { return new Tjf_xs_frm; });
    catalog.add(QStringLiteral("jf_ck_frm"), [] { return new Tjf_ck_frm; });
    catalog.add(QStringLiteral("djjf_frm"), [] { return new Tdjjf_frm; });
    catalog.add(QStringLiteral("spzk_frm"), [] { return new Tspzk_frm; });
    catalog.add(QStringLiteral("hytixing_frm"), [] { return new Thytixing_frm; });
    catalog.add(QStringLiteral("other_hytixing_frm"), [] { return new Tother_hytixing_frm; });
    // The customer and supplier dialogs choose their salesperson from the list.
    PartyDialog::openSalespersonList() = [] { ModalRunner::run(new Tywy_jiben_frm); };
}
