// Draws the pictures of the two resource libraries and the dialog pictures at build time:
// the main window's picture buttons carry their captions, so they are drawn from the captions
// in a CJK font. Run with QT_QPA_PLATFORM=offscreen.
//
//   txl-buttonart <folder for library pictures> <folder for data/image>
#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

namespace {
// Qt looks fonts up by family name and substitutes another when this one is not installed, which
// changes the captions without any error.
const QString kFamily = QStringLiteral("Noto Sans CJK SC");
const QString kTitle = QStringLiteral("手机进销存管理系统");

// Theme colours.
const QColor kTopHigh(0x1d, 0x56, 0x9b);
const QColor kTopLow(0x12, 0x3a, 0x6c);
const QColor kInk(0x1f, 0x3b, 0x5c);
const QColor kAccent(0x2a, 0x64, 0xa8);
const QColor kGold(0xff, 0xc8, 0x3d);
// Shared by the page bar's buttons and the bar's own background, so a button that is not down
// blends into the bar.
const QColor kLeftBack(0xe9, 0xf0, 0xf9);

// Captions of the top picture buttons (Tag 100-110) and of the page bar (Tag 200-206).
const char* const kTopCaptions[] = {"客户管理", "入库单", "全款销售单", "欠款销售单", "库存查寻", "库存报警",
                                    "销售汇总", "应收应付", "收支管理", "系统锁定", "事件提醒"};
// The four page tables (kLeftCaptions, kPageCaptions, kBackNames, kLeftIcons) run in parallel:
// index i is the same page in each. They hold seven entries, which is also the loop bound in main,
// so a new page must be added to all of them and to that loop.
const char* const kLeftCaptions[] = {"基本信息", "进货入库", "销售管理", "统计查询", "财务管理", "收支管理", "维修"};
const char* const kPageCaptions[] = {"基础数据", "采购入库", "批发", "统计报表", "财务管理", "收支管理", "零售"};
const char* const kBackNames[] = {"BACK_jb", "BACK_jh", "BACK_xs", "BACK_tj", "BACK_cw", "BACK_sz", "BACK_ls"};

// Phone stands in neither icon table; the banners ask for it directly.
enum class Icon { Person, BoxIn, Receipt, Cart, Search, Alert, Chart, Exchange, Wallet, Lock, Bell, Card, Coin, Wrench, Phone };
// Parallel to kTopCaptions, eleven entries each; topButton reads both with one index and checks no
// range.
const Icon kTopIcons[] = {Icon::Person, Icon::BoxIn, Icon::Receipt, Icon::Cart, Icon::Search, Icon::Alert,
                          Icon::Chart, Icon::Exchange, Icon::Wallet, Icon::Lock, Icon::Bell};
const Icon kLeftIcons[] = {Icon::Card, Icon::BoxIn, Icon::Cart, Icon::Chart, Icon::Coin, Icon::Wallet, Icon::Wrench};

// Counts failed writes instead of stopping at the first, so one run reports every picture that
// could not be written; main turns it into the exit code.
int g_failures = 0;

// The size is in pixels, not points, so captions keep fitting their fixed pixel boxes whatever
// resolution the platform reports.
QFont font(int pixels, bool bold = false)
{
    QFont f(kFamily);
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// With no format given, QImage picks it from the path's suffix, so the file name decides between
// PNG and BMP; quality -1 means the format's default.
void save(const QImage& img, const QString& path, const char* format = nullptr, int quality = -1)
{
    if (!img.save(path, format, quality)) {
        QTextStream(stderr) << "cannot write " << path << "\n";
        ++g_failures;
    }
}

// Line-art icons on a 24 x 24 grid, scaled into box.
void drawIcon(QPainter& p, Icon icon, const QRectF& box, const QColor& color)
{
    // Paired with the restore at the end: scale, pen and brush set here must not leak into what
    // the caller draws next, so no case may return early.
    p.save();
    p.translate(box.topLeft());
    // Pen widths scale along with the shapes: in a 36-pixel box the factor is 1.5 and the 1.8 pen
    // becomes 2.7 pixels wide. The two axes scale separately, so a box that is not square would
    // distort the icon.
    p.scale(box.width() / 24.0, box.height() / 24.0);
    QPen pen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    switch (icon) {
    case Icon::Person:
        p.drawEllipse(QPointF(12, 8), 4, 4);
        path.moveTo(4, 21);
        // The control points lie above the curve, which peaks halfway at (21 + 3 * 14.5 + 3 * 14.5
        // + 21) / 8, about 16.1, and so stays clear of the head, whose outline is centred on a
        // circle ending at 12.
        path.cubicTo(4, 14.5, 20, 14.5, 20, 21);
        p.drawPath(path);
        break;
    case Icon::BoxIn:
        p.drawRoundedRect(QRectF(4, 11, 16, 10), 1.5, 1.5);
        p.drawLine(QPointF(4, 15), QPointF(20, 15));
        p.drawLine(QPointF(12, 2.5), QPointF(12, 11));
        path.moveTo(8.5, 7.5);
        path.lineTo(12, 11);
        path.lineTo(15.5, 7.5);
        p.drawPath(path);
        break;
    case Icon::Receipt:
        path.moveTo(6, 2.5);
        path.lineTo(18, 2.5);
        path.lineTo(18, 21.5);
        path.lineTo(16, 20);
        path.lineTo(14, 21.5);
        path.lineTo(12, 20);
        path.lineTo(10, 21.5);
        path.lineTo(8, 20);
        path.lineTo(6, 21.5);
        path.closeSubpath();
        p.drawPath(path);
        p.drawLine(QPointF(9, 7.5), QPointF(15, 7.5));
        p.drawLine(QPointF(9, 11.5), QPointF(15, 11.5));
        p.drawLine(QPointF(9, 15.5), QPointF(13, 15.5));
        break;
    case Icon::Cart:
        path.moveTo(2, 4);
        path.lineTo(5, 4);
        path.lineTo(8, 15);
        path.lineTo(19, 15);
        path.lineTo(21.5, 7);
        path.lineTo(6, 7);
        p.drawPath(path);
        p.drawEllipse(QPointF(9, 19), 1.7, 1.7);
        p.drawEllipse(QPointF(17.5, 19), 1.7, 1.7);
        break;
    case Icon::Search:
        p.drawEllipse(QPointF(10, 10), 6.5, 6.5);
        // A thicker pen for the handle; the lens before it keeps the common one.
        p.setPen(QPen(color, 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(15, 15), QPointF(21, 21));
        break;
    case Icon::Alert:
        path.moveTo(12, 3);
        path.lineTo(22, 20.5);
        path.lineTo(2, 20.5);
        path.closeSubpath();
        p.drawPath(path);
        p.drawLine(QPointF(12, 9), QPointF(12, 14));
        // The brush is set after the outline is drawn; set earlier, it would fill the whole
        // triangle and hide the mark.
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 17.2), 0.6, 0.6);
        break;
    case Icon::Chart:
        path.moveTo(3, 3);
        path.lineTo(3, 21);
        path.lineTo(21, 21);
        p.drawPath(path);
        p.setBrush(color);
        p.drawRect(QRectF(6.5, 13, 3, 5.5));
        p.drawRect(QRectF(11.5, 7, 3, 11.5));
        p.drawRect(QRectF(16.5, 10, 3, 8.5));
        break;
    case Icon::Exchange:
        p.drawLine(QPointF(4, 8), QPointF(20, 8));
        // Both arrowheads collect in one path, each begun with moveTo so that no line joins them,
        // and are stroked together at the end.
        path.moveTo(16, 4);
        path.lineTo(20, 8);
        path.lineTo(16, 12);
        p.drawLine(QPointF(20, 16), QPointF(4, 16));
        path.moveTo(8, 12);
        path.lineTo(4, 16);
        path.lineTo(8, 20);
        p.drawPath(path);
        break;
    case Icon::Wallet:
        p.drawRoundedRect(QRectF(3, 7, 18, 13), 2, 2);
        path.moveTo(5, 7);
        path.lineTo(16, 3.5);
        path.lineTo(17.5, 7);
        p.drawPath(path);
        p.drawRoundedRect(QRectF(14.5, 11, 6.5, 5), 1.5, 1.5);
        p.setBrush(color);
        p.drawEllipse(QPointF(17.3, 13.5), 0.7, 0.7);
        break;
    case Icon::Lock:
        p.drawRoundedRect(QRectF(5, 11, 14, 10), 2, 2);
        path.moveTo(8, 11);
        path.lineTo(8, 8);
        // Angles start at three o'clock and grow anticlockwise, so 180 with a sweep of -180 runs
        // from (8, 8) over the top to (16, 8), where the right leg goes on down.
        path.arcTo(QRectF(8, 4, 8, 8), 180, -180);
        path.lineTo(16, 11);
        p.drawPath(path);
        p.drawLine(QPointF(12, 14.5), QPointF(12, 17.5));
        break;
    case Icon::Bell:
        path.moveTo(7, 17);
        path.lineTo(7, 11);
        path.cubicTo(7, 4.5, 17, 4.5, 17, 11);
        path.lineTo(17, 17);
        p.drawPath(path);
        p.drawLine(QPointF(4.5, 17), QPointF(19.5, 17));
        p.drawLine(QPointF(12, 3), QPointF(12, 5));
        // drawArc counts in sixteenths of a degree, unlike arcTo, hence the factor 16. Starting at
        // 180 and sweeping anticlockwise gives the lower half of the ellipse.
        p.drawArc(QRectF(10, 18, 4, 3.5), 180 * 16, 180 * 16);
        break;
    case Icon::Card:
        p.drawRoundedRect(QRectF(2, 5, 20, 14), 2, 2);
        p.drawEllipse(QPointF(8, 10.5), 2.3, 2.3);
        path.moveTo(4.5, 16.5);
        path.cubicTo(4.5, 13, 11.5, 13, 11.5, 16.5);
        p.drawPath(path);
        p.drawLine(QPointF(14, 10), QPointF(19, 10));
        p.drawLine(QPointF(14, 14), QPointF(19, 14));
        break;
    case Icon::Coin:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        path.moveTo(8.5, 6.5);
        path.lineTo(12, 11.5);
        path.lineTo(15.5, 6.5);
        p.drawPath(path);
        p.drawLine(QPointF(12, 11.5), QPointF(12, 17.5));
        p.drawLine(QPointF(8.5, 12.5), QPointF(15.5, 12.5));
        p.drawLine(QPointF(8.5, 15), QPointF(15.5, 15));
        break;
    case Icon::Wrench:
        p.setPen(QPen(color, 2.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4.5, 19.5), QPointF(12.5, 11.5));
        // Back to the common pen, or the jaw would be as thick as the handle.
        p.setPen(pen);
        path.moveTo(13.2, 9);
        // The arc runs clockwise from 200 to -90 degrees, leaving a gap of 70 degrees at the lower
        // left, towards the handle. arcTo first draws a line from the current point to the arc's
        // start, about (11.3, 9.7), which makes one lip of the jaw.
        path.arcTo(QRectF(11, 3, 10, 10), 200, -290);
        p.drawPath(path);
        break;
    case Icon::Phone:
        p.drawRoundedRect(QRectF(6.5, 2, 11, 20), 2.2, 2.2);
        p.drawLine(QPointF(10.5, 4.5), QPointF(13.5, 4.5));
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 18.8), 0.9, 0.9);
        break;
    }
    p.restore();
}

