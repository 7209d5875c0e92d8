/*
 * Leads the user through a product import, one page per step. Each handler prepares the next page
 * before turning to it: step1Next reads the workbook into m_sheet, step2Next builds one mapping
 * row per sheet column, step3Next collects the choices into m_mapping, and RzBitBtn7Click runs the
 * import with both. Steps 1 and 3 stay on their page when they get a refusal. During the run a
 * callback moves the progress bar and shows the product just written, while m_importing keeps the
 * dialog from being closed. ImportCategory and ImportCategoryName must be set before the import
 * starts.
 */
#include "sp_dr_frm.h"
#include "ui_sp_dr_frm.h"

#include "core/FieldCaptions.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/RowsModel.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyle>

namespace {
// The columns of the products shown in step 4 as they are written.
const QStringList& writtenFields()
{
    // The order matters: showWritten joins this list into its SELECT and reads the values back by
    // the same index.
    static const QStringList f{QStringLiteral("bianhao"), QStringLiteral("mingcheng"), QStringLiteral("xinghao"),
                               QStringLiteral("yanse"),   QStringLiteral("danwei"),    QStringLiteral("jinjia"),
                               QStringLiteral("lsjia"),   QStringLiteral("pfjia"),     QStringLiteral("tiaoxingma"),
                               QStringLiteral("shangxian"), QStringLiteral("leixing")};
    return f;
}

GridColumns writtenColumns()
{
    GridColumns cols;
    for (const QString& f : writtenFields()) {
        GridColumn c(f, FieldCaptions::columnTitle(QStringLiteral("sp"), f), 90);
        if (f == QLatin1String("jinjia") || f == QLatin1String("lsjia") || f == QLatin1String("pfjia"))
            c.format = GridColumn::Format::Money;
        else if (f == QLatin1String("shangxian"))
            c.format = GridColumn::Format::Number;
        else if (f == QLatin1String("mingcheng"))
            c.width = 180;
        cols << c;
    }
    return cols;
}
}

Tsp_dr_frm::Tsp_dr_frm(QWidget* parent)
    : QDialog(parent), ui(new Ui::sp_dr_frm), m_sheetRows(new RowsModel(this)), m_written(new RowsModel(this))
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    ui->RzPageControl1->setCurrentIndex(0);

    QAction* browse = ui->RzButtonEdit1->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    browse->setObjectName(QStringLiteral("RzButtonEdit1Button"));
    browse->setToolTip(QStringLiteral("选择文件"));
    connect(browse, &QAction::triggered, this, [this] { guarded([&] { chooseFile(); }); });

    ui->DBGridEh1->setModel(m_sheetRows);
    ui->DBGridEh1->setFooterVisible(false);
    ui->DBGridEh2->setModel(m_written);
    ui->DBGridEh2->setFooterVisible(false);
    m_written->setColumns(writtenColumns());

    ui->VE->setColumnCount(2);
    ui->VE->setHorizontalHeaderLabels({QStringLiteral("导入Excel字段"), QStringLiteral("对应数据库字段")});
    ui->VE->verticalHeader()->hide();
    ui->VE->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    ui->VE->setSelectionMode(QAbstractItemView::NoSelection);

    connect(ui->RzBitBtn1, &QPushButton::clicked, this, [this] { guarded([&] { step1Next(); }); });
    connect(ui->RzBitBtn3, &QPushButton::clicked, this, [this] { guarded([&] { step2Next(); }); });
    connect(ui->RzBitBtn5, &QPushButton::clicked, this, [this] { guarded([&] { step3Next(); }); });
    // Not wrapped in guarded here like the other steps, because the handler needs guarded's result
    // itself to tell success from failure.
    connect(ui->RzBitBtn7, &QPushButton::clicked, this, [this] { RzBitBtn7Click(); });
    for (QPushButton* exit : {ui->RzBitBtn2, ui->RzBitBtn4, ui->RzBitBtn6, ui->RzBitBtn8})
        connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    ui->RzBitBtn1->setDefault(true);
}

// The two RowsModels are children of the dialog and go with it; only ui is deleted by hand.
Tsp_dr_frm::~Tsp_dr_frm() { delete ui; }

// Pages count from 0 and steps from 1: page 3 is step 4.
int Tsp_dr_frm::step() const { return ui->RzPageControl1->currentIndex() + 1; }

void Tsp_dr_frm::chooseFile()
{
    const QString current = ui->RzButtonEdit1->text().trimmed();
    // The chooser starts in the folder of the path already entered; cancelling leaves that path as
    // it is.
    const QString dir = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
    const QString chosen = Prompt::current().openFileName(QStringLiteral("选择导入文件"), dir,
                                                          QStringLiteral("Microsoft Office Excel 文件 (*.xls)"));
    if (!chosen.isEmpty())
        ui->RzButtonEdit1->setText(chosen);
}

