/*
 * Runs the entry of a purchase around one draft, m_draft, filled by hand through the line dialogs
 * or from an order by prefillFromOrder. syncHeader copies the edits into the draft, and grid and
 * totals are refreshed from it. On saving, beforePost may ask for the payment and can stop the
 * save; draftPosted then records the number. Whether the draft has a source order decides if the
 * form closes afterwards or goes on with an empty draft.
 */
#include "jinhuo_xs_frm.h"
#include "ui_jinhuo_xs_frm.h"
#include "jinhuo_ts_frm.h"
#include "jinhuoxg_frm.h"
#include "PurchaseFormParts.h"
#include "sales/forms/SaleFormParts.h"

#include "documents/DocumentMoney.h"
#include "core/AppError.h"
#include "core/FieldCaptions.h"
#include "core/FormRegistry.h"
#include "core/Numbers.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "framework/DataGrid.h"
#include "framework/FormCatalog.h"
#include "framework/Frame1.h"
#include "framework/ModalRunner.h"
#include "framework/PartyEdit.h"
#include "framework/PrintMode.h"
#include "core/RowsModel.h"
#include "masterdata/DefaultParties.h"
#include "masterdata/ProductCallers.h"
#include "purchasing/PurchasePosting.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QStatusBar>

Tjinhuo_xs_frm::Tjinhuo_xs_frm(QWidget* parent) : TDraftEditor<PurchaseDraft>(parent), ui(new Ui::jinhuo_xs_frm)
{
    setObjectName(QStringLiteral("jinhuo_xs_frm"));
    setWindowTitle(QStringLiteral("进货单"));
    setBannerTitle(QStringLiteral("-----进货单-----"));
    setCaptionOf(QStringLiteral("ghshang"), QStringLiteral("供货商："));
    resize(960, 580);

    auto* footer = new QWidget(this);
    ui->setupUi(footer);
    setFooterContent(footer);
    // The list is positional: its order must stay as the base expects it, with the label as
    // arrearsLabel and the check box as discountBox.
    setFooterEdits({ui->zk, ui->yfjine, ui->sfjine, ui->qita, ui->RzLabel14, ui->RzCheckBox1});
    prepaidLabel = ui->RzLabel21;
    setTraits({.kind = Documents::KindId::Purchase, .post = [](const PurchaseDraft& d) { return PurchasePosting::post(d); }});

    statusPane1 = new QLabel(this);
    statusPane1->setObjectName(QStringLiteral("RzStatusPane1"));
    statusBar->addWidget(statusPane1, 1);
    statusNotePane = statusPane1;

    bz->setMaxLength(200);
    // A purchase takes its serials only through the line dialogs.
    scanEdit->hide();
    // The caption is found by its object name; if there is none of that name, nothing is hidden
    // and the form still works.
    if (auto* scanLabel = findChild<QLabel*>(QStringLiteral("RzLabel4")))
        scanLabel->hide();

    lines->setColumns(EntryFooter::productColumns() + GridColumns{
        GridColumn(QStringLiteral("jinjia"), QStringLiteral("单价")),
        GridColumn(QStringLiteral("zhekou"), QStringLiteral("折扣"), 60),
        GridColumn(QStringLiteral("shuliang"), QStringLiteral("数量"), 60).sum(),
        GridColumn(QStringLiteral("xjjine"), QStringLiteral("小计金额")).sum(),
        GridColumn(QStringLiteral("ch1"), FieldCaptions::serialWord(), 160),
    });

    supplierFrame = new TFrame1(this);
    supplierFrame->setObjectName(QStringLiteral("Frame11"));
    // The frame is tied to the supplier edit, so code that sets the supplier itself hides the
    // frame again afterwards.
    supplierFrame->attach(ghshang);
    supplierFrame->hideFrame();
    // SpeedButton1: the supplier list as picker; its frame hides afterwards.
    setPartyList(QStringLiteral("ghs_jiben_frm"), false, [this] { supplierFrame->hideFrame(); });

    // Wraps a handler so that it runs inside guarded, holding its own copy because the click comes
    // after this constructor has returned.
    auto guardedSlot = [this](auto fn) { return [this, fn] { guarded([&] { fn(); }); }; };
    hideWhilePickerOpen();
    addModifyEntries(this, "N6", "N4", "N7");

    setLineButtons(ui->RzBitBtn3, ui->RzBitBtn4);
    connect(ui->RzLabel18, &QPushButton::clicked, this,
            guardedSlot([this] { PrintMode::openOptions(kind().printModeKey, QStringLiteral("进货单打印选项")); }));
    connect(ui->RzLabel22, &QPushButton::clicked, this,
            guardedSlot([] { ModalRunner::run(new Tjinhuo_ts_frm(Tjinhuo_ts_frm::Page::Setting)); }));
}

