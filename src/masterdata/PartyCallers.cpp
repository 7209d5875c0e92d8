#include "PartyCallers.h"

#include "core/FormRegistry.h"

namespace PartyCallers {
namespace {
CallerRow row(const char* form, const char* edit)
{
    CallerRow r;
    r.form = QString::fromLatin1(form);
    r.edit = QString::fromLatin1(edit);
    return r;
}

QList<CallerRow> build(std::initializer_list<std::pair<const char*, const char*>> rows)
{
    QList<CallerRow> out;
    for (const auto& [form, edit] : rows)
        out << row(form, edit);
    return out;
}
}

const QList<CallerRow>& warehouse()
{
    static const QList<CallerRow> table = [] {
        QList<CallerRow> t = build({
            {"kbsp_frm", "ck"},       // bundle definition
            {"cfsp_pt_frm", "ck"},    // split ordinary goods
            {"jinhuo_xs_frm", "ck"},  // purchase
            {"kbcaifen_frm", "ck"},   // split bundles
            {"kbzengjia_frm", "ck"},  // assemble bundles
            {"xs_xs_frm", "ck"},      // sale
            {"xs_xspos_frm", "ck"},   // POS till
            {"gsth_xs_frm", "ck"},    // return to supplier
            {"khth_xs_frm", "ck"},    // customer return
        });
        CallerRow source = row("diaoboz_frm", "ck0");  // transfer, source side
        source.mode = 0;
        CallerRow target = row("diaoboz_frm", "ck1");  // transfer, target side
        target.mode = 1;
        target.notSameAs = QStringLiteral("ck0");
        target.sameRefusal = QStringLiteral("调出仓库 和调入仓库不能是同一个仓库");
        t << source << target;
        t << build({
            {"spwx_frm", "ck"},       // after-sales repair
            {"wlspwx_frm", "ck"},     // professional repair
            {"khyd_ck_frm", "ck"},    // customer reservation list
            {"gsyd_ck_frm", "ck"},    // purchase order list
            {"khjh_xs_frm", "ck"},    // customer loan
            {"khhh_xs_frm", "ck"},    // loan give-back
        });
        return t;
    }();
    return table;
}

const QList<CallerRow>& supplier()
{
    static const QList<CallerRow> table = build({
        {"jinhuo_xs_frm", "ghshang"},
        {"gsth_xs_frm", "ghshang"},
        {"jinhuo_ck_frm", "ghshang"},
        {"gsth_ck_frm", "ghshang"},
        {"gs_yuding_frm", "ghshang"},
        {"gsyd_ck_frm", "ghshang"},
    });
    return table;
}

const QList<CallerRow>& customer()
{
    static const QList<CallerRow> table = [] {
        QList<CallerRow> t;
        CallerRow sale = row("xs_xs_frm", "ghshang");
        sale.priceTier = sale.member = true;
        CallerRow pos = row("xs_xspos_frm", "ghshang");
        pos.priceTier = pos.member = true;
        CallerRow ret = row("khth_xs_frm", "ghshang");
        ret.priceTier = true;
        t << sale << pos << ret << row("xs_ck_frm", "ghshang") << row("khth_ck_frm", "ghshang");
        CallerRow order = row("kh_yuding_frm", "ghshang");
        order.priceTier = true;
        t << order << row("khyd_ck_frm", "ghshang");
        CallerRow query = row("wxcx_ck_frm", "shkh");  // page 0 after-sales, else professional
        query.otherEdit = QStringLiteral("zykh");
        t << query << row("spwx_frm", "kh") << row("wlsp_frm", "sxlxr") << row("wlspwx_frm", "kh");
        CallerRow points = row("jf_xs_frm", "kh");
        points.pointsLabel = true;
        t << points << row("khjh_xs_frm", "ghshang") << row("khhh_xs_frm", "ghshang");
        return t;
    }();
    return table;
}

const QList<CallerRow>& salespersonList()
{
    static const QList<CallerRow> table = build({
        {"khcz_caozuo_frm", "ywyxm"},
        {"ghs_caozuo_frm", "ywyxm"},
    });
    return table;
}

const QList<CallerRow>& salesperson()
{
    static const QList<CallerRow> table = [] {
        QList<CallerRow> t;
        CallerRow purchase = row("jinhuo_xs_frm", "ywy");
        purchase.showHint = false;  // the purchase form keeps its own hint setting
        t << purchase;
        t << build({
            {"xs_xs_frm", "ywy"},
            {"xs_xspos_frm", "ywy"},
            {"gsth_xs_frm", "ywy"},
            {"khth_xs_frm", "ywy"},
            {"khwldk_frm", "ywy"},
            {"ghswldk_frm", "ywy"},
            {"diaoboz_frm", "ywy"},
            {"gsccmx_frm", "ywy"},
        });
        CallerRow query = row("wxcx_ck_frm", "shywy");
        query.otherEdit = QStringLiteral("zyywy");
        t << query;
        t << build({
            {"spwx_frm", "ywy"},
            {"wlspwx_frm", "ywy"},
            {"logpass_add_frm", "ywybh"},
            {"logpass_modf_frm", "ywybh"},
            {"gsqtsr_frm", "ywybh"},
            {"gsqtzc_frm", "ywybh"},
            {"jf_xs_frm", "ywybh"},
            {"djhk_frm", "ywy"},
            {"khhh_xs_frm", "ywy"},
            {"khjh_xs_frm", "ywy"},
            {"khjh_xstj_frm", "ywy"},
        });
        return t;
    }();
    return table;
}

const QList<CallerRow>& account()
{
    static const QList<CallerRow> table = build({
        {"jinhuo_xs_frm", "gscc"},
        {"xs_xs_frm", "gscc"},
        {"xs_xspos_frm", "gscc"},
        {"gsth_xs_frm", "gscc"},
        {"khth_xs_frm", "gscc"},
        {"khwldk_frm", "gscc"},
        {"ghswldk_frm", "gscc"},
        {"spwx_qz_frm", "gscc"},
        {"wlspwx_qz_frm", "gscc"},
        {"gsqtsr_frm", "gscc"},
        {"gsqtzc_frm", "gscc"},
        {"djhk_frm", "gscc"},
        {"khjh_xstj_frm", "gscc"},
    });
    return table;
}

std::optional<PickRoute> resolve(const QList<CallerRow>& table, const QSet<QString>& open, const ModeOf& modeOf)
{
    for (const CallerRow& r : table) {
        if (!open.contains(r.form))
            continue;
        const int mode = modeOf ? modeOf(r.form) : 0;
        if (r.mode >= 0 && mode != r.mode)
            continue;
        const QString edit = (!r.otherEdit.isEmpty() && mode != 0) ? r.otherEdit : r.edit;
        return PickRoute{r.form, edit, r};
    }
    return std::nullopt;
}

PickDecision decide(const QList<CallerRow>& table, const QSet<QString>& open, const QString& chosenCode,
                    const ModeOf& modeOf, const CodeOf& codeOf)
{
    PickDecision d;
    d.route = resolve(table, open, modeOf);
    if (d.route && !d.route->row.notSameAs.isEmpty() && codeOf) {
        const QString held = codeOf(d.route->form, d.route->row.notSameAs);
        if (!held.isEmpty() && held.compare(chosenCode, Qt::CaseInsensitive) == 0) {
            d.refusal = d.route->row.sameRefusal;
            d.route.reset();
        }
    }
    return d;
}

Applied apply(PartyKind kind, const QList<CallerRow>& table, const QString& code, const QString& name,
              const ExtraOf& extraOf)
{
    const QSet<QString> open = FormRegistry::openNames();
    const auto modeOf = [kind](const QString& form) {
        PartyTarget* t = partyTargetOf(FormRegistry::find(form));
        return t ? t->pickerMode(kind) : 0;
    };
    const auto codeOf = [](const QString& form, const QString& edit) {
        PartyTarget* t = partyTargetOf(FormRegistry::find(form));
        return t ? t->partyCode(edit) : QString();
    };
    const PickDecision d = decide(table, open, code, modeOf, codeOf);
    Applied a;
    a.refusal = d.refusal;
    if (!d.route)
        return a;
    PartyTarget* target = partyTargetOf(FormRegistry::find(d.route->form));
    if (!target) {
        // The caller's turn in the order holds even when it cannot be written to yet.
        qWarning("party picker: %s does not implement PartyTarget", qPrintable(d.route->form));
        return a;
    }
    PartyExtra extra = extraOf ? extraOf(d.route->row) : PartyExtra{};
    extra.showHint = d.route->row.showHint;
    target->setParty(kind, d.route->edit, code, name, extra);
    a.written = true;
    return a;
}
}
