/*
 * Keeps forms and flows in two tables under lower-cased keys, in one catalogue for the whole
 * program, and opens or runs what they hold. install() fills a fresh catalogue and publishes it as
 * its last step; the static lookups go through installed(), which throws until then. open() builds
 * on create() and hands the widget to ModalRunner, while runAction() calls the stored function.
 * Override swaps an entry in the same tables and puts the earlier one back when it is destroyed.
 */
#include "FormCatalog.h"

#include "ModalRunner.h"

#include <QDialog>
#include <QWidget>

#include <memory>
#include <stdexcept>
#include <utility>

namespace {
// A static inside a function is made on first use, so it does not depend on the order in which
// other files' statics are set up. It holds null until install() has succeeded.
std::unique_ptr<FormCatalog>& program()
{
    static std::unique_ptr<FormCatalog> c;
    return c;
}

QString normal(const QString& key) { return key.toLower(); }

[[noreturn]] void refuse(const QString& what)
{
    throw std::logic_error(what.toStdString());
}
}

FormCatalog::Registration FormCatalog::add(const QString& form, Factory factory)
{
    if (form.isEmpty() || !factory)
        refuse(QStringLiteral("form catalogue: empty registration for \"%1\"").arg(form));
    if (m_forms.contains(normal(form)))
        refuse(QStringLiteral("form catalogue: \"%1\" registered twice").arg(form));
    m_forms.insert(normal(form), Entry{form, std::move(factory)});
    // The Registration points at this catalogue's own m_declarations, so declare() has to be
    // called while registerForms runs: install() moves the declarations out straight afterwards.
    return Registration(&m_declarations, form);
}

void FormCatalog::addAction(const QString& key, Action action)
{
    if (key.isEmpty() || !action)
        refuse(QStringLiteral("form catalogue: empty flow for \"%1\"").arg(key));
    if (m_actions.contains(normal(key)))
        refuse(QStringLiteral("form catalogue: flow \"%1\" registered twice").arg(key));
    m_actions.insert(normal(key), ActionEntry{key, std::move(action)});
}

void FormCatalog::install(const std::function<void(FormCatalog&)>& registerForms)
{
    if (program())
        refuse(QStringLiteral("form catalogue: installed twice"));
    auto catalog = std::make_unique<FormCatalog>();
    registerForms(*catalog);   // a refused registration leaves nothing installed
    FormDeclarations::install(std::move(catalog->m_declarations));
    program() = std::move(catalog);
}

bool FormCatalog::isInstalled() { return program() != nullptr; }

FormCatalog& FormCatalog::installed()
{
    if (!program())
        refuse(QStringLiteral("form catalogue: looked up before the forms were registered"));
    return *program();
}

bool FormCatalog::has(const QString& form)
{
    return installed().m_forms.contains(normal(form));
}

QStringList FormCatalog::forms()
{
    QStringList out;
    for (const Entry& e : std::as_const(installed().m_forms))
        out << e.name;
    // QHash has no fixed order, so the sort gives callers the same list every time.
    out.sort(Qt::CaseInsensitive);
    return out;
}

QWidget* FormCatalog::create(const QString& form)
{
    const auto& forms = installed().m_forms;
    const auto it = forms.constFind(normal(form));
    return it == forms.constEnd() ? nullptr : it->factory();
}

int FormCatalog::open(const QString& form, bool maximised)
{
    QWidget* w = create(form);
    if (!w)
        return QDialog::Rejected;
    if (maximised)
        w->setWindowState(w->windowState() | Qt::WindowMaximized);
    return ModalRunner::run(w);
}

bool FormCatalog::hasAction(const QString& key)
{
    return installed().m_actions.contains(normal(key));
}

QStringList FormCatalog::actions()
{
    QStringList out;
    for (const ActionEntry& e : std::as_const(installed().m_actions))
        out << e.key;
    out.sort(Qt::CaseInsensitive);
    return out;
}

bool FormCatalog::runAction(const QString& key, const ActionContext& context)
{
    const auto& actions = installed().m_actions;
    const auto it = actions.constFind(normal(key));
    if (it == actions.constEnd())
        return false;
    const Action action = it->action;   // the flow may replace the table it came from
    return action(context);
}

FormCatalog::Override FormCatalog::Override::form(const QString& form, Factory factory)
{
    auto& forms = installed().m_forms;
    Override o;
    o.m_key = normal(form);
    o.m_armed = true;
    // Saved before the table changes below. For a key that was not registered m_form stays empty,
    // which tells the destructor to remove the key instead of restoring an entry.
    if (const auto it = forms.constFind(o.m_key); it != forms.constEnd())
        o.m_form = *it;
    if (factory)
        forms.insert(o.m_key, Entry{form, std::move(factory)});
    else
        forms.remove(o.m_key);
    return o;
}

FormCatalog::Override FormCatalog::Override::action(const QString& key, Action action)
{
    auto& actions = installed().m_actions;
    Override o;
    o.m_key = normal(key);
    o.m_isAction = true;
    o.m_armed = true;
    if (const auto it = actions.constFind(o.m_key); it != actions.constEnd())
        o.m_action = *it;
    if (action)
        actions.insert(o.m_key, ActionEntry{key, std::move(action)});
    else
        actions.remove(o.m_key);
    return o;
}

// The exchange disarms the moved-from object, so only the new one restores the entry.
FormCatalog::Override::Override(Override&& other) noexcept
    : m_key(std::move(other.m_key)),
      m_isAction(other.m_isAction),
      m_armed(std::exchange(other.m_armed, false)),
      m_form(std::move(other.m_form)),
      m_action(std::move(other.m_action))
{
}

// Overrides of one key must end in reverse order. Say the first replaced A with B and the second B
// with C: ending the second and then the first gives B, then A, but the other way round leaves B
// in the table.
FormCatalog::Override::~Override()
{
    // Asks program() rather than installed(), because an exception thrown out of a destructor
    // would end the program.
    if (!m_armed || !program())
        return;
    if (m_isAction) {
        auto& actions = program()->m_actions;
        if (m_action)
            actions.insert(m_key, *m_action);
        else
            actions.remove(m_key);
    } else {
        auto& forms = program()->m_forms;
        if (m_form)
            forms.insert(m_key, *m_form);
        else
            forms.remove(m_key);
    }
}
