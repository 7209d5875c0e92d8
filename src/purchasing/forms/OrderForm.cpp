/*
 * Edits a purchase order or a customer order, new or loaded, on top of the shared draft editor.
 * The lines live in m_draft, while the header and footer values live in their widgets until
 * syncHeader() copies them into the draft. FormShow() decides between an empty draft and loading
 * EditBillNo, and isNewOrder() steers the visible buttons and what follows a save. The write
 * itself goes through OrderBook::save, set as the post trait; commitFollowUp() supplies saved(),
 * which prints, refreshes the list and starts the next order. Changes to the lines or the discount
 * end in recomputeTotal().
 */
#include "OrderForm.h"

#include "OrderLists.h"
#include "documents/EntryAmounts.h"
#include "core/AppError.h"
#include "core/FieldCaptions.h"
#include "core/FormRegistry.h"
#include "core/Numbers.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "core/TdmLookups.h"
#include "framework/DataGrid.h"
#include "framework/DecimalValidator.h"
#include "framework/FormCatalog.h"
#include "framework/PartyEdit.h"
#include "framework/PrintMode.h"
#include "framework/ReportHost.h"
#include "core/RowsModel.h"

#include <QAction>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
QString number(double v) { return QString::number(v, 'g', 15); }

// Every kind other than Purchase counts as a customer order.
Documents::KindId documentKind(OrderKind kind)
{
    return kind == OrderKind::Purchase ? Documents::KindId::PurchaseOrder : Documents::KindId::CustomerOrder;
}
}

