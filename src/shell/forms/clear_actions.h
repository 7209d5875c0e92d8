#pragma once
#include <QString>
#include <functional>

// The three data clearings as the main window runs them: questions, options dialog, access
// code, rights check, the status text while clearing and the outcome message.
namespace ClearActions {
// Shows a progress text in the main window's status bar; an empty text clears it.
using Status = std::function<void(const QString&)>;

void clearAllData(const Status& status = {});      // "清除数据"
void keepBasicData(const Status& status = {});     // "保留基本数据"
void hiddenClear(const Status& status = {});       // the hidden hot spot

// Whether the hidden clearing can run (an access code is set); the hot spot stays inactive otherwise.
bool hiddenClearAvailable();
}
