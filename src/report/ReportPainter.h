#pragma once
#include "ReportModel.h"

#include <QFont>
#include <QRectF>
#include <QStringList>

class QPainter;

// Text measurement for the layout and painting of rendered pages onto any device (screen
// image, printer, PDF). Text is measured once at 96 dpi; the painter draws the lines the
// layout chose, so a page breaks the same way on screen, on paper and in every export.
namespace report {

// The font of a spec with Chinese fallbacks (宋体 → a Song-style face, 黑体/Arial → a
// sans face), sized in points, without hinting so that widths scale with the device.
QFont reportFont(const FontSpec& spec);

double fontLineHeight(const FontSpec& spec);   // px at 96 dpi
double fontAscent(const FontSpec& spec);
double textWidth(const QString& text, const FontSpec& spec);

// Lines of a text in a given width; '\n' and '\r' break lines. Without word wrap only the
// explicit breaks count. At most maxLines lines (the rest is dropped).
QStringList wrapText(const QString& text, const FontSpec& spec, double width, bool wordWrap, int maxLines = 5000);

// Paints a page so that its paper fills target (device coordinates of the painter).
void paintPage(QPainter& painter, const RenderedPage& page, const QRectF& target);

}  // namespace report
