#include "hytixing_frm.h"
#include "other_hytixing_frm.h"

#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "core/forms/DataGrid.h"
#include "core/forms/FormLook.h"
#include "core/forms/GridList.h"
#include "core/forms/ModalRunner.h"
#include "masterdata/Reminders.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

Thytixing_frm::Thytixing_frm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("hytixing_frm"));
    setWindowTitle(QStringLiteral("事件提醒"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    auto* v = new QVBoxLayout(this);
    auto* banner = new QLabel(this);
    banner->setObjectName(QStringLiteral("Image1"));
    banner->setFixedHeight(56);
    if (!FormLook::showBanner(banner))
        banner->hide();
    v->addWidget(banner);

    auto* bar = new QHBoxLayout;
    const auto button = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
    todayButton = button("RzBitBtn1", QStringLiteral("当日提醒"));
    deleteButton = button("RzBitBtn2", QStringLiteral("删除提醒"));
    addButton = button("RzBitBtn3", QStringLiteral("添加提醒"));
    allButton = button("RzBitBtn4", QStringLiteral("全部提醒"));
    bar->addStretch();
    v->addLayout(bar);

    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("DBGridEh1"));
    grid->setEnterActivates(false);
    grid->setFooterVisible(false);
    v->addWidget(grid, 1);
    list = new GridList(grid, GridList::Rows::Sql, QStringLiteral("id"));
    list->setColumns(Reminders::columns());
    // The layout's section: the form's name followed by "other".
    grid->setLayoutSection(QStringLiteral("hytixing_frmother"));
    list->ownPopupOnly();
    list->addPopupAction(QStringLiteral("N1"), QStringLiteral("保存布局"), [this] { list->saveLayout(); });

    v->addWidget(new QLabel(QStringLiteral("选中记录的提醒内容："), this));
    textMemo = new QPlainTextEdit(this);
    textMemo->setObjectName(QStringLiteral("DBMemo1"));
    textMemo->setReadOnly(true);
    textMemo->setMaximumHeight(110);
    v->addWidget(textMemo);

    connect(todayButton, &QPushButton::clicked, this, [this] { guarded([&] { showToday(); }); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { guarded([&] { removeCurrent(); }); });
    connect(addButton, &QPushButton::clicked, this, [this] { guarded([&] { addReminder(); }); });
    connect(allButton, &QPushButton::clicked, this, [this] { guarded([&] { showAllReminders(); }); });
    connect(grid, &DataGrid::currentRowChanged, this, [this] { showText(); });

    guarded([&] {
        showToday();
        list->restoreLayout();
        grid->setColumnVisible(QStringLiteral("qtriqi"), false);
        grid->setColumnVisible(QStringLiteral("fs"), false);
    });
}

void Thytixing_frm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormLook::fitToWorkArea(this);
}

void Thytixing_frm::showToday()
{
    const CrmListing l = Reminders::dueOn(QDate::currentDate());
    list->setQuery(l.sql, l.binds, l.keyColumn);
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
    textMemo->setPlainText(list->isEmpty() ? QString() : list->currentValue(QStringLiteral("context")).toString());
}

void Thytixing_frm::removeCurrent()
{
    if (list->isEmpty())
        return;
    if (!Prompt::confirm(QStringLiteral("确实要删除所选中的数据么?"), QStringLiteral("提示框")))
        return;
    Reminders::remove(list->currentValue(QStringLiteral("id")).toLongLong());
    list->reload();
    showText();
}

void Thytixing_frm::addReminder()
{
    // The list is not read again: the new reminder shows at the next "当日提醒" or "全部提醒".
    ModalRunner::run(new Tother_hytixing_frm);
}
