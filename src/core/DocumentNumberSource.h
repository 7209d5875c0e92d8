#pragma once
#include <QObject>
#include <QString>

// A form that opens document views without handing them a number: each view finds its openers
// in the FormRegistry (in its own fixed order, the last open one winning) and asks them for the
// number. A view passes its object name, since one opener (the serial trace) serves several
// views, each from its own list.
class DocumentNumberSource {
public:
    virtual ~DocumentNumberSource() = default;
    // The number of the document the user has chosen for that view; empty when none.
    virtual QString currentDocumentNumber(const QString& view) const = 0;
};

inline DocumentNumberSource* documentNumberSourceOf(QObject* form) { return dynamic_cast<DocumentNumberSource*>(form); }
