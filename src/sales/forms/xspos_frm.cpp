/*
 * A sale form worked from the keyboard: keys pressed in the scan field add goods, change lines,
 * open the drawer and start the checkout. Each key passes through eventFilter() to scanKey(),
 * which changes the SaleDraft or opens a dialog, after which the grid is refilled from the draft.
 * At checkout beforePost() collects the amounts and keeps a text for the receipt, the base posts
 * the draft, and the follow-up prints the receipt and resets the form. From posting on, a printing
 * problem must not bring the sold lines back.
 */
#include "xspos_frm.h"
#include "CashBoxSetting_frm.h"
#include "SaleFormParts.h"
#include "pos_set_frm.h"
#include "xs_postj_frm.h"
#include "xspos_modify_frm.h"

#include "core/LineTotal.h"
#include "core/AppError.h"
#include "core/CashDrawer.h"
#include "core/FieldCaptions.h"
#include "core/Numbers.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "framework/DataGrid.h"
#include "framework/FormCatalog.h"
#include "framework/ModalRunner.h"
#include "framework/PartyEdit.h"
#include "framework/ReportHost.h"
#include "core/RowsModel.h"
#include "framework/DecimalValidator.h"
#include "framework/kh_frame_frm.h"
#include "sales/SalePosting.h"
#include "sales/SaleSubmit.h"
#include "sales/pos/PosLayout.h"
#include "sales/pos/PosTill.h"
#include "sales/pos/ReceiptBuilder.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStringDecoder>

namespace {
// Added to receipt messages so that the cashier sees the sale itself is stored and does not enter
// it again.
QString savedNote(const QString& number) { return QStringLiteral("\n销售单%1已保存。").arg(number); }
}

