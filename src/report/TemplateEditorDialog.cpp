/*
 * Edits the text of a report template beside a preview filled with the caller's data. Each edit
 * marks the text as modified and restarts a timer; when it runs out, refresh parses the text,
 * renders it and hands the pages to the view. Saving parses the text too, but the user may keep a
 * template that does not parse. The close button and the window's own close both ask confirmClose
 * first.
 */
#include "TemplateEditorDialog.h"

#include "ReportEngine.h"
#include "ReportPageView.h"
#include "TemplateReader.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "ReportService.h"
#include "ui_TemplateEditorDialog.h"

#include <QCloseEvent>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScreen>
#include <QSyntaxHighlighter>

namespace {

// Tags, attribute names and values in different colours make the layout readable.
class XmlHighlighter : public QSyntaxHighlighter {
public:
    explicit XmlHighlighter(QTextDocument* doc) : QSyntaxHighlighter(doc)
    {
        m_tag.setForeground(QColor(0x1f, 0x4e, 0x9a));
        m_tag.setFontWeight(QFont::Bold);
        m_attr.setForeground(QColor(0x8a, 0x3f, 0x00));
        m_value.setForeground(QColor(0x2e, 0x7d, 0x32));
        m_expr.setForeground(QColor(0xb0, 0x00, 0x6e));
    }

protected:
    // Called for one line of text at a time, with no state carried over to the next. A later
    // setFormat replaces an earlier one, so the order matters: values are coloured after tags and
    // attributes, and bracketed expressions after the values that contain them.
    void highlightBlock(const QString& text) override
    {
        // The name and the closing bracket match separately, so the attributes between them keep
        // their own colours.
        static const QRegularExpression tag(QStringLiteral("</?[A-Za-z_][\\w.:-]*|/?>"));
        // The lookahead wants =" right after the name but leaves it out of the match: in
        // Width="10" only Width is coloured.
        static const QRegularExpression attr(QStringLiteral("([\\w.:-]+)(?==\")"));
        static const QRegularExpression value(QStringLiteral("\"[^\"]*\""));
        static const QRegularExpression expr(QStringLiteral("\\[[^\\]\"]*\\]"));
        for (auto it = tag.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            setFormat(int(m.capturedStart()), int(m.capturedLength()), m_tag);
        }
        for (auto it = attr.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            setFormat(int(m.capturedStart(1)), int(m.capturedLength(1)), m_attr);
        }
        for (auto it = value.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            setFormat(int(m.capturedStart()), int(m.capturedLength()), m_value);
            for (auto e = expr.globalMatch(m.captured()); e.hasNext();) {
                const auto em = e.next();
                // The inner match counts from the start of the value, so both offsets are added.
                // In <a b="[x]"> the value starts at 5 and the expression at 1 within it, so
                // colouring starts at 6 for 3 characters.
                setFormat(int(m.capturedStart() + em.capturedStart()), int(em.capturedLength()), m_expr);
            }
        }
    }

private:
    QTextCharFormat m_tag, m_attr, m_value, m_expr;
};

}  // namespace

