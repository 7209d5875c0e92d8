#pragma once
#include "core/GridExport.h"

class QWidget;

namespace GridExport {

// Asks for the file through Prompt (suggested name with the Excel suffix), writes it behind a
// progress dialog with "取消" and reports a failure ("导出失败：..."). Returns true when the
// file was written; cancel = false.
bool exportInteractive(const GridModel& model, const Options& options = {}, const QString& suggestedName = {},
                       QWidget* parent = nullptr);
}
