#pragma once
#include "ReportModel.h"
#include "core/ReportData.h"

#include <QDialog>
#include <QTimer>

#include <memory>

class ReportPageView;
namespace Ui {
class TemplateEditorDialog;
}

// The design twin of a print button: the template's XML text beside a preview of it filled
// with the form's data, re-rendered shortly after each change, and saved back to its file in
// the report folder.
class TemplateEditorDialog : public QDialog {
    Q_OBJECT
public:
    TemplateEditorDialog(const QString& templateFile, const QList<ReportDataset>& datasets,
                         const ReportVariables& variables, QWidget* parent = nullptr);
    ~TemplateEditorDialog() override;

    QString text() const;
    void setText(const QString& text);
    bool isModified() const { return m_modified; }
    const report::RenderedReport& renderedReport() const { return m_rendered; }
    QString statusText() const;

    // Writes the text to the template file; false (with a message) when it cannot.
    bool save();
    // Renders the current text now instead of waiting for the pause after typing.
    void refresh();

    static constexpr int RefreshDelayMs = 600;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool confirmClose();
    void updateTitle();
    void syncPages();

    std::unique_ptr<Ui::TemplateEditorDialog> ui;
    QString m_templateFile;
    QList<ReportDataset> m_datasets;
    ReportVariables m_variables;
    report::RenderedReport m_rendered;
    ReportPageView* m_view = nullptr;
    QTimer m_timer;
    bool m_modified = false;
    bool m_loading = false;
};
