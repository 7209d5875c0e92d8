#pragma once
#include "FormDeclarations.h"

#include <QString>
#include <QStringList>

// A form above a view's part that opens the view without a number declares its turn where it
// is registered, since the view may not name it:
//   catalog.add<Tspwx_frm>("spwx_frm").declare(ViewOpener{.view = "xs_ckxx_frm", .place = 1});
// The declared openers of a view come after the view's own table, by place: 1 is asked first,
// and the places of one view run 1, 2, 3 ... without a gap or a repeat (the declarations test
// holds them so).
struct ViewOpener {
    QString view{};   // object name of the view
    int place = 0;
};

// A form that opens document views without handing them a number: each view keeps its own
// ordered table of openers (object names of its part and below) and asks the open ones for the
// number; the openers declared above it (ViewOpener) follow. A view passes its object name,
// since one opener (the serial trace) serves several views. A form joins by registering under
// its object name while open (the modal runner does it), standing in the view's order and
// implementing this interface.
class DocumentNumberSource {
public:
    virtual ~DocumentNumberSource() = default;
    // The number of the document the user has chosen for that view; empty when none.
    virtual QString currentDocumentNumber(const QString& view) const = 0;

    // The number for a view: every open form of its order that is a source is asked in turn,
    // each on its own, and the last one asked wins (even with an empty answer).
    static QString numberFor(const QString& view, const QStringList& openers);

    // A view's order: its own openers, then those declared for it by place (the program's
    // declarations, or the given ones).
    static QStringList order(const QString& view, const QStringList& openers);
    static QStringList order(const QString& view, const QStringList& openers,
                             const QList<FormDeclarations::Declared<ViewOpener>>& declared);
};
