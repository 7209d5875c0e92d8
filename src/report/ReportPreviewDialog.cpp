/*
 * Shows a rendered report one page at a time and sends it to a printer or a file. The page view
 * holds the current page: buttons, spin box and keys move it through goToPage, and
 * syncPageControls then reads the view back into the controls. The view also scales the page, so
 * its viewport size is passed on from the show, resize and event filter handlers. Printing and
 * exporting work on the dialog's own copy of the report, not on what the view has drawn.
 */
#include "ReportPreviewDialog.h"

#include "DialogRunner.h"
#include "ReportOutput.h"
#include "ReportPageView.h"
#include "ReportService.h"
#include "core/JobProgress.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "ui_ReportPreviewDialog.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>

namespace {
// Zoom choices: fit modes first, then fixed factors.
const double Zooms[] = {0, -1, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0};
}

// The report is copied into m_report, and the view gets a pointer to that copy, so the caller's
// object may go away while the dialog is open.
ReportPreviewDialog::ReportPreviewDialog(const report::RenderedReport& rendered, const QString& title, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::ReportPreviewDialog>()), m_report(rendered), m_title(title)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("report_preview"));
    setWindowTitle(title.isEmpty() ? QStringLiteral("打印预览") : QStringLiteral("打印预览 - %1").arg(title));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);

    m_view = new ReportPageView;
    m_view->setReport(&m_report);
    // The view was created without a parent; setWidget makes the scroll area its owner.
    ui->scrollArea->setWidget(m_view);
    // The page fits the viewport whenever the viewport changes size (splitter, warnings).
    ui->scrollArea->viewport()->installEventFilter(this);
    ui->scrollArea->setBackgroundRole(QPalette::Dark);

    auto* exportMenu = new QMenu(this);
    exportMenu->addAction(QStringLiteral("PDF 文件..."), this, &ReportPreviewDialog::exportPdf);
    exportMenu->addAction(QStringLiteral("Excel 文件..."), this, &ReportPreviewDialog::exportExcel);
    exportMenu->addAction(QStringLiteral("JPEG 图片..."), this, &ReportPreviewDialog::exportJpeg);
    exportMenu->addAction(QStringLiteral("RTF 文档..."), this, &ReportPreviewDialog::exportRtf);
    ui->exportButton->setMenu(exportMenu);

    // The entries stand in the order of Zooms because the combo index is used directly as the
    // array index: entry 4, "100%", is Zooms[4] = 1.0. A new entry has to go into both at the same
    // place.
    ui->zoomCombo->addItems({QStringLiteral("页宽"), QStringLiteral("整页"), QStringLiteral("50%"),
                             QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("125%"),
                             QStringLiteral("150%"), QStringLiteral("200%")});
    // Connected after the items were added, so the jump to index 0 on filling does not call
    // zoomChosen, while the narrow paper choice below does. Paper 80 mm wide starts at 100 %, A4
    // with 210 mm stays at index 0.
    connect(ui->zoomCombo, &QComboBox::currentIndexChanged, this, [this](int i) { guarded([&] { zoomChosen(i); }); });
    // Narrow paper (receipts) at its own size; page width would blow it up.
    if (m_report.pageCount() > 0 && m_report.page(0).sizeMm.width() < 120)
        ui->zoomCombo->setCurrentIndex(4);

    connect(ui->printButton, &QToolButton::clicked, this, &ReportPreviewDialog::printReport);
    connect(ui->closeButton, &QToolButton::clicked, this, &QDialog::accept);
    connect(ui->firstButton, &QToolButton::clicked, this, [this] { goToPage(0); });
    connect(ui->prevButton, &QToolButton::clicked, this, [this] { goToPage(currentPage() - 1); });
    connect(ui->nextButton, &QToolButton::clicked, this, [this] { goToPage(currentPage() + 1); });
    connect(ui->lastButton, &QToolButton::clicked, this, [this] { goToPage(m_view->pageCount() - 1); });
    connect(ui->pageSpin, &QSpinBox::valueChanged, this, [this](int v) { goToPage(v - 1); });
    // A page change that starts in the view only refreshes the controls; it does not go through
    // goToPage, so the scroll position stays as it is.
    connect(m_view, &ReportPageView::pageChanged, this, [this] { syncPageControls(); });

    ui->warningList->addItems(m_report.warnings);
    ui->warningList->setVisible(!m_report.warnings.isEmpty());

    // Ctrl+P does not pass through this button, so printReport tests the page count again.
    ui->printButton->setEnabled(m_report.pageCount() > 0);
    ui->exportButton->setEnabled(m_report.pageCount() > 0);
    syncPageControls();

    // Lists and documents take most of the work area.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // On a 1920 x 1080 work area this gives 1728 x 918. Without a primary screen the size from
        // the form stays.
        const QRect area = screen->availableGeometry();
        resize(int(area.width() * 0.9), int(area.height() * 0.85));
    }
}

ReportPreviewDialog::~ReportPreviewDialog() = default;

int ReportPreviewDialog::currentPage() const { return m_view->page(); }

// Callers pass currentPage() - 1 or + 1 without a range check, so page can be -1 on the first page
// or pageCount() on the last. The controls are then set from the view's page, not from this
// argument, and show where the view really is.
void ReportPreviewDialog::goToPage(int page)
{
    m_view->setPage(page);
    ui->scrollArea->verticalScrollBar()->setValue(0);
    syncPageControls();
}

