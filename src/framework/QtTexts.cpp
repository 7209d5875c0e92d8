#include "QtTexts.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {
// Texts Qt asks for that its Chinese catalogue does not hold (the kinds the file dialog shows in
// its type column).
class MissingTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override
    {
        static const QHash<QByteArray, QString> fileKinds{
            {"Folder", QStringLiteral("文件夹")}, {"File Folder", QStringLiteral("文件夹")},
            {"Drive", QStringLiteral("驱动器")},  {"File", QStringLiteral("文件")},
            {"%1 File", QStringLiteral("%1 文件")}, {"Alias", QStringLiteral("替身")},
            {"Shortcut", QStringLiteral("快捷方式")}, {"Unknown", QStringLiteral("未知")}};
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        return fileKinds.value(QByteArray(source));
    }
};

// Qt's catalogue `name` for Chinese (China) from `folder`, installed under the object name
// name + "_zh_CN"; one already installed (a second start in the same process) counts.
bool installCatalogue(QCoreApplication& app, const QString& name, const QString& folder)
{
    const QString objectName = name + QStringLiteral("_zh_CN");
    if (app.findChild<QTranslator*>(objectName, Qt::FindDirectChildrenOnly))
        return true;
    auto* t = new QTranslator(&app);
    t->setObjectName(objectName);
    if (!t->load(QLocale(QLocale::Chinese, QLocale::China), name, QStringLiteral("_"), folder)) {
        delete t;
        return false;
    }
    app.installTranslator(t);
    return true;
}
}

namespace QtTexts {
QString catalogueFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

bool installChinese(QCoreApplication& app, const QString& folder)
{
    const bool base = installCatalogue(app, QStringLiteral("qtbase"), folder);
    // Without it every standard dialog, button and calendar stays English: say so where the
    // program's messages go.
    if (!base)
        qWarning().noquote() << QStringLiteral("Qt's Chinese catalogue %1 is missing: Qt's own texts stay English")
                                    .arg(QDir(folder).filePath(QStringLiteral("qtbase_zh_CN.qm")));
    installCatalogue(app, QStringLiteral("qtserialport"), folder);
    const QString missing = QStringLiteral("qt_missing_zh_CN");
    if (!app.findChild<QTranslator*>(missing, Qt::FindDirectChildrenOnly)) {
        auto* t = new MissingTexts(&app);
        t->setObjectName(missing);
        app.installTranslator(t);
    }
    return base;
}
}
