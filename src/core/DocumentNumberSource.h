#pragma once
#include <QString>
#include <QStringList>

// A form that opens document views without handing them a number: each view keeps its own
// ordered table of openers (object names) and asks the open ones for the number. A view passes
// its object name, since one opener (the serial trace) serves several views. A form joins by
// registering under its object name while open (the modal runner does it), standing in the
// view's table and implementing this interface.
class DocumentNumberSource {
public:
    virtual ~DocumentNumberSource() = default;
    // The number of the document the user has chosen for that view; empty when none.
    virtual QString currentDocumentNumber(const QString& view) const = 0;

    // The number for a view: every open form of the table that is a source is asked in the
    // table's order, each on its own, and the last one asked wins (even with an empty answer).
    static QString numberFor(const QString& view, const QStringList& openers);
};
