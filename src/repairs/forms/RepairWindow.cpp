/*
 * Runs the repair window for both kinds: find and register a unit, enter parts and fees, then
 * collect or delete repaired units. One layout serves both, and the constructor picks widgets,
 * names and captions by kind. m_draft is the shared state: the current registration, its part
 * lines and the fees. The pending list supplies its number, the pickers add lines, and showDraft
 * redraws label and grid from it. Writing goes through the Repairs services, after which the lists
 * are read again from the database. syncDraft must run before the draft is used, since the edits
 * are the source of its texts and fees.
 */
#include "RepairWindow.h"
#include "ui_RepairFoundGood.h"
#include "ui_RepairFoundSale.h"
#include "ui_RepairWindow.h"

#include "documents/DocumentKinds.h"
#include "core/AppError.h"
#include "core/FieldCaptions.h"
#include "core/FormRegistry.h"
#include "core/MoneyInput.h"
#include "core/NumberText.h"
#include "core/Prompt.h"
#include "core/RowsModel.h"
#include "core/SlotGuard.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/TypedNumber.h"
#include "framework/WriteFailure.h"
#include "framework/DataGrid.h"
#include "framework/DecimalValidator.h"
#include "framework/FieldLengths.h"
#include "framework/FormCatalog.h"
#include "framework/FormLook.h"
#include "framework/GridList.h"
#include "framework/PartyEdit.h"
#include "framework/PrintMode.h"
#include "finance/forms/FinanceFormParts.h"
#include "documents/forms/EntryFooter.h"
#include "repairs/RepairQueries.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Repairs;

namespace {
// Catalogue names; openForm does nothing for a name that is not registered, so a misspelling here
// shows up as a dead button and not as an error.
const QString kCustomerList = QStringLiteral("kh_jiben_frm");
const QString kWarehouseList = QStringLiteral("ck_jiben_frm");
const QString kSalespersonList = QStringLiteral("ywy_jiben_frm1");
const QString kProductPicker = QStringLiteral("sp_jiben_frm1");
const QString kSaleView = QStringLiteral("xs_ckxx_frm");
const QString kQuery = QStringLiteral("wxcx_ck_frm");

// Quietly does nothing when no catalogue is installed or the form is unknown, so callers cannot
// tell from the call whether a window opened.
void openForm(const QString& form)
{
    if (FormCatalog::isInstalled() && FormCatalog::has(form))
        FormCatalog::open(form);
}

// A party edit's speed button opens the list (a click on the edit does too: the event filter).
void wireParty(QWidget* owner, QToolButton* button, const QString& list)
{
    // The list name is captured by value because the lambda outlives this call. The owner as
    // context ends the connection together with the window.
    QObject::connect(button, &QToolButton::clicked, owner, [list] { guarded([&] { openForm(list); }); });
}

// The parts being entered, and (with the warehouse they left) the parts of a repaired unit.
GridColumns partColumns(bool withWarehouse)
{
    using F = GridColumn::Format;
    // The field names must equal the keys that showDraft puts into its rows and the columns that
    // RepairQueries::parts returns, as both grids are built from this list. The first column
    // carries the word for the totals row, where quantity and amount are summed.
    GridColumns c{
        GridColumn("spmingcheng", FieldCaptions::caption("sp", "mingcheng", "商品名称"), 120).text("合计："),
        GridColumn("spguige", FieldCaptions::caption("sp", "guige", "商品规格"), 80),
        GridColumn("spxinghao", FieldCaptions::caption("sp", "xinghao", "商品型号"), 80),
        GridColumn("spyanse", FieldCaptions::caption("sp", "yase", "商品颜色"), 70),
        GridColumn("danjia", "售价", 70, F::Money),
        GridColumn("zhekou", "折扣", 50, F::Number),
        GridColumn("shuliang", "数量", 50, F::Number).sum(),
        GridColumn("xjjine", "小计金额", 80, F::Money).sum(),
    };
    // While parts are being entered the warehouse column is left out; in the repaired list it
    // tells where each part was taken from.
    if (withWarehouse)
        c << GridColumn("czck", "出仓仓库", 80);
    return c;
}
}

