/*
 * Declares the Prompt that asks through Qt dialogs, each call blocking until the user has
 * answered.
 */
#pragma once
#include "core/Prompt.h"

// The program's Prompt: Qt message boxes, input dialogs and file dialogs with Chinese buttons.
class QtPrompt : public Prompt {
public:
    void info(const QString& text, const QString& caption) override;
    void warning(const QString& text, const QString& caption) override;
    void error(const QString& text, const QString& caption) override;
    // A box closed without a button gives No for YesNo and Cancel otherwise.
    Answer question(const QString& text, const QString& caption, Buttons buttons) override;
    std::optional<QString> inputText(const QString& caption, const QString& label,
                                     const QString& initial, bool password) override;
    // This and the two calls below return an empty string when the user cancels.
    QString openFileName(const QString& caption, const QString& dir, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& suggested, const QString& filter) override;
    QString existingDirectory(const QString& caption, const QString& dir) override;
};
