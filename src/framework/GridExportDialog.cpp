#include "GridExportDialog.h"

#include "ProgressRun.h"
#include "core/JobProgress.h"
#include "core/Prompt.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFileInfo>

namespace GridExport {

bool exportInteractive(const GridModel& model, const Options& options, const QString& suggestedName, QWidget* parent)
{
    QString name = suggestedName.isEmpty() ? QStringLiteral("导出") : QFileInfo(suggestedName).fileName();
    if (!formatOf(name))
        name += QStringLiteral(".xlsx");
    QString path = Prompt::current().saveFileName(QStringLiteral("导出"), QDir(AppPaths::root()).filePath(name),
                                                  dialogFilter());
    if (path.isEmpty())
        return false;
    auto format = formatOf(path);
    if (!format) {
        if (!QFileInfo(path).suffix().isEmpty()) {
            Prompt::current().warning(QStringLiteral("请选择 .xlsx、.txt 或 .htm 文件"));
            return false;
        }
        // A name typed without a suffix becomes a workbook; the dialog could not have asked
        // about overwriting that name, so it is asked here.
        path += QStringLiteral(".xlsx");
        format = Format::Excel;
        if (QFileInfo::exists(path)
            && !Prompt::confirm(QStringLiteral("文件 %1 已存在，是否覆盖?").arg(QFileInfo(path).fileName())))
            return false;
    }
    const Sheet sheet = sheetOf(model, options);
    QString error;
    bool ok = false;
    const bool finished = ProgressRun::run(
        QStringLiteral("导出"), [&](JobProgress& progress) { ok = writeSheet(*format, path, sheet, &error, &progress); },
        parent);
    if (ok)
        return true;    // written, even when "取消" came after the last row
    if (!finished)
        return false;   // cancelled: no file, nothing to say
    Prompt::current().error(QStringLiteral("导出失败：%1").arg(error.isEmpty() ? path : error));
    return false;
}
}