// Order matters here. The found-unit box is built and the widgets are renamed first, because the
// grids' layout sections are made from their object names. The lists are loaded last, since
// loading fills labels and grids that must exist by then.
TRepairWindow::TRepairWindow(RepairKind kind, QWidget* parent)
    : QDialog(parent), m_kind(kind), m_desc(Repairs::of(kind)), ui(std::make_unique<Ui::RepairWindow>())
{
    const bool afterSales = kind == RepairKind::AfterSales;
    const QString serialWord = FieldCaptions::serialWord();
    using F = GridColumn::Format;

    ui->setupUi(this);
    // after the layout: it carries the after-sales title
    setWindowTitle(afterSales ? QStringLiteral("售后维修") : QStringLiteral("专业维修"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setObjectName(m_desc.document().entryForm);
    pages = ui->RzPageControl1;
    m_findLayout = ui->findLayout;
    // showEvent displays the banners in this list; insertFirstPage adds one for its own page.
    m_banners << ui->bannerPanel;

    // The layouts are the after-sales window's; the professional one renames and recaptions.
    ui->RzLabel23->setText((afterSales ? QStringLiteral("请输入要维修商品的") : QStringLiteral("请输入要维修的")) + serialWord);
    serialEdit = ui->RzEdit1;
    // The limit comes from the column of this kind's table, so what fits in the edit also fits
    // where the serial is stored.
    FieldLengths::limit(serialEdit, m_desc.document().headerTable, QStringLiteral("sjch"));
    serialEdit->installEventFilter(this);
    findButton = ui->RzBitBtn1;
    findButton->setText(serialWord);

    // The found unit: a sold one with its sale, or an outside good (no sale, other places).
    QToolButton* customerButton = nullptr;
    // The fields both boxes name alike; each box places them in its own grid.
    const auto takeCommon = [&](auto& found) {
        // A generic lambda, because the two generated classes are unrelated types that merely
        // share these member names. A name missing from one of the layouts fails to compile.
        found.setupUi(ui->foundBox);
        productLabel = found.rzspmc;
        specLabel = found.rzgg;
        modelLabel = found.rzxh;
        descriptionLabel = found.rzms;
        foundSerialLabel = found.rzch;
        found.serialCaption->setText(serialWord + QStringLiteral("："));
        boughtLabel = found.rzgmrq;
        warrantyLabel = found.rzbx;
        dueLabel = found.rzsfdq;
        stateLabel = found.rzzt;
        customerEdit = found.kh;
        customerButton = found.SpeedButton_kh;
    };
    // The generated object is a local that ends with its block, but the widgets it creates belong
    // to foundBox and live on. Only the pointers copied here are kept, so a widget needed later
    // must be copied as well.
    if (afterSales) {
        Ui::RepairFoundSale found;
        takeCommon(found);
        saleLink = found.RzLabel1;
        priceLabel = found.rzsj;
        handedInDate = found.DateTimePicker1;
        registerButton = found.RzBitBtn2;
    } else {
        Ui::RepairFoundGood found;
        takeCommon(found);
        // no sale to link to: the label stays, hidden, for the filters and the views
        saleLink = new QLabel(ui->foundBox);
        saleLink->setObjectName(QStringLiteral("RzLabel1"));
        saleLink->hide();
        // In this layout priceLabel and warrantyLabel are the same label, so what find() writes as
        // the price appears as the warranty.
        priceLabel = found.rzbx;
        handedInDate = found.DateTimePicker3;
        registerButton = found.RzBitBtn7;
        // The ui pointers keep their designer names while the object names change: ui->DBGridEh2
        // is still the parts grid although it is now called DBGridEh3. Code below must go by the
        // pointer. The renaming has to stay ahead of the setLayoutSection calls, which read the
        // object name.
        findButton->setObjectName(QStringLiteral("RzBitBtn6"));
        ui->DBGridEh1->setObjectName(QStringLiteral("DBGridEh2"));
        ui->DBGridEh2->setObjectName(QStringLiteral("DBGridEh3"));
        ui->DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker4"));
        ui->RzBitBtn4->setObjectName(QStringLiteral("RzBitBtn9"));
        ui->DBGridEh3->setObjectName(QStringLiteral("DBGridEh5"));
        ui->RzBitBtn3->setText(QStringLiteral("维修详细"));
        pages->setTabText(pages->indexOf(ui->findPage), QStringLiteral("添加维修商品"));
        pages->setTabText(pages->indexOf(ui->recordPage), QStringLiteral("维修"));
        pages->setTabText(pages->indexOf(ui->donePage), QStringLiteral("维修取走"));
    }
    // eventFilter opens the sale on a click. For an outside good the hidden label stays empty, so
    // nothing is opened.
    saleLink->installEventFilter(this);
    wireParty(this, customerButton, kCustomerList);
    customerEdit->installEventFilter(this);
    handedInDate->setDate(QDate::currentDate());

    pendingGrid = ui->DBGridEh1;
    // Form name plus grid name form the key, so the two kinds and the grids of one window each
    // keep their own saved layout.
    pendingGrid->setLayoutSection(m_desc.document().entryForm + pendingGrid->objectName());
    // Filled by a query, unlike the parts grid, whose rows are handed over by showDraft.
    pending = new GridList(pendingGrid, GridList::Rows::Sql);
    // The first argument of a column is the field the pending query must return; the second is the
    // title shown.
    if (afterSales)
        pending->setColumns({
            GridColumn("bianhao", "流水编号", 110),
            GridColumn("sjch", serialWord, 120),
            GridColumn("czspmc", FieldCaptions::caption("sp", "mingcheng", "商品名称"), 110),
            GridColumn("czspguige", FieldCaptions::caption("sp", "guige", "商品规格"), 80),
            GridColumn("czspxinghao", FieldCaptions::caption("sp", "xinghao", "商品型号"), 80),
            GridColumn("czspyanse", FieldCaptions::caption("sp", "yase", "商品颜色"), 70),
            GridColumn("xsjg", "销售价格", 80, F::Money),
            GridColumn("sxrq", "送修日期", 90, F::Date),
            GridColumn("kb", "状态", 60),
        });
    else   // outside goods: fixed titles, no sale price
        pending->setColumns({
            GridColumn("bianhao", "编号", 110),
            GridColumn("sjch", serialWord, 120),
            GridColumn("czspmc", "商品名称", 110),
            GridColumn("czspguige", "商品规格", 80),
            GridColumn("czspxinghao", "商品型号", 80),
            GridColumn("czspyanse", "商品颜色", 70),
            GridColumn("sxrq", "送修日期", 90, F::Date),
            GridColumn("kb", "维修状态", 60),
        });
    // a list of units handed in: no total row under it
    pendingGrid->setFooterVisible(false);
    pending->ownPopupOnly();
    // after-sales: 维修, 查看销售单据, 删除, 保存布局; professional: 保存布局, 维修, 删除
    const auto saveLayoutEntry = [this] {
        pending->addPopupAction(QStringLiteral("N3"), QStringLiteral("保存布局"), [this] { pending->saveLayout(); });
    };
    if (!afterSales)
        saveLayoutEntry();
    // partsGrid is assigned further down. That is fine because the lambda captures the window and
    // reads the pointer when the entry is clicked. The page is found through the grid's parent, so
    // it holds even if a page is inserted in front.
    pending->addPopupAction(QStringLiteral("N1"), QStringLiteral("维修"), [this] { pages->setCurrentIndex(pages->indexOf(partsGrid->parentWidget())); });
    if (afterSales)
        pending->addPopupAction(QStringLiteral("N2"), QStringLiteral("查看销售单据"), [this] { viewSale(); });
    pending->addPopupAction(QStringLiteral("N11"), QStringLiteral("删除"), [this] { removeRegistration(); });
    if (afterSales)
        saveLayoutEntry();

    // --- record the repair ---
    recordingLabel = ui->recordingLabel;
    warehouseEdit = ui->ck;
    wireParty(this, ui->SpeedButton_ck, kWarehouseList);
    warehouseEdit->installEventFilter(this);
    repairDate = ui->DateTimePicker2;
    repairDate->setDate(QDate::currentDate());
    salespersonEdit = ui->ywy;
    wireParty(this, ui->SpeedButton_ywy, kSalespersonList);
    salespersonEdit->installEventFilter(this);
    partsGrid = ui->DBGridEh2;
    partsGrid->setLayoutSection(m_desc.document().entryForm + partsGrid->objectName());
    // lineid is the key that ties a grid row to its place in m_draft.lines; showDraft numbers the
    // rows and currentPartLine reads the number back.
    parts = new GridList(partsGrid, GridList::Rows::InMemory, QStringLiteral("lineid"));
    parts->setColumns(partColumns(false));
    parts->ownPopupOnly();
    parts->addPopupAction(QStringLiteral("N4"), afterSales ? QStringLiteral("添加商品") : QStringLiteral("添加"),
                          [this] { addPart(); });
    parts->addPopupAction(QStringLiteral("N5"), afterSales ? QStringLiteral("删除商品") : QStringLiteral("删除"),
                          [this] { removePart(); });
    parts->addPopupAction(QStringLiteral("N6"), QStringLiteral("修改"), [this] { modifyPart(); });
    parts->addPopupAction(QStringLiteral("N7"), QStringLiteral("保存布局"), [this] { parts->saveLayout(); });
    partsFeeEdit = ui->rzpeijian;
    labourFeeEdit = ui->Rzweixiu;
    // The validator restrains typing, and the event filter recomputes the total when the edit
    // loses focus.
    for (QLineEdit* e : {partsFeeEdit, labourFeeEdit}) {
        e->setValidator(new DecimalValidator(e));
        e->installEventFilter(this);
    }
    totalFeeEdit = ui->rzheji;
    faultEdit = ui->guzhang;
    handlingEdit = ui->chuli;
    remarkEdit = ui->bz;
    // The three texts are limited to the same columns that record() checks before its UPDATE, so
    // an overlong text is stopped while typing.
    FieldLengths::limit(faultEdit, m_desc.document().headerTable, QStringLiteral("gzyy"));
    FieldLengths::limit(handlingEdit, m_desc.document().headerTable, QStringLiteral("chuli"));
    FieldLengths::limit(remarkEdit, m_desc.document().headerTable, QStringLiteral("bz"));
    recordOptionsButton = ui->RzURLLabel1;
    recordButton = ui->RzBitBtn4;
    discardButton = ui->RzBitBtn5;

    // --- repaired, waiting for collection ---
    repairedGrid = ui->DBGridEh3;
    repairedGrid->setLayoutSection(m_desc.document().entryForm + repairedGrid->objectName());
    repaired = new GridList(repairedGrid, GridList::Rows::Sql);
    // Captions can differ between the master tables: an after-sales unit is a product from sp, an
    // outside good comes from wxsp.
    const QString goodSection = afterSales ? QStringLiteral("sp") : QStringLiteral("wxsp");
    repaired->setColumns({
        GridColumn("bianhao", "流水编号", 110),
        GridColumn("sjch", serialWord, 120),
        GridColumn("czspmc", FieldCaptions::caption(goodSection, "mingcheng", "商品名称"), 110),
        GridColumn("czkh", FieldCaptions::caption("sjk", "mingcheng", "姓名"), 80),
        GridColumn("pjfy", "配件价格", 70, F::Money),
        GridColumn("wxfy", "维修价格", 70, F::Money),
        GridColumn("zjje", "应付金额", 70, F::Money),
        GridColumn("xhrq", "维修日期", 90, F::Date),
        GridColumn("czspguige", FieldCaptions::caption(goodSection, "guige", "商品规格"), 80),
        GridColumn("czspxinghao", FieldCaptions::caption(goodSection, "xinghao", "商品型号"), 80),
        GridColumn("czspyanse", FieldCaptions::caption("sp", "yase", "商品颜色"), 70),
        GridColumn("gzyy", "故障原因", 100),
        GridColumn("chuli", "处理办法", 100),
    });
    // a list of repairs to hand back: no total row under it
    repairedGrid->setFooterVisible(false);
    repaired->ownPopupOnly();
    // after-sales: 取走, 删除, 保存布局; professional: 取走, 保存布局, 删除
    repaired->addPopupAction(QStringLiteral("N8"), QStringLiteral("取走"), [this] { collect(); });
    // Kept as a lambda so that one definition can be placed before or after the layout entry,
    // depending on the kind.
    const auto removeEntry = [this] {
        repaired->addPopupAction(QStringLiteral("N12"), QStringLiteral("删除"), [this] { removeRepaired(); });
    };
    if (afterSales)
        removeEntry();
    repaired->addPopupAction(QStringLiteral("N9"), QStringLiteral("保存布局"), [this] { repaired->saveLayout(); });
    if (!afterSales)
        removeEntry();
    repairedPartsGrid = ui->DBGridEh4;
    repairedPartsGrid->setLayoutSection(m_desc.document().entryForm + repairedPartsGrid->objectName());
    repairedParts = new GridList(repairedPartsGrid, GridList::Rows::InMemory, QStringLiteral("lineid"));
    repairedParts->setColumns(partColumns(true));
    repairedParts->ownPopupOnly();
    repairedParts->addPopupAction(QStringLiteral("N10"), QStringLiteral("保存布局"), [this] { repairedParts->saveLayout(); });
    collectOptionsButton = ui->RzURLLabel2;
    queryButton = ui->RzBitBtn3;

    connect(findButton, &QPushButton::clicked, this, [this] { guarded([&] { find(); }); });
    connect(registerButton, &QPushButton::clicked, this, [this] { guarded([&] { registerUnit(); }); });
    connect(recordButton, &QPushButton::clicked, this, [this] { guarded([&] { recordRepair(); }); });
    connect(discardButton, &QPushButton::clicked, this, [this] { guarded([&] { discard(); }); });
    connect(queryButton, &QPushButton::clicked, this, [this] { guarded([&] { openQuery(); }); });
    // Two separate print settings exist: this one for the note printed when a repair is recorded,
    // the next for the note printed at collection.
    connect(recordOptionsButton, &QPushButton::clicked, this, [this] {
        guarded([&] {
            PrintMode::openOptions(m_desc.document().printModeKey, m_kind == RepairKind::AfterSales ? QStringLiteral("售后单据打印选项")
                                                                                          : QStringLiteral("专业单据打印选项"));
        });
    });
    connect(collectOptionsButton, &QPushButton::clicked, this, [this] {
        guarded([&] {
            PrintMode::openOptions(m_desc.collectPrintKey, m_kind == RepairKind::AfterSales
                                                               ? QStringLiteral("售后维修单据打印选项")
                                                               : QStringLiteral("专业维修单据打印选项"));
        });
    });
    // The total follows both fees as they are typed.
    for (QLineEdit* e : {partsFeeEdit, labourFeeEdit})
        connect(e, &QLineEdit::textChanged, this, [this] { guarded([&] { recomputeTotal(); }); });
    // Moving in the pending list also moves the draft to that registration, but only as long as
    // the draft has no lines.
    connect(pendingGrid, &DataGrid::currentRowChanged, this, [this](int) { guarded([&] { followPending(); }); });
    connect(repairedGrid, &DataGrid::currentRowChanged, this, [this](int) { guarded([&] { showRepairedParts(); }); });
    // Activating a parts row does the same as the popup entry for modifying it.
    connect(partsGrid, &DataGrid::activated, this, [this](int) { guarded([&] { modifyPart(); }); });

    // Comes after the connections and widgets above, because loading ends in followPending and
    // showRepairedParts, which write to them.
    guarded([&] {
        // No warehouse or salesperson is preselected: a record without them stores them empty.
        loadPending();
        loadRepaired();
    });
}

// Defined here, where the generated Ui class is complete; the unique_ptr could not delete it from
// a header that merely declares it.
TRepairWindow::~TRepairWindow() = default;

// Puts a page in front and so shifts the other page numbers by one. Code that jumps to a page
// should look it up with indexOf, as the constructor does, and not use a fixed number.
void TRepairWindow::insertFirstPage(QWidget* page, const QString& title)
{
    // the page put first carries the banner too
    if (auto* layout = qobject_cast<QBoxLayout*>(page->layout())) {
        // A page whose layout is not a box layout is still inserted, just without a banner.
        m_banners << FinanceFormParts::bannerBand(page);
        layout->insertWidget(0, m_banners.last());
    }
    pages->insertTab(0, page, title);
    pages->setCurrentIndex(0);
}

// Size, banners and saved grid layouts are set up at the first showing only, so a later hide and
// show keeps the size and the columns the user has chosen.
void TRepairWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // 85 % of the work area's height, the width as laid out, centred in the work area
    const QRect area = screen() ? screen()->availableGeometry() : QRect();
    if (area.isValid()) {
        const QRect fitted = FormLook::listGeometry(area, 1.0, 0.85);
        // The width is cut to the screen but not stretched. On an area 1920 wide a window of 1200
        // keeps its width and starts 360 in, as (1920 - 1200) / 2; on an area 1024 wide it shrinks
        // to 1024 and starts at the edge.
        const int w = std::min(width(), area.width());
        resize(w, fitted.height());
        move(area.x() + (area.width() - w) / 2, fitted.y());
    }
    // Reaches the bands present at the first showing, so a page that should carry a banner has to
    // be inserted before then.
    for (QWidget* band : m_banners)
        FinanceFormParts::showBanner(band);
    // Runs after the constructor has set the columns, as a saved layout needs columns to apply to.
    for (GridList* l : {pending, parts, repaired, repairedParts})
        l->restoreLayout();
}

// Handles clicks on the party edits and the sale link, Enter in the serial edit and leaving a fee
// edit. Apart from Enter, the events are passed on, so the edits still behave as usual.
bool TRepairWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == serialEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            guarded([&] { find(); });
            // Enter is swallowed here; otherwise the dialog would go on to treat it as a press of
            // its default button.
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == customerEdit)
            guarded([] { openForm(kCustomerList); });
        else if (watched == warehouseEdit)
            guarded([] { openForm(kWarehouseList); });
        else if (watched == salespersonEdit)
            guarded([] { openForm(kSalespersonList); });
        else if (watched == saleLink && !saleLink->text().isEmpty())
            guarded([&] {
                // The number must be set before the view is opened, because currentDocumentNumber
                // hands out this field.
                m_viewNumber = saleLink->text();
                openForm(kSaleView);
            });
    }
    if (event->type() == QEvent::FocusOut && (watched == partsFeeEdit || watched == labourFeeEdit))
        guarded([&] { recomputeTotal(); });
    return QDialog::eventFilter(watched, event);
}