// Adapts the base editor's controls first, then builds the footer and connects it. The post
// function holds the kind by value and so does not need the form.
TOrderForm::TOrderForm(OrderKind kind, QWidget* parent) : TDraftEditor<OrderDraft>(parent), m_kind(kind)
{
    // An order is saved, not posted: the write is the order book's.
    setTraits({.kind = documentKind(kind), .post = [kind](const OrderDraft& d) { return OrderBook::save(kind, d); }});
    const bool purchase = kind == OrderKind::Purchase;
    setObjectName(OrderBook::kindOf(kind).entryForm);
    setWindowTitle(purchase ? QStringLiteral("公司预定") : QStringLiteral("客户预定"));
    setBannerTitle(purchase ? QStringLiteral("-----公司预定货物-----") : QStringLiteral("-----客户预定-----"));
    setCaptionOf(QStringLiteral("ghshang"), purchase ? QStringLiteral("供货商：") : QStringLiteral("客户："));
    resize(900, 560);

    // An order has no warehouse, salesperson, account or scan field; its remark is the memo below.
    hideHeaderControl("ck", "RzLabel5");
    hideHeaderControl("ywy", "RzLabel10");
    hideHeaderControl("gscc", "RzLabel11");
    hideHeaderControl("bz", "RzLabel3");
    hideHeaderControl("tiaoxingma", "RzLabel4");
    bianhao->setReadOnly(true);
    dateEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // The party is chosen in its list, from the edit and its button.
    setPartyList(purchase ? QStringLiteral("ghs_jiben_frm") : QStringLiteral("kh_jiben_frm"), true);

    const QString sp = QStringLiteral("sp");
    // The sums under quantity and subtotal belong to the "合计：" text in the first column. The
    // delivered quantity has no sum and is shown for loaded orders only, see FormShow().
    lines->setColumns({
        GridColumn(QStringLiteral("spmingcheng"), FieldCaptions::caption(sp, QStringLiteral("mingcheng"), QStringLiteral("商品名称")), 140)
            .text(QStringLiteral("合计：")),
        GridColumn(QStringLiteral("spguige"), FieldCaptions::caption(sp, QStringLiteral("guige"), QStringLiteral("商品规格"))),
        GridColumn(QStringLiteral("spxinghao"), FieldCaptions::caption(sp, QStringLiteral("xinghao"), QStringLiteral("商品型号"))),
        GridColumn(QStringLiteral("spyanse"), FieldCaptions::caption(sp, QStringLiteral("yanse"), QStringLiteral("商品颜色"))),
        GridColumn(QStringLiteral("danjia"), QStringLiteral("单价"), 80, GridColumn::Format::Money),
        GridColumn(QStringLiteral("zhekou"), QStringLiteral("折扣"), 60, GridColumn::Format::Number),
        GridColumn(QStringLiteral("shuliang"), QStringLiteral("数量"), 60, GridColumn::Format::Number).sum(),
        GridColumn(QStringLiteral("xjjine"), QStringLiteral("小计金额"), 90, GridColumn::Format::Money).sum(),
        GridColumn(QStringLiteral("sdsl"), QStringLiteral("实到数量"), 70, GridColumn::Format::Number),
    });
    // The same action is also offered in the product picker's menu through pickerPopupActions().
    modifyAction = lines->addPopupAction(QStringLiteral("N4"), QStringLiteral("修改"), [this] { modifyLine(); });

    auto* footer = new QWidget(this);
    auto* grid = new QGridLayout(footer);
    grid->setContentsMargins(0, 0, 0, 0);
    pickupDate = new QDateEdit(footer);
    pickupDate->setObjectName(QStringLiteral("DateTimePicker2"));
    pickupDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    pickupDate->setCalendarPopup(true);
    zhekou = new QLineEdit(QStringLiteral("1"), footer);
    zhekou->setObjectName(QStringLiteral("zhekou"));
    zhekou->setValidator(new DecimalValidator(zhekou, 4));
    yfjine = new QLineEdit(footer);
    yfjine->setObjectName(QStringLiteral("yfjine"));
    // Read-only because the total is derived from the lines and the order discount.
    yfjine->setReadOnly(true);
    sfjine = new QLineEdit(footer);
    sfjine->setObjectName(QStringLiteral("sfjine"));
    sfjine->setValidator(new DecimalValidator(sfjine));
    beizhu = new QPlainTextEdit(footer);
    beizhu->setObjectName(QStringLiteral("beizhu"));
    beizhu->setMaximumHeight(48);
    // Tab moves on to the next control instead of putting a tab character into the remark.
    beizhu->setTabChangesFocus(true);
    const auto label = [footer](const QString& text) { return new QLabel(text, footer); };
    grid->addWidget(label(QStringLiteral("预定取货日期：")), 0, 0);
    grid->addWidget(pickupDate, 0, 1);
    grid->addWidget(label(QStringLiteral("预定折扣：")), 0, 2);
    grid->addWidget(zhekou, 0, 3);
    grid->addWidget(label(QStringLiteral("预定总额：")), 0, 4);
    grid->addWidget(yfjine, 0, 5);
    grid->addWidget(label(QStringLiteral("预付款：")), 0, 6);
    grid->addWidget(sfjine, 0, 7);
    grid->addWidget(label(QStringLiteral("备注：")), 1, 0);
    grid->addWidget(beizhu, 1, 1, 1, 7);
    auto* buttons = new QHBoxLayout;
    const auto button = [footer, buttons](const char* name, const QString& text) {
        auto* b = new QPushButton(text, footer);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    addLineButton = button("RzBitBtn5", QStringLiteral("增加商品"));
    deleteLineButton = button("RzBitBtn6", QStringLiteral("删除商品"));
    buttons->addStretch();
    printOptionsButton = button("RzLabel16", QStringLiteral("打印选项"));
    printOptionsButton->setFlat(true);
    printButton = button("RzBitBtn3", QStringLiteral("打印"));
    designButton = button("RzBitBtn4", QStringLiteral("打印设置"));
    grid->addLayout(buttons, 2, 0, 1, 8);
    setFooterContent(footer);

    // Wraps a handler so that it runs inside guarded(). The handler is copied into the closure
    // because the connection outlives this constructor; the inner reference capture lasts only for
    // the call.
    const auto slot = [this](auto fn) { return [this, fn] { guarded([&] { fn(); }); }; };
    connect(addLineButton, &QPushButton::clicked, this, slot([this] { add(); }));
    connect(deleteLineButton, &QPushButton::clicked, this, slot([this] { remove(); }));
    connect(printButton, &QPushButton::clicked, this, slot([this] { print(); }));
    connect(designButton, &QPushButton::clicked, this, slot([this] { design(); }));
    connect(printOptionsButton, &QPushButton::clicked, this, slot([this] {
                // Needs this->, since the constructor's parameter of the same name hides the
                // kind() method.
                PrintMode::openOptions(this->kind().printModeKey, printOptionsTitle());
            }));
    // Runs when the edit is left or Enter is pressed, so the total does not jump while a discount
    // is half typed.
    connect(zhekou, &QLineEdit::editingFinished, this, slot([this] { recomputeTotal(); }));
}

// Finds both by object name and silently skips a name that does not exist, so a misspelt one
// leaves its control visible. The controls are hidden, not deleted: FormCreate() still uses ck and
// gscc.
void TOrderForm::hideHeaderControl(const char* control, const char* label)
{
    for (const char* name : {control, label})
        if (auto* w = findChild<QWidget*>(QString::fromLatin1(name)))
            w->hide();
}

// Empties the hidden warehouse and account after the base's set-up, so that nothing it may have
// put there stays in fields the user cannot see.
void TOrderForm::FormCreate()
{
    TDraftEditor::FormCreate();
    ck->clearParty();
    gscc->clearParty();
}

// A loaded order can be printed and its print layout designed; a new one offers the print options
// instead, as it is printed by the print mode after saving. Only the new order goes through the
// base's FormShow(), because that draws a number.
void TOrderForm::FormShow()
{
    printButton->setVisible(!isNewOrder());
    designButton->setVisible(!isNewOrder());
    printOptionsButton->setVisible(isNewOrder());
    if (isNewOrder()) {
        TDraftEditor::FormShow();   // the date and a fresh number
        startNewOrder();
    } else {
        loadOrder();   // the order keeps its number: none is drawn
    }
    grid->setColumnVisible(QStringLiteral("sdsl"), !isNewOrder());
}

// Sets the delivered column again once the base has handled the activation, by the same rule as
// FormShow().
void TOrderForm::FormActivate()
{
    TDraftEditor::FormActivate();
    grid->setColumnVisible(QStringLiteral("sdsl"), !isNewOrder());
}

// The draft is replaced before showLines() and recomputeTotal(), which both work from it; in the
// other order the old lines and total would stay on screen.
void TOrderForm::startNewOrder()
{
    dateEdit->setDate(QDate::currentDate());
    pickupDate->setDate(QDate::currentDate());
    m_draft = OrderDraft();
    showLines();
    recomputeTotal();
}

// Fills the form from the stored order. An unknown number is reported and leaves the draft and the
// controls as they are.
void TOrderForm::loadOrder()
{
    const auto d = OrderBook::load(m_kind, EditBillNo);
    if (!d) {
        Prompt::show(QStringLiteral("单据%1不存在").arg(EditBillNo));
        return;
    }
    m_draft = *d;
    showLines();
    // Only a customer order looks up a price tier; a purchase order uses 0. The tier goes in with
    // the party, and the line dialog prices new lines by the form's tier.
    const int tier = m_kind == OrderKind::Reservation ? OrderBook::customerTier(d->partyCode) : 0;
    ghshang->setParty(d->partyCode, d->partyName, tier);
    bianhao->setText(d->number);
    zbianhao->setText(d->paperNumber);
    dateEdit->setDate(d->date);
    pickupDate->setDate(d->pickupDate);
    zhekou->setText(number(d->discount));
    // Shows the stored total as it stands, written after showLines(); it is worked out anew only
    // when a line or the discount changes.
    yfjine->setText(d->due.toString());
    sfjine->setText(d->prepaid.toString());
    beizhu->setPlainText(d->remark);
}

// Copies the typed header and footer into the draft; the lines are already there. Whoever reads
// the header from m_draft must call this first, as print() and design() do.
void TOrderForm::syncHeader()
{
    OrderDraft& d = m_draft;
    const TypedHeader t = typedHeader();
    d.branchCode = t.branchCode;
    d.number = t.number;
    d.paperNumber = t.paperNumber;
    d.date = t.date;
    d.pickupDate = pickupDate->date();
    d.partyCode = t.party.code;
    d.partyName = t.party.name.trimmed();
    d.discount = OrderBook::discountOf(zhekou->text());
    d.prepaid = EntryAmounts::shown(sfjine->text());
    d.remark = beizhu->toPlainText();
    // Uses the same formula and the same discount text as recomputeTotal(), so the draft's total
    // agrees with the one on screen.
    d.due = OrderBook::orderTotal(d.linesTotal(), zhekou->text());
}

QList<QVariantMap> TOrderForm::draftRows() const
{
    // Each line with the product's fields the grid shows and the picker reads.
    QList<QVariantMap> rows = m_draft.documentLines();
    // The product fields go into a copy of the rows and never into the draft. Where a key occurs
    // in both, the product's value replaces the line's. Each row costs one productFields() call.
    for (QVariantMap& row : rows)
        row.insert(OrderBook::productFields(row.value(QStringLiteral("spbianhao")).toString()));
    return rows;
}

// Writes the edit only; the draft's own total is set in syncHeader().
void TOrderForm::recomputeTotal() { yfjine->setText(OrderBook::orderTotal(m_draft.linesTotal(), zhekou->text()).toString()); }

void TOrderForm::linesChanged() { recomputeTotal(); }

// Checks the prepayment text. A refusal is shown and false is returned, so the user can correct
// the amount.
bool TOrderForm::beforePost()
{
    const QString refusal = EntryAmounts::firstRefusal({{QStringLiteral("预付款"), sfjine->text()}});
    if (refusal.isEmpty())
        return true;
    Prompt::show(refusal);
    return false;
}

// Throws when the number is not stored; saved() turns that into a warning, so a failed print does
// not stop the steps after it.
ReportPayload TOrderForm::printout(const QString& number)
{
    // What was stored, read back.
    const auto stored = OrderBook::load(m_kind, number);
    if (!stored)
        throw AppError(QStringLiteral("单据%1不存在").arg(number));
    return OrderBook::printPayload(*stored);
}

// The returned function holds a plain pointer to the form and must not be called after the form is
// gone.
std::function<void(const QString&)> TOrderForm::commitFollowUp()
{
    return [this](const QString& number) { saved(number); };
}

// After the save: the stored total, a new order's print by the print mode, the open list
// re-read, "已经保存成功", then the next order (a loaded one closes: closesAfterSave).
void TOrderForm::saved(const QString& number)
{
    yfjine->setText(m_draft.due.toString());
    if (isNewOrder()) {
        try {
            PrintMode::afterSave(kind().printModeKey, kind().printTemplate, [&] { return printout(number); }, this);
        } catch (const AppError& e) {
            // The order is stored; the form still starts the next one.
            Prompt::current().warning(e.message());
        }
    }
    // The cast is null when the order list is not open, and there is then nothing to refresh.
    if (auto* list = dynamic_cast<TOrderList*>(FormRegistry::find(OrderBook::kindOf(m_kind).listForm)))
        list->refresh();
    Prompt::show(QStringLiteral("已经保存成功"));
    // A loaded order stops here with its content untouched; only a new one is cleared for the
    // next.
    if (!isNewOrder())
        return;
    resetForNext();
    // startNextDraft() leaves the total blank; this puts the empty draft's total there.
    recomputeTotal();
}

// Resets the draft and the visible inputs together, since a value left in a widget would be copied
// into the next order by syncHeader().
void TOrderForm::startNextDraft()
{
    // No party, no lines, today's dates, discount 1; the base draws the number.
    m_draft = OrderDraft();
    ghshang->clearParty();
    zbianhao->clear();
    sfjine->clear();
    yfjine->clear();
    beizhu->clear();
    zhekou->setText(QStringLiteral("1"));
    dateEdit->setDate(QDate::currentDate());
    pickupDate->setDate(QDate::currentDate());
}

// Previews what the form shows now, including changes not yet saved, whereas printout() reads the
// stored order.
void TOrderForm::print()
{
    syncHeader();
    ReportPayload p = OrderBook::printPayload(m_draft);
    ReportHost::current().previewReport(kind().printTemplate, p.datasets, p.variables, this);
}

void TOrderForm::design()
{
    syncHeader();
    ReportPayload p = OrderBook::printPayload(m_draft);
    ReportHost::current().designReport(kind().printTemplate, p.datasets, p.variables, this);
}

// Does nothing without a selected line. The dialog is opened by name and gets no argument: it
// finds this form in the registry, reads currentLineValues() and writes back through
// replaceCurrentLine().
void TOrderForm::modifyLine()
{
    if (lineCount() == 0 || currentLine() < 0)
        return;
    FormCatalog::open(QString::fromLatin1(modifyDialog()));
    recomputeTotal();
}

// Gives an empty map when no draft line is current, so the modify dialog starts with a quantity of
// 0.
QVariantMap TOrderForm::currentLineValues() const
{
    const int line = currentDraftLine();
    return line < 0 || line >= m_draft.lines.size() ? QVariantMap() : m_draft.lines.at(line).row();
}

// Builds the new line from the old one plus the given columns, so the caller passes only what it
// edited. An index outside the draft is ignored. draftLinesEdited() comes after the change to tell
// the base about it.
void TOrderForm::replaceCurrentLine(const QVariantMap& line)
{
    const int i = currentDraftLine();
    if (i < 0 || i >= m_draft.lines.size())
        return;
    m_draft.lines[i] = m_draft.lines.at(i).withRow(line);
    draftLinesEdited();
}

// Hands out the form's own actions, not copies, so the picker's menu runs the same delete and
// modify code.
QList<QAction*> TOrderForm::pickerPopupActions() { return {deleteAction, modifyAction}; }
