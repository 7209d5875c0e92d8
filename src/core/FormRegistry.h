#pragma once
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QList>

// The forms that are open right now, by object name (the class name without the leading "T").
// A picker or view that must find its caller looks here in the order its contract gives.
class FormRegistry {
public:
    static void add(QObject* form);        // registers under form->objectName()
    static void remove(QObject* form);
    static bool isOpen(const QString& name);
    static QObject* find(const QString& name);  // the most recently opened one of that name
    template <class T>
    static T* findAs(const QString& name) { return qobject_cast<T*>(find(name)); }
    static QSet<QString> openNames();

    // Caller orders as pure functions over the set of open forms.
    // First-hit chain: the first name of the order that is open, or empty.
    static QString firstOpen(const QStringList& order, const QSet<QString>& open);
    // Independent tests: every open name, in the order (the last one wins when applied in turn).
    static QStringList everyOpen(const QStringList& order, const QSet<QString>& open);

    static void clear();  // tests

private:
    static QList<QPointer<QObject>>& forms();
};

// Registers a form for the lifetime of the guard.
class FormRegistration {
public:
    explicit FormRegistration(QObject* form) : m_form(form) { FormRegistry::add(form); }
    ~FormRegistration() { FormRegistry::remove(m_form); }
    FormRegistration(const FormRegistration&) = delete;
    FormRegistration& operator=(const FormRegistration&) = delete;

private:
    QObject* m_form;
};
