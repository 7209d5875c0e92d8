#include "StockForms.h"

#include "core/forms/FormCatalog.h"
#include "core/forms/ModalRunner.h"
#include "diaoboxg_frm.h"
#include "diaoboz_ck_frm.h"
#include "diaoboz_frm.h"
#include "diaoboz_xx_frm.h"
#include "kc_detail_frm.h"
#include "kc_frm.h"
#include "kc_spch_frm.h"
#include "kcpandian_frm.h"
#include "kcpd_frm.h"
#include "masterdata/forms/sp_jiben_frm.h"
#include "sp_chushikc_frm.h"
#include "spch_ck_frm.h"
#include "spch_xg.h"
#include "warning_frm.h"

void registerStockForms(FormCatalog& catalog)
{
    // The stock view with its unit-serial list and detail dialog, the serial trace and the serial edit.
    catalog.add<Tkc_frm>(QStringLiteral("kc_frm"));
    catalog.add<Tkc_spch_frm>(QStringLiteral("kc_spch_frm"));
    catalog.add<Tkc_detail_frm>(QStringLiteral("kc_detail_frm"));
    catalog.add<Tspch_ck_frm>(QStringLiteral("spch_ck_frm"));
    catalog.add<Tspch_xg>(QStringLiteral("spch_xg"));
    // Opening stock, stocktake with its detail list, the stock alarm.
    catalog.add<Tsp_chushikc_frm>(QStringLiteral("sp_chushikc_frm"));
    catalog.add<Tkcpandian_frm>(QStringLiteral("kcpandian_frm"));
    catalog.add<Tkcpd_frm>(QStringLiteral("kcpd_frm"));
    catalog.add<Twarning_frm>(QStringLiteral("warning_frm"));
    // Transfers: the form with its line dialog, the list and the view.
    catalog.add<Tdiaoboz_frm>(QStringLiteral("diaoboz_frm"));
    catalog.add<Tdiaoboxg_frm>(QStringLiteral("diaoboxg_frm"));
    catalog.add<Tdiaoboz_ck_frm>(QStringLiteral("diaoboz_ck_frm"));
    catalog.add<Tdiaoboz_xx_frm>(QStringLiteral("diaoboz_xx_frm"));

    Tsp_jiben_frm::openOpeningStock() = [](const QString& productCode) {
        QWidget* w = FormCatalog::create(QStringLiteral("sp_chushikc_frm"));
        if (auto* f = qobject_cast<Tsp_chushikc_frm*>(w))
            f->ProductCode = productCode;
        if (w)
            ModalRunner::run(w);
    };
}
