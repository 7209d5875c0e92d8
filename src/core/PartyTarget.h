#pragma once
#include "PartyKind.h"

#include <QObject>
#include <QString>
#include <optional>

// Member details that the sales desk and the POS till show when a customer is picked.
struct MemberDetails {
    bool isMember = false;
    QString cardNumber;   // zbianhao of a member; empty for a non-member
    QString pointsText;   // a member's points, or "不是会员"
    QString level;        // the member level; empty when the points fall in no level
    QString statusText;   // "会员客户…欠我公司…在公司还有结余金额…" / "客户…"
};

// Further data a picker writes besides name and code, as the caller's row asks.
struct PartyExtra {
    std::optional<int> priceTier;            // 0 retail, 1-4 wholesale class (customer edits)
    std::optional<MemberDetails> member;     // sales desk and POS till
    std::optional<QString> pointsLabel;      // points document: "剩余积分：…"
    bool showHint = true;                    // switch the edit's hint display on
};

// The picker contract, implemented by every form that a picker writes into, whatever its
// subsystem. The picker finds the form through the FormRegistry by its object name and never
// touches its widgets: it calls setParty with the name of the party edit its caller table gives
// (ck, ck0, ck1, ghshang, kh, ywy, ywybh, gscc, ...).
class PartyTarget {
public:
    virtual ~PartyTarget() = default;

    // Writes a chosen record into a party edit: text = name, code kept (hint).
    virtual void setParty(PartyKind kind, const QString& edit, const QString& code, const QString& name,
                          const PartyExtra& extra) = 0;

    // The code held by a party edit; the transfer form answers for ck0 so that the target side
    // can refuse the source warehouse.
    virtual QString partyCode(const QString& edit) const
    {
        Q_UNUSED(edit);
        return {};
    }

    // A caller with two roles tells which one is active: the transfer its WarehouseSide (0 source,
    // 1 target), the repair query the index of the page it shows.
    virtual int pickerMode(PartyKind kind) const
    {
        Q_UNUSED(kind);
        return 0;
    }
};

inline PartyTarget* partyTargetOf(QObject* form) { return dynamic_cast<PartyTarget*>(form); }
