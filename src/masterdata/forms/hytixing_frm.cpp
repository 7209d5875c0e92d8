/*
 * Shows member reminders in a grid with the text of the current row below it. The today and all
 * views differ just in the listing they take from Reminders, which brings its statement, bound
 * values and key column together. Each view change or deletion ends in showText, so the text
 * follows the grid. The constructor opens with today's reminders.
 */
#include "hytixing_frm.h"
#include "other_hytixing_frm.h"
#include "ui_hytixing_frm.h"

#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "framework/DataGrid.h"
#include "framework/FormLook.h"
#include "framework/GridList.h"
#include "framework/ModalRunner.h"
#include "masterdata/Reminders.h"

#include <QShowEvent>

Thytixing_frm::Thytixing_frm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::hytixing_frm>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    if (!FormLook::showBanner(ui->Image1))
        ui->Image1->hide();
    todayButton = ui->RzBitBtn1;
    deleteButton = ui->RzBitBtn2;
    addButton = ui->RzBitBtn3;
    allButton = ui->RzBitBtn4;
    grid = ui->DBGridEh1;
    grid->setEnterActivates(false);
    grid->setFooterVisible(false);
    list = new GridList(grid, GridList::Rows::Sql, QStringLiteral("id"));
    list->setColumns(Reminders::columns());
    // The layout's section: the form's name followed by "other".
    grid->setLayoutSection(QStringLiteral("hytixing_frmother"));
    list->ownPopupOnly();
    list->addPopupAction(QStringLiteral("N1"), QStringLiteral("保存布局"), [this] { list->saveLayout(); });

    textMemo = ui->DBMemo1;

    connect(todayButton, &QPushButton::clicked, this, [this] { guarded([&] { showToday(); }); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { guarded([&] { removeCurrent(); }); });
    connect(addButton, &QPushButton::clicked, this, [this] { guarded([&] { addReminder(); }); });
    connect(allButton, &QPushButton::clicked, this, [this] { guarded([&] { showAllReminders(); }); });
    connect(grid, &DataGrid::currentRowChanged, this, [this] { showText(); });

    guarded([&] {
        // The order matters: rows first, then the saved layout, and the two columns are hidden
        // last so that a saved layout can't bring them back.
        showToday();
        list->restoreLayout();
        grid->setColumnVisible(QStringLiteral("qtriqi"), false);
        grid->setColumnVisible(QStringLiteral("fs"), false);
    });
}

// Defaulted here, where Ui::hytixing_frm is complete; unique_ptr can't delete the type that the
// header merely declares.
Thytixing_frm::~Thytixing_frm() = default;

void Thytixing_frm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimized
    // window; skipping them keeps the size the user has set.
    if (!event->spontaneous())
        FormLook::fitToWorkArea(this);
}

void Thytixing_frm::showToday()
{
    const CrmListing l = Reminders::dueOn(QDate::currentDate());
    list->setQuery(l.sql, l.binds, l.keyColumn);
    // Called directly so that the text is right even if the new query causes no row change, as
    // with an empty result.
    showText();
}

void Thytixing_frm::showAllReminders()
{
    const CrmListing l = Reminders::all();
    list->setQuery(l.sql, l.binds, l.keyColumn);
    showText();
}

void Thytixing_frm::showText()
{
    // An empty list clears the text, so that of an earlier row doesn't linger.
    textMemo->setPlainText(list->isEmpty() ? QString() : list->currentValue(QStringLiteral("context")).toString());
}

void Thytixing_frm::removeCurrent()
{
    if (list->isEmpty())
        return;
    if (!Prompt::confirm(QStringLiteral("确实要删除所选中的数据么?"), QStringLiteral("提示框")))
        return;
    // The id comes from the current row, which the check above guarantees to exist.
    Reminders::remove(list->currentValue(QStringLiteral("id")).toLongLong());
    list->reload();
    // After the last row is deleted this empties the text.
    showText();
}

void Thytixing_frm::addReminder()
{
    // The list is not read again: the new reminder shows at the next "当日提醒" or "全部提醒".
    ModalRunner::run(new Tother_hytixing_frm);
}
