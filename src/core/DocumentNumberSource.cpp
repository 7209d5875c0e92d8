/*
 * Finds the number for a view that was opened without one. order() lines up the view's own openers
 * and the declared ones, and numberFor() asks those that are open, in that order.
 */
#include "DocumentNumberSource.h"

#include "FormRegistry.h"

#include <algorithm>

QStringList DocumentNumberSource::order(const QString& view, const QStringList& openers,
                                        const QList<FormDeclarations::Declared<ViewOpener>>& declared)
{
    QList<FormDeclarations::Declared<ViewOpener>> above;
    for (const auto& d : declared)
        if (d.value.view == view)
            above << d;
    // Places 2 and 1 are appended as 1, then 2; equal places would keep their declared order.
    std::stable_sort(above.begin(), above.end(), [](const auto& a, const auto& b) { return a.value.place < b.value.place; });
    QStringList out = openers;
    for (const auto& d : above)
        out << d.form;
    return out;
}

QStringList DocumentNumberSource::order(const QString& view, const QStringList& openers)
{
    return order(view, openers, FormDeclarations::program().of<ViewOpener>());
}

QString DocumentNumberSource::numberFor(const QString& view, const QStringList& openers)
{
    QString number;
    // A form that does not implement the interface fails the cast and leaves number unchanged.
    // Answers "12" and then "" end as "".
    for (const QString& name : FormRegistry::everyOpen(order(view, openers), FormRegistry::openNames()))
        if (auto* source = dynamic_cast<DocumentNumberSource*>(FormRegistry::find(name)))
            number = source->currentDocumentNumber(view);
    return number;
}
