/*
 * Registers factories for four stock forms and gives the product list a hook that opens the
 * opening-stock form for one product.
 */
#include "StockForms2.h"

#include "core/forms/FormCatalog.h"
#include "core/forms/ModalRunner.h"
#include "kcpandian_frm.h"
#include "kcpd_frm.h"
#include "masterdata/forms/sp_jiben_frm.h"
#include "sp_chushikc_frm.h"
#include "warning_frm.h"

void registerStockOps(FormCatalog& catalog)
{
    catalog.add(QStringLiteral("sp_chushikc_frm"), [] { return new Tsp_chushikc_frm; });
    catalog.add(QStringLiteral("kcpandian_frm"), [] { return new Tkcpandian_frm; });
    catalog.add(QStringLiteral("kcpd_frm"), [] { return new Tkcpd_frm; });
    catalog.add(QStringLiteral("warning_frm"), [] { return new Twarning_frm; });

    Tsp_jiben_frm::openOpeningStock() = [](const QString& productCode) {
        QWidget* w = FormCatalog::create(QStringLiteral("sp_chushikc_frm"));
        if (auto* f = qobject_cast<Tsp_chushikc_frm*>(w))
            f->ProductCode = productCode;
        // The product code is set before the run starts, because the form is already in use while
        // it runs; a null widget skips both steps.
        if (w)
            ModalRunner::run(w);
    };
}
