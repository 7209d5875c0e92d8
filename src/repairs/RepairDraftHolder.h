#pragma once
#include "RepairDraft.h"
#include "RepairKinds.h"

#include <QObject>

// What the parts dialogs read and write of a repair window, found in the registry by the kind's
// window name: the draft of the registration being recorded and its current line. The dialogs
// write only into the draft; the window shows it again.
class RepairDraftHolder {
public:
    virtual ~RepairDraftHolder() = default;
    virtual RepairDraft& repairDraft() = 0;
    // The current parts line (0-based); -1 without one.
    virtual int currentPartLine() const = 0;
    // The draft's lines changed (added or edited): the window shows them and the parts fee.
    virtual void partsEdited() = 0;
};

inline RepairDraftHolder* repairDraftHolderOf(QObject* form) { return dynamic_cast<RepairDraftHolder*>(form); }
