#pragma once
#include <QString>
#include <QStringList>
#include <QList>
#include <optional>
#include <functional>

// Every message box, question, input box and file dialog goes through this interface.
// The program installs the Qt implementation; tests install ScriptedPrompt.
class Prompt {
public:
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Answer { Ok, Cancel, Yes, No };

    virtual ~Prompt() = default;

    virtual void info(const QString& text, const QString& caption = defaultCaption()) = 0;
    virtual void warning(const QString& text, const QString& caption = defaultCaption()) = 0;
    virtual void error(const QString& text, const QString& caption = defaultCaption()) = 0;
    virtual Answer question(const QString& text, const QString& caption = defaultCaption(),
                            Buttons buttons = Buttons::YesNo) = 0;
    // Returns nothing when the user cancels.
    virtual std::optional<QString> inputText(const QString& caption, const QString& label,
                                             const QString& initial = {}, bool password = false) = 0;
    // File dialogs: an empty string when cancelled. filter as in Qt ("Excel 文件 (*.xlsx)").
    virtual QString openFileName(const QString& caption, const QString& dir, const QString& filter) = 0;
    virtual QString saveFileName(const QString& caption, const QString& suggested, const QString& filter) = 0;
    virtual QString existingDirectory(const QString& caption, const QString& dir) = 0;

    static QString defaultCaption() { return QStringLiteral("提示"); }

    static Prompt& current();
    // Installs p (not owned); nullptr restores the default that only records to stderr.
    static void install(Prompt* p);

    // Shorthand used everywhere.
    static void show(const QString& text) { current().info(text); }
    static bool confirm(const QString& text, const QString& caption = QStringLiteral("提示框"))
    {
        return current().question(text, caption, Buttons::YesNo) == Answer::Yes;
    }
};

// Records every call and gives canned answers. Unanswered questions get defaultAnswer,
// unanswered inputs nothing, unanswered file dialogs an empty name.
class ScriptedPrompt : public Prompt {
public:
    struct Call {
        QString kind;   // info, warning, error, question, input, open, save, dir
        QString text;
        QString caption;
    };

    ScriptedPrompt();            // installs itself
    ~ScriptedPrompt() override;  // restores the previous prompt

    void info(const QString& text, const QString& caption) override;
    void warning(const QString& text, const QString& caption) override;
    void error(const QString& text, const QString& caption) override;
    Answer question(const QString& text, const QString& caption, Buttons buttons) override;
    std::optional<QString> inputText(const QString& caption, const QString& label,
                                     const QString& initial, bool password) override;
    QString openFileName(const QString& caption, const QString& dir, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& suggested, const QString& filter) override;
    QString existingDirectory(const QString& caption, const QString& dir) override;

    void pushAnswer(Answer a) { m_answers.append(a); }
    void pushInput(std::optional<QString> text) { m_inputs.append(text); }
    void pushFile(const QString& path) { m_files.append(path); }

    Answer defaultAnswer = Answer::No;
    QList<Call> calls;

    QStringList texts() const;            // every shown text, in order
    QString lastText() const;
    bool saw(const QString& text) const;  // some call showed exactly this text
    void clear() { calls.clear(); }

private:
    Prompt* m_previous = nullptr;
    QList<Answer> m_answers;
    QList<std::optional<QString>> m_inputs;
    QStringList m_files;
};
