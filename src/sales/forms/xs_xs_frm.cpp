/*
 * The sales desk's form: it wires the footer, status panes, popup entries and customer frame to
 * one SaleDraft, which the base class edits through editedDraft(). The base drives the life of a
 * document and calls the hooks here to prepare the form, ask for payment, fetch the printout and
 * start the next draft. The sale mode lives in the draft and is mirrored in a status pane and a
 * footer label, so code that changes it must refresh both. Printing and template design first copy
 * the header edits into the draft.
 */
#include "xs_xs_frm.h"
#include "ui_xs_xs_frm.h"
#include "SaleFormParts.h"
#include "xs_mxbz_frm.h"
#include "documents/forms/xs_ts_frm.h"

#include "documents/DocumentMoney.h"
#include "core/AppError.h"
#include "core/FormRegistry.h"
#include "core/FieldCaptions.h"
#include "core/Numbers.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "framework/DataGrid.h"
#include "framework/ModalRunner.h"
#include "framework/PartyEdit.h"
#include "framework/PrintMode.h"
#include "framework/ReportHost.h"
#include "core/RowsModel.h"
#include "framework/kh_frame_frm.h"
#include "masterdata/ProductCallers.h"
#include "sales/SalePosting.h"
#include "sales/SaleSubmit.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>

Txs_xs_frm::Txs_xs_frm(QWidget* parent) : TDraftEntry_frm(parent), ui(new Ui::xs_xs_frm)
{
    setObjectName(QStringLiteral("xs_xs_frm"));
    setWindowTitle(QStringLiteral("销售单"));
    setBannerTitle(QStringLiteral("-----销售单-----"));
    setCaptionOf(QStringLiteral("ghshang"), QStringLiteral("客户："));
    resize(960, 580);

    auto* footer = new QWidget(this);
    ui->setupUi(footer);
    setFooterContent(footer);
    // The list is positional: discount, amount due, amount paid, other cost, arrears label,
    // difference box. Swapping two entries would make the base read the wrong control.
    setFooterEdits({ui->zk, ui->yfjine, ui->sfjine, ui->qita, ui->RzLabel13, ui->RzCheckBox1});
    saleModeLabel = ui->RzLabel20;
    prepaidLabel = ui->RzLabel23;

    statusPane1 = new QLabel(QStringLiteral("其它费用为公司支出的其它费用"), this);
    statusPane1->setObjectName(QStringLiteral("RzStatusPane1"));
    statusPane2 = new QLabel(QStringLiteral("零售"), this);
    statusPane2->setObjectName(QStringLiteral("RzStatusPane2"));
    statusPane3 = new QLabel(QStringLiteral("隐藏列"), this);
    statusPane3->setObjectName(QStringLiteral("RzStatusPane3"));
    statusPane5 = new QLabel(this);
    statusPane5->setObjectName(QStringLiteral("RzStatusPane5"));
    statusBar->addWidget(statusPane1, 1);
    statusBar->addWidget(statusPane2);
    statusBar->addWidget(statusPane3);
    statusBar->addWidget(statusPane5);
    // The member line takes pane 5 as its place, so it can be built only after the pane exists.
    memberLine.emplace(statusPane5, this);
    statusNotePane = statusPane1;
    // The draft is posted through SalePosting::post(), whereas the POS form hands over
    // postWithFreshNumber().
    setTraits({.kind = Documents::KindId::Sale, .post = [](const SaleDraft& d) { return SalePosting::post(d); }});

    lines->setColumns(SaleFormParts::lineColumns());

    customerFrame = new Tkh_frame_frm(this);
    customerFrame->setObjectName(QStringLiteral("kh_frame_frm1"));
    customerFrame->attach(ghshang);
    customerFrame->hideFrame();
    // SpeedButton1: the customer list as picker; the drop-down frame hides afterwards.
    setPartyList(QStringLiteral("kh_jiben_frm"), false, [this] { customerFrame->hideFrame(); });

    // Labels have no click signal, so their mouse events are caught in eventFilter(). The four
    // watched here act as buttons.
    saleModeLabel->installEventFilter(this);
    statusPane2->installEventFilter(this);
    statusPane1->installEventFilter(this);
    statusPane3->installEventFilter(this);

    // Wraps a function so that an error inside it is handled by guarded() and does not escape from
    // a Qt slot. The function is captured by copy because the slot outlives this constructor.
    auto guardedSlot = [this](auto fn) { return [this, fn] { guarded([&] { fn(); }); }; };
    m_saleModeAction = lines->addPopupAction(QStringLiteral("N5"), QStringLiteral("单据类型"),
                                             guardedSlot([] { ModalRunner::open<TForm2>(); }));
    hideWhilePickerOpen({m_saleModeAction});
    addModifyEntries(this, "N6", "N4", "N7");
    // Without lines the entry does nothing, as there is no remark to edit.
    lines->addPopupAction(QStringLiteral("N8"), QStringLiteral("修改备注"), guardedSlot([this] {
                              if (lineCount() > 0)
                                  ModalRunner::open<Txs_mxbz_frm>();
                          }));
    lines->addPopupAction(QStringLiteral("N10"), QStringLiteral("隐藏选中列"), [this] { grid->hideSelectedColumn(); });
    lines->addPopupAction(QStringLiteral("N11"), QStringLiteral("显示全部"), [this] { grid->showAllColumns(); });

    setLineButtons(ui->RzBitBtn3, ui->RzBitBtn4);
    connect(ui->RzBitBtn5, &QPushButton::clicked, this, guardedSlot([this] { printDraft(); }));
    connect(ui->RzLabel18, &QPushButton::clicked, this,
            guardedSlot([this] { PrintMode::openOptions(kind().printModeKey, QStringLiteral("销售单打印选项")); }));
    connect(ui->RzLabel22, &QPushButton::clicked, this,
            guardedSlot([] { ModalRunner::run(new Txs_ts_frm(Txs_ts_frm::Page::Setting)); }));
}

