/*
 * Measures, wraps and paints the text, shapes and pictures of report pages. Measuring is done at a
 * fixed 96 dpi, whatever the output device, with results cached per thread under a key made from
 * the font. paintPage scales page pixels onto the target rectangle and draws the items in list
 * order, so later ones cover earlier ones. Wrapping and painting both build their fonts through
 * reportFont, which keeps the line breaks in step with what is drawn.
 */
#include "ReportPainter.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

namespace report {

namespace {

// Text is measured at 96 dpi, the unit of the layout.
QPaintDevice* measureDevice()
{
    // Per thread: a printout may be laid out on a worker while the window paints.
    thread_local QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        // 3780 dots per metre * 0.0254 = 96.01 dpi.
        img.setDotsPerMeterX(3780);
        img.setDotsPerMeterY(3780);
        return img;
    }();
    return &device;
}

// Picks serif or sans fallbacks in reportFont. The whole name must match after trimming and
// lowercasing; a family not listed counts as sans.
bool songStyle(const QString& family)
{
    static const QStringList serif = {
        QStringLiteral("宋体"), QStringLiteral("新宋体"), QStringLiteral("simsun"), QStringLiteral("nsimsun"),
        QStringLiteral("仿宋"), QStringLiteral("仿宋_gb2312"), QStringLiteral("fangsong"), QStringLiteral("楷体"),
        QStringLiteral("楷体_gb2312"), QStringLiteral("kaiti"), QStringLiteral("times new roman"),
        QStringLiteral("serif"), QStringLiteral("隶书"), QStringLiteral("courier new"),
    };
    return serif.contains(family.trimmed().toLower());
}

// Colour is left out because it does not change the measurements. The four styles become one
// character: bold and underline give 1 + 4, so '5'.
QString fontKey(const FontSpec& s)
{
    QString key = s.family;
    key += QChar(0x1f);
    key += QString::number(s.pointSize);
    key += QChar(char16_t(u'0' + (int(s.bold) | int(s.italic) << 1 | int(s.underline) << 2 | int(s.strikeOut) << 3)));
    return key;
}

struct Metrics {
    QFont font;
    double lineHeight = 0;
    double ascent = 0;
};

// The reference points into the cache, and a later call may clear or rehash it, so use it before
// asking for another font.
const Metrics& metricsOf(const FontSpec& spec)
{
    thread_local QHash<QString, Metrics> cache;
    const QString key = fontKey(spec);
    auto it = cache.find(key);
    if (it != cache.end())
        return *it;
    if (cache.size() > 500)
        cache.clear();
    Metrics m;
    m.font = reportFont(spec);
    const QFontMetricsF fm(m.font, measureDevice());
    // Leading is not included; extra space between lines comes from the item's own lineHeight.
    m.lineHeight = fm.ascent() + fm.descent();
    m.ascent = fm.ascent();
    return *cache.insert(key, m);
}

double cachedWidth(const QString& text, const FontSpec& spec)
{
    thread_local QHash<QString, double> cache;
    const QString key = fontKey(spec) + QLatin1Char('\x1f') + text;
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    if (cache.size() > 20000)   // a long list brings new texts on every row: kept small
        cache.clear();
    const QFontMetricsF fm(metricsOf(spec).font, measureDevice());
    const double w = fm.horizontalAdvance(text);
    cache.insert(key, w);
    return w;
}

// Trailing spaces would count in the width drawText measures and push centred or right-aligned
// lines to the left.
QString chopTrailingSpace(QString s)
{
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

}  // namespace

QFont reportFont(const FontSpec& spec)
{
    QFont f;
    // Latin letters and digits from a narrow Latin face (as narrow as the Chinese faces' own):
    // the Chinese faces give digits glyphs that a PDF cannot map back to text.
    const bool song = songStyle(spec.family);
    f.setFamilies({spec.family, song ? QStringLiteral("DejaVu Serif Condensed") : QStringLiteral("DejaVu Sans Condensed"),
                   song ? QStringLiteral("Noto Serif CJK SC") : QStringLiteral("Noto Sans CJK SC"),
                   QStringLiteral("Noto Sans CJK SC")});
    // Qt rejects point sizes of zero or less.
    f.setPointSizeF(std::max(spec.pointSize, 1.0));
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    f.setStrikeOut(spec.strikeOut);
    // Without hinting the glyph widths grow evenly with size, so lines broken at 96 dpi still fit
    // at printer resolution.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

double fontLineHeight(const FontSpec& spec) { return metricsOf(spec).lineHeight; }

double fontAscent(const FontSpec& spec) { return metricsOf(spec).ascent; }

double textWidth(const QString& text, const FontSpec& spec) { return cachedWidth(text, spec); }

// Splits at line breaks first, then wraps each paragraph that is too wide, stopping at maxLines
// and dropping the rest. An empty paragraph keeps its line, so empty text gives one empty line
// when maxLines is at least 1.
QStringList wrapText(const QString& text, const FontSpec& spec, double width, bool wordWrap, int maxLines)
{
    QString t = text;
    if (t.contains(QLatin1Char('\r'))) {
        // Pairs go first; otherwise "a\r\nb" would turn into two line feeds and gain an empty
        // line.
        t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    QStringList out;
    const QStringList paragraphs = t.contains(QLatin1Char('\n')) ? t.split(QLatin1Char('\n')) : QStringList{t};
    for (const QString& para : paragraphs) {
        if (out.size() >= maxLines)
            break;
        // Text that fits skips the costly layout; the 0.01 absorbs rounding when the width was
        // itself taken from this text.
        if (!wordWrap || para.isEmpty() || width <= 0 || cachedWidth(para, spec) <= width + 0.01) {
            out << chopTrailingSpace(para);
            continue;
        }
        QTextLayout layout(para, metricsOf(spec).font, measureDevice());
        QTextOption opt;
        // A single word wider than the line is broken inside rather than left to overflow.
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opt);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // The width decides how much text the line takes, so it must be set before textStart
            // and textLength are read.
            line.setLineWidth(width);
            out << chopTrailingSpace(para.mid(line.textStart(), line.textLength()));
            if (out.size() >= maxLines)
                break;
        }
        layout.endLayout();
    }
    return out;
}

namespace {

QPen framePen(const FrameSpec& f, double scale)
{
    QPen pen(f.color);
    // A width of 0 would make Qt draw a one-pixel line at any scale.
    pen.setWidthF(std::max(f.width * scale, 0.1));
    pen.setStyle(f.style);
    // Square caps reach half a pen width past the ends, which closes the corners where two sides
    // meet.
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

void drawFrame(QPainter& p, const QRectF& r, const FrameSpec& f, double scale)
{
    if (f.sides == 0 || f.width <= 0)
        return;
    p.setPen(framePen(f, scale));
    auto side = [&](const QLineF& l, const QPointF& inward) {
        p.drawLine(l);
        // The second line lies two widths inward, centre to centre, leaving a gap one line wide.
        if (f.isDouble)
            p.drawLine(l.translated(inward * (f.width * 2 * scale)));
    };
    if (f.sides & FrameLeft)
        side(QLineF(r.topLeft(), r.bottomLeft()), QPointF(1, 0));
    if (f.sides & FrameRight)
        side(QLineF(r.topRight(), r.bottomRight()), QPointF(-1, 0));
    if (f.sides & FrameTop)
        side(QLineF(r.topLeft(), r.topRight()), QPointF(0, 1));
    if (f.sides & FrameBottom)
        side(QLineF(r.bottomLeft(), r.bottomRight()), QPointF(0, -1));
}

// Positions are worked out in page pixels and scaled only when each line is drawn.
void drawText(QPainter& p, const RenderedItem& it, const QPointF& origin, double scale)
{
    if (it.lines.isEmpty())
        return;
    QFont f = reportFont(it.font);
    const double dpi = p.device()->logicalDpiY() > 0 ? p.device()->logicalDpiY() : 96;
    // Point sizes already follow the device's dpi, so that part is divided out: 10 pt at scale
    // 6.25 on 600 dpi stays 10 * 6.25 * 96 / 600 = 10.
    f.setPointSizeF(std::max(it.font.pointSize * scale * 96.0 / dpi, 0.1));
    p.setFont(f);
    p.setPen(it.font.color);
    const QFontMetricsF fm(f, p.device());
    const double lh = it.lineHeight;
    // The last line has no spacing below it: three lines of 20 with a font height of 16 take 60 -
    // 4 = 56.
    const double textH = lh * it.lines.size() - (lh - fontLineHeight(it.font));
    double y0 = it.rect.top() + it.gapY;
    // Text taller than its box has no free space and starts at the top gap whatever its alignment.
    const double free = std::max(0.0, it.rect.height() - 2 * it.gapY - textH);
    if (it.vAlign == VAlign::Center)
        y0 += free / 2;
    else if (it.vAlign == VAlign::Bottom)
        y0 += free;
    const double ascent = fontAscent(it.font);
    for (int i = 0; i < it.lines.size(); ++i) {
        const QString& line = it.lines[i];
        if (line.isEmpty())
            continue;
        // Measured with the scaled font on the real device, then brought back to page pixels to
        // compare with the rectangle.
        const double w = fm.horizontalAdvance(line) / scale;
        double x = it.rect.left() + it.gapX;
        if (it.hAlign == HAlign::Center)
            x = it.rect.left() + (it.rect.width() - w) / 2;
        else if (it.hAlign == HAlign::Right)
            x = it.rect.right() - it.gapX - w;
        const double y = y0 + i * lh + ascent;
        p.drawText(QPointF(origin.x() + x * scale, origin.y() + y * scale), line);
    }
}

void drawPicture(QPainter& p, const RenderedItem& it, const QRectF& r, double scale)
{
    if (it.image.isNull() || r.isEmpty())
        return;
    QSizeF size = it.image.size();
    QRectF dest;
    if (it.stretchImage) {
        if (it.keepAspect) {
            // A 200 x 100 picture in a 100 x 100 box becomes 100 x 50.
            size.scale(r.size(), Qt::KeepAspectRatio);
            dest = QRectF(r.topLeft(), size);
        } else {
            dest = r;
        }
    } else {
        // Unstretched, one image pixel covers one page pixel, and the clip below cuts off what
        // exceeds the box.
        dest = QRectF(r.topLeft(), size * scale);
    }
    if (it.centerImage)
        dest.moveCenter(r.center());
    p.save();
    p.setClipRect(r, Qt::IntersectClip);
    p.drawImage(dest, it.image);
    p.restore();
}

}  // namespace

// The target's width alone sets the scale; its height only clips, so callers should pass a
// rectangle with the page's proportions. An empty page size or target paints nothing.
void paintPage(QPainter& p, const RenderedPage& page, const QRectF& target)
{
    const QSizeF px = page.sizePx();
    if (px.isEmpty() || target.isEmpty())
        return;
    const double scale = target.width() / px.width();
    const QPointF origin = target.topLeft();
    auto map = [&](const QRectF& r) {
        return QRectF(origin.x() + r.left() * scale, origin.y() + r.top() * scale, r.width() * scale,
                      r.height() * scale);
    };
    p.save();
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // Intersecting keeps a clip the caller has already set.
    p.setClipRect(target, Qt::IntersectClip);
    for (const RenderedItem& it : page.items) {
        const QRectF r = map(it.rect);
        switch (it.kind) {
        case RenderedItem::Kind::Text:
            if (it.fill.isValid())
                p.fillRect(r, it.fill);
            p.save();
            // One page pixel of slack keeps glyph edges that overhang the box. The frame is drawn
            // after the restore, so this clip does not cut it.
            p.setClipRect(r.adjusted(-scale, -scale, scale, scale), Qt::IntersectClip);
            drawText(p, it, origin, scale);
            p.restore();
            drawFrame(p, r, it.frame, scale);
            break;
        case RenderedItem::Kind::Line: {
            p.setPen(framePen(it.frame, scale));
            const QLineF l(origin + it.line.p1() * scale, origin + it.line.p2() * scale);
            p.drawLine(l);
            break;
        }
        case RenderedItem::Kind::Rect:
        case RenderedItem::Kind::RoundRect:
        case RenderedItem::Kind::Ellipse:
        case RenderedItem::Kind::Triangle:
        case RenderedItem::Kind::Diamond: {
            p.setBrush(it.fill.isValid() ? QBrush(it.fill) : Qt::NoBrush);
            // Checked here because framePen would turn a zero width into a thin visible line.
            if (it.frame.width > 0)
                p.setPen(framePen(it.frame, scale));
            else
                p.setPen(Qt::NoPen);
            if (it.kind == RenderedItem::Kind::Rect) {
                p.drawRect(r);
            } else if (it.kind == RenderedItem::Kind::RoundRect) {
                // An 80 x 40 box gets a corner radius of 40 / 8 = 5.
                const double radius = std::min(r.width(), r.height()) / 8;
                p.drawRoundedRect(r, radius, radius);
            } else if (it.kind == RenderedItem::Kind::Ellipse) {
                p.drawEllipse(r);
            } else {
                QPolygonF poly;
                if (it.kind == RenderedItem::Kind::Triangle)
                    poly << QPointF(r.center().x(), r.top()) << r.bottomRight() << r.bottomLeft();
                else
                    poly << QPointF(r.center().x(), r.top()) << QPointF(r.right(), r.center().y())
                         << QPointF(r.center().x(), r.bottom()) << QPointF(r.left(), r.center().y());
                p.drawPolygon(poly);
            }
            p.setBrush(Qt::NoBrush);
            break;
        }
        case RenderedItem::Kind::Picture:
            if (it.fill.isValid())
                p.fillRect(r, it.fill);
            // The frame follows the picture so that the image cannot cover it.
            drawPicture(p, it, r, scale);
            drawFrame(p, r, it.frame, scale);
            break;
        }
    }
    p.restore();
}

}  // namespace report
