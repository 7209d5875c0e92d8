#pragma once
#include <QString>

class QCoreApplication;

// Qt's own texts in Chinese: the buttons of the standard dialogs, the file dialog, the calendar.
namespace QtTexts {
// Where Qt's catalogues lie (package qt6-translations-l10n).
QString catalogueFolder();

// Installs Qt's Simplified-Chinese catalogues (qtbase, qtserialport) from `folder` and the few
// texts they lack (the file dialog's "Folder" and the other file kinds), each once per
// application. False when qtbase's catalogue is missing: Qt's texts then stay English, and the
// log says which file it looked for.
bool installChinese(QCoreApplication& app, const QString& folder = catalogueFolder());
}
