/*
 * Builds one entry form that serves as lend, give-back or conversion, depending on the kind given
 * to the constructor. The constructor shapes the base form's widgets for that kind, FormCreate
 * then sets the parties, and syncHeader copies the typed header into the draft. Lines live in the
 * draft and not in the grid: draftRows renders them, and the line dialogs change them. A give-back
 * or conversion gets its lines through takeHandOver, while a lend adds its own. Posting goes to
 * LoanPosting and printing reads the document back by its number.
 */
#include "LoanEntryForms.h"

#include "LoanLineDialogs.h"
#include "khjh_ck_frm.h"

#include "core/FieldCaptions.h"
#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "framework/DataGrid.h"
#include "framework/ModalRunner.h"
#include "framework/PartyEdit.h"
#include "framework/PrintMode.h"
#include "masterdata/forms/sp_jiben_frm1.h"
#include "stock/LoanPosting.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QPushButton>
#include <QSqlQuery>

namespace {
using Kind = LoanDraft::Kind;
using F = GridColumn::Format;

// The switch has no default, so a compiler that checks enum switches can point here when a kind is
// added. The return after it only serves a value outside the enum.
Documents::KindId kindIdOf(Kind kind)
{
    switch (kind) {
    case Kind::Lend: return Documents::KindId::Lend;
    case Kind::GiveBack: return Documents::KindId::GiveBack;
    case Kind::Conversion: return Documents::KindId::LoanConversion;
    }
    return Documents::KindId::Lend;
}

// The built-in titles are Chinese literals and need fromUtf8; the keys are plain ASCII, for which
// QLatin1String is enough.
QString spCaption(const char* key, const char* builtIn)
{
    return FieldCaptions::caption(QStringLiteral("sp"), QLatin1String(key), QString::fromUtf8(builtIn));
}

// Used for the lend and the give-back, which show no prices. The name column is "spmc" here but
// "spmingcheng" in saleColumns(), and draftRows fills both.
GridColumns loanColumns()
{
    return {
        GridColumn("spmc", spCaption("mingcheng", "商品名称"), 160).text(QStringLiteral("合计：")).align(Qt::AlignCenter),
        GridColumn("spguige", spCaption("guige", "商品规格"), 90),
        GridColumn("spxinghao", spCaption("xinghao", "商品型号"), 90),
        GridColumn("spdanwei", spCaption("danwei", "单位"), 50),
        GridColumn("shuliang", "数量", 70, F::Number).sum().align(Qt::AlignCenter),
        GridColumn("ch1", FieldCaptions::serialWord(), 200),
    };
}

// Used for the conversion only. Price, discount, subtotal and sale mode get values in draftRows
// under the same kind test, so the two places must change together.
GridColumns saleColumns()
{
    return {
        GridColumn("spmingcheng", spCaption("mingcheng", "商品名称"), 150).text(QStringLiteral("合计：")).align(Qt::AlignCenter),
        GridColumn("spguige", spCaption("guige", "商品规格"), 80),
        GridColumn("spxinghao", spCaption("xinghao", "商品型号"), 80),
        GridColumn("spyanse", spCaption("yanse", "商品颜色"), 60),
        GridColumn("danjia", "单价", 70, F::Money),
        GridColumn("zhekou", "折扣", 50, F::Number),
        GridColumn("shuliang", "数量", 60, F::Number).sum().align(Qt::AlignCenter),
        GridColumn("xjjine", "小计金额", 80, F::Money).sum().align(Qt::AlignCenter),
        GridColumn("sfpf", FieldCaptions::caption(QStringLiteral("xs"), QStringLiteral("name"), QStringLiteral("销售方式")), 80),
        GridColumn("zbianhao", spCaption("zbianhao", "自编号"), 80),
    };
}
}