Txs_xs_frm::~Txs_xs_frm() { delete ui; }

void Txs_xs_frm::FormCreate()
{
    TDraftEntry_frm::FormCreate();
    // The default mode is read once per form creation and goes to the pane, the label and the
    // draft together; setting only the labels would leave new lines with a different mode from the
    // one shown.
    const QString mode = dm().settings().readString(QStringLiteral("xs"), QStringLiteral("xs"), QStringLiteral("零售"));
    statusPane2->setText(mode);
    saleModeLabel->setText(mode);
    m_draft.header.saleMode = mode;
    prepaidLabel->clear();
}

void Txs_xs_frm::FormShow()
{
    TDraftEntry_frm::FormShow();
    customerFrame->hideFrame();
}

void Txs_xs_frm::prefillFromOrder(const QString& warehouseCode, const QString& warehouseName,
                                  const QString& customerCode, const QString& customerName,
                                  const QList<SaleLine>& orderLines, const QString& prepayment,
                                  const QString& orderNumber)
{
    // The warehouse must come first: setting it drops the lines, so doing it after the draft is
    // filled would lose the order's lines.
    ck->setParty(warehouseCode, warehouseName);   // drops any earlier lines
    ghshang->setParty(customerCode, customerName);
    syncHeader();
    // Fills the draft after syncHeader(), so the order's number and lines are laid over the header
    // just taken from the edits. The order number stored here is what closesAfterSave() tests
    // later.
    m_draft.prefillFromOrder(warehouseCode, warehouseName, customerCode, customerName, orderLines, orderNumber);
    prepaidLabel->setText(QStringLiteral("预付款：") + prepayment);
    prepaidLabel->show();
    // The draft was changed directly, so the grid and the totals are both brought up to date by
    // hand.
    showLines();
    recomputeTotals();
}

void Txs_xs_frm::FormActivate()
{
    TDraftEntry_frm::FormActivate();
    SaleFormParts::showPointsColumn(*grid);
}

