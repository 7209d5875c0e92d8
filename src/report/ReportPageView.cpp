/*
 * Renders one report page into an image the size it will have on screen and redraws from that
 * image until the report, page, zoom or device pixel ratio changes. The setters for report, page,
 * fit and viewport pass through setFit, which turns the viewport size into a zoom and then resizes
 * the widget. Without a known viewport the fit is only remembered.
 */
#include "ReportPageView.h"

#include "ReportPainter.h"

#include <QPainter>
#include <QPaintEvent>

#include <cmath>

namespace {
constexpr int Desk = 16;  // grey border around the page
}

ReportPageView::ReportPageView(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(false);
    // Qt no longer erases the background, so paintEvent has to fill the exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ReportPageView::setReport(const report::RenderedReport* report)
{
    m_report = report;
    // The key holds the report's address, which a new report may reuse.
    m_cacheKey.clear();
    m_shownIndex = -1;
    m_page = std::clamp(m_page, 0, std::max(0, pageCount() - 1));
    setFit(m_fit);
    updateGeometryForPage();
    update();
}

int ReportPageView::pageCount() const { return m_report ? m_report->pageCount() : 0; }

const report::RenderedPage& ReportPageView::shownPage() const
{
    // A packed page is unpacked once while it is shown.
    if (m_shownIndex != m_page || m_shownReport != m_report) {
        m_shown = m_report ? m_report->page(m_page) : report::RenderedPage();
        m_shownIndex = m_page;
        m_shownReport = m_report;
    }
    return m_shown;
}

void ReportPageView::setPage(int page)
{
    page = std::clamp(page, 0, std::max(0, pageCount() - 1));
    if (page == m_page)
        return;
    m_page = page;
    setFit(m_fit);
    updateGeometryForPage();
    update();
    emit pageChanged(m_page);
}

QSizeF ReportPageView::pagePx() const
{
    if (!m_report || m_page >= pageCount())
        return QSizeF(794, 1123);
    return shownPage().sizePx();
}

void ReportPageView::setZoom(double factor)
{
    // A zoom set by hand ends the fit, so later viewport changes leave it alone.
    m_fit = Fit::None;
    m_zoom = std::clamp(factor, 0.1, 8.0);
    updateGeometryForPage();
    update();
}

void ReportPageView::setFit(Fit fit)
{
    m_fit = fit;
    if (fit == Fit::None || m_viewport.isEmpty())
        return;
    const QSizeF px = pagePx();
    // A viewport 1223 wide and a page 794 wide give (1223 - 32) / 794 = 1.5.
    const double zw = (m_viewport.width() - 2 * Desk) / px.width();
    const double zh = (m_viewport.height() - 2 * Desk) / px.height();
    m_zoom = std::clamp(fit == Fit::Width ? zw : std::min(zw, zh), 0.1, 8.0);
    updateGeometryForPage();
    update();
}

void ReportPageView::setViewportSize(const QSize& size)
{
    m_viewport = size;
    setFit(m_fit);
}

QSize ReportPageView::sizeHint() const
{
    const QSizeF px = pagePx() * m_zoom;
    return QSize(int(std::ceil(px.width())) + 2 * Desk, int(std::ceil(px.height())) + 2 * Desk);
}

void ReportPageView::updateGeometryForPage()
{
    const QSize hint = sizeHint();
    // The minimum keeps a scroll area from squeezing the page; the resize lets the desk fill a
    // larger viewport.
    setMinimumSize(hint);
    resize(std::max(hint.width(), m_viewport.width()), std::max(hint.height(), m_viewport.height()));
}

void ReportPageView::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.fillRect(event->rect(), QColor(0x80, 0x80, 0x80));
    if (!m_report || pageCount() == 0)
        return;
    const report::RenderedPage& page = shownPage();
    const QSizeF size = page.sizePx() * m_zoom;
    const QRectF target(std::max(double(Desk), (width() - size.width()) / 2), Desk, size.width(), size.height());
    p.fillRect(target.translated(3, 3), QColor(0x50, 0x50, 0x50));
    const double dpr = devicePixelRatioF();
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(quintptr(m_report)).arg(m_page).arg(m_zoom).arg(dpr);
    if (key != m_cacheKey) {
        QImage img(QSize(std::max(1, int(std::ceil(size.width() * dpr))), std::max(1, int(std::ceil(size.height() * dpr)))),
                   QImage::Format_ARGB32_Premultiplied);
        if (img.isNull()) {
            m_cache = QImage();
        } else {
            img.fill(Qt::white);
            // drawText divides by the image's dpi, so this must match the zoom: at zoom 2 it is
            // 7559, about 192 dpi.
            const int dpm = int(std::lround(96.0 * m_zoom * dpr / 0.0254));
            img.setDotsPerMeterX(dpm);
            img.setDotsPerMeterY(dpm);
            QPainter ip(&img);
            report::paintPage(ip, page, QRectF(QPointF(0, 0), QSizeF(img.size())));
            ip.end();
            // Set only after painting, because a painter on an image with a ratio would scale its
            // coordinates again.
            img.setDevicePixelRatio(dpr);
            m_cache = img;
        }
        // Stored even when the image could not be allocated, so a blank page is not retried on
        // each paint.
        m_cacheKey = key;
    }
    if (m_cache.isNull())
        p.fillRect(target, Qt::white);
    else
        p.drawImage(target.topLeft(), m_cache);
}
