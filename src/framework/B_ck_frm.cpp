/*
 * A common dialog for document lists: a date range, a grid, query and print buttons, and a popup
 * to view, delete and save the layout. The constructor wires the buttons to query(), showAll(),
 * print(), design() and rowChosen(), while FormCreate, FormShow and FormActivate mark the stages
 * of its life. FormCreate runs once, before the first FormShow. The m_allDates flag records
 * whether the rows came from a dated query or from showing all, and the report variables depend on
 * it.
 */
#include "B_ck_frm.h"
#include "ui_B_ck_frm.h"

#include "DataGrid.h"
#include "FormLook.h"
#include "ReportHost.h"
#include "WriteFailure.h"
#include "core/SlotGuard.h"

#include <QAction>
#include <QDateEdit>
#include <QShowEvent>

// Wires the widgets but loads no rows and does not call FormCreate(); that waits for
// ensureCreated().
TB_ck_frm::TB_ck_frm(QWidget* parent) : QDialog(parent), ui(new Ui::B_ck_frm)
{
    ui->setupUi(this);
    // setWindowFlags replaces the whole set, so a button not named here disappears, including the
    // dialog's context help button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    banner = ui->Image1;
    bannerTitle = ui->bannerTitle;
    fromDate = ui->DateTimePicker1;
    toDate = ui->DateTimePicker2;
    queryButton = ui->rzbtbtnrz;
    hiddenQueryButton = ui->RzButton1;
    showAllButton = ui->RzBitBtn1;
    printButton = ui->RzBitBtn2;
    designButton = ui->RzBitBtn3;
    grid = ui->DBGridEh1;
    statusBar = ui->RzStatusBar1;
    grid->setReadOnly(true);
    list = new GridList(grid, GridList::Rows::Sql, QStringLiteral("liushuihao"));
    fromDate->setDate(QDate::currentDate());
    toDate->setDate(QDate::currentDate());

    // the popup of a document list: its own entries only
    list->ownPopupOnly();
    viewAction = list->addPopupAction(QStringLiteral("N1"), QStringLiteral("查看"), [this] { viewDocument(); });
    // Deleting goes through guardedWrite, which is given the prefix for the failure message; the
    // other actions use the plain guard.
    deleteAction = list->addPopupAction(QStringLiteral("N2"), QStringLiteral("删除"), [this] {
        guardedWrite(QStringLiteral("删除失败："), [&] { deleteDocument(); });
    });
    saveLayoutAction = list->addPopupAction(QStringLiteral("N3"), QStringLiteral("保存布局"), [this] { saveLayout(); });

    new FormActivation(this, [this] { guarded([&] { FormActivate(); }); });
    // Shared by the visible and the hidden query button so both behave alike. The flag is set
    // before the query, because reportVariables() reads it later to describe the rows on screen.
    auto runQuery = [this] {
        guarded([&] {
            m_allDates = false;
            query();
        });
    };
    connect(queryButton, &QPushButton::clicked, this, runQuery);
    connect(hiddenQueryButton, &QPushButton::clicked, this, runQuery);
    connect(showAllButton, &QPushButton::clicked, this, [this] {
        guarded([&] {
            m_allDates = true;
            showAll();
        });
    });
    connect(printButton, &QPushButton::clicked, this, [this] { guarded([&] { print(); }); });
    connect(designButton, &QPushButton::clicked, this, [this] { guarded([&] { design(); }); });
    connect(grid, &DataGrid::activated, this, [this](int) { guarded([&] { rowChosen(); }); });
}

// The generated ui object is held by a plain pointer and is not a QObject child, so it has to be
// deleted here.
TB_ck_frm::~TB_ck_frm() { delete ui; }

void TB_ck_frm::setBannerTitle(const QString& title) { bannerTitle->setText(title); }

QHBoxLayout* TB_ck_frm::filterLayout() const { return ui->filterLayout; }

// A list without a template has nothing to print, so both buttons are hidden. The design button
// also needs m_designVisible: with a template set but the switch off, printing is offered and
// designing is not.
void TB_ck_frm::setReportTemplate(const QString& templateFile)
{
    m_template = templateFile;
    printButton->setVisible(!templateFile.isEmpty());
    designButton->setVisible(m_designVisible && !templateFile.isEmpty());
}

// Remembers the switch and applies the same condition as setReportTemplate(), so the two may be
// called in either order with the same result.
void TB_ck_frm::setPrintDesignVisible(bool on)
{
    m_designVisible = on;
    designButton->setVisible(on && !m_template.isEmpty());
}

// Runs FormCreate() at most once. The flag is set before the call, so a nested call from inside
// FormCreate() returns at once instead of recursing.
void TB_ck_frm::ensureCreated()
{
    if (m_created)
        return;
    m_created = true;
    FormCreate();
}

QDate TB_ck_frm::firstDay() const { return fromDate->date(); }
QDate TB_ck_frm::lastDay() const { return toDate->date(); }
DateUtil::Range TB_ck_frm::period() const { return DateUtil::dayRange(firstDay(), lastDay()); }

// Built anew for each report from the flag and the dates currently in the fields.
ReportVariables TB_ck_frm::reportVariables() const
{
    return standardReportVariables(m_allDates, firstDay(), lastDay());
}

// Returns false without opening anything when no template is set; otherwise the result is the
// report host's.
bool TB_ck_frm::printList()
{
    if (m_template.isEmpty())
        return false;
    return ReportHost::current().previewReport(m_template, {list->dataset(ReportNames::ListRows)}, reportVariables(),
                                               this);
}

bool TB_ck_frm::designList()
{
    if (m_template.isEmpty())
        return false;
    return ReportHost::current().designReport(m_template, {list->dataset(ReportNames::ListRows)}, reportVariables(),
                                              this);
}

// Creation must come before FormShow(), and both come before the base class handles the event.
// Restoring a minimized window sends a spontaneous event and runs neither.
void TB_ck_frm::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        ensureCreated();
        guarded([&] { FormShow(); });
    }
    QDialog::showEvent(event);
}

void TB_ck_frm::FormCreate() { grid->setLayoutSection(QString()); }

void TB_ck_frm::FormShow()
{
    FormLook::fitToWorkArea(this);
    FormLook::showBanner(banner);
}

// Called through FormActivation, so the saved column layout is restored on activation and not in
// FormShow().
void TB_ck_frm::FormActivate() { list->restoreLayout(); }

void TB_ck_frm::print() { printList(); }

void TB_ck_frm::design() { designList(); }

void TB_ck_frm::saveLayout() { list->saveLayout(); }