// The kind is fixed for the life of the form. Buttons and actions a kind does not use are not
// created and stay null, so later code has to test them: the conversion has neither addButton nor
// deleteButton, and only the lend has pickerLayoutAction.
TLoanEntryForm::TLoanEntryForm(Kind k, QWidget* parent) : TDraftEditor<LoanDraft>(parent), m_draft(k)
{
    const bool lend = k == Kind::Lend, conversion = k == Kind::Conversion;
    // These object names equal the catalog names in LoanForms.cpp and the names formOf() in
    // LoanLineDialogs.cpp looks up to find the form being edited.
    setObjectName(lend ? QStringLiteral("khjh_xs_frm") : conversion ? QStringLiteral("khjh_xstj_frm")
                                                                    : QStringLiteral("khhh_xs_frm"));
    setWindowTitle(lend ? QStringLiteral("客户借货") : conversion ? QStringLiteral("借货转销售") : QStringLiteral("客户还货"));
    setBannerTitle(lend ? QStringLiteral("-----客户借货单-----")
                        : conversion ? QStringLiteral("-----借货转销售单-----") : QStringLiteral("-----客户还货单-----"));
    resize(900, 560);
    // The lambda captures the kind by value, so it does not depend on the constructor's locals
    // when the post runs later.
    setTraits({.kind = kindIdOf(k), .post = [k](const LoanDraft& d) {
                   return k == Kind::Lend       ? LoanPosting::postLend(d)
                          : k == Kind::GiveBack ? LoanPosting::postGiveBack(d)
                                                   : LoanPosting::postConversion(d);
               }});
    setCaptionOf(QStringLiteral("ghshang"), QStringLiteral("客户："));
    setPartyList(QStringLiteral("kh_jiben_frm"), !conversion);
    // No scan field; an account only on the conversion.
    for (const char* name : {"tiaoxingma", "RzLabel4"})
        if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(name)))
            w->hide();
    if (!conversion)
        for (const char* name : {"gscc", "RzLabel11"})
            if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(name)))
                w->hide();
    if (conversion) {   // the handed-over rows fix customer and warehouse
        ghshang->setReadOnly(true);
        ck->setReadOnly(true);
    }
    // Typing stops at the length the draft sets for a remark, so the limit is kept in one place,
    // LoanDraft.
    bz->setMaxLength(LoanDraft::RemarkLength);
    lines->setColumns(conversion ? saleColumns() : loanColumns());

    auto* footer = new QWidget(this);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 2, 0, 2);
    if (lend) {
        addButton = new QPushButton(QStringLiteral("增加商品"), footer);
        addButton->setObjectName(QStringLiteral("RzBitBtn3"));
        row->addWidget(addButton);
    }
    if (!conversion) {
        deleteButton = new QPushButton(QStringLiteral("删除商品"), footer);
        deleteButton->setObjectName(QStringLiteral("RzBitBtn4"));
        row->addWidget(deleteButton);
    }
    row->addStretch();
    if (!conversion) {
        printOptions = new QPushButton(QStringLiteral("打印选项"), footer);
        printOptions->setObjectName(QStringLiteral("RzLabel18"));
        printOptions->setFlat(true);
        row->addWidget(printOptions);
        // lend is captured by value because the click comes long after the constructor has
        // returned; inside, guarded runs at once, so its lambda may capture by reference.
        connect(printOptions, &QPushButton::clicked, this, [this, lend] {
            guarded([&] {
                PrintMode::openOptions(kind().printModeKey,
                                       lend ? QStringLiteral("客户借货单打印选项") : QStringLiteral("客户还货单打印选项"));
            });
        });
    }
    setFooterContent(footer);
    // A lend has both buttons and leaves the wiring to setLineButtons. A give-back has only the
    // delete button, which is connected here directly. A conversion has neither and passes both
    // branches.
    if (addButton)
        setLineButtons(addButton, deleteButton);
    else if (deleteButton)   // the give-back's "删除商品" deletes the current line like "删除"
        connect(deleteButton, &QPushButton::clicked, this, [this] { guarded([&] { remove(); }); });

    addAction->setText(QStringLiteral("添加"));
    addAction->setVisible(lend);
    deleteAction->setVisible(!conversion);
    modifyAction = lines->addPopupAction(QStringLiteral("N4"), conversion ? QStringLiteral("修改") : QStringLiteral("修改数量"),
                                         [this] { modifyLine(); });
    if (!conversion) {
        lines->addPopupAction(QStringLiteral("N6"), QStringLiteral("隐藏选中列"), [this] { grid->hideSelectedColumn(); });
        lines->addPopupAction(QStringLiteral("N7"), QStringLiteral("显示全部列"), [this] { grid->showAllColumns(); });
    }
    if (lend) {
        // The action saves the layout of the picker's lower grid, not of this form's grid, so it
        // needs an open picker and looks for it again at the moment of the click.
        pickerLayoutAction = lines->addPopupAction(QStringLiteral("N5"), QStringLiteral("保存布局"), [] {
            if (Tsp_jiben_frm1* picker = Tsp_jiben_frm1::openPicker())
                picker->lowerGrid->saveLayoutToStore();
        });
        pickerLayoutAction->setVisible(false);
        hideWhilePickerOpen();
        // Whether a picker is open can change between two uses of the menu, so visibility is
        // decided each time the menu is about to show.
        connect(grid, &DataGrid::menuAboutToShow, this, [this] {
            guarded([&] { pickerLayoutAction->setVisible(Tsp_jiben_frm1::openPicker() != nullptr); });
        });
    }
}

