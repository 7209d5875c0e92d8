/*
 * Sets up the quick product dialog on the shared RecordDialog, then chooses the page shown and
 * adds the status message and hints.
 */
#include "spcz_qt_frm.h"
#include "ui_spcz_qt_frm.h"

#include <QStatusBar>
#include <QTabWidget>

Tspcz_qt_frm::Tspcz_qt_frm(Mode mode, const QString& code, bool copy, QWidget* parent)
    : RecordDialog(Kind::Quick, mode, code, copy, parent)
{
    setEnterMovesFocus(false);
    if (auto* pages = findChild<QTabWidget*>(QStringLiteral("RzPageControl2")))
        pages->setCurrentIndex(1);   // "其它信息", the page that shows
    statusBar->showMessage(QStringLiteral("多颜色型号的商品不能添加初始库存"));
    // A field the form does not have is skipped.
    for (const char* c : {"yanse", "xinghao"})
        if (QWidget* w = field(QString::fromLatin1(c)))
            w->setToolTip(QStringLiteral("小键盘方向键←清除"));
}
