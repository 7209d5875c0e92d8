/*
 * Routes prompts through one global pointer, which starts at a logging prompt and is swapped by
 * install(). ScriptedPrompt puts itself in place when constructed and hands back to its
 * predecessor when destroyed; it keeps only a bare pointer to that one, so nested prompts are to
 * be destroyed in reverse order. It records what it is shown, and questions, inputs and file
 * dialogs then take their reply from the front of a queue, or a default once the queue is empty.
 */
#include "Prompt.h"

#include <QDebug>

namespace {
// Used before the program installs its own, and in core tests that install nothing.
class LogPrompt : public Prompt {
public:
    void info(const QString& text, const QString&) override { qInfo().noquote() << text; }
    void warning(const QString& text, const QString&) override { qWarning().noquote() << text; }
    void error(const QString& text, const QString&) override { qWarning().noquote() << text; }
    // There is nobody to ask, so the answer is No whatever buttons were offered, and confirm()
    // comes back false.
    Answer question(const QString& text, const QString&, Buttons) override
    {
        qInfo().noquote() << text;
        return Answer::No;
    }
    std::optional<QString> inputText(const QString&, const QString&, const QString&, bool) override { return {}; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString existingDirectory(const QString&, const QString&) override { return {}; }
};

LogPrompt g_log;
// Never null, since install() turns nullptr into g_log; current() can therefore dereference it
// unchecked.
Prompt* g_current = &g_log;
}

Prompt& Prompt::current() { return *g_current; }
void Prompt::install(Prompt* p) { g_current = p ? p : &g_log; }

// The previous prompt is read in the initializer, before install() runs; afterwards current()
// would already be this object.
ScriptedPrompt::ScriptedPrompt() : m_previous(&Prompt::current()) { Prompt::install(this); }

ScriptedPrompt::~ScriptedPrompt()
{
    // Restores only while this prompt is still the installed one; a prompt installed since then
    // stays in place.
    if (&Prompt::current() == this)
        Prompt::install(m_previous == this ? nullptr : m_previous);
}

void ScriptedPrompt::info(const QString& text, const QString& caption) { calls.append({"info", text, caption}); }
void ScriptedPrompt::warning(const QString& text, const QString& caption) { calls.append({"warning", text, caption}); }
void ScriptedPrompt::error(const QString& text, const QString& caption) { calls.append({"error", text, caption}); }

Prompt::Answer ScriptedPrompt::question(const QString& text, const QString& caption, Buttons)
{
    calls.append({"question", text, caption});
    return m_answers.isEmpty() ? defaultAnswer : m_answers.takeFirst();
}

std::optional<QString> ScriptedPrompt::inputText(const QString& caption, const QString& label,
                                                 const QString&, bool)
{
    calls.append({"input", label, caption});
    // A queued nullopt plays a cancelled box, the same result as an empty queue.
    return m_inputs.isEmpty() ? std::nullopt : m_inputs.takeFirst();
}

QString ScriptedPrompt::openFileName(const QString& caption, const QString&, const QString&)
{
    // The three file dialogs draw on one queue, so paths must be pushed in the order the dialogs
    // open, whatever their kind.
    calls.append({"open", QString(), caption});
    return m_files.isEmpty() ? QString() : m_files.takeFirst();
}

QString ScriptedPrompt::saveFileName(const QString& caption, const QString& suggested, const QString&)
{
    calls.append({"save", suggested, caption});
    return m_files.isEmpty() ? QString() : m_files.takeFirst();
}

QString ScriptedPrompt::existingDirectory(const QString& caption, const QString&)
{
    calls.append({"dir", QString(), caption});
    return m_files.isEmpty() ? QString() : m_files.takeFirst();
}

QStringList ScriptedPrompt::texts() const
{
    QStringList out;
    // Calls without text, such as the open and directory dialogs, are left out, so lastText() can
    // pass over the newest call.
    for (const Call& c : calls)
        if (!c.text.isEmpty())
            out << c.text;
    return out;
}

QString ScriptedPrompt::lastText() const
{
    const QStringList t = texts();
    return t.isEmpty() ? QString() : t.last();
}

bool ScriptedPrompt::saw(const QString& text) const { return texts().contains(text); }