// The base runs first because it puts in default parties; the handed-over ones must come after it
// to win. Without a hand-over the draft has no parties to offer, so m_handedOver keeps the
// defaults from being overwritten.
void TLoanEntryForm::FormCreate()
{
    TB_xs_frm::FormCreate();
    if (m_draft.kind() != Kind::Lend && m_handedOver) {
        // The hand-over's customer and warehouse, not the defaults.
        ghshang->setParty(m_draft.header.customerCode, m_draft.header.customerName, m_draft.header.tier);
        ck->setParty(m_draft.warehouse(), m_draft.warehouseName());
    }
    presetCurrentSalesperson();
    // Read-only edits alone would still leave their buttons for picking another customer or
    // warehouse. speedButtonOf may give null, hence the test.
    if (m_draft.kind() == Kind::Conversion)
        for (PartyEdit* fixed : {ghshang, ck})
            if (QToolButton* b = speedButtonOf(fixed))
                b->hide();
}

// On a conversion the warehouse is fixed by the hand-over, so the click is swallowed here and the
// base's handling is not reached.
void TLoanEntryForm::ckClick()
{
    if (m_draft.kind() != Kind::Conversion)
        TB_xs_frm::ckClick();
}

// The draft must take the rows first, since the customer, tier and warehouse shown afterwards are
// read back from it. FormCreate sets the same parties again after the base's defaults.
void TLoanEntryForm::takeHandOver(const LoanQueries::HandOver& handOver)
{
    m_draft.handOver(LoanQueries::handedOver(handOver));
    m_handedOver = true;
    ghshang->setParty(m_draft.header.customerCode, m_draft.header.customerName, m_draft.header.tier);
    ck->setParty(m_draft.warehouse(), m_draft.warehouseName());
    showLines();
}

// Copies in one direction only, from the fields to the draft; the warehouse is not among the
// copied fields.
void TLoanEntryForm::syncHeader()
{
    auto& h = m_draft.header;
    const TypedHeader t = typedHeader();
    h.number = t.number;
    h.paperNumber = t.paperNumber;
    h.date = t.date;
    h.customerCode = t.party.code;
    h.customerName = t.party.name;
    h.tier = t.tier;
    h.salespersonCode = t.salesperson.code;
    h.salespersonName = t.salesperson.name;
    // Only a conversion shows the account field. For the other kinds the code is cleared, so a
    // value in the hidden field does not become the document's account.
    h.accountCode = m_draft.kind() == Kind::Conversion ? t.account.code : QString();
    h.accountName = t.account.name;
    h.remark = t.remark;
}

