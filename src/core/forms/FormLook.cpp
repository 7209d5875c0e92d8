#include "FormLook.h"

#include "platform/AppPaths.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace FormLook {
QPixmap bannerPicture()
{
    QPixmap pm;
    pm.load(AppPaths::file(QStringLiteral("data/image/top.jpg")));
    return pm;
}

bool showBanner(QLabel* label)
{
    const QPixmap pm = bannerPicture();
    if (pm.isNull())
        return false;
    label->setPixmap(pm);
    label->setScaledContents(true);
    return true;
}

QRect listGeometry(const QRect& workArea, double widthFactor, double heightFactor)
{
    const int w = int(std::trunc(workArea.width() * widthFactor));
    const int h = int(std::trunc(workArea.height() * heightFactor));
    return {workArea.x() + (workArea.width() - w) / 2, workArea.y() + (workArea.height() - h) / 2, w, h};
}

void fitToWorkArea(QWidget* window, double widthFactor, double heightFactor)
{
    QScreen* screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect g = listGeometry(screen->availableGeometry(), widthFactor, heightFactor);
    window->resize(g.size());
    window->move(g.topLeft());
}
}