// --- lists ---

void TRepairWindow::loadPending()
{
    const DocumentQuery::Select s = RepairQueries::pending(m_kind);
    pending->setQuery(s.sql, s.binds);
    // Called directly as well, so the draft is brought into line with the new list without
    // depending on a row signal.
    followPending();
}

void TRepairWindow::loadRepaired()
{
    const DocumentQuery::Select s = RepairQueries::repaired(m_kind);
    repaired->setQuery(s.sql, s.binds);
    showRepairedParts();
}

void TRepairWindow::showRepairedParts()
{
    // Without a current repair there is no number to query by, so the rows of the one shown before
    // are removed.
    if (repaired->isEmpty()) {
        repairedParts->rows()->clear();
        return;
    }
    const DocumentQuery::Select s = RepairQueries::parts(repaired->currentValue(QStringLiteral("bianhao")).toString());
    repairedParts->loadRows(s.sql, s.binds);
}

// Keeps a draft with entered parts from changing its registration. If a part is entered for repair
// A and the user clicks repair B, number, label and parts stay with A; once the lines are gone,
// the next call takes over the current row.
void TRepairWindow::followPending()
{
    // With lines the draft stays with its registration; without, it follows the list.
    if (m_draft.lines.isEmpty())
        m_draft.repairNumber = pending->isEmpty() ? QString() : pending->currentValue(QStringLiteral("bianhao")).toString();
    showDraft();
}