// A new QImage holds uninitialised pixels, so it must be filled before anything is blended onto
// it.
QImage blank(int w, int h, QImage::Format format = QImage::Format_ARGB32_Premultiplied)
{
    QImage img(w, h, format);
    img.fill(Qt::transparent);
    return img;
}

// The colour depends on the row alone, so pieces of equal height get the same gradient: the three
// BACK_TOP pictures are all 88 high and match row by row, apart from what is drawn over them.
void topGradient(QPainter& p, const QRect& r)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, kTopHigh);
    g.setColorAt(1, kTopLow);
    p.fillRect(r, g);
}

// Top picture button: transparent, white icon and caption; the hover picture lights a tile.
QImage topButton(int index, bool down)
{
    QImage img = blank(72, 84);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (down) {
        QPainterPath tile;
        tile.addRoundedRect(QRectF(3, 3, 66, 78), 8, 8);
        // An alpha of 46 out of 255, about 18 percent, lets whatever lies behind the button show
        // through the tile.
        p.fillPath(tile, QColor(255, 255, 255, 46));
        p.setPen(QPen(QColor(255, 255, 255, 90), 1));
        p.drawPath(tile);
    }
    // Centred across the button: 18 + 36 + 18 = 72. The icon ends at y 46, above the caption's
    // box, which starts at 52.
    drawIcon(p, kTopIcons[index], QRectF(18, 10, 36, 36), down ? kGold : QColor(Qt::white));
    p.setFont(font(13));
    p.setPen(down ? kGold : QColor(Qt::white));
    p.drawText(QRect(0, 52, 72, 24), Qt::AlignCenter, QString::fromUtf8(kTopCaptions[index]));
    return img;
}

