#include "StatisticsForms.h"

#include "core/forms/FormCatalog.h"
#include "tj_fl_frm.h"
#include "tj_frm.h"
#include "tj_mx_frm.h"
#include "tj_yybb_frm.h"

void registerStatisticsForms(FormCatalog& catalog)
{
    // The day/month reports, the summaries and the details, sales then purchases.
    catalog.add(QStringLiteral("tj_frm"), [] { return new Ttj_frm(Statistics::sales()); });
    catalog.add(QStringLiteral("tj_fl_frm"), [] { return new Ttj_fl_frm(Statistics::sales()); });
    catalog.add(QStringLiteral("tj_mx_frm"), [] { return new Ttj_mx_frm(Statistics::sales()); });
    catalog.add(QStringLiteral("tj_jh_frm"), [] { return new Ttj_jh_frm; });
    catalog.add(QStringLiteral("tj_jhfl_frm"), [] { return new Ttj_jhfl_frm; });
    catalog.add(QStringLiteral("tj_jhmx_frm"), [] { return new Ttj_jhmx_frm; });
    // The business report.
    catalog.add(QStringLiteral("tj_yybb_frm"), [] { return new Ttj_yybb_frm; });
}
