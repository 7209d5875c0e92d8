/*
 * Two dialogs handle the shop's other income and other expense: one enters and books a single
 * item, the other lists booked items over a date range. Both serve either kind, and the kind given
 * to the constructor selects table, item column, voucher and list template through OtherMoney::of.
 * An entry runs from the input fields into an OtherMoney::Entry, is booked, and comes back as an
 * id from which the voucher is built. The list reads its rows for the two dates shown and uses the
 * hidden id of the current row to view or delete. Booking and deleting catch AppError themselves
 * so the message can name the failed action.
 */
#include "OtherMoneyForms.h"
#include "ui_gsqtzc_frm.h"
#include "ui_gsqtzclb_frm.h"
#include "FinanceFormParts.h"

#include "core/AppError.h"
#include "core/Prompt.h"
#include "core/SharedRoutines.h"
#include "core/SlotGuard.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/TypedNumber.h"
#include "framework/DataGrid.h"
#include "framework/DecimalValidator.h"
#include "framework/FieldLengths.h"
#include "framework/FormLook.h"
#include "framework/GridList.h"
#include "framework/PartyEdit.h"
#include "framework/ReportHost.h"
#include "framework/WriteFailure.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

using OtherMoney::Kind;
using F = GridColumn::Format;

namespace {
bool isExpense(Kind k) { return k == Kind::Expense; }
}

