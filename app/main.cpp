#include "FormRegistration.h"
#include "core/TdmLookups.h"
#include "core/forms/QtPrompt.h"
#include "core/forms/QtTexts.h"
#include "shell/forms/Startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Qt's own dialogs, buttons and calendars in Chinese, beside the program's locale (set by the start)
    QtTexts::installChinese(app);
    QtPrompt prompt;
    Prompt::install(&prompt);
    registerAllForms();
    return Startup::run(app);
}
