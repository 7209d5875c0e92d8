/*
 * Creates the Qt application, installs the prompt, fills the form catalogue, then lets start-up
 * run the program.
 */
#include "FormRegistration.h"
#include "core/TdmLookups.h"
#include "framework/QtPrompt.h"
#include "shell/forms/Startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QtPrompt prompt;
    Prompt::install(&prompt);
    registerAllForms();
    return Startup::run(app);
}
