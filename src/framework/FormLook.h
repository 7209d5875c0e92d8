#pragma once
#include <QObject>
#include <QPixmap>
#include <QRect>
#include <functional>

class QLabel;
class QWidget;

// Shared looks of the windows: the banner picture of dialogs and the size of list windows.
namespace FormLook {
// data/image/top.jpg of the program folder; a null pixmap when it is missing or unreadable.
QPixmap bannerPicture();
// Shows the banner in a label at its own proportions, scaled to the height of the band it
// sits in and aligned left, so that its picture and lettering are never distorted; the band's
// own gradient fills the rest. A title laid over the picture moves beside it, so the two never
// overlap; on a window narrower than both the picture is cut at its right end. False when there
// is no picture.
bool showBanner(QLabel* label);
// How much of a band's picture its lettering takes: up to its last light stroke (the letters and
// the sign are white on the dark band, its ornaments faint), and a little air after it; 0 for a
// picture without lettering. A picture narrowed by its layout is never narrower than this.
int letteringWidth(const QPixmap& picture);
// A style sheet rule that puts the banner behind a bar (left or right end, unscaled) over
// the bar's gradient; empty when there is no picture.
QString bannerBackground(const QString& selector, const QString& gradient, bool rightAligned,
                         const QString& file = QStringLiteral("data/image/top.jpg"));

// Lists and statistics windows take 90 % x 85 % of the screen's work area, centred:
// width = trunc(w x 0.9), height = trunc(h x 0.85), left = (w - width) / 2, top = (h - height) / 2,
// offset by the work area's origin.
QRect listGeometry(const QRect& workArea, double widthFactor = 0.9, double heightFactor = 0.85);
// Applies listGeometry to a window on the screen it is on (or the primary screen).
void fitToWorkArea(QWidget* window, double widthFactor = 0.9, double heightFactor = 0.85);
}

// Calls back when a window becomes active for the first time and whenever it becomes active
// again after another window of the program (a dialog opened from it) was active; switching
// to another program and back does not count. Lists re-read their saved grid layout here.
class FormActivation : public QObject {
    Q_OBJECT
public:
    FormActivation(QWidget* window, std::function<void()> onActivate);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    std::function<void()> m_onActivate;
    bool m_pending = true;
};