void Txs_xs_frm::toggleSaleMode()
{
    m_draft.toggleSaleMode();
    statusPane2->setText(m_draft.header.saleMode);
    // The label knows two words only: a mode other than 零售 reads 批发 here, while the pane shows the
    // draft's text as it is.
    saleModeLabel->setText(m_draft.header.saleMode == QLatin1String("零售") ? QStringLiteral("零售")
                                                                          : QStringLiteral("批发"));
    // The lines are shown again because the switch is made in the draft, not in the grid.
    showLines();
}

bool Txs_xs_frm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == statusPane1 && event->type() == QEvent::MouseButtonRelease) {
        // The delivery note's template in the designer.
        guarded([&] {
            // The designer gets the document as it stands on screen, including header edits not
            // yet copied to the draft.
            syncHeader();
            const ReportPayload payload = SaleSubmit::deliveryNote(m_draft, m_draft.header.number);
            ReportHost::current().designReport(kind().printTemplate, payload.datasets, payload.variables, this);
        });
        return true;
    } else if (watched == statusPane3 && event->type() == QEvent::MouseButtonDblClick) {
        grid->hideSelectedColumn();
        return true;
    } else if ((watched == saleModeLabel || watched == statusPane2)
               && (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick)) {
        // The label reacts to a single click, the pane to a double-click. Qt sends press, release,
        // double-click, release for a double-click, so on the label it switches twice and ends in
        // the starting mode, while on the pane it switches once.
        const bool fires = watched == saleModeLabel ? event->type() == QEvent::MouseButtonRelease
                                                    : event->type() == QEvent::MouseButtonDblClick;
        if (fires)
            guarded([&] { toggleSaleMode(); });
        // Both events are consumed even when they do not fire, so the base filter does not see
        // half of a click.
        return true;
    }
    return TDraftEntry_frm::eventFilter(watched, event);
}

// Returns true at once when the due and paid texts call for no prompt. Otherwise the answer of the
// payment dialog decides, and false means that the payment was not settled.
bool Txs_xs_frm::beforePost()
{
    if (!SaleSubmit::shouldPromptPayment(yfjine->text(), sfjine->text()))
        return true;
    if (!SaleFormParts::askPayment(new Txs_ts_frm(Txs_ts_frm::Page::Prompt), footerEdits(), m_draft.linesTotal()))
        return false;
    // The prompt works on the footer edits, so the arrears are derived again from what they hold
    // afterwards.
    recomputeArrears();
    return true;
}

ReportPayload Txs_xs_frm::printout(const QString& number) { return SaleSubmit::storedDeliveryNote(number); }

// Only a draft filled from a customer order carries an order number; a plain sale leaves the form
// open for the next one.
bool Txs_xs_frm::closesAfterSave() const { return !m_draft.header.orderNumber.isEmpty(); }

void Txs_xs_frm::startNextDraft()
{
    // The sale mode stays with the form.
    const QString mode = m_draft.header.saleMode;
    // A new draft drops the lines, the header and the order number in one go, so the mode has to
    // be copied out before and put back after.
    m_draft = SaleDraft();
    m_draft.header.saleMode = mode;
    zbianhao->clear();
    prepaidLabel->clear();
    prepaidLabel->hide();
}

void Txs_xs_frm::printDraft()
{
    // Prints the draft, not a stored sale: printout() reads the saved document by its number, this
    // takes the edits as they are now.
    syncHeader();
    const ReportPayload payload = SaleSubmit::deliveryNote(m_draft, m_draft.header.number);
    ReportHost::current().previewReport(kind().printTemplate, payload.datasets, payload.variables, this);
}

void Txs_xs_frm::modifyLine(Txiaoshouxg_frm::Editor editor) { modifyCurrentLine<Txiaoshouxg_frm>(editor); }

void Txs_xs_frm::partyExtraWritten(const QString& edit, const PartyExtra& extra)
{
    TDraftEntry_frm::partyExtraWritten(edit, extra);
    if (edit == QLatin1String("ghshang") && extra.member)
        memberLine->show(*extra.member);
}

// The level is read back from the label that shows it, so the text on screen is also what the line
// dialog's member discount is based on.
QString Txs_xs_frm::memberLevel() const { return memberLine->level->text(); }