TemplateEditorDialog::TemplateEditorDialog(const QString& templateFile, const QList<ReportDataset>& datasets,
                                           const ReportVariables& variables, QWidget* parent)
    : QDialog(parent),
      ui(std::make_unique<Ui::TemplateEditorDialog>()),
      m_templateFile(templateFile),
      m_datasets(datasets),
      m_variables(variables)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("report_design"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);

    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Qt takes the families in order and falls back to the system's fixed font when the first is
    // not installed.
    mono.setFamilies({QStringLiteral("Noto Sans Mono CJK SC"), mono.family()});
    mono.setPointSize(10);
    ui->xmlEdit->setFont(mono);
    // The document is the highlighter's parent and deletes it.
    new XmlHighlighter(ui->xmlEdit->document());

    m_view = new ReportPageView;
    m_view->setFit(ReportPageView::Fit::Width);
    // The scroll area becomes the owner of the view, which was created without a parent.
    ui->previewArea->setWidget(m_view);
    // The page fits the viewport whenever the viewport changes size (splitter, warnings).
    ui->previewArea->viewport()->installEventFilter(this);
    ui->previewArea->setBackgroundRole(QPalette::Dark);
    ui->splitter->setStretchFactor(0, 1);
    ui->splitter->setStretchFactor(1, 1);

    // Each edit starts the timer afresh, so a run of quick edits leads to one refresh,
    // RefreshDelayMs after the last of them.
    m_timer.setSingleShot(true);
    m_timer.setInterval(RefreshDelayMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { guarded([&] { refresh(); }); });
    connect(ui->xmlEdit, &QPlainTextEdit::textChanged, this, [this] {
        if (m_loading)
            return;
        m_modified = true;
        updateTitle();
        m_timer.start();
    });
    connect(ui->saveButton, &QPushButton::clicked, this, [this] { guarded([&] { save(); }); });
    connect(ui->closeButton, &QPushButton::clicked, this, &TemplateEditorDialog::reject);
    connect(ui->refreshButton, &QToolButton::clicked, this, [this] { guarded([&] { refresh(); }); });
    connect(ui->prevButton, &QToolButton::clicked, this, [this] {
        m_view->setPage(m_view->page() - 1);
        syncPages();
    });
    connect(ui->nextButton, &QToolButton::clicked, this, [this] {
        m_view->setPage(m_view->page() + 1);
        syncPages();
    });

    QString content;
    QFile f(ReportService::templatePath(templateFile));
    // The size is tested before reading, so a file over the bound is never loaded into memory.
    if (f.size() <= report::MaxTemplateBytes && f.open(QIODevice::ReadOnly))
        content = QString::fromUtf8(f.readAll());
    // Keeps a byte order mark out of the editor, where it would be an invisible first character,
    // and so out of the saved file.
    if (content.startsWith(QChar(0xFEFF)))
        content.remove(0, 1);
    setText(content);
    // Loading the text above fired textChanged and set the flag; it is cleared here so that an
    // untouched template closes without a question.
    m_modified = false;
    updateTitle();

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        resize(int(area.width() * 0.9), int(area.height() * 0.85));
    }
    // Renders at once and stops the timer that loading the text has started.
    refresh();
}

TemplateEditorDialog::~TemplateEditorDialog() = default;

QString TemplateEditorDialog::text() const { return ui->xmlEdit->toPlainText(); }

// Goes the same way as typing: textChanged fires, and unless m_loading is set the text counts as
// modified and a refresh is due.
void TemplateEditorDialog::setText(const QString& text)
{
    ui->xmlEdit->setPlainText(text);
}

QString TemplateEditorDialog::statusText() const { return ui->statusLabel->text(); }

void TemplateEditorDialog::updateTitle()
{
    setWindowTitle(QStringLiteral("报表设计 - %1%2").arg(m_templateFile, m_modified ? QStringLiteral(" *") : QString()));
}

void TemplateEditorDialog::syncPages()
{
    const int n = m_view->pageCount();
    // Without pages the label shows 0 of 0; otherwise the view's index is raised by one, so index
    // 2 of 3 reads as page 3, and the next button goes off.
    ui->pageLabel->setText(QStringLiteral("第 %1 页 / 共 %2 页").arg(n ? m_view->page() + 1 : 0).arg(n));
    ui->prevButton->setEnabled(m_view->page() > 0);
    ui->nextButton->setEnabled(m_view->page() + 1 < n);
}

