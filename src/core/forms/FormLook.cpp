/*
 * Dresses windows with a banner picture, sizes them from the screen's work area, and runs a
 * callback when a window becomes active again after another window of the same program. showBanner
 * scales the picture into a label, while bannerBackground offers a picture as style sheet text.
 * fitToWorkArea picks the screen and leaves the arithmetic to listGeometry. FormActivation notes
 * in m_pending who took over at deactivation and acts on it at the next activation.
 */
#include "FormLook.h"

#include "platform/AppPaths.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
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
    // A parent without a height limit reports Qt's huge default maximum, so anything above 400
    // falls back to the picture's own height.
    int h = label->parentWidget() ? label->parentWidget()->maximumHeight() : pm.height();
    if (h <= 0 || h > 400)
        h = pm.height();
    label->setScaledContents(false);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const QPixmap scaled = pm.scaledToHeight(h, Qt::SmoothTransformation);
    label->setPixmap(scaled);
    // the band goes on in the colour the picture ends with, so a wide window shows no seam
    if (QWidget* band = label->parentWidget(); band && !band->objectName().isEmpty()) {
        // The selector needs the object name; it also keeps the background off the band's child
        // widgets.
        const QImage img = scaled.toImage();
        const QColor edge = img.pixelColor(img.width() - 1, img.height() / 2);
        band->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; }").arg(band->objectName(), edge.name()));
    }
    return true;
}

QString bannerBackground(const QString& selector, const QString& gradient, bool rightAligned, const QString& file)
{
    QString path = AppPaths::file(file);
    if (QPixmap(path).isNull())
        return {};
    // The path stands between double quotes in url("..."), so a quote inside it must be escaped.
    path.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QStringLiteral("%1 { background-color: %2; background-image: url(\"%3\"); background-repeat: no-repeat;"
                          " background-position: %4 center; }")
        .arg(selector, gradient, path, rightAligned ? QStringLiteral("right") : QStringLiteral("left"));
}

QRect listGeometry(const QRect& workArea, double widthFactor, double heightFactor)
{
    // A work area of 1366 x 728 gives 1229 x 618, placed 68 from the left and 55 from the top.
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

FormActivation::FormActivation(QWidget* window, std::function<void()> onActivate)
    : QObject(window), m_window(window), m_onActivate(std::move(onActivate))
{
    window->installEventFilter(this);
}

bool FormActivation::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::WindowActivate) {
            if (m_pending) {
                // Cleared before the callback, so a dialog opened in there can set it again.
                m_pending = false;
                if (m_onActivate)
                    m_onActivate();
            }
        } else if (event->type() == QEvent::WindowDeactivate) {
            // the new active window is already known here: none when another program took over
            QWidget* now = QApplication::activeWindow();
            m_pending = now && now != m_window;
        }
    }
    return false;
}