// Redraws the label and the parts grid from the draft and never changes the draft, so it can be
// called after any edit. The unit's data are read afresh from the database by the repair number.
void TRepairWindow::showDraft()
{
    if (m_draft.repairNumber.isEmpty()) {
        recordingLabel->setText(QStringLiteral("没有待维修的商品"));
    } else {
        const DocumentQuery::Select s = RepairQueries::repair(m_kind, m_draft.repairNumber);
        QSqlQuery q = Sql::query(dm().db(), s.sql, s.binds);
        if (q.next()) {
            // Reads by column name, so the order of the columns in RepairQueries::repair does not
            // matter, but their names do.
            const auto v = [&q](const char* column) { return q.value(QLatin1String(column)).toString(); };
            if (m_kind == RepairKind::AfterSales)
                // the unit, then the sale it came from
                recordingLabel->setText(
                    QStringLiteral("维修编号：%1    %2：%3    商品编号：%4    %5：%6    %7：%8    %9：%10    %11：%12\n")
                        .arg(v("bianhao"), FieldCaptions::serialWord(), v("sjch"), v("sjbh"),
                             FieldCaptions::caption("sp", "mingcheng", "商品名称"), v("czspmc"),
                             FieldCaptions::caption("sp", "guige", "商品规格"), v("czspguige"),
                             FieldCaptions::caption("sp", "yase", "商品颜色"), v("czspyanse"),
                             FieldCaptions::caption("sp", "xinghao", "商品型号"), v("czspxinghao"))
                    + QStringLiteral("销售单号：%1    销售价格：%2    送修日期：%3    %4")
                          .arg(v("xsbh"), NumberText::plainMoney(Money::fromVariant(q.value(QStringLiteral("xsjg")))),
                               v("sxrq"), v("sfxs")));
            else
                recordingLabel->setText(QStringLiteral("维修编号：%1    %2：%3    商品：%4    商品编号：%5    送修日期：%6    %7")
                                            .arg(v("bianhao"), FieldCaptions::serialWord(), v("sjch"), v("czspmc"),
                                                 v("xsbh"), v("sxrq"), v("sfxs")));
        }
    }
    QList<QVariantMap> rows;
    int i = 0;
    for (const RepairPart& l : m_draft.lines) {
        QVariantMap r;
        // Names are looked up for display and not kept in the draft. If the product no longer
        // exists these cells stay empty, while the line keeps its code, quantity and amount, which
        // are set after the block.
        QSqlQuery q = Sql::query(dm().db(),
            QStringLiteral("SELECT mingcheng, guige, xinghao, yanse, tiaoxingma, "
                           "(SELECT mingcheng FROM ck WHERE bianhao = ?) FROM sp WHERE bianhao = ?"),
            {l.warehouseCode, l.productCode});
        if (q.next()) {
            r[QStringLiteral("spmingcheng")] = q.value(0);
            r[QStringLiteral("spguige")] = q.value(1);
            r[QStringLiteral("spxinghao")] = q.value(2);
            r[QStringLiteral("spyanse")] = q.value(3);
            r[QStringLiteral("sptiaoma")] = q.value(4);
            r[QStringLiteral("czck")] = q.value(5);
        }
        r[QStringLiteral("lineid")] = i++;
        r[QStringLiteral("spbianhao")] = l.productCode;
        r[QStringLiteral("danjia")] = l.price.toDb();
        r[QStringLiteral("zhekou")] = l.discount;
        r[QStringLiteral("shuliang")] = l.quantity;
        r[QStringLiteral("xjjine")] = l.total.toDb();
        rows << r;
    }
    parts->rows()->setRows(rows);
}

