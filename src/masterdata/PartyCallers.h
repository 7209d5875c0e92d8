#pragma once
#include "core/FormDeclarations.h"
#include "core/PartyPick.h"
#include "core/PartyTarget.h"

#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

// The callers of each picker, in the fixed order the picker tests them. A picker receives no
// parameter: it writes into the first caller of its table that is open (first-hit chain).
// The rows are declared by the callers where they are registered (PartyPick, through the form
// catalogue); a form of any subsystem joins by declaring its row and implementing PartyTarget.
struct PickRoute {
    QString form;
    QString edit;
    CallerRow row;
};

// The outcome of a pick before anything is written: a route, a refusal, or nothing (no caller).
struct PickDecision {
    std::optional<PickRoute> route;
    QString refusal;
};

namespace PartyCallers {
// The picker's table built from the declared rows, by place.
const QList<CallerRow>& table(PartyPicker picker);
// Pure: a table from declarations (form, row), ordered by place; equal places keep their order.
QList<CallerRow> build(PartyPicker picker, const QList<FormDeclarations::Declared<PartyPick>>& declared);

// Warehouse list Tck_jiben_frm as picker (double-click or Enter).
inline const QList<CallerRow>& warehouse() { return table(PartyPicker::Warehouse); }
// Supplier list Tghs_jiben_frm as picker (double-click only).
inline const QList<CallerRow>& supplier() { return table(PartyPicker::Supplier); }
// Customer list Tkh_jiben_frm as picker (double-click or Enter).
inline const QList<CallerRow>& customer() { return table(PartyPicker::Customer); }
// Salesperson list Tywy_jiben_frm: the customer and supplier edit dialogs.
inline const QList<CallerRow>& salespersonList() { return table(PartyPicker::SalespersonList); }
// Salesperson picker Tywy_jiben_frm1 (after the list's own step).
inline const QList<CallerRow>& salesperson() { return table(PartyPicker::Salesperson); }
// Company account list Tgscc_jiben_frm as picker (double-click or Enter).
inline const QList<CallerRow>& account() { return table(PartyPicker::Account); }

using ModeOf = std::function<int(const QString& form)>;
using CodeOf = std::function<QString(const QString& form, const QString& edit)>;

// Pure: the first row whose form is open (and whose mode matches), with the edit to write.
std::optional<PickRoute> resolve(const QList<CallerRow>& table, const QSet<QString>& open,
                                 const ModeOf& modeOf = {});

// Pure: as resolve, and a refusal when the chosen code equals the code the row forbids.
PickDecision decide(const QList<CallerRow>& table, const QSet<QString>& open, const QString& chosenCode,
                    const ModeOf& modeOf = {}, const CodeOf& codeOf = {});

// Applies a pick to the open forms of the FormRegistry: finds the caller, writes through its
// PartyTarget and tells whether the picker should close. A refusal is returned, not shown.
struct Applied {
    bool written = false;
    QString refusal;
};
using ExtraOf = std::function<PartyExtra(const CallerRow& row)>;
Applied apply(PartyKind kind, const QList<CallerRow>& table, const QString& code, const QString& name,
              const ExtraOf& extraOf = {});
}
