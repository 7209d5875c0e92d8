#pragma once

class QCoreApplication;

// Qt's own texts in Chinese: the buttons of the standard dialogs, the file dialog, the calendar.
namespace QtTexts {
// Installs Qt's Simplified-Chinese catalogues (qtbase, qtserialport; package
// qt6-translations-l10n) and the few texts they lack (the file dialog's "Folder" and the other
// file kinds), each once per application. False when qtbase's catalogue is missing: Qt's texts
// then stay English.
bool installChinese(QCoreApplication& app);
}