// Brings the edits into the draft before adding up, so the total and the draft agree. A parts fee
// of 30 with an empty labour fee that cannot be read as money shows 30.
void TRepairWindow::recomputeTotal()
{
    syncDraft();
    totalFeeEdit->setText(NumberText::plainMoney(m_draft.partsFee + m_draft.labourFee));
}

// --- find and register ---

void TRepairWindow::find()
{
    const QString typed = serialEdit->text();
    // Keeps the searched text on the edit, whose visible text is cleared at the end.
    serialEdit->setProperty("searched", typed);
    if (m_kind == RepairKind::AfterSales) {
        // Replaced by every search, also by one that finds nothing, so registerUnit cannot book
        // the unit of an earlier search.
        m_sold = Repairs::findSoldUnit(typed);
        // An empty link is also what turns off the click in eventFilter, until a sale is found
        // below.
        saleLink->clear();
        saleLink->setCursor(Qt::ArrowCursor);
        if (!m_sold) {
            Prompt::show(QStringLiteral("没有查找到此商品的销售记录"));
        } else {
            QSqlQuery q = Sql::query(dm().db(),
                QStringLiteral("SELECT mingcheng, guige, xinghao, miaoshu FROM sp WHERE bianhao = ?"), {m_sold->productCode});
            if (q.next()) {
                productLabel->setText(q.value(0).toString());
                specLabel->setText(q.value(1).toString());
                modelLabel->setText(q.value(2).toString());
                descriptionLabel->setText(q.value(3).toString());
            }
            foundSerialLabel->setText(m_sold->serial);
            // A sold unit may come without a sale line. Its product is then shown, but the link
            // stays empty and registerUnit passes nothing on.
            if (!m_sold->saleNumber.isEmpty()) {
                saleLink->setText(m_sold->saleNumber);
                saleLink->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
                saleLink->setCursor(Qt::PointingHandCursor);
                boughtLabel->setText(m_sold->saleDate);
                priceLabel->setText(NumberText::plainMoney(m_sold->salePrice));
                if (!m_sold->customerCode.isEmpty())
                    customerEdit->setParty(m_sold->customerCode, m_sold->customerName);
            }
        }
    } else {
        m_good = Repairs::findOutsideGood(typed);
        if (m_good) {
            productLabel->setText(m_good->name);
            specLabel->setText(m_good->spec);
            modelLabel->setText(m_good->model);
            descriptionLabel->setText(m_good->remark);
            foundSerialLabel->setText(m_good->serial);
            boughtLabel->setText(m_good->date);
            // For this kind the pointer leads to the warranty label, see the constructor.
            priceLabel->setText(QString::number(m_good->warranty));
            customerEdit->setParty(m_good->customerCode, m_good->customerName);
        }
    }
    serialEdit->clear();
}

