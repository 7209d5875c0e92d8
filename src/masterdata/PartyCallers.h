#pragma once
#include "core/PartyTarget.h"

#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

// The callers of each picker, in the fixed order the picker tests them. A picker receives no
// parameter: it writes into the first caller of its table that is open (first-hit chain).
// Forms of later subsystems join by registering under their object name while open and by
// implementing PartyTarget; nothing here has to change for them.
struct CallerRow {
    QString form;            // object name of the caller (class name without the leading T)
    QString edit;            // party edit written
    int mode = -1;           // row applies only when the caller's pickerMode equals this (-1: always)
    QString otherEdit;       // written instead of edit when the caller's pickerMode is not 0
    QString notSameAs;       // refuse a record whose code equals the code held by this edit
    QString sameRefusal;     // ... with this text, keeping the picker open
    bool priceTier = false;  // also the customer's price tier
    bool member = false;     // also the member details
    bool pointsLabel = false;// also the points label of the points document
    bool showHint = true;
};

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
// Warehouse list Tck_jiben_frm as picker (double-click or Enter).
const QList<CallerRow>& warehouse();
// Supplier list Tghs_jiben_frm as picker (double-click only).
const QList<CallerRow>& supplier();
// Customer list Tkh_jiben_frm as picker (double-click or Enter).
const QList<CallerRow>& customer();
// Salesperson list Tywy_jiben_frm: the customer and supplier edit dialogs.
const QList<CallerRow>& salespersonList();
// Salesperson picker Tywy_jiben_frm1 (after the list's own step).
const QList<CallerRow>& salesperson();
// Company account list Tgscc_jiben_frm as picker (double-click or Enter).
const QList<CallerRow>& account();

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