// Gives one row per draft line in draft order, with the product's descriptive fields read from sp
// on each call. A product without a record still yields its code, quantity and serials.
QList<QVariantMap> TLoanEntryForm::draftRows() const
{
    QList<QVariantMap> rows;
    for (const LoanLine& l : m_draft.lines) {
        QVariantMap row{{QStringLiteral("spbianhao"), l.productCode},
                        {QStringLiteral("shuliang"), l.quantity},
                        {QStringLiteral("ch1"), l.serials().join(QLatin1Char(' '))}};   // shown on one line
        QSqlQuery q = Sql::query(dm().db(),
                                 QStringLiteral("SELECT mingcheng, guige, xinghao, danwei, yanse, zbianhao FROM sp "
                                                "WHERE bianhao = ?"),
                                 {l.productCode});
        if (q.next()) {
            // The same name goes in under two keys because the two column sets call it
            // differently.
            row.insert(QStringLiteral("spmc"), q.value(0));
            row.insert(QStringLiteral("spmingcheng"), q.value(0));
            row.insert(QStringLiteral("spguige"), q.value(1));
            row.insert(QStringLiteral("spxinghao"), q.value(2));
            row.insert(QStringLiteral("spdanwei"), q.value(3));
            row.insert(QStringLiteral("spyanse"), q.value(4));
            row.insert(QStringLiteral("zbianhao"), q.value(5));
        }
        // Amounts become double only in this copy for display; the draft's own price stays as it
        // is. The subtotal comes from the line itself, so the grid does no arithmetic of its own.
        if (m_draft.kind() == Kind::Conversion) {
            row.insert(QStringLiteral("danjia"), l.price.toDouble());
            row.insert(QStringLiteral("zhekou"), l.discount);
            row.insert(QStringLiteral("xjjine"), l.subtotal().toDouble());
            row.insert(QStringLiteral("sfpf"), LoanPosting::ConversionSaleMode);
        }
        rows << row;
    }
    return rows;
}

// Warehouse is checked before customer, so with both empty only the warehouse message appears. The
// base's add runs once both are there.
void TLoanEntryForm::add()
{
    if (m_draft.kind() != Kind::Lend)
        return;   // a give-back or conversion takes only what the list handed over
    if (!ck->hasParty()) {
        Prompt::show(QStringLiteral("请先填写仓库信息"));
        return;
    }
    if (!ghshang->hasParty()) {
        Prompt::show(QStringLiteral("请先填写客户信息"));
        return;
    }
    TB_xs_frm::add();
}

// The dialog is not told which form or line it works on: it finds this form through the registry
// and asks for currentDraftLine itself. Without a current line none is opened.
void TLoanEntryForm::modifyLine()
{
    if (currentDraftLine() < 0)
        return;
    // The casts give the three branches a common type, which the conditional operator needs for
    // unrelated pointer classes.
    QDialog* dialog = m_draft.kind() == Kind::Lend       ? static_cast<QDialog*>(new Tkhjh_xg_frm)
                      : m_draft.kind() == Kind::GiveBack ? static_cast<QDialog*>(new Tkhhh_xg_frm)
                                                         : static_cast<QDialog*>(new Tkhjh_tjxg_frm);
    ModalRunner::run(dialog);
}

// The first two actions exist for every kind; the layout action is built for a lend only and is
// null otherwise.
QList<QAction*> TLoanEntryForm::pickerPopupActions() { return {deleteAction, modifyAction, pickerLayoutAction}; }

// The list may not be open; the cast then yields null and nothing is refreshed. A lend leaves an
// open list as it is.
void TLoanEntryForm::draftPosted(const QString& number)
{
    Q_UNUSED(number);
    // The give-back and the conversion change what the open list shows.
    if (m_draft.kind() != Kind::Lend)
        if (auto* list = qobject_cast<Tkhjh_ck_frm*>(FormRegistry::find(QStringLiteral("khjh_ck_frm"))))
            list->refresh();
}

// Only the number is passed on, so the note is built from what was stored and not from the draft.
// The empty payload at the end serves a value outside the enum.
ReportPayload TLoanEntryForm::printout(const QString& number)
{
    switch (m_draft.kind()) {
    case Kind::Lend: return LoanQueries::lendNote(number);
    case Kind::GiveBack: return LoanQueries::giveBackNote(number);
    case Kind::Conversion: return LoanQueries::conversionNote(number);
    }
    return {};
}

// Matters for the lend alone, since closesAfterSave ends the other two kinds after their post.
bool TLoanEntryForm::keepsRemarkForNext() const { return m_draft.kind() == Kind::Lend; }

void TLoanEntryForm::startNextDraft()
{
    // A lend keeps warehouse, customer, salesperson, own number, remark and date.
    m_draft.reset(QString());
}