// Page bar button: opaque (a bitmap), icon and caption on the bar's colour; the down picture
// is the highlighted one.
QImage leftButton(int index, bool down)
{
    // The format has no alpha and the pixels start uninitialised, so both branches below must
    // cover the whole rectangle before the icon and caption go on.
    QImage img(150, 46, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (down) {
        QLinearGradient g(0, 0, 0, 46);
        g.setColorAt(0, QColor(0x3a, 0x7b, 0xc4));
        g.setColorAt(1, QColor(0x27, 0x5d, 0x9e));
        p.fillRect(img.rect(), g);
        // The down picture has a gold stripe at its left and leaves out the edge line at the
        // right, so the highlight runs to the full width.
        p.fillRect(QRect(0, 0, 5, 46), kGold);
    } else {
        p.fillRect(img.rect(), kLeftBack);
        // A separator in the last row, 14 pixels in from either side: 14 + 122 = 136 of 150.
        p.fillRect(QRect(14, 45, 122, 1), QColor(0xcf, 0xdc, 0xec));
        p.fillRect(QRect(149, 0, 1, 46), QColor(0xc2, 0xd2, 0xe6));   // the bar's right edge
    }
    const QColor ink = down ? QColor(Qt::white) : kAccent;
    drawIcon(p, kLeftIcons[index], QRectF(22, 12, 22, 22), ink);
    p.setFont(font(16, down));
    p.setPen(down ? QColor(Qt::white) : kInk);
    // The box ends at 54 + 92 = 146, short of the edge line at x 149.
    p.drawText(QRect(54, 0, 92, 46), Qt::AlignVCenter | Qt::AlignLeft, QString::fromUtf8(kLeftCaptions[index]));
    return img;
}

// Feature button bitmaps: white is the transparent colour, so the face never uses pure white.
QImage featureButton(int w, int h, bool down)
{
    // The same shape serves both states and carries no caption; gradient and outline colour make
    // the difference.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath face;
    // The inset leaves room for the outline: a 1.2 pen reaches 0.6 beyond the path, so the stroke
    // begins 0.9 pixels inside the image and is not cut off.
    face.addRoundedRect(QRectF(1.5, 1.5, w - 3, h - 3), 7, 7);
    QLinearGradient g(0, 0, 0, h);
    if (down) {
        g.setColorAt(0, QColor(0x45, 0x86, 0xcf));
        g.setColorAt(1, QColor(0x2a, 0x61, 0xa3));
        p.fillPath(face, g);
        p.setPen(QPen(QColor(0x1f, 0x4f, 0x87), 1.2));
    } else {
        g.setColorAt(0, QColor(0xfc, 0xfd, 0xfe));
        g.setColorAt(1, QColor(0xdc, 0xe7, 0xf4));
        p.fillPath(face, g);
        p.setPen(QPen(QColor(0x93, 0xae, 0xd0), 1.2));
    }
    // No brush is set, so this strokes the outline and leaves the gradient face as it is.
    p.drawPath(face);
    return img;
}

// The shape is 34 high from y 1, but the image is only 28 high. The lower rounded corners and the
// bottom outline fall outside, leaving a tab that is round on top and open below.
QImage tab(bool down)
{
    QImage img(96, 28, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(1, 1, 94, 34), 6, 6);
    p.fillPath(shape, down ? QColor(0x2f, 0x6f, 0xb5) : QColor(0xe4, 0xec, 0xf6));
    p.setPen(QPen(QColor(0x93, 0xae, 0xd0), 1));
    p.drawPath(shape);
    return img;
}

// Draws the phone icon and the title, with an optional second line. An empty subtitle centres the
// title vertically; otherwise title and subtitle share the height around the middle.
QImage logoBanner(int w, int h, const QString& subtitle)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    topGradient(p, img.rect());
    // A faint light centred near the upper right, fading to nothing at half the banner's width
    // from there.
    QRadialGradient glow(QPointF(w * 0.85, h * 0.2), w * 0.5);
    glow.setColorAt(0, QColor(255, 255, 255, 40));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(img.rect(), glow);
    // Capped at 56, leaving at least 12 pixels above and below; the height takes over for banners
    // lower than 80.
    const int icon = qMin(56, h - 24);
    // With a subtitle the icon moves up 8 pixels: at height 140 its top is 42 - 8 = 34.
    drawIcon(p, Icon::Phone, QRectF(24, (h - icon) / 2.0 - (subtitle.isEmpty() ? 0 : 8), icon, icon), QColor(Qt::white));
    p.setPen(Qt::white);
    p.setFont(font(h >= 120 ? 26 : 19, true));
    // Left margin, icon, gap: 24 + 56 + 12 = 92 for a full-size icon.
    const int textLeft = 24 + icon + 12;
    if (subtitle.isEmpty()) {
        p.drawText(QRect(textLeft, 0, w - textLeft, h), Qt::AlignVCenter | Qt::AlignLeft, kTitle);
    } else {
        // At height 140 the title sits at the bottom of a box ending at 76 and the subtitle at the
        // top of one starting at 82, so the 6-pixel gap stays the same for any even height.
        p.drawText(QRect(textLeft, 0, w - textLeft, h / 2 + 6), Qt::AlignBottom | Qt::AlignLeft, kTitle);
        p.setFont(font(14));
        p.setPen(QColor(0xd6, 0xe4, 0xf5));
        p.drawText(QRect(textLeft, h / 2 + 12, w - textLeft, h / 2 - 12), Qt::AlignTop | Qt::AlignLeft, subtitle);
    }
    return img;
}

