#include "DocumentNumberSource.h"

#include "FormRegistry.h"

QString DocumentNumberSource::numberFor(const QString& view, const QStringList& openers)
{
    QString number;
    for (const QString& name : FormRegistry::everyOpen(openers, FormRegistry::openNames()))
        if (auto* source = dynamic_cast<DocumentNumberSource*>(FormRegistry::find(name)))
            number = source->currentDocumentNumber(view);
    return number;
}