// Only what find() left in m_sold or m_good is registered. If neither holds a usable unit, serial
// and sale stay empty and registerRepair answers with its refusal, so that case needs no check of
// its own here.
void TRepairWindow::registerUnit()
{
    Registration r;
    r.date = handedInDate->date();
    r.customerCode = customerEdit->code();
    if (m_kind == RepairKind::AfterSales) {
        if (m_sold && !m_sold->saleNumber.isEmpty()) {
            r.serial = m_sold->serial;
            r.productCode = m_sold->productCode;
            r.saleNumber = m_sold->saleNumber;
            r.salePrice = m_sold->salePrice;
        }
    } else if (m_good) {
        // salePrice is left unset, so the column is stored as null for an outside good.
        r.serial = m_good->serial;
        r.productCode = m_good->name;
        r.saleNumber = m_good->code;
    }
    QString number;
    try {
        number = Repairs::registerRepair(m_kind, r);
    } catch (const AppError& e) {
        Prompt::show(WriteFailure::text(e, QStringLiteral("保存失败：")));
        // After a refusal the lists and the found unit stay as they are, so the user can, for
        // instance, pick a customer and press the button again.
        return;
    }
    pending->setQuery(RepairQueries::pending(m_kind).sql, RepairQueries::pending(m_kind).binds);
    // Makes the new registration the current row; followPending then takes it into the draft
    // unless parts are already entered for another.
    pending->reloadAt(number);
    followPending();
}

void TRepairWindow::removeRegistration()
{
    if (pending->isEmpty())
        return;
    try {
        Repairs::removeRegistration(m_kind, pending->currentValue(QStringLiteral("bianhao")).toString());
    } catch (const AppError& e) {
        Prompt::show(WriteFailure::text(e, QStringLiteral("删除失败：")));
    }
    // Compared before the reload, while the current row is still the one the user chose. Without
    // lines the draft is free to follow the list to another registration.
    if (m_draft.repairNumber == pending->currentValue(QStringLiteral("bianhao")).toString())
        m_draft.lines.clear();
    pending->reload();
    followPending();
}