// A background for one page: the icon comes from the page bar's table, but the heading from
// kPageCaptions, whose wording differs from the button's for several pages.
QImage pageBackground(int index)
{
    const int w = 1600, h = 1000;
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(0xf8, 0xfb, 0xfe));
    g.setColorAt(1, QColor(0xe3, 0xec, 0xf7));
    p.fillRect(img.rect(), g);
    // Soft rings in a corner and the page's name as a watermark.
    p.setPen(QPen(QColor(0x2a, 0x64, 0xa8, 16), 40));
    // Centred at (1480, 920), near the lower right corner, so the image's edges cut the rings to
    // arcs. Alphas of 16 and 10 out of 255 keep them barely visible.
    p.drawEllipse(QPointF(w - 120, h - 80), 420, 420);
    p.setPen(QPen(QColor(0x2a, 0x64, 0xa8, 10), 24));
    p.drawEllipse(QPointF(w - 120, h - 80), 600, 600);
    drawIcon(p, kLeftIcons[index], QRectF(36, 28, 40, 40), QColor(0x2a, 0x64, 0xa8, 150));
    p.setFont(font(26, true));
    p.setPen(QColor(0x1f, 0x3b, 0x5c, 190));
    p.drawText(QRect(88, 28, 600, 40), Qt::AlignVCenter | Qt::AlignLeft, QString::fromUtf8(kPageCaptions[index]));
    p.fillRect(QRect(36, 80, 360, 2), QColor(0x2a, 0x64, 0xa8, 60));
    return img;
}