void TemplateEditorDialog::refresh()
{
    // A refresh by button may come while the timer is running; stopping it avoids rendering the
    // same text twice.
    m_timer.stop();
    report::ReportTemplate tpl;
    QString error;
    if (!report::readTemplate(text().toUtf8(), &tpl, &error)) {
        // Keep the last good preview while the text is being edited.
        ui->statusLabel->setStyleSheet(QStringLiteral("color: #b00020;"));
        ui->statusLabel->setText(error);
        return;
    }
    report::RenderOptions options;
    // The limit holds for this preview only and is not part of the template.
    options.maxPages = 50;
    // Remembered before the new report is set, so that an edit does not throw the user back to the
    // first page.
    const int page = m_view->page();
    // Kept in a member because the view is given its address. The same object is refilled each
    // time, so setReport has to follow to tell the view about the new content.
    m_rendered = report::renderReport(tpl, m_datasets, m_variables, options);
    m_view->setReport(&m_rendered);
    m_view->setPage(page);
    syncPages();
    // The colour gives the state: green for a template without warnings, amber for one that
    // renders with warnings, red above for text that does not parse.
    if (m_rendered.warnings.isEmpty()) {
        ui->statusLabel->setStyleSheet(QStringLiteral("color: #1b5e20;"));
        ui->statusLabel->setText(QStringLiteral("模板正确，共 %1 页").arg(m_rendered.pages.size()));
    } else {
        ui->statusLabel->setStyleSheet(QStringLiteral("color: #8a5a00;"));
        ui->statusLabel->setText(QStringLiteral("提示：") + m_rendered.warnings.join(QStringLiteral("；")));
    }
}

bool TemplateEditorDialog::save()
{
    // The file is named by the caller; it is written only inside the report folder.
    const QString path = ReportService::templatePath(m_templateFile);
    if (path.isEmpty()) {
        Prompt::current().error(QStringLiteral("报表模板名称无效：%1").arg(m_templateFile));
        return false;
    }
    // The bytes that are checked are the very bytes that are written.
    const QByteArray bytes = text().toUtf8();
    report::ReportTemplate tpl;
    QString error;
    // The question is put only when parsing fails. An error does not block saving, so unfinished
    // work can be kept.
    if (!report::readTemplate(bytes, &tpl, &error)
        && !Prompt::confirm(QStringLiteral("模板有错误，打印时将无法使用：\n%1\n仍要保存吗？").arg(error),
                            QStringLiteral("提示"))) {
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the template only on commit. After a
    // failed open, a short write or a failed commit the old template is still there.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        Prompt::current().error(QStringLiteral("无法保存报表模板：report/%1").arg(m_templateFile));
        return false;
    }
    // Reached only after the commit, so a failed save keeps the mark in the title and closing asks
    // again.
    m_modified = false;
    updateTitle();
    ui->statusLabel->setStyleSheet(QStringLiteral("color: #1b5e20;"));
    ui->statusLabel->setText(QStringLiteral("已保存：report/%1").arg(m_templateFile));
    return true;
}

// True means the dialog may close: nothing was changed, the user chose No, or Yes was followed by
// a successful save. When that save fails or is declined, the dialog stays open with the text.
bool TemplateEditorDialog::confirmClose()
{
    if (!m_modified)
        return true;
    const Prompt::Answer a = Prompt::current().question(QStringLiteral("模板已修改，是否保存？"), QStringLiteral("提示"),
                                                        Prompt::Buttons::YesNoCancel);
    if (a == Prompt::Answer::Cancel)
        return false;
    if (a == Prompt::Answer::Yes)
        return save();
    return true;
}

// The close button ends here, and so does Escape, which QDialog turns into reject.
void TemplateEditorDialog::reject()
{
    // Stays false unless confirmClose returns true, so the dialog closes only on a clear yes.
    bool close = false;
    guarded([&] { close = confirmClose(); });
    if (close)
        QDialog::reject();
}

// The base handler is not called, since QDialog's would go through reject() and ask a second time.
void TemplateEditorDialog::closeEvent(QCloseEvent* event)
{
    bool close = false;
    guarded([&] { close = confirmClose(); });
    if (close)
        event->accept();
    else
        event->ignore();
}

void TemplateEditorDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    m_view->setViewportSize(ui->previewArea->viewport()->size());
}

bool TemplateEditorDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Moving the splitter changes the viewport but not the dialog, so resizeEvent does not see it.
    // The event is passed on, not swallowed.
    if (watched == ui->previewArea->viewport() && event->type() == QEvent::Resize)
        m_view->setViewportSize(ui->previewArea->viewport()->size());
    return QDialog::eventFilter(watched, event);
}
