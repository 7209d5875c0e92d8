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
    catalog.add(QStringLiteral("kc_frm"), [] { return new Tkc_frm; });
    catalog.add(QStringLiteral("kc_spch_frm"), [] { return new Tkc_spch_frm; });
    catalog.add(QStringLiteral("kc_detail_frm"), [] { return new Tkc_detail_frm; });
    catalog.add(QStringLiteral("spch_ck_frm"), [] { return new Tspch_ck_frm; });
    catalog.add(QStringLiteral("spch_xg"), [] { return new Tspch_xg; });
    // Opening stock, stocktake with its detail list, the stock alarm.
    catalog.add(QStringLiteral("sp_chushikc_frm"), [] { return new Tsp_chushikc_frm; });
    catalog.add(QStringLiteral("kcpandian_frm"), [] { return new Tkcpandian_frm; });
    catalog.add(QStringLiteral("kcpd_frm"), [] { return new Tkcpd_frm; });
    catalog.add(QStringLiteral("warning_frm"), [] { return new Twarning_frm; });
    // Transfers: the form with its line dialog, the list and the view.
    catalog.add(QStringLiteral("diaoboz_frm"), [] { return new Tdiaoboz_frm; });
    catalog.add(QStringLiteral("diaoboxg_frm"), [] { return new Tdiaoboxg_frm; });
    catalog.add(QStringLiteral("diaoboz_ck_frm"), [] { return new Tdiaoboz_ck_frm; });
    catalog.add(QStringLiteral("diaoboz_xx_frm"), [] { return new Tdiaoboz_xx_frm; });

    Tsp_jiben_frm::openOpeningStock() = [](const QString& productCode) {
        QWidget* w = FormCatalog::create(QStringLiteral("sp_chushikc_frm"));
        if (auto* f = qobject_cast<Tsp_chushikc_frm*>(w))
            f->ProductCode = productCode;
        if (w)
            ModalRunner::run(w);
    };
}