Txs_xspos_frm::Txs_xspos_frm(QWidget* parent) : TDraftEntry_frm(parent)
{
    setObjectName(QStringLiteral("xs_xspos_frm"));
    setWindowTitle(QStringLiteral("销售单"));
    setBannerTitle(QStringLiteral("-----POS销售单-----"));
    setCaptionOf(QStringLiteral("ghshang"), QStringLiteral("客户："));
    resize(1000, 640);

    // The strip below the lines: discount factor and the key legend; the amounts the checkout
    // fills are kept but not shown.
    auto* footer = new QWidget(this);
    auto* strip = new QVBoxLayout(footer);
    strip->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    // Builds a footer edit with a limit on its decimals. Its parent is the footer, so edits that
    // are never put into the layout are still owned.
    auto makeEdit = [&](const char* name, const QString& text, int decimals) {
        auto* e = new QLineEdit(text, footer);
        e->setObjectName(QString::fromLatin1(name));
        e->setValidator(new DecimalValidator(e, decimals));
        return e;
    };
    auto* discount = makeEdit("zk", QStringLiteral("1"), 4);
    discount->setMaximumWidth(80);
    auto* other = makeEdit("qita", QStringLiteral("0"), 2);
    auto* due = makeEdit("yfjine", QString(), 2);
    auto* paid = makeEdit("sfjine", QString(), 2);
    auto* differenceBox = new QCheckBox(QStringLiteral("差额为优惠"), footer);
    differenceBox->setObjectName(QStringLiteral("RzCheckBox1"));
    auto* arrears = new QLabel(QStringLiteral("0"), footer);
    arrears->setObjectName(QStringLiteral("RzLabel14"));
    // These controls stay out of sight but are still needed: beforePost() writes the amounts into
    // them and the base works with them as footer edits.
    for (QWidget* w : std::initializer_list<QWidget*>{other, due, paid, differenceBox, arrears})
        w->hide();
    row->addWidget(new QLabel(QStringLiteral("折扣："), footer));
    row->addWidget(discount);
    row->addStretch();
    strip->addLayout(row);

    legend = new QWidget(footer);
    legend->setObjectName(QStringLiteral("RzSizePanel1"));
    auto* keys = new QGridLayout(legend);
    const QStringList labels{"单价 [P]", "折扣 [E]", "删一行 [D]", "清空 [C]", "结帐 [A]", "退出 [Esc]",
                             "小票设计 [F10]", "确认 [Enter]", "光标 [F6]", "清空 [F7]", "仓库 [F2]", "客户 [F3]",
                             "经办人[F4]", "操作账号[F5]", "打开钱箱 [F8]", "钱箱设置 [F9]"};
    QFont keyFont = font();
    keyFont.setPointSize(keyFont.pointSize() + 3);
    keyFont.setBold(true);
    for (int i = 0; i < labels.size(); ++i) {
        auto* l = new QLabel(labels.at(i), legend);
        l->setFont(keyFont);
        // Eight labels to a row: index 7 lands in row 0, column 7, and index 10 in row 1, column
        // 2.
        keys->addWidget(l, i / 8, i % 8);
    }
    strip->addWidget(legend);
    setFooterContent(footer);

    static const char* const paneNames[] = {"RzStatusPane1", "RzStatusPane2", "RzStatusPane3", "RzStatusPane4",
                                            "RzStatusPane5"};
    for (int i = 0; i < 5; ++i) {
        statusPanes[i] = new QLabel(this);
        statusPanes[i]->setObjectName(QString::fromLatin1(paneNames[i]));
        statusPanes[i]->installEventFilter(this);
        // Only the first pane stretches, so the others keep to the right at their own width.
        statusBar->addWidget(statusPanes[i], i == 0 ? 1 : 0);
    }
    statusPanes[0]->setText(QStringLiteral("其它费用为公司支出的其它费用"));
    statusPanes[1]->setText(QStringLiteral("零售"));
    statusPanes[2]->setText(QStringLiteral("隐藏列"));
    statusNotePane = statusPanes[0];
    memberLine.emplace(statusPanes[4], this);
    resetArrearsText = QString();
    // Positional, like the desk's list: discount, due, paid, other cost, arrears, difference box.
    setFooterEdits({discount, due, paid, other, arrears, differenceBox});
    // The posting draws its own number, so the stored sale's number may differ from the one on
    // screen. Later steps use the number passed to them, not the draft's.
    setTraits({.kind = Documents::KindId::Sale,
               .post = [](const SaleDraft& d) { return SalePosting::postWithFreshNumber(d); }});

    lines->setColumns(SaleFormParts::lineColumns());
    grid->setFooterVisible(true);
    // Lets eventFilter() notice when the focus leaves the grid.
    grid->installEventFilter(this);

    // The till offers none of the desk's buttons and line commands; its keys do the work.
    okButton->hide();
    cancelButton->hide();
    addAction->setVisible(false);
    deleteAction->setVisible(false);
    lines->addPopupAction(QStringLiteral("N9"), QStringLiteral("隐藏选中列"), [this] { grid->hideSelectedColumn(); });
    lines->addPopupAction(QStringLiteral("N10"), QStringLiteral("显示全部"), [this] { grid->showAllColumns(); });

    customerFrame = new Tkh_frame_frm(this);
    customerFrame->setObjectName(QStringLiteral("kh_frame_frm1"));
    customerFrame->attach(ghshang);
    customerFrame->hideFrame();
}

void Txs_xspos_frm::FormCreate()
{
    TDraftEntry_frm::FormCreate();
    const QString mode = dm().settings().readString(QStringLiteral("xs"), QStringLiteral("xs"), QStringLiteral("零售"));
    statusPanes[1]->setText(mode);
    // New lines and the pane must agree on the mode, so both get the value that was read.
    m_draft.header.saleMode = mode;
    // The first customer serves walk-in sales, at retail prices whatever its class.
    if (const auto customer = PosTill::defaultCustomer())
        ghshang->setParty(customer->code, customer->name, 0);
    customerFrame->hideFrame();
}

void Txs_xspos_frm::FormShow()
{
    // Every show draws a number (the base's); the posting draws its own.
    TDraftEntry_frm::FormShow();
    customerFrame->hideFrame();
    // Keys are handled only while the scan field has the focus, so each show puts it there.
    scanEdit->setFocus();
}

void Txs_xspos_frm::FormActivate()
{
    TDraftEntry_frm::FormActivate();
    SaleFormParts::showPointsColumn(*grid);
}

void Txs_xspos_frm::partyExtraWritten(const QString& edit, const PartyExtra& extra)
{
    TDraftEntry_frm::partyExtraWritten(edit, extra);
    if (edit == QLatin1String("ghshang") && extra.member)
        memberLine->show(*extra.member);
}