Tjinhuo_xs_frm::~Tjinhuo_xs_frm() { delete ui; }

// Has to run before prefillFromOrder, which is why the order list calls ensureCreated first. Run
// later, it would put the default supplier over the order's and clear the prepayment label.
void Tjinhuo_xs_frm::FormCreate()
{
    TB_xs_frm::FormCreate();
    // The default supplier is optional; without one the edit is left as it is.
    if (const auto supplier = DefaultParties::supplier())
        ghshang->setParty(supplier->code, supplier->text);
    presetCurrentSalesperson();
    prepaidLabel->clear();
    supplierFrame->hideFrame();
}

void Tjinhuo_xs_frm::FormShow()
{
    TDraftEditor::FormShow();
    // Hidden again after the base's show step, so that the form does not appear with the supplier
    // frame open.
    supplierFrame->hideFrame();
}

void Tjinhuo_xs_frm::prefillFromOrder(const QString& warehouseCode, const QString& warehouseName,
                                      const QString& supplierCode, const QString& supplierName,
                                      const QList<PurchaseLine>& orderLines, const QString& prepayment,
                                      const QString& orderNumber)
{
    ck->setParty(warehouseCode, warehouseName);   // drops any earlier lines
    ghshang->setParty(supplierCode, supplierName);
    supplierFrame->hideFrame();
    // The edits go into the header before the draft is prefilled. The other way round, this copy
    // could overwrite header values that came from the order.
    syncHeader();
    m_draft.prefillFromOrder(warehouseCode, warehouseName, supplierCode, supplierName, orderLines,
                             Money::fromText(prepayment), orderNumber);
    // The label shows the prepayment text as it was passed in, while the draft received it
    // converted to Money.
    prepaidLabel->setText(QStringLiteral("预付款：") + prepayment);
    prepaidLabel->show();
    // The prefill changed only the draft, so grid and totals have to be brought up to date here.
    showLines();
    recomputeTotals();
}

void Tjinhuo_xs_frm::syncHeader()
{
    auto& h = m_draft.header;
    PurchaseFormParts::readHeader(h, *this, footerEdits());
    // Keeps to the same limit as the edit: of a text of 250 characters the first 200 would reach
    // the draft.
    h.remark = bz->text().left(200);
    h.arrearsAreDiscount = discountBox->isChecked();
}

void Tjinhuo_xs_frm::modifyLine(Editor editor) { modifyCurrentLine<Tjinhuoxg_frm>(editor); }

// Decides whether the save may go on; returning false stops it before anything is posted.
bool Tjinhuo_xs_frm::beforePost()
{
    // The rule gets the texts of the two amount edits. If it calls for no prompt, the save goes on
    // directly.
    if (!PurchaseRules::shouldPromptPayment(yfjine->text(), sfjine->text()))
        return true;
    if (!SaleFormParts::askPayment(new Tjinhuo_ts_frm(Tjinhuo_ts_frm::Page::Prompt), footerEdits(), m_draft.linesTotal()))
        return false;
    // The prompt was given the footer edits and may have changed the amounts, so the arrears are
    // worked out again before posting.
    recomputeArrears();
    return true;
}

// Marks the draft as posted under its number; the draft itself stays until startNextDraft replaces
// it.
void Tjinhuo_xs_frm::draftPosted(const QString& number) { m_draft.markPosted(number); }

ReportPayload Tjinhuo_xs_frm::printout(const QString& number) { return storedPurchasePrintout(number); }

// A purchase entered by hand has no source order, so the form stays open for the next one. One
// made from an order closes after its save.
bool Tjinhuo_xs_frm::closesAfterSave() const { return !m_draft.header.sourceOrder.isEmpty(); }

void Tjinhuo_xs_frm::startNextDraft()
{
    // Also drops the source order, so that the next purchase does not count as made from it.
    // Widgets are not touched by the assignment, so the prepayment label and the date are reset
    // separately.
    m_draft = PurchaseDraft();
    prepaidLabel->clear();
    prepaidLabel->hide();
    dateEdit->setDate(QDate::currentDate());
}
