/*
 * Fits the banner picture into windows, sizes windows to a share of the screen, and calls back
 * when a window becomes active again. showBanner loads and scales the picture, then moves titles
 * out of its cell and colours the rest of the band. bannerBackground offers the same picture as a
 * style sheet rule instead. fitToWorkArea applies the rectangle that listGeometry works out.
 * FormActivation stands apart from these: an event filter that carries one flag from a
 * deactivation to the next activation.
 */
#include "FormLook.h"

#include "platform/AppPaths.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace FormLook {
QPixmap bannerPicture()
{
    QPixmap pm;
    pm.load(AppPaths::file(QStringLiteral("data/image/top.jpg")));
    return pm;
}

namespace {
// A title laid over the picture (the same cell of the band's grid) moves beside it: the picture's
// own lettering and the title never overlap. The title keeps its whole text; where the window is
// narrower than both, the picture gives way and shows its left part.
void titlesBesidePicture(QLabel* picture)
{
    QWidget* band = picture->parentWidget();
    auto* grid = band ? qobject_cast<QGridLayout*>(band->layout()) : nullptr;
    if (!grid)
        return;
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(grid->indexOf(picture), &row, &column, &rows, &columns);
    // Titles are collected first and moved afterwards, because removing and adding widgets
    // renumbers the grid's items, which the loop reaches by index.
    QList<QLabel*> titles;
    for (int i = 0; i < grid->count(); ++i) {
        auto* title = qobject_cast<QLabel*>(grid->itemAt(i)->widget());
        int r = 0, c = 0, rs = 0, cs = 0;
        grid->getItemPosition(i, &r, &c, &rs, &cs);
        if (title && title != picture && r == row && c == column)
            titles << title;
    }
    for (QLabel* title : titles) {
        // The alignment belongs to the layout item, which removeWidget deletes, so it is read
        // before that.
        const Qt::Alignment a = grid->itemAt(grid->indexOf(title))->alignment();
        grid->removeWidget(title);
        grid->addWidget(title, row, column + 1, a);
        title->setContentsMargins(8, 0, 8, 0);   // clear of the picture and of the window's edge
    }
    if (titles.isEmpty())
        return;
    // The scaled picture's width is the upper limit. The minimum width of 1 replaces the one a
    // label takes from its pixmap, so a narrow window can cut the picture.
    picture->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Ignored);
    picture->setMinimumWidth(1);
    // Spare width goes to the title's column, so the picture keeps its place at the left.
    grid->setColumnStretch(column, 0);
    grid->setColumnStretch(column + 1, 1);
}
}

bool showBanner(QLabel* label)
{
    const QPixmap pm = bannerPicture();
    if (pm.isNull())
        return false;
    // A band without a height limit reports Qt's very large default, which fails the 400 test, so
    // the picture keeps its own height. With a limit of 80, a 1000 x 160 picture becomes 500 x 80.
    int h = label->parentWidget() ? label->parentWidget()->maximumHeight() : pm.height();
    if (h <= 0 || h > 400)
        h = pm.height();
    label->setScaledContents(false);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const QPixmap scaled = pm.scaledToHeight(h, Qt::SmoothTransformation);
    label->setPixmap(scaled);
    titlesBesidePicture(label);
    // the band goes on in the colour the picture ends with, so a wide window shows no seam
    if (QWidget* band = label->parentWidget(); band && !band->objectName().isEmpty()) {
        const QImage img = scaled.toImage();
        const QColor edge = img.pixelColor(img.width() - 1, img.height() / 2);
        // Selecting by object name keeps the colour off other frames inside the band, which is why
        // an unnamed band is left alone.
        band->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; }").arg(band->objectName(), edge.name()));
    }
    return true;
}

int letteringWidth(const QPixmap& picture)
{
    const QImage image = picture.toImage();
    // Columns are scanned from the right, so the first light pixel found is the end of the
    // lettering. At x = 199 in a 300 wide picture the result is 212; at x = 295 the sum of 308 is
    // capped at 300.
    for (int x = image.width() - 1; x >= 0; --x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y).lightness() >= 200)
                return std::min<int>(image.width(), x + 1 + 12);
    return 0;
}

QString bannerBackground(const QString& selector, const QString& gradient, bool rightAligned, const QString& file)
{
    QString path = AppPaths::file(file);
    if (QPixmap(path).isNull())
        return {};
    // A bare quote in the path would end the url("...") early.
    path.replace(QLatin1Char('"'), QLatin1String("\\\""));
    // One arg call with all four strings fills them in a single pass, so a "%1" inside the path is
    // not replaced again.
    return QStringLiteral("%1 { background-color: %2; background-image: url(\"%3\"); background-repeat: no-repeat;"
                          " background-position: %4 center; }")
        .arg(selector, gradient, path, rightAligned ? QStringLiteral("right") : QStringLiteral("left"));
}

QRect listGeometry(const QRect& workArea, double widthFactor, double heightFactor)
{
    // A work area of 1366 x 728 at (0, 40) with the default factors gives 1229 x 618 at (68, 95).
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
                // Cleared before the callback, so a dialog opened by the callback can set it again
                // for the next activation.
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
    // The event is only observed; false lets the window handle it as usual.
    return false;
}