bool Txs_xspos_frm::partiesChosen()
{
    // The refusal is judged on the draft, so the header edits have to be copied into it first.
    syncHeader();
    // An empty text means that nothing is missing. With no lines yet, the one refusal let through
    // is matched by its exact wording, so that text must stay the same as the one saveRefusal()
    // returns.
    const QString refusal = m_draft.saveRefusal();
    // The lines are the checkout's business, not Enter's.
    if (refusal.isEmpty() || (m_draft.lines.isEmpty() && refusal == QStringLiteral("账单号不能为空")))
        return true;
    Prompt::show(refusal);
    return false;
}

// Enter has two meanings: with text in the field it scans, with an empty or blank field it checks
// out. Both need the parties first.
void Txs_xspos_frm::scanOrCheckout()
{
    if (!partiesChosen())
        return;
    if (scanEdit->text().trimmed().isEmpty()) {
        checkout();
        return;
    }
    // The field is cleared only after a successful scan; otherwise the text stays for correction.
    if (m_draft.scanWithPrompt(scanEdit->text()))
        scanEdit->clear();
    // Runs after a failed scan too, so grid and totals match the draft either way.
    showLines();
    recomputeTotals();
}

void Txs_xspos_frm::clearLines()
{
    // Goes from the last line to the first, so the indexes still to come do not shift: three lines
    // are removed as 2, 1, 0. Each goes through removeLine() like a single deletion.
    while (!m_draft.lines.isEmpty())
        m_draft.removeLine(int(m_draft.lines.size()) - 1);
    showLines();
}

void Txs_xspos_frm::deleteCurrentLine()
{
    const int shown = currentLine();
    if (shown < 0 || shown >= lineRows()->rowCount())
        return;
    // The grid's row is translated to the draft's index, as the shown order need not be the
    // draft's order.
    removeLine(lineRows()->sourceRow(shown));
}

void Txs_xspos_frm::changePrice() { changeLineValue(true); }
void Txs_xspos_frm::changeDiscount() { changeLineValue(false); }

// Shared by price and discount: the flag picks the caption, the starting value and the field that
// is written. The rest of the line is kept.
void Txs_xspos_frm::changeLineValue(bool price)
{
    const int shown = currentLine();
    if (shown < 0 || shown >= lineRows()->rowCount())
        return;
    // Two indexes are in play: the draft's for reading and writing the line, the shown one for
    // selecting the row again afterwards.
    const int i = lineRows()->sourceRow(shown);
    const SaleLine& current = m_draft.lines.at(i);
    auto* dialog = new Txs_xspos_modify_frm;
    if (price)
        dialog->setUp(QStringLiteral("修改价格"), QStringLiteral("请输入价格："), PosTill::generalText(current.price.toDouble()));
    else
        dialog->setUp(QStringLiteral("修改折扣"), QStringLiteral("请输入折扣："), PosTill::generalText(current.discount));
    std::optional<QString> entered;
    // The text is copied while the dialog is being accepted, so nothing has to touch the dialog
    // after run() returns. On cancel the optional stays empty.
    connect(dialog, &QDialog::accepted, this, [&entered, dialog] { entered = dialog->valueEdit->text(); });
    ModalRunner::run(dialog);
    // The index is checked again because the dialog ran its own event loop in the meantime.
    if (!entered || i >= m_draft.lines.size())
        return;
    // The new line is complete before it replaces the old one (a total out of range changes nothing).
    SaleLine line = m_draft.lines.at(i);
    const double value = PosTill::valueOrOne(*entered);
    if (price)
        line.price = Money::fromDouble(value);
    else
        line.discount = value;
    // The subtotal depends on price, quantity and discount, so it must follow a change of either
    // value. It is computed on the copy, and a throw here leaves the draft as it was.
    line.subtotal = LineTotal::of(line.price, line.quantity, line.discount);
    m_draft.lines[i] = line;
    showLines();
    // Refilling the grid can lose the selection; putting it back lets the next letter key act on
    // the same row.
    grid->selectRow(shown);
}

void Txs_xspos_frm::toggleSaleMode()
{
    m_draft.toggleSaleMode();
    statusPanes[1]->setText(m_draft.header.saleMode);
    showLines();
}

