#pragma once
#include "ReportModel.h"

#include <QDialog>

#include <memory>

class ReportPageView;
namespace Ui {
class ReportPreviewDialog;
}

// The print preview: pages one at a time, zoom, page through, print to the printer queue and
// export to PDF, Excel, JPEG and RTF. What the template could not show is listed below.
class ReportPreviewDialog : public QDialog {
    Q_OBJECT
public:
    ReportPreviewDialog(const report::RenderedReport& report, const QString& title, QWidget* parent = nullptr);
    ~ReportPreviewDialog() override;

    const report::RenderedReport& renderedReport() const { return m_report; }
    ReportPageView* pageView() const { return m_view; }
    int currentPage() const;
    void goToPage(int page);   // 0-based

public slots:
    void printReport();
    void exportPdf();
    void exportExcel();
    void exportJpeg();
    void exportRtf();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void zoomChosen(int index);
    void syncPageControls();

    std::unique_ptr<Ui::ReportPreviewDialog> ui;
    report::RenderedReport m_report;
    QString m_title;
    ReportPageView* m_view = nullptr;
};
