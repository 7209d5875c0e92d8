/*
 * Gives the document lists their common window: it wires buttons, popup and grid to virtual
 * handlers, which a derived list overrides to run its queries. The constructor only builds and
 * connects; FormCreate runs once, at the first show at the latest, FormShow at each show by the
 * program, and FormActivate through FormActivation. For printing, the model's rows and the period
 * variables are gathered and passed to ReportHost with the template.
 */
#include "B_ck_frm.h"
#include "ui_B_ck_frm.h"

#include "DataGrid.h"
#include "FormLook.h"
#include "ListReload.h"
#include "ReportHost.h"
#include "SqlListModel.h"
#include "core/SlotGuard.h"

#include <QAction>
#include <QDateEdit>
#include <QShowEvent>

TB_ck_frm::TB_ck_frm(QWidget* parent) : QDialog(parent), ui(new Ui::B_ck_frm)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    Image1 = ui->Image1;
    bannerTitle = ui->bannerTitle;
    DateTimePicker1 = ui->DateTimePicker1;
    DateTimePicker2 = ui->DateTimePicker2;
    rzbtbtnrz = ui->rzbtbtnrz;
    RzButton1 = ui->RzButton1;
    RzBitBtn1 = ui->RzBitBtn1;
    RzBitBtn2 = ui->RzBitBtn2;
    DBGridEh1 = ui->DBGridEh1;
    RzStatusBar1 = ui->RzStatusBar1;
    ADOQuery1 = new SqlListModel(this);
    ADOQuery1->setObjectName(QStringLiteral("ADOQuery1"));
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setModel(ADOQuery1);
    // Set before a derived constructor's body runs, so a first query built over period() there
    // covers today.
    DateTimePicker1->setDate(QDate::currentDate());
    DateTimePicker2->setDate(QDate::currentDate());

    // the popup of a document list: its own entries only
    DBGridEh1->hideStandardMenuEntries();
    N1 = addPopupAction(QStringLiteral("N1"), QStringLiteral("查看"));
    N2 = addPopupAction(QStringLiteral("N2"), QStringLiteral("删除"));
    N3 = addPopupAction(QStringLiteral("N3"), QStringLiteral("保存布局"));

    // The handlers are virtual and are called from lambdas when the event comes. By then the
    // derived constructor has normally finished, so its overrides are reached; a direct call from
    // this constructor would run the base versions.
    new FormActivation(this, [this] { guarded([&] { FormActivate(); }); });
    auto query = [this] {
        guarded([&] {
            m_allDates = false;
            RzButton1Click();
        });
    };
    connect(rzbtbtnrz, &QPushButton::clicked, this, query);
    connect(RzButton1, &QPushButton::clicked, this, query);
    connect(RzBitBtn1, &QPushButton::clicked, this, [this] {
        guarded([&] {
            m_allDates = true;
            RzBitBtn1Click();
        });
    });
    connect(RzBitBtn2, &QPushButton::clicked, this, [this] { guarded([&] { RzBitBtn2Click(); }); });
    connect(N1, &QAction::triggered, this, [this] { guarded([&] { N1Click(); }); });
    connect(N2, &QAction::triggered, this, [this] { guarded([&] { N2Click(); }); });
    connect(N3, &QAction::triggered, this, [this] { guarded([&] { N3Click(); }); });
    connect(DBGridEh1, &DataGrid::activated, this, [this](int) { guarded([&] { DBGridEh1DblClick(); }); });
}

// Frees only the structure of pointers; the widgets are children of the dialog and are destroyed
// with it.
TB_ck_frm::~TB_ck_frm() { delete ui; }

void TB_ck_frm::setColumnTable(const GridColumns& columns) { ADOQuery1->setColumns(columns); }

void TB_ck_frm::setListQuery(const QString& selectSql, const QVariantList& binds, const QString& keyColumn)
{
    ADOQuery1->setQuery(selectSql, binds, keyColumn);
}

void TB_ck_frm::setBannerTitle(const QString& title) { bannerTitle->setText(title); }

QHBoxLayout* TB_ck_frm::filterLayout() const { return ui->filterLayout; }

void TB_ck_frm::setReportTemplate(const QString& templateFile)
{
    m_template = templateFile;
    RzBitBtn2->setVisible(!templateFile.isEmpty());
}

QAction* TB_ck_frm::addPopupAction(const QString& objectName, const QString& text)
{
    auto* a = new QAction(text, this);
    a->setObjectName(objectName);
    DBGridEh1->addMenuAction(a);
    return a;
}

QAction* TB_ck_frm::addPopupSeparator() { return DBGridEh1->addMenuSeparator(); }

// FormCreate is virtual and so cannot be run from the constructor for a derived list. The flag is
// set before the call, so a call back into ensureCreated() from FormCreate returns at once.
void TB_ck_frm::ensureCreated()
{
    if (m_created)
        return;
    m_created = true;
    FormCreate();
}

bool TB_ck_frm::isEmpty() const { return DBGridEh1->isEmpty(); }

QVariant TB_ck_frm::currentValue(const QString& field) const { return DBGridEh1->currentValue(field); }

QVariantMap TB_ck_frm::currentRecord() const { return DBGridEh1->currentRecord(); }

void TB_ck_frm::reload() { reloadList(*DBGridEh1, *ADOQuery1); }

QDate TB_ck_frm::firstDay() const { return DateTimePicker1->date(); }
QDate TB_ck_frm::lastDay() const { return DateTimePicker2->date(); }
DateUtil::Range TB_ck_frm::period() const { return DateUtil::dayRange(firstDay(), lastDay()); }

// Reads the model and not the grid. A record is a map without column order, so each row is built
// by walking ds.fields: value i of a row belongs to field i. With fields b, a and a record a=1,
// b=2 the row is 2, 1. A field the record lacks gives an invalid value instead of shifting the
// rest.
ReportDataset TB_ck_frm::listDataset() const
{
    ReportDataset ds;
    ds.name = ReportNames::ListRows;
    ds.fields = ADOQuery1->resultFields();
    const int n = ADOQuery1->rowCount();
    for (int r = 0; r < n; ++r) {
        const QVariantMap rec = ADOQuery1->record(r);
        QVariantList row;
        row.reserve(ds.fields.size());
        for (const QString& f : std::as_const(ds.fields))
            row << rec.value(f);
        ds.rows << row;
    }
    return ds;
}

ReportVariables TB_ck_frm::reportVariables() const
{
    return standardReportVariables(m_allDates, firstDay(), lastDay());
}

bool TB_ck_frm::printList()
{
    // Without a template nothing is previewed and the caller gets false.
    if (m_template.isEmpty())
        return false;
    return ReportHost::current().previewReport(m_template, {listDataset()}, reportVariables(), this);
}

void TB_ck_frm::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. They are passed over so that the window is not fitted to the work area again under
    // the user's hands.
    if (!event->spontaneous()) {
        ensureCreated();
        guarded([&] { FormShow(); });
    }
    QDialog::showEvent(event);
}

void TB_ck_frm::FormCreate() { DBGridEh1->setLayoutSection(QString()); }

void TB_ck_frm::FormShow()
{
    FormLook::fitToWorkArea(this);
    FormLook::showBanner(Image1);
}

// Reads back the layout that N3Click stores, at each activation and not just at the first show.
void TB_ck_frm::FormActivate() { DBGridEh1->restoreLayoutFromStore(); }

void TB_ck_frm::RzBitBtn2Click() { printList(); }

void TB_ck_frm::N3Click() { DBGridEh1->saveLayoutToStore(); }
