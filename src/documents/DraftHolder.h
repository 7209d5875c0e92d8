#pragma once
#include <QObject>

// What a form editing a draft offers its line dialogs: the draft itself (lines and serial marks
// edited in place), the line the user stands on, and the calls that make the grid and the totals
// follow. A dialog finds its form by name in the registry and talks to it through this, never
// through the form's class.
template <class Draft>
class DraftHolder {
public:
    virtual ~DraftHolder() = default;
    // The draft with the header as the edits show it.
    virtual Draft& draft() = 0;
    // The line the user stands on, or -1.
    virtual int currentDraftLine() const = 0;
    // Lines of the draft were changed in place: the cursor stays on its line.
    virtual void draftLinesEdited() = 0;
    // A line was added to the draft: the cursor goes to it.
    virtual void draftLineAdded() = 0;
};

template <class Draft>
DraftHolder<Draft>* draftHolderOf(QObject* form)
{
    return dynamic_cast<DraftHolder<Draft>*>(form);
}