void ReportPreviewDialog::syncPageControls()
{
    const int n = std::max(1, m_view->pageCount());
    // setRange and setValue can emit valueChanged, which is connected to goToPage; unblocked, a
    // plain refresh would move the page and scroll back to the top.
    const QSignalBlocker block(ui->pageSpin);
    // The spin box counts from 1, the view from 0. An empty report still gets the range 1 to 1,
    // while the label shows a total of 0.
    ui->pageSpin->setRange(1, n);
    ui->pageSpin->setValue(m_view->page() + 1);
    ui->pageTotal->setText(QStringLiteral("页 / 共 %1 页").arg(m_view->pageCount()));
    ui->firstButton->setEnabled(m_view->page() > 0);
    ui->prevButton->setEnabled(m_view->page() > 0);
    // With 5 pages and the view at index 4, 4 + 1 < 5 fails and both forward buttons go off.
    ui->nextButton->setEnabled(m_view->page() + 1 < m_view->pageCount());
    ui->lastButton->setEnabled(m_view->page() + 1 < m_view->pageCount());
}

void ReportPreviewDialog::zoomChosen(int index)
{
    // A combo box reports -1 when it has no current entry.
    if (index < 0 || index >= int(std::size(Zooms)))
        return;
    // 0 and -1 are markers for the fit modes, not factors: index 0 fits the width, index 1 the
    // whole page, and index 3 sets the factor 0.75.
    if (Zooms[index] == 0)
        m_view->setFit(ReportPageView::Fit::Width);
    else if (Zooms[index] < 0)
        m_view->setFit(ReportPageView::Fit::Page);
    else
        m_view->setZoom(Zooms[index]);
}

void ReportPreviewDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    m_view->setViewportSize(ui->scrollArea->viewport()->size());
}

void ReportPreviewDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The layout may give the viewport its real size only when the dialog is shown, so the size
    // measured before that cannot be relied on.
    m_view->setViewportSize(ui->scrollArea->viewport()->size());
}

void ReportPreviewDialog::keyPressEvent(QKeyEvent* event)
{
    // Keys arrive here only when the focused child has not used them. Home and End without Ctrl
    // fall through to QDialog.
    switch (event->key()) {
    case Qt::Key_PageDown:
        goToPage(currentPage() + 1);
        return;
    case Qt::Key_PageUp:
        goToPage(currentPage() - 1);
        return;
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier) {
            goToPage(0);
            return;
        }
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) {
            goToPage(m_view->pageCount() - 1);
            return;
        }
        break;
    case Qt::Key_P:
        if (event->modifiers() & Qt::ControlModifier) {
            printReport();
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

void ReportPreviewDialog::printReport()
{
    guarded([&] {
        // The page count comes first, so an empty report ends here without a question.
        if (m_report.pageCount() == 0 || !confirmCutShort(m_report))
            return;
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(m_title);
        QPrintDialog dialog(&printer, this);
        dialog.setWindowTitle(QStringLiteral("打印"));
        dialog.setMinMax(1, m_report.pageCount());
        dialog.setOption(QAbstractPrintDialog::PrintPageRange);
        if (dialog.exec() != QDialog::Accepted)
            return;
        // Page numbers are 1-based here. Both stay 0 unless a range or the current page was
        // chosen; the view's index 2 becomes from = to = 3.
        int from = 0, to = 0;
        if (printer.printRange() == QPrinter::PageRange) {
            from = printer.fromPage();
            to = printer.toPage();
        } else if (printer.printRange() == QPrinter::CurrentPage) {
            from = to = currentPage() + 1;
        }
        QString error;
        bool ok = false;
        // The job writes ok and error through references to these locals, and they are read once
        // runJob has returned. A job that did not finish gets no message; an error is shown only
        // for one that ran through and failed.
        const bool finished = report::DialogRunner::current().runJob(
            QStringLiteral("打印"),
            [&](JobProgress& progress) { ok = report::printReport(m_report, printer, &error, from, to, &progress); },
            this);
        if (finished && !ok)
            Prompt::current().error(error);
    });
}

void ReportPreviewDialog::exportPdf()
{
    // The title serves as the base of the suggested file name, as in the other three exports.
    guarded([&] { exportRenderedReport(m_report, ReportFileKind::Pdf, m_title, this); });
}

void ReportPreviewDialog::exportExcel()
{
    guarded([&] { exportRenderedReport(m_report, ReportFileKind::Excel, m_title, this); });
}

void ReportPreviewDialog::exportJpeg()
{
    guarded([&] { exportRenderedReport(m_report, ReportFileKind::Jpeg, m_title, this); });
}

void ReportPreviewDialog::exportRtf()
{
    guarded([&] { exportRenderedReport(m_report, ReportFileKind::Rtf, m_title, this); });
}

bool ReportPreviewDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport can change size while the dialog does not, so resizeEvent alone would miss it.
    // The event is only observed and still goes on to the scroll area.
    if (watched == ui->scrollArea->viewport() && event->type() == QEvent::Resize)
        m_view->setViewportSize(ui->scrollArea->viewport()->size());
    return QDialog::eventFilter(watched, event);
}