void Tsp_dr_frm::step1Next()
{
    const ProductImport::Opened opened = ProductImport::open(ui->RzButtonEdit1->text().trimmed());
    // On a refusal the sheet read before and the page stay as they are.
    if (!opened.ok()) {
        Prompt::show(opened.refusal);
        return;
    }
    m_sheet = opened.sheet;
    m_sheetRows->setColumns(m_sheet.previewColumns());
    m_sheetRows->setRows(m_sheet.previewRows());
    ui->RzPageControl1->setCurrentIndex(1);
    ui->RzBitBtn3->setDefault(true);
}

void Tsp_dr_frm::step2Next()
{
    const QStringList captions = ProductImport::captions();
    ui->VE->clearContents();
    // Row r of the table stands for sheet column r; step3Next relies on this when it reads the
    // choices back.
    ui->VE->setRowCount(int(m_sheet.headers.size()));
    for (int r = 0; r < m_sheet.headers.size(); ++r) {
        auto* key = new QTableWidgetItem(m_sheet.headers.at(r));
        // ItemIsEnabled alone makes the header cell neither editable nor selectable.
        key->setFlags(Qt::ItemIsEnabled);
        ui->VE->setItem(r, 0, key);
        // Chosen from the list only: an empty entry leaves the column out.
        auto* value = new QComboBox(ui->VE);
        value->setEditable(false);
        value->addItem(QString());
        value->addItems(captions);
        value->setMaxVisibleItems(24);
        ui->VE->setCellWidget(r, 1, value);
    }
    ui->RzPageControl1->setCurrentIndex(2);
    ui->RzBitBtn5->setDefault(true);
}

void Tsp_dr_frm::step3Next()
{
    m_mapping.clear();
    for (int r = 0; r < ui->VE->rowCount(); ++r) {
        const auto* value = qobject_cast<QComboBox*>(ui->VE->cellWidget(r, 1));
        // One entry per sheet column, in sheet order, and an empty one for a column left out. With
        // three columns of which only the second is mapped, the list is empty, caption, empty.
        m_mapping << (value ? value->currentText() : QString());
    }
    const QString refusal = ProductImport::mappingRefusal(m_mapping);
    if (!refusal.isEmpty()) {
        m_mapping.clear();
        Prompt::show(refusal);
        return;
    }
    m_written->clear();
    // The maximum is at least 1, because QProgressBar treats a range of 0 to 0 as a busy
    // indicator.
    ui->RzProgressBar1->setRange(0, qMax(1, int(m_sheet.rows.size())));
    ui->RzProgressBar1->setValue(0);
    ui->RzPageControl1->setCurrentIndex(3);
    ui->RzBitBtn7->setDefault(true);
}

void Tsp_dr_frm::RzBitBtn7Click()
{
    // One import per dialog: a second click could only write every product again.
    ui->RzBitBtn7->setEnabled(false);
    ui->RzBitBtn8->setDefault(true);
    m_written->clear();
    ui->RzProgressBar1->setRange(0, qMax(1, int(m_sheet.rows.size())));
    ui->RzProgressBar1->setValue(0);
    QElapsedTimer sinceRepaint;
    sinceRepaint.start();
    // Set before the run and cleared as soon as guarded returns, on failure too; a flag left set
    // would make reject() ignore the exit buttons for good.
    m_importing = true;
    const bool done = guarded([&] {
        ProductImport::run(m_sheet, m_mapping, ImportCategory, ImportCategoryName, [&](int written, int) {
            ui->RzProgressBar1->setValue(written);
            showWritten();
            // Keep the progress visible without repainting for every row of a long sheet.
            if (sinceRepaint.elapsed() > 50) {
                // User input stays queued, so no click can reach the dialog from inside the
                // import.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                sinceRepaint.restart();
            }
        });
    });
    m_importing = false;
    if (!done) {
        // Rolled back: nothing of what was shown exists.
        m_written->clear();
        ui->RzProgressBar1->setValue(0);
        return;
    }
    // For a sheet without rows the maximum is 1 and no row has moved the bar, so it is filled
    // here.
    ui->RzProgressBar1->setValue(ui->RzProgressBar1->maximum());
    Prompt::show(QStringLiteral("数据导入成功"));
}

void Tsp_dr_frm::reject()
{
    // Not while the import runs: it finishes or rolls back first.
    if (!m_importing)
        QDialog::reject();
}

// The product just written (inside the import's transaction), as stored.
void Tsp_dr_frm::showWritten()
{
    // Takes the highest rowid as the row just written, so this must run right after an insert,
    // from the import's callback.
    QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT %1 FROM sp WHERE rowid = (SELECT max(rowid) FROM sp)")
                                            .arg(writtenFields().join(QLatin1Char(','))));
    if (!q.next())
        return;
    QVariantMap row;
    for (int i = 0; i < writtenFields().size(); ++i)
        row.insert(writtenFields().at(i), q.value(i));
    q.finish();
    m_written->appendRow(row);
    ui->DBGridEh2->view()->scrollToBottom();
}
