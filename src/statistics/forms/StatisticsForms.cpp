#include "StatisticsForms.h"

#include "framework/FormCatalog.h"
#include "tj_fl_frm.h"
#include "tj_frm.h"
#include "tj_mx_frm.h"
#include "tj_yybb_frm.h"

void registerStatisticsForms(FormCatalog& catalog)
{
    // The day/month reports, the summaries and the details, sales then purchases.
    catalog.add<Ttj_frm>(QStringLiteral("tj_frm"));
    catalog.add<Ttj_fl_frm>(QStringLiteral("tj_fl_frm"));
    catalog.add<Ttj_mx_frm>(QStringLiteral("tj_mx_frm"));
    catalog.add<Ttj_jh_frm>(QStringLiteral("tj_jh_frm"));
    catalog.add<Ttj_jhfl_frm>(QStringLiteral("tj_jhfl_frm"));
    catalog.add<Ttj_jhmx_frm>(QStringLiteral("tj_jhmx_frm"));
    // The business report.
    catalog.add<Ttj_yybb_frm>(QStringLiteral("tj_yybb_frm"));
}