// Builds on the expense layout, then renames it for income, so widgets are taken from the same
// generated class in both cases. A widget added to the layout must therefore make sense for both
// kinds, or be adjusted in the income branch.
TOtherMoney_frm::TOtherMoney_frm(Kind kind, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::gsqtzc_frm>()), m_kind(kind)
{
    ui->setupUi(this);
    const bool expense = isExpense(kind);
    // The layout is the expense twin's; the income twin differs by its names and captions.
    if (!expense) {
        setObjectName(QStringLiteral("gsqtsr_frm"));
        setWindowTitle(QStringLiteral("公司其它收入"));
        ui->bannerTitle->setText(QStringLiteral("公司收入"));
        ui->itemLabel->setText(QStringLiteral("收入项目："));
    }
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    banner = ui->bannerPanel;
    itemCombo = ui->zcxm;
    // The combo box takes the name of the kind's own item column, replacing the name given by the
    // shared layout.
    itemCombo->setObjectName(OtherMoney::of(kind).itemColumn);
    guarded([&] { itemCombo->addItems(OtherMoney::items(kind)); });
    // Adding items to an empty combo box makes the first one current. Clearing the text makes the
    // user choose or type an item instead of booking the first one unnoticed.
    itemCombo->setCurrentText(QString());
    companyEdit = ui->companyEdit;
    companyEdit->setText(dm().company().userunitname);
    // Length limits come from the table the kind books into, so the text typed here is measured
    // against the column that will hold it. The combo box has to stay editable, because lineEdit()
    // returns null otherwise.
    FieldLengths::limit(itemCombo->lineEdit(), OtherMoney::of(kind).table, OtherMoney::of(kind).itemColumn);
    FieldLengths::limit(companyEdit, OtherMoney::of(kind).table, QStringLiteral("gsmc"));
    amountEdit = ui->amountEdit;
    amountEdit->setValidator(new DecimalValidator(amountEdit));
    capitalLabel = ui->capitalLabel;
    salespersonEdit = ui->ywybh;
    FinanceFormParts::wirePicker(this, salespersonEdit, ui->salespersonButton, PartyKind::Salesperson);
    accountEdit = ui->gscc;
    FinanceFormParts::wirePicker(this, accountEdit, ui->accountButton, PartyKind::Account);
    dateEdit = ui->dateEdit;
    dateEdit->setDate(QDate::currentDate());
    remarkEdit = ui->remarkEdit;
    QPushButton* ok = ui->okButton;
    QPushButton* cancel = ui->cancelButton;
    FinanceFormParts::presetDefaultAccount(accountEdit);
    // Runs on each change of the amount, including the clear() after a booking. Text that does not
    // parse as money empties the label, so the words shown never belong to an earlier amount.
    connect(amountEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        const std::optional<Money> m = TypedNumber::parseMoney(text);
        capitalLabel->setText(m ? AmountToChineseCapital(*m) : QString());
    });
    connect(ok, &QPushButton::clicked, this, [this] { guarded([&] { confirm(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TOtherMoney_frm::~TOtherMoney_frm() = default;

// Receives a picked party. Both the kind and the edit name must match, so a salesperson sent to
// "gscc" changes nothing, and neither does an unknown edit name. The names are literals here and
// must agree with those in partyCode.
void TOtherMoney_frm::setParty(PartyKind kind, const QString& edit, const QString& code, const QString& name,
                               const PartyExtra&)
{
    if (kind == PartyKind::Salesperson && edit == QLatin1String("ywybh"))
        salespersonEdit->setParty(code, name);
    else if (kind == PartyKind::Account && edit == QLatin1String("gscc"))
        accountEdit->setParty(code, name);
}

// The reading side of setParty, using the same two edit names. Any other name gives an empty
// string.
QString TOtherMoney_frm::partyCode(const QString& edit) const
{
    if (edit == QLatin1String("ywybh"))
        return salespersonEdit->code();
    if (edit == QLatin1String("gscc"))
        return accountEdit->code();
    return {};
}

// Books the entry first and reports afterwards. Everything up to the booking sits in the try
// block; printing and resetting the fields come after it, so trouble there is not reported as a
// failed booking.
void TOtherMoney_frm::confirm()
{
    // Declared outside the try block because the voucher needs the id after the booking has
    // succeeded.
    qint64 id = 0;
    try {
        // The two required parties are checked by throwing, so a missing one takes the same path
        // as a failed booking: one message, nothing booked, and the input left as it was.
        if (!salespersonEdit->hasParty())
            throw AppError(QStringLiteral("业务员数据必须添加"));
        if (!accountEdit->hasParty())
            throw AppError(QStringLiteral("公司收支帐号必须添加"));
        OtherMoney::Entry e;
        e.item = itemCombo->currentText();
        e.company = companyEdit->text();
        e.amount = OtherMoney::amountOf(amountEdit->text());
        e.remark = remarkEdit->toPlainText();
        e.salesperson = salespersonEdit->code();
        e.account = accountEdit->code();
        e.date = dateEdit->date();
        // The returned id is the link to the voucher: voucherRows and voucherVariables both look
        // the entry up by it.
        id = OtherMoney::book(m_kind, e);
    } catch (const AppError& error) {
        Prompt::show(WriteFailure::text(error, QStringLiteral("添加失败：")));
        // Leaving here keeps the dialog open with its fields untouched, so the user can correct
        // the input and confirm again.
        return;
    }
    // The entry is already booked at this point; answering no skips the voucher and does not undo
    // anything. The preview has its own guard, separate from the booking's error handler.
    if (Prompt::current().question(QStringLiteral("是否打印单据"), QStringLiteral("提示")) == Prompt::Answer::Yes)
        guarded([&] {
            ReportHost::current().previewReport(OtherMoney::of(m_kind).voucher, {OtherMoney::voucherRows(m_kind, id)},
                                                OtherMoney::voucherVariables(m_kind, id), this);
        });
    Prompt::show(QStringLiteral("添加成功"));
    // A newly typed item joins the choices for the rest of this dialog's life. findText compares
    // exactly and with case by default, so with "Rent" in the list, typing "rent" gives -1 and
    // adds a second choice, while "Rent" is found and adds none.
    if (itemCombo->findText(itemCombo->currentText()) < 0 && !itemCombo->currentText().isEmpty())
        itemCombo->addItem(itemCombo->currentText());
    // Amount and remark are emptied for the next entry. Item, company, salesperson, account and
    // date keep their values, which suits a run of similar entries.
    amountEdit->clear();
    remarkEdit->clear();
}

// Prepares dates, columns and popup entries, then loads the rows once, so the list is already
// filled when the dialog first appears.
TOtherMoneyList_frm::TOtherMoneyList_frm(Kind kind, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::gsqtzclb_frm>()), m_kind(kind)
{
    ui->setupUi(this);
    const bool expense = isExpense(kind);
    if (!expense) {
        setObjectName(QStringLiteral("gsqtsrlb_frm"));
        setWindowTitle(QStringLiteral("公司收入列表"));
        ui->bannerTitle->setText(windowTitle());
    }
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    banner = ui->bannerPanel;
    fromEdit = ui->fromEdit;
    // Both ends of the range start at today, so the first query covers the current day.
    fromEdit->setDate(QDate::currentDate());
    toEdit = ui->toEdit;
    toEdit->setDate(QDate::currentDate());
    QPushButton* queryButton = ui->queryButton;
    // Each menu entry sets the two dates and queries at once; the query button is needed just for
    // dates typed by hand.
    auto* menu = new QMenu(ui->rangeButton);
    menu->addAction(QStringLiteral("当天"), this, [this] { guarded([&] { shortcut(OtherMoney::Shortcut::Today); }); });
    menu->addAction(QStringLiteral("一个月"), this, [this] { guarded([&] { shortcut(OtherMoney::Shortcut::OneMonth); }); });
    menu->addAction(QStringLiteral("1号到当天"), this, [this] { guarded([&] { shortcut(OtherMoney::Shortcut::MonthToDate); }); });
    ui->rangeButton->setMenu(menu);
    QPushButton* printButton = ui->printButton;
    QPushButton* designButton = ui->designButton;
    grid = ui->DBGridEh1;
    grid->setFooterVisible(true);
    grid->setEnterActivates(false);
    // The grid rows are identified by "id", the same column that view() and remove() read to find
    // the entry.
    list = new GridList(grid, GridList::Rows::Sql, QStringLiteral("id"));
    const QString item = OtherMoney::of(kind).itemColumn;
    // The id column is hidden from the user but stays in the list as the key. The item column
    // holds the footer caption for the total, and the amount column supplies the sum beside it;
    // the item field name and three captions depend on the kind.
    list->setColumns({GridColumn("id", "编号", 60).hidden(),
                      GridColumn(item, expense ? "支出项目" : "收入项目", 120).text(QStringLiteral("合计：")),
                      GridColumn("jine", "金额", 90, F::Money).sum(), GridColumn("ywymc", "经办人", 80),
                      GridColumn("gsccmc", expense ? "公司支出帐户" : "收入帐户", 100),
                      GridColumn("gscckh", expense ? "公司支出卡号" : "收入卡号", 110), GridColumn("bz", "备注", 160),
                      GridColumn("gsmc", "公司名称", 120), GridColumn("rq", "日期", 90, F::Date)});
    list->ownPopupOnly();
    list->addPopupAction(QStringLiteral("viewEntry"), QStringLiteral("查看"), [this] { view(); });
    list->addPopupAction(QStringLiteral("saveLayout"), QStringLiteral("保存布局"), [this] { list->saveLayout(); });
    list->addPopupAction(QStringLiteral("deleteEntry"), QStringLiteral("删除"), [this] { remove(); });
    // Has to follow the date and column setup above, since query() reads both date fields and
    // fills this list.
    query();
    connect(queryButton, &QPushButton::clicked, this, [this] { guarded([&] { query(); }); });
    connect(printButton, &QPushButton::clicked, this, [this] { guarded([&] { printList(false); }); });
    connect(designButton, &QPushButton::clicked, this, [this] { guarded([&] { printList(true); }); });
}

TOtherMoneyList_frm::~TOtherMoneyList_frm() = default;

void TOtherMoney_frm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show event comes from the window system, for example when a minimized window
    // is restored. The banner is set up for shows made by the program.
    if (!event->spontaneous())
        FinanceFormParts::showBanner(banner);
}

// Fits the window and shows the banner before the base class handles the event, then restores the
// saved column layout. A spontaneous event, such as returning from minimized, skips all three, so
// column widths changed meanwhile are kept.
void TOtherMoneyList_frm::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        FormLook::fitToWorkArea(this);
        FinanceFormParts::showBanner(banner);
    }
    QDialog::showEvent(event);
    if (!event->spontaneous())
        guarded([&] { list->restoreLayout(); });
}

// Loads the entries between the two dates. The sort takes the date first and the id second, so
// entries of the same day still have a definite order.
void TOtherMoneyList_frm::query()
{
    FinanceFormParts::showNewestFirst(list, OtherMoney::list(m_kind, fromEdit->date(), toEdit->date()),
                                      {QStringLiteral("rq"), QStringLiteral("id")});
}

// Writes the computed range into the date fields before querying, because query() takes its range
// from those fields and printList() prints them in the heading.
void TOtherMoneyList_frm::shortcut(OtherMoney::Shortcut which)
{
    const auto [from, to] = OtherMoney::dateShortcut(which, QDate::currentDate());
    fromEdit->setDate(from);
    toEdit->setDate(to);
    query();
}

// Previews the voucher of the current row, built from the stored entry by its id in the same way
// as after a booking. An empty list has no current id, so nothing happens.
void TOtherMoneyList_frm::view()
{
    if (list->isEmpty())
        return;
    const qint64 id = list->currentValue(QStringLiteral("id")).toLongLong();
    ReportHost::current().previewReport(OtherMoney::of(m_kind).voucher, {OtherMoney::voucherRows(m_kind, id)},
                                        OtherMoney::voucherVariables(m_kind, id), this);
}

void TOtherMoneyList_frm::remove()
{
    // The empty check stands first so that, with no row to delete, the user is not asked to
    // confirm anything.
    if (list->isEmpty() || !Prompt::confirm(QStringLiteral("确认要删除？"), QStringLiteral("提示")))
        return;
    try {
        OtherMoney::remove(m_kind, list->currentValue(QStringLiteral("id")).toLongLong());
    } catch (const AppError& error) {
        // A failed delete leaves the list as it is; the reload below is reached after a successful
        // one.
        Prompt::show(WriteFailure::text(error, QStringLiteral("删除失败：")));
        return;
    }
    list->reload();
}

// Feeds the same rows and variables to the preview or to the designer, so a template is designed
// against the data it will print.
void TOtherMoneyList_frm::printList(bool design)
{
    ReportVariables v;
    v.insert(QStringLiteral("开始日期"), QStringLiteral("从： ") + fromEdit->date().toString(QStringLiteral("yyyy-MM-dd")));
    v.insert(QStringLiteral("结束日期"), QStringLiteral("到： ") + toEdit->date().toString(QStringLiteral("yyyy-MM-dd")));
    v.insert(QStringLiteral("公司名称"), dm().company().userunitname);
    const QVariant name = Sql::scalar(dm().db(), QStringLiteral("SELECT mingcheng FROM yewuyuan WHERE bianhao = ?"),
                                      {dm().CurrentSalespersonCode});
    // The scalar is invalid when no salesperson has the current code; the report then gets an
    // empty name, and the variable still exists for the template.
    v.insert(QStringLiteral("业务员名称"), name.isValid() ? name.toString() : QString());
    const QString file = OtherMoney::of(m_kind).listTemplate;
    const QList<ReportDataset> data{list->dataset(QStringLiteral("frxDBDataset1"))};
    if (design)
        ReportHost::current().designReport(file, data, v, this);
    else
        ReportHost::current().previewReport(file, data, v, this);
}
