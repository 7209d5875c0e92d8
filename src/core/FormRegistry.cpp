/*
 * Keeps a process-wide list of open forms in the order they were added, and answers name lookups
 * from it. The entries are guarded pointers, so a destroyed form turns into null and lookups pass
 * over it.
 */
#include "FormRegistry.h"

QList<QPointer<QObject>>& FormRegistry::forms()
{
    static QList<QPointer<QObject>> f;
    return f;
}

void FormRegistry::add(QObject* form)
{
    // A form added twice keeps its first place.
    if (form && !forms().contains(form))
        forms().append(form);
}

void FormRegistry::remove(QObject* form)
{
    forms().removeAll(form);
    // Also drops the entries of forms that were destroyed without being removed.
    forms().removeAll(nullptr);
}

QObject* FormRegistry::find(const QString& name)
{
    const auto& f = forms();
    // Searched from the end, so that of two forms with one name the later one wins.
    for (auto it = f.crbegin(); it != f.crend(); ++it)
        if (*it && (*it)->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return *it;
    return nullptr;
}

bool FormRegistry::isOpen(const QString& name) { return find(name) != nullptr; }

QSet<QString> FormRegistry::openNames()
{
    QSet<QString> names;
    for (const auto& p : forms())
        if (p)
            names.insert(p->objectName());
    return names;
}

QString FormRegistry::firstOpen(const QStringList& order, const QSet<QString>& open)
{
    for (const QString& n : order)
        if (open.contains(n))
            return n;
    return {};
}

QStringList FormRegistry::everyOpen(const QStringList& order, const QSet<QString>& open)
{
    QStringList out;
    for (const QString& n : order)
        if (open.contains(n))
            out << n;
    return out;
}

void FormRegistry::clear() { forms().clear(); }