// --- parts ---

void TRepairWindow::addPart()
{
    // The warehouse is asked for first and the registration second; the picker opens only with
    // both in place. The chosen product comes back through appendLine.
    if (warehouseEdit->text().isEmpty()) {
        Prompt::show(QStringLiteral("请您先选择仓库"));
        return;
    }
    if (m_draft.repairNumber.isEmpty()) {
        Prompt::show(QStringLiteral("请您选择维修商品"));
        return;
    }
    openForm(kProductPicker);
}

void TRepairWindow::removePart() { removeLine(currentPartLine()); }

// Stops with a message when no line is selected, since the dialog it opens works on the current
// line.
void TRepairWindow::modifyPart()
{
    if (currentPartLine() < 0) {
        Prompt::show(QStringLiteral("没有选中要修改的商品"));
        return;
    }
    openForm(m_desc.modifyLineForm);
}

int TRepairWindow::currentPartLine() const
{
    const int row = partsGrid->currentRow();
    if (row < 0 || parts->isEmpty())
        return -1;
    const int line = parts->currentValue(QStringLiteral("lineid")).toInt();
    return line >= 0 && line < m_draft.lines.size() ? line : -1;
}

// To be called after each change of the draft's lines. It redraws the grid, restores the selection
// and derives the parts fee and total again.
void TRepairWindow::partsEdited()
{
    // Remembered first because showDraft replaces the rows. If the last of three lines (row 2) is
    // removed, two remain and row 1 gets selected.
    const int row = partsGrid->currentRow();
    showDraft();
    if (row >= 0 && row < m_draft.lines.size())
        partsGrid->selectRow(row);
    else if (!m_draft.lines.isEmpty())
        partsGrid->selectRow(int(m_draft.lines.size()) - 1);
    // The parts fee follows the lines: amounts of 30 and 20 put 50 into the edit and replace a fee
    // typed by hand. A fee that should differ has to be typed after the last change of the lines.
    partsFeeEdit->setText(NumberText::plainMoney(m_draft.linesTotal()));
    // The edit signals only a changed text, so an edit that leaves the sum equal would not update
    // the total by itself.
    recomputeTotal();
}

// --- record ---

void TRepairWindow::syncDraft()
{
    // Unreadable fees count 0 here; "确定" refuses them by name first.
    m_draft.warehouseCode = warehouseEdit->code();
    // The repair number and the lines are not taken from widgets and are left alone here;
    // followPending, appendLine and removeLine look after them.
    m_draft.salespersonCode = salespersonEdit->code();
    m_draft.date = repairDate->date();
    m_draft.fault = faultEdit->text();
    m_draft.handling = handlingEdit->text();
    m_draft.remark = remarkEdit->text();
    m_draft.partsFee = MoneyInput::read(partsFeeEdit->text()).value_or(Money());
    m_draft.labourFee = MoneyInput::read(labourFeeEdit->text()).value_or(Money());
}

void TRepairWindow::recordRepair()
{
    // Blocks a second recording in case the button is pressed again before the draft has been
    // reset.
    if (m_draft.posted)
        return;   // recorded already; the reset follows
    syncDraft();
    EntryFooter::Save save;
    // Goes from the draft's own check to the readability of the fees and then to the database. The
    // fee texts must be read here because syncDraft has already turned an unreadable one into 0,
    // which recordRefusal would accept.
    save.refusal = [this] {
        if (const QString r = m_draft.saveRefusal(); !r.isEmpty())
            return r;
        for (const auto& [edit, label] : {std::pair{partsFeeEdit, QStringLiteral("配件费用")},
                                          std::pair{labourFeeEdit, QStringLiteral("维修费用")}})
            if (!MoneyInput::read(edit->text()))
                return MoneyInput::refusal(edit->text(), label);
        // what the record itself would refuse, shown in its own words before anything is written
        return Repairs::recordRefusal(m_kind, m_draft);
    };
    // Checks everything once more inside its transaction, so a change made between the refusal
    // above and this call is still caught. The number returned is the registration's own, as
    // recording creates no new one.
    save.post = [this] {
        Repairs::record(m_kind, m_draft);
        return m_draft.repairNumber;
    };
    save.markPosted = [this](const QString&) { m_draft.posted = true; };
    save.printKey = m_desc.document().printModeKey;
    save.templateName = m_desc.document().printTemplate;
    save.printout = [this](const QString& number) { return RepairQueries::recordNote(m_kind, number); };
    // With the number emptied as well, the draft is tied to no registration until loadPending
    // below picks the next.
    save.reset = [this] {
        clearRecord();
        m_draft.repairNumber.clear();
    };
    // Nothing written on a failure: the draft and the entries stay for a retry. The lead word
    // is for a write that failed; a refusal shows bare.
    save.failureWord = QStringLiteral("添加失败：");
    save.messageLast = true;
    save.failureAsInfo = true;
    // An empty number means that nothing was recorded; the lists are then left as they are.
    if (save.run(this).isEmpty())
        return;
    // The repair changes from one list to the other, so both are read again. loadPending ends in
    // followPending, which moves the draft to the list's current registration.
    loadRepaired();
    loadPending();
}

