#pragma once
#include "core/ReportData.h"

#include <QString>
#include <functional>

class QWidget;

// Printing of a document right after its save, by the form's print mode (section printshow,
// key = the form's module name): 0 asks "是否打印单据" first, 1 opens the preview at once,
// anything else prints nothing. Call it after the commit (and after the success message);
// a report failure leaves the saved document as it is.
namespace PrintMode {

// payload is built only when the document is printed. Returns true when the preview opened.
bool afterSave(const QString& key, const QString& templateFile, const std::function<ReportPayload()>& payload,
               QWidget* parent = nullptr);

// Opens "打印选项" for a key with a title such as "销售单打印选项". Returns the dialog result.
int openOptions(const QString& key, const QString& title);
}
