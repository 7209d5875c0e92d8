/*
 * Finds the open form that should receive a picked record and writes the pick into it. table
 * caches the declared rows per picker in place order, resolve takes the first row whose form and
 * mode fit, and decide may turn that hit into a refusal. Those two see the program only through
 * their arguments, and apply supplies these from the FormRegistry and each form's PartyTarget.
 */
#include "PartyCallers.h"

#include "core/FormRegistry.h"

#include <algorithm>
#include <array>

namespace PartyCallers {

QList<CallerRow> build(PartyPicker picker, const QList<FormDeclarations::Declared<PartyPick>>& declared)
{
    QList<CallerRow> out;
    for (const auto& d : declared) {
        if (d.value.picker != picker)
            continue;
        CallerRow r;
        static_cast<PartyPick&>(r) = d.value;
        r.form = d.form;
        out << r;
    }
    std::stable_sort(out.begin(), out.end(), [](const CallerRow& a, const CallerRow& b) { return a.place < b.place; });
    return out;
}

const QList<CallerRow>& table(PartyPicker picker)
{
    // The array is sized by Account, so an enumerator with a higher value would index past its
    // end.
    constexpr int pickers = int(PartyPicker::Account) + 1;
    static std::array<QList<CallerRow>, pickers> tables;
    static int builtFor = -1;
    // A changed generation rebuilds the lists in place, so a reference handed out earlier then
    // shows the new rows.
    if (builtFor != FormDeclarations::generation()) {
        const auto declared = FormDeclarations::program().of<PartyPick>();
        for (int p = 0; p < pickers; ++p)
            tables[p] = build(PartyPicker(p), declared);
        builtFor = FormDeclarations::generation();
    }
    return tables[int(picker)];
}

std::optional<PickRoute> resolve(const QList<CallerRow>& table, const QSet<QString>& open, const ModeOf& modeOf)
{
    for (const CallerRow& r : table) {
        if (!open.contains(r.form))
            continue;
        const int mode = modeOf ? modeOf(r.form) : 0;
        // A negative row mode accepts any form mode. Without modeOf the mode counts as 0, so rows
        // asking for a higher mode are passed over.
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
        // Codes compare without case, so a held "CK1" blocks a chosen "ck1". An empty held code
        // blocks nothing.
        if (!held.isEmpty() && held.compare(chosenCode, Qt::CaseInsensitive) == 0) {
            d.refusal = d.route->row.sameRefusal;
            // The refusal ends the pick; later rows of the table are not tried.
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
        // A form without a PartyTarget still counts as mode 0 and can win the search.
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
    // Set after extraOf has run, so the row's own setting replaces whatever the callback put
    // there.
    extra.showHint = d.route->row.showHint;
    target->setParty(kind, d.route->edit, code, name, extra);
    a.written = true;
    return a;
}
}
