#pragma once
#include "sales/SaleDraft.h"

#include <QObject>

// What a form editing a SaleDraft offers the sales line dialogs beyond DocumentEntry: the draft
// itself (serial marks, lines edited in place) and its current line.
class SaleDraftHolder {
public:
    virtual ~SaleDraftHolder() = default;
    virtual SaleDraft& saleDraft() = 0;
    // The line the user stands on, or -1.
    virtual int currentDraftLine() const = 0;
    // A dialog changed lines of the draft in place: show them and recompute the totals.
    virtual void draftLinesEdited() = 0;
    // A dialog added a line to the draft: show it and recompute the totals.
    virtual void draftLineAdded() = 0;
    // The member level of the customer (for the member discount); empty when none.
    virtual QString memberLevel() const { return {}; }
};

inline SaleDraftHolder* saleDraftHolderOf(QObject* form) { return dynamic_cast<SaleDraftHolder*>(form); }