bool Txs_xspos_frm::beforePost()
{
    // Emptied first, so that a cancelled checkout leaves no text from an earlier sale behind.
    m_checkoutLine.clear();
    auto* dialog = new Txs_postj_frm;
    // The amount offered is the lines' total times the header discount: 200 at 0.9 gives 180.
    dialog->setAmount(PosTill::generalText((m_draft.linesTotal() * m_draft.header.discount).toDouble()));
    struct Texts {
        QString due, paid, tendered, change;
    };
    // Filled only by the accepted signal, so an empty value after run() means that the cashier
    // gave up and false is returned.
    std::optional<Texts> taken;
    connect(dialog, &QDialog::accepted, this, [&taken, dialog] {
        taken = Texts{dialog->due->text(), dialog->paid->text(), dialog->tendered->text(), dialog->change->text()};
    });
    ModalRunner::run(dialog);
    if (!taken)
        return false;
    yfjine->setText(taken->due);
    sfjine->setText(taken->paid);
    // Derived after both amounts are written, since the arrears come from the footer edits.
    recomputeArrears();
    // Composed now, while the texts are at hand. It lives outside the draft and is read by
    // printReceipt() after the sale is posted.
    m_checkoutLine = PosTill::checkoutLine(zk->text(), taken->paid, taken->tendered, taken->change);
    return true;
}

// The delivery note of the stored sale; the till itself prints a receipt (commitFollowUp).
ReportPayload Txs_xspos_frm::printout(const QString& number) { return SaleSubmit::storedDeliveryNote(number); }

std::function<void(const QString&)> Txs_xspos_frm::commitFollowUp()
{
    return [this](const QString& number) { receipt(number); };
}

void Txs_xspos_frm::receipt(const QString& number)
{
    // Posted: whatever the receipt does, these lines are never checked out again.
    bool reset = false;
    try {
        // Errors of type AppError from building and printing are handled inside; what still gets
        // out is caught below, where the form is reset before the message appears.
        printReceipt(number, ywy->code());
    } catch (...) {
        resetForNext();
        reset = true;
        Prompt::current().error(QStringLiteral("小票打印失败。") + savedNote(number));
    }
    // A last check for the case that printing returned without a reset: lines left in the draft
    // would otherwise be open to a second checkout.
    if (!reset && !m_draft.lines.isEmpty())
        resetForNext();
}

// Every way out resets the form. With receipts switched off, no printer chosen or a receipt that
// cannot be built, the reset comes before the message, so a failing prompt cannot keep the sold
// lines.
void Txs_xspos_frm::printReceipt(const QString& number, const QString& salesperson)
{
    const PosLayout::Settings s = PosLayout::Settings::read(dm().settings());
    if (!s.printReceipts) {
        resetForNext();
        return;
    }
    // A printer name of blanks counts as none.
    if (s.printer.trimmed().isEmpty()) {
        resetForNext();
        Prompt::current().warning(QStringLiteral("没有选择打印机，不能打印，请选择小票打印机!") + savedNote(number));
        return;
    }
    QByteArray receipt;
    try {
        ReceiptBuilder::Data d;
        d.head = s.head;
        d.number = number;
        d.salesperson = salesperson;
        d.printedAt = QDateTime::currentDateTime();
        // The lines come from the stored sale by its number, not from the draft, so the receipt
        // shows what was posted.
        d.lines = ReceiptBuilder::storedLines(number);
        d.checkoutLine = m_checkoutLine;
        d.foot = s.foot;
        receipt = ReceiptBuilder::text(ReceiptBuilder::build(PosLayout::load(), d));
    } catch (const AppError& e) {
        resetForNext();
        Prompt::current().error(e.message() + savedNote(number));
        return;
    }
    // The receipt's bytes are GBK. They are decoded only for the text on screen; the printer gets
    // the bytes unchanged.
    QStringDecoder decode("GBK");
    Prompt::show(decode.decode(receipt));
    // Reset before the printer is addressed, so a printer error finds an empty draft and costs
    // only the paper copy.
    resetForNext();
    try {
        ReceiptBuilder::print(s.printer.trimmed(), receipt);
    } catch (const AppError& e) {
        Prompt::current().error(e.message() + savedNote(number));
    }
}