// Warehouse, salesperson and date are left standing for the next repair. Setting the fees triggers
// recomputeTotal, which copies the texts not yet cleared into the draft once more; recordRepair
// syncs again before it uses them.
void TRepairWindow::clearRecord()
{
    m_draft.clear();
    partsFeeEdit->setText(QStringLiteral("0"));
    labourFeeEdit->setText(QStringLiteral("0"));
    totalFeeEdit->setText(QStringLiteral("0"));
    faultEdit->clear();
    handlingEdit->clear();
    remarkEdit->clear();
}

// Throws away what was typed, not the registration: that stays in the pending list and can be
// taken up again.
void TRepairWindow::discard()
{
    clearRecord();
    followPending();
}

// --- repaired ---

void TRepairWindow::collect()
{
    if (repaired->isEmpty())
        return;
    // Read before the dialog opens, so the check and the note below refer to the repair the user
    // started with.
    const QString number = repaired->currentValue(QStringLiteral("bianhao")).toString();
    // openForm reports no result, so whether the collection went through is learned from the
    // stored state afterwards.
    openForm(m_desc.collectForm);
    // The collection note only after a confirmed collection, from the stored repair.
    if (Repairs::stateOf(m_kind, number) == Repairs::Collected)
        PrintMode::afterSave(m_desc.collectPrintKey, m_desc.collectTemplate,
                             [&] { return RepairQueries::collectNote(m_kind, number); }, this);
    // Done after a cancelled dialog too; the list then shows what the database holds.
    loadRepaired();
}

// The reload follows a refusal as well, because that usually means the repair's state changed
// elsewhere and the row shown is out of date.
void TRepairWindow::removeRepaired()
{
    if (repaired->isEmpty())
        return;
    try {
        Repairs::removeRepaired(m_kind, repaired->currentValue(QStringLiteral("bianhao")).toString());
    } catch (const AppError& e) {
        Prompt::show(WriteFailure::text(e, QStringLiteral("删除失败：")));
    }
    repaired->reload();
    showRepairedParts();
}

void TRepairWindow::viewSale()
{
    if (pending->isEmpty())
        return;
    // xsbh holds a sale number only for after-sales repairs; for outside goods it is the good's
    // code. The popup entry that leads here is therefore added for after-sales alone.
    m_viewNumber = pending->currentValue(QStringLiteral("xsbh")).toString();
    openForm(kSaleView);
}

void TRepairWindow::openQuery() { openForm(kQuery); }

// --- contracts ---

void TRepairWindow::setParty(PartyKind kind, const QString& edit, const QString& code, const QString& name,
                             const PartyExtra&)
{
    // Kind and edit name must both fit, otherwise the choice is dropped without a message. The
    // edit names are those declared in registerRepairForms.
    if (kind == PartyKind::Customer && edit == QLatin1String("kh"))
        customerEdit->setParty(code, name);
    else if (kind == PartyKind::Warehouse && edit == QLatin1String("ck"))
        warehouseEdit->setParty(code, name);
    else if (kind == PartyKind::Salesperson && edit == QLatin1String("ywy"))
        salespersonEdit->setParty(code, name);
}

// An unknown edit name gives an empty code, the same as an edit with nothing chosen.
QString TRepairWindow::partyCode(const QString& edit) const
{
    if (edit == QLatin1String("kh"))
        return customerEdit->code();
    if (edit == QLatin1String("ck"))
        return warehouseEdit->code();
    if (edit == QLatin1String("ywy"))
        return salespersonEdit->code();
    return {};
}

int TRepairWindow::lineCount() const { return int(m_draft.lines.size()); }

// The caller decides whether codes that differ only in case count as the same product.
bool TRepairWindow::hasLineOf(const QString& productCode, Qt::CaseSensitivity cs) const
{
    for (const RepairPart& l : m_draft.lines)
        if (l.productCode.compare(productCode, cs) == 0)
            return true;
    return false;
}

// The grid and the fee are recalculated only if the draft did remove a line, so a row of -1 from
// removePart must be turned down there.
void TRepairWindow::removeLine(int row)
{
    if (m_draft.removeLine(row))
        partsEdited();
}

QString TRepairWindow::pickerEditCode(const QString& edit) const { return partyCode(edit); }

// Gives the shown text where pickerEditCode gives the code; the two must know the same edit names.
QString TRepairWindow::pickerEditText(const QString& edit) const
{
    if (edit == QLatin1String("ck"))
        return warehouseEdit->text();
    if (edit == QLatin1String("kh"))
        return customerEdit->text();
    if (edit == QLatin1String("ywy"))
        return salespersonEdit->text();
    return {};
}

QString TRepairWindow::warehouseCode() const { return warehouseEdit->code(); }
QString TRepairWindow::warehouseName() const { return warehouseEdit->text(); }
// Without an argument the party is the customer; the overload above takes the name of an edit.
QString TRepairWindow::partyCode() const { return customerEdit->code(); }
QString TRepairWindow::partyName() const { return customerEdit->text(); }
QString TRepairWindow::salespersonCode() const { return salespersonEdit->code(); }

QList<QVariantMap> TRepairWindow::documentLines() const { return m_draft.documentLines(); }

// The edits are synced first, so the draft holds the warehouse and the other fields as they stand
// when the line is added. partsEdited then shows the line and raises the parts fee.
void TRepairWindow::appendLine(const QVariantMap& line)
{
    syncDraft();
    m_draft.appendLine(line);
    partsEdited();
}

// The argument is not used: the answer is the sale last chosen, through the link of the found unit
// or the popup of the pending list.
QString TRepairWindow::currentDocumentNumber(const QString&) const
{
    return m_viewNumber;
}
