#pragma once
#include <QPixmap>
#include <QRect>

class QLabel;
class QWidget;

// Shared looks of the windows: the banner picture of dialogs and the size of list windows.
namespace FormLook {
// data/image/top.jpg of the program folder; a null pixmap when it is missing or unreadable.
QPixmap bannerPicture();
// Shows the banner in a label (scaled to the label); false when there is no picture.
bool showBanner(QLabel* label);

// Lists and statistics windows take 90 % x 85 % of the screen's work area, centred:
// width = trunc(w x 0.9), height = trunc(h x 0.85), left = (w - width) / 2, top = (h - height) / 2,
// offset by the work area's origin.
QRect listGeometry(const QRect& workArea, double widthFactor = 0.9, double heightFactor = 0.85);
// Applies listGeometry to a window on the screen it is on (or the primary screen).
void fitToWorkArea(QWidget* window, double widthFactor = 0.9, double heightFactor = 0.85);
}