void Txs_xspos_frm::startNextDraft()
{
    // Warehouse, customer and tier, salesperson, account, own number and sale mode stay.
    const QString mode = m_draft.header.saleMode;
    // The mode is part of the header and would be lost with the old draft, hence the copy before
    // and after.
    m_draft = SaleDraft();
    m_draft.header.saleMode = mode;
    // The date is set anew so that the next sale does not carry the time of the last one.
    dateEdit->setDateTime(QDateTime::currentDateTime());
    customerFrame->hideFrame();
}

// Returns true when the key is used up and must not reach the scan field, false when the field
// should treat it as typing.
bool Txs_xspos_frm::scanKey(int key, const QString& text)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        scanOrCheckout();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // Moves the selection while the focus stays in the scan field. Up on row 0 gives -1 and
        // Down on the last row gives the row count; both are ignored, yet the key is still
        // consumed.
        const int row = currentLine() + (key == Qt::Key_Up ? -1 : 1);
        if (row >= 0 && row < lineRows()->rowCount())
            grid->selectRow(row);
        return true;
    }
    case Qt::Key_F2: ckClick(); return true;
    case Qt::Key_F3:
        FormCatalog::open(QStringLiteral("kh_jiben_frm"));
        // Hidden again because choosing a customer from the list can leave the drop-down frame
        // open.
        customerFrame->hideFrame();
        return true;
    case Qt::Key_F4: ywyClick(); return true;
    case Qt::Key_F5: gsccClick(); return true;
    case Qt::Key_F6:
        scanEdit->clear();
        scanEdit->setFocus();
        return true;
    case Qt::Key_F8: KickCashDrawer(); return true;
    case Qt::Key_F9: ModalRunner::open<TfrmCashBoxSetting>(); return true;
    case Qt::Key_F10: ModalRunner::open<Tpos_set_frm>(); return true;
    case Qt::Key_Escape: reject(); return true;
    default: break;
    }
    // The letters command only while there are lines; then they never reach the field.
    if (text.size() != 1 || lineCount() == 0)
        return false;
    // Takes a single character only, so keys without text and longer input pass by. A letter that
    // stands for no command is left to the field.
    switch (PosTill::letterCommand(text.at(0))) {
    case PosTill::Command::Checkout: checkout(); return true;
    case PosTill::Command::ClearLines: clearLines(); return true;
    case PosTill::Command::DeleteLine: deleteCurrentLine(); return true;
    case PosTill::Command::ChangePrice: changePrice(); return true;
    case PosTill::Command::ChangeDiscount: changeDiscount(); return true;
    case PosTill::Command::None: break;
    }
    return false;
}

bool Txs_xspos_frm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == scanEdit && event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        bool consumed = false;
        // The result is written from inside the lambda because guarded() takes the function's
        // errors, not its answer.
        guarded([&] { consumed = scanKey(k->key(), k->text()); });
        if (consumed)
            return true;
    } else if (watched == grid && event->type() == QEvent::FocusOut) {
        // Changing a price, clearing lines or switching the mode refills the grid without touching
        // the totals, so they are caught up when the grid loses focus. The event is not consumed
        // and still goes to the base.
        guarded([&] { recomputeTotals(); });
    } else if (watched == statusPanes[0] && event->type() == QEvent::MouseButtonRelease) {
        // The delivery note's template in the designer.
        guarded([&] {
            // As on the desk, the header edits are copied first so that the designer shows the
            // current document.
            syncHeader();
            const ReportPayload payload = SaleSubmit::deliveryNote(m_draft, m_draft.header.number);
            ReportHost::current().designReport(kind().printTemplate, payload.datasets, payload.variables, this);
        });
        return true;
    } else if (watched == statusPanes[1] && event->type() == QEvent::MouseButtonDblClick) {
        // Only the double-click switches the mode, so a stray single click on the pane changes
        // nothing.
        guarded([&] { toggleSaleMode(); });
        return true;
    } else if (watched == statusPanes[2] && event->type() == QEvent::MouseButtonDblClick) {
        grid->hideSelectedColumn();
        return true;
    }
    return TDraftEntry_frm::eventFilter(watched, event);
}