// Plain bar colour with the lowest 260 rows shading darker; the gradient starts from the bar
// colour, so no step shows. Heights should be above 260: at 300 the top 40 rows stay plain.
QImage leftBackground(int h)
{
    QImage img(150, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(img.rect(), kLeftBack);
    QLinearGradient g(0, h - 260, 0, h);
    g.setColorAt(0, kLeftBack);
    g.setColorAt(1, QColor(0xd3, 0xe0, 0xf0));
    p.fillRect(QRect(0, h - 260, 150, 260), g);
    // Same column and colour as the edge line in leftButton, so the line continues past the
    // buttons.
    p.fillRect(QRect(149, 0, 1, h), QColor(0xc2, 0xd2, 0xe6));
    return img;
}

QImage topEnd(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    topGradient(p, img.rect());
    p.setPen(QPen(QColor(255, 255, 255, 26), 10));
    // The centre lies 10 pixels inside the right edge and both radii exceed half of the 88-pixel
    // height, so only arcs at the left of each ring appear.
    p.drawEllipse(QPointF(w - 10, h / 2.0), 70, 70);
    p.setPen(QPen(QColor(255, 255, 255, 16), 6));
    p.drawEllipse(QPointF(w - 10, h / 2.0), 100, 100);
    return img;
}

// A low, wide variant of the logo banner: one line of title, a smaller icon centred by height, and
// rings that a 60-pixel height cuts at top and bottom.
QImage dialogBanner(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    topGradient(p, img.rect());
    p.setPen(QPen(QColor(255, 255, 255, 22), 8));
    p.drawEllipse(QPointF(w - 60, h / 2.0), 80, 80);
    p.drawEllipse(QPointF(w - 60, h / 2.0), 40, 40);
    drawIcon(p, Icon::Phone, QRectF(18, (h - 34) / 2.0, 34, 34), QColor(Qt::white));
    p.setFont(font(17, true));
    p.setPen(Qt::white);
    p.drawText(QRect(60, 0, w - 60, h), Qt::AlignVCenter | Qt::AlignLeft, kTitle);
    return img;
}
}

