#pragma once
#include "ReportModel.h"

#include <QImage>
#include <QWidget>

// Shows one rendered page on a grey desk, zoomed; used by the preview and the template editor.
class ReportPageView : public QWidget {
    Q_OBJECT
public:
    enum class Fit { None, Width, Page };

    explicit ReportPageView(QWidget* parent = nullptr);

    void setReport(const report::RenderedReport* report);   // not owned; null shows nothing
    const report::RenderedReport* renderedReport() const { return m_report; }
    int pageCount() const;
    int page() const { return m_page; }
    void setPage(int page);

    void setZoom(double factor);     // 1.0 = actual size at 96 dpi
    void setFit(Fit fit);            // recomputed whenever the viewport changes size
    double zoom() const { return m_zoom; }
    Fit fit() const { return m_fit; }
    // The viewport the fit refers to (the scroll area's viewport).
    void setViewportSize(const QSize& size);

    QSize sizeHint() const override;

signals:
    void pageChanged(int page);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateGeometryForPage();
    QSizeF pagePx() const;
    const report::RenderedPage& shownPage() const;

    const report::RenderedReport* m_report = nullptr;
    int m_page = 0;
    double m_zoom = 1.0;
    Fit m_fit = Fit::Width;
    QSize m_viewport;
    QImage m_cache;
    QString m_cacheKey;
    mutable report::RenderedPage m_shown;
    mutable int m_shownIndex = -1;
    mutable const report::RenderedReport* m_shownReport = nullptr;
};