int main(int argc, char* argv[])
{
    // Must exist before any text is drawn, since Qt's fonts depend on it. It also takes Qt's own
    // options out of argc and argv, so the count below sees just the program's arguments.
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        QTextStream(stderr) << "usage: txl-buttonart <library picture folder> <data/image folder>\n";
        // Wrong usage gives 2, a failed write gives 1, so a caller can tell them apart.
        return 2;
    }
    const QString art = QString::fromLocal8Bit(argv[1]);
    const QString images = QString::fromLocal8Bit(argv[2]);
    // Creates missing parent folders too and accepts a folder that is already there. The result is
    // not checked here; without the folder, the saves into it fail and are counted.
    QDir().mkpath(art);
    QDir().mkpath(images);
    const auto out = [&](const QString& name) { return art + QLatin1Char('/') + name; };

    // The bound is the length of kTopCaptions and kTopIcons; the index also goes into the file
    // name, from TOP_0.png to TOP_10.png.
    for (int i = 0; i < 11; ++i) {
        save(topButton(i, false), out(QStringLiteral("TOP_%1.png").arg(i)));
        save(topButton(i, true), out(QStringLiteral("TOP_DOWN_%1.png").arg(i)));
    }
    for (int i = 0; i < 7; ++i) {
        save(leftButton(i, false), out(QStringLiteral("LEFT_%1.bmp").arg(i)));
        save(leftButton(i, true), out(QStringLiteral("LEFT_DOWN_%1.bmp").arg(i)));
        save(pageBackground(i), out(QStringLiteral("%1.png").arg(QString::fromLatin1(kBackNames[i]))));
    }
    save(logoBanner(264, 88, {}), out(QStringLiteral("BACK_TOP1.png")));
    {
        // The gradient does not vary sideways, so a strip 16 pixels wide can be repeated or
        // stretched to any width.
        QImage strip(16, 88, QImage::Format_RGB32);
        QPainter p(&strip);
        topGradient(p, strip.rect());
        // Ends the painting explicitly because the painter is still in scope when the strip is
        // saved.
        p.end();
        save(strip, out(QStringLiteral("BACK_TOP2.png")));
    }
    save(topEnd(160, 88), out(QStringLiteral("BACK_TOP3.png")));
    save(leftBackground(1000), out(QStringLiteral("BACK_left1.png")));
    save(leftBackground(300), out(QStringLiteral("BACK_left2.png")));
    save(featureButton(150, 48, false), out(QStringLiteral("BUTTON_UP.bmp")));
    save(featureButton(150, 48, true), out(QStringLiteral("BUTTON_DOWN.bmp")));
    save(tab(false), out(QStringLiteral("TAB_UP.bmp")));
    save(tab(true), out(QStringLiteral("TAB_DOWN.bmp")));
    save(logoBanner(400, 250, QStringLiteral("正在启动……")), out(QStringLiteral("SPLASHBMP.bmp")));
    save(logoBanner(420, 140, QStringLiteral("用户登陆")), out(QStringLiteral("LOGINBMP.bmp")));

    // Pictures of the dialogs, installed in data/image.
    const QImage login = logoBanner(420, 140, QStringLiteral("用户登陆"));
    // The format is named outright here, with quality 92 on a scale of 100.
    save(login, images + QStringLiteral("/log.jpg"), "JPG", 92);
    const QImage banner = dialogBanner(600, 60);
    save(banner, images + QStringLiteral("/top.jpg"), "JPG", 92);
    // The same drawing as top.jpg, stored without JPEG's losses.
    save(banner, images + QStringLiteral("/top.bmp"), "BMP");
    // Any failed write makes the run fail, though the other pictures have still been attempted.
    return g_failures == 0 ? 0 : 1;
}
