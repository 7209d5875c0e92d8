#include "gsth_xs_frm.h"
#include "ui_gsth_xs_frm.h"
#include "gsthxg_frm.h"

#include "core/AppError.h"
#include "core/FieldCaptions.h"
#include "core/FormRegistry.h"
#include "core/Numbers.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "core/forms/DataGrid.h"
#include "core/forms/ModalRunner.h"
#include "core/forms/PartyEdit.h"
#include "core/forms/PrintMode.h"
#include "core/forms/RowsModel.h"
#include "masterdata/ProductCallers.h"
#include "purchasing/PurchaseDraft.h"
#include "purchasing/SupplierReturnPosting.h"
#include "purchasing/SupplierReturnQueries.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QMenu>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QStatusBar>

namespace {
const QString kTemplate = QStringLiteral("进货退货单.fr3");
const QString kPrintKey = QStringLiteral("gsth_xs_pas");
const QString kPrefix = QStringLiteral("GSTH");
}

Tgsth_xs_frm::Tgsth_xs_frm(QWidget* parent) : TB_xs_frm(parent), ui(new Ui::gsth_xs_frm)
{
    setObjectName(QStringLiteral("gsth_xs_frm"));
    setWindowTitle(QStringLiteral("退货单"));
    setBannerTitle(QStringLiteral("-----公司退货单-----"));
    setCaptionOf(QStringLiteral("ghshang"), QStringLiteral("供货商："));
    resize(960, 580);

    auto* footer = new QWidget(this);
    ui->setupUi(footer);
    setFooterContent(footer);
    zk = ui->zk;
    yfjine = ui->yfjine;
    sfjine = ui->sfjine;
    qita = ui->qita;
    arrearsLabel = ui->RzLabel14;
    discountBox = ui->RzCheckBox1;

    statusPane1 = new QLabel(this);
    statusPane1->setObjectName(QStringLiteral("RzStatusPane1"));
    statusPane1->setMinimumWidth(240);
    statusBar->addWidget(statusPane1, 1);

    bz->setMaxLength(SupplierReturnDraft::RemarkLength);   // gsth.beizhu holds 50 characters

    lines->setColumns(lineColumns());

    // The scan edit's Enter is the scan, not a move to the next field.
    scanEdit->installEventFilter(this);
    statusPane1->installEventFilter(this);

    auto guardedSlot = [this](auto fn) { return [this, fn] { guarded([&] { fn(); }); }; };
    connect(grid, &DataGrid::menuAboutToShow, this, guardedSlot([this] { popupOpening(); }));
    lines->addPopupAction(QStringLiteral("N6"), QStringLiteral("修改单价"),
                          guardedSlot([this] { modifyLine(Editor::Price); }));
    lines->addPopupAction(QStringLiteral("N4"), QStringLiteral("修改数量"),
                          guardedSlot([this] { modifyLine(Editor::Quantity); }));
    lines->addPopupAction(QStringLiteral("N7"), QStringLiteral("修改折扣"),
                          guardedSlot([this] { modifyLine(Editor::Discount); }));

    connect(zk, &QLineEdit::editingFinished, this, guardedSlot([this] { recomputeTotals(); }));
    connect(yfjine, &QLineEdit::editingFinished, this, guardedSlot([this] { recomputeArrears(); }));
    connect(sfjine, &QLineEdit::editingFinished, this, guardedSlot([this] { recomputeArrears(); }));
    connect(discountBox, &QCheckBox::clicked, this, guardedSlot([this] { recomputeArrears(); }));
    connect(ui->RzBitBtn3, &QPushButton::clicked, this, guardedSlot([this] { add(); }));
    connect(ui->RzBitBtn4, &QPushButton::clicked, this, guardedSlot([this] { remove(); }));
    connect(ui->RzLabel18, &QPushButton::clicked, this,
            guardedSlot([] { PrintMode::openOptions(kPrintKey, QStringLiteral("公司退货打印选项")); }));
}

GridColumns Tgsth_xs_frm::lineColumns()
{
    using F = GridColumn::Format;
    using FieldCaptions::caption;
    return {
        GridColumn("spmingcheng", caption("sp", "mingcheng", "商品名称"), 140).text(QStringLiteral("合计：")),
        GridColumn("spguige", caption("sp", "guige", "商品规格"), 90),
        GridColumn("spxinghao", caption("sp", "xinghao", "商品型号"), 90),
        GridColumn("spyanse", caption("sp", "yanse", "商品颜色"), 70),
        GridColumn("danjia", "单价", 80, F::Money),
        GridColumn("zhekou", "折扣", 60, F::Number),
        GridColumn("shuliang", "数量", 60, F::Number).sum(),
        GridColumn("xjjine", "小计金额", 90, F::Money).sum(),
        GridColumn("ch1", FieldCaptions::serialWord(), 160),
    };
}

Tgsth_xs_frm::~Tgsth_xs_frm() { delete ui; }

SupplierReturnDraft& Tgsth_xs_frm::draft()
{
    syncHeader();
    return m_draft;
}

void Tgsth_xs_frm::FormCreate()
{
    TB_xs_frm::FormCreate();
    setCaptionOf(QStringLiteral("tiaoxingma"), FieldCaptions::serialWord() + QStringLiteral("："));
    if (!dm().CurrentSalespersonCode.isEmpty()) {
        QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT bianhao, mingcheng FROM yewuyuan WHERE bianhao = ?"),
                                 {dm().CurrentSalespersonCode});
        if (q.next())
            ywy->setParty(q.value(0).toString(), q.value(1).toString());
    }
}

void Tgsth_xs_frm::FormShow()
{
    TB_xs_frm::FormShow();
    // Every show draws a number; a form closed unsaved leaves a gap.
    bianhao->setText(NextBillNo(kPrefix));
}

void Tgsth_xs_frm::popupOpening()
{
    const bool pickerOpen = FormRegistry::isOpen(ProductCallers::pickerForm());
    for (QAction* action : {addAction, saveLayoutAction})
        action->setVisible(!pickerOpen);
}

void Tgsth_xs_frm::syncHeader()
{
    auto& h = m_draft.header;
    h.branchCode = branchLabel->toolTip();
    h.number = bianhao->text().trimmed();
    h.paperNumber = zbianhao->text().trimmed();
    h.date = dateEdit->date();
    h.warehouseName = ck->text();
    // Only a chosen record counts: a typed name without a pick books nothing.
    h.supplierCode = ghshang->hasParty() ? ghshang->code() : QString();
    h.supplierName = ghshang->text();
    h.salespersonCode = ywy->hasParty() ? ywy->code() : QString();
    h.salespersonName = ywy->text();
    h.accountCode = gscc->hasParty() ? gscc->code() : QString();
    h.accountName = gscc->text();
    h.discount = PurchaseDraft::discountOf(zk->text());
    h.due = PurchaseRules::amountOf(yfjine->text()).value_or(Money());
    h.paid = PurchaseRules::amountOf(sfjine->text()).value_or(Money());
    h.otherCharges = PurchaseRules::amountOf(qita->text()).value_or(Money());
    h.remark = bz->text();
    h.differenceIsDiscount = discountBox->isChecked();
}

QString Tgsth_xs_frm::amountRefusal() const
{
    for (const QLineEdit* e : {yfjine, sfjine, qita})
        if (!PurchaseRules::amountOf(e->text()))
            return QStringLiteral("金额超出范围：") + e->text().trimmed();
    return {};
}

void Tgsth_xs_frm::showLines()
{
    QList<QVariantMap> rows = m_draft.documentLines();
    const QStringList fields{QStringLiteral("spmingcheng"), QStringLiteral("spguige"), QStringLiteral("spxinghao"),
                             QStringLiteral("spyanse")};
    for (int i = 0; i < rows.size(); ++i) {
        QSqlQuery q = Sql::query(dm().db(),
                                 QStringLiteral("SELECT mingcheng, guige, xinghao, yanse FROM sp WHERE bianhao = ?"),
                                 {m_draft.lines.at(i).productCode});
        if (!q.next())
            continue;
        for (int f = 0; f < fields.size(); ++f)
            rows[i].insert(fields.at(f), q.value(f));
    }
    m_showingLines = true;
    lineRows()->setRows(rows);
    m_showingLines = false;
    if (!rows.isEmpty())
        grid->selectRow(lineRows()->rowCount() - 1);
}

void Tgsth_xs_frm::recomputeTotals()
{
    syncHeader();
    m_draft.recomputeDue();
    yfjine->setText(QString::number(m_draft.header.due.toDouble()));
    recomputeArrears();
}

void Tgsth_xs_frm::recomputeArrears()
{
    syncHeader();
    const Money arrears = m_draft.arrears();
    arrearsLabel->setText(arrears.isZero() ? QStringLiteral("0") : arrears.toString());
}

void Tgsth_xs_frm::linesChanged()
{
    if (!m_showingLines)
        recomputeTotals();
}

void Tgsth_xs_frm::warehouseChanged()
{
    // Another warehouse drops every line: its units are free again.
    m_draft.setWarehouse(QString(), QString());
    m_draft.setWarehouse(ck->code(), ck->text());
    showLines();
    recomputeTotals();
}

void Tgsth_xs_frm::appendLine(const QVariantMap& line)
{
    syncHeader();
    m_draft.appendLine(line);
    showLines();
    recomputeTotals();
}

void Tgsth_xs_frm::removeLine(int row)
{
    // The line leaves with exactly its units (the form's delete and the picker's take-back).
    if (!m_draft.removeLine(row))
        return;
    showLines();
    recomputeTotals();
}

void Tgsth_xs_frm::scan()
{
    syncHeader();
    const SupplierReturnDraft::ScanResult r = m_draft.scan(scanEdit->text());
    scanEdit->clear();
    if (!r.refusal.isEmpty()) {
        Prompt::show(r.refusal);
        return;
    }
    if (r.added) {
        showLines();
        recomputeTotals();
    }
}

int Tgsth_xs_frm::currentDraftLine() const
{
    const int shown = currentLine();
    return shown < 0 || shown >= lineRows()->rowCount() ? -1 : lineRows()->sourceRow(shown);
}

void Tgsth_xs_frm::draftLinesEdited()
{
    const int line = currentDraftLine();
    showLines();
    if (line >= 0 && line < lineRows()->rowCount())
        grid->selectRow(line);
    recomputeTotals();
}

void Tgsth_xs_frm::modifyLine(Editor editor)
{
    if (lineCount() == 0)
        return;
    auto* dialog = new Tgsthxg_frm;
    dialog->setEditor(editor);
    ModalRunner::run(dialog);
}

void Tgsth_xs_frm::listSerialsOfLine()
{
    const int line = currentDraftLine();
    if (line < 0 || line >= m_draft.lines.size())
        return;
    // One message with a serial per line instead of one message per unit.
    const QStringList serials = m_draft.untakenSerialsOf(m_draft.lines.at(line).productCode);
    if (!serials.isEmpty())
        Prompt::show(serials.join(QLatin1Char('\n')));
}

bool Tgsth_xs_frm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == scanEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            guarded([&] { scan(); });
            return true;
        }
    } else if (watched == statusPane1 && event->type() == QEvent::MouseButtonRelease) {
        guarded([&] { listSerialsOfLine(); });
        return true;
    }
    return TB_xs_frm::eventFilter(watched, event);
}

void Tgsth_xs_frm::confirm()
{
    if (m_posted)
        return;   // written already; the reset follows
    syncHeader();
    QString refusal = m_draft.saveRefusal();
    if (refusal.isEmpty())
        refusal = amountRefusal();
    if (!refusal.isEmpty()) {
        Prompt::show(refusal);
        return;
    }
    QString number;
    try {
        number = SupplierReturnPosting::post(m_draft);
    } catch (const AppError& e) {
        // Nothing was written; the entries stay for a retry.
        Prompt::current().warning(QStringLiteral("保存失败：") + e.message());
        return;
    }
    m_posted = true;
    const auto& h = m_draft.header;
    statusPane1->setText(QStringLiteral("账号") + gscc->text() + QStringLiteral("加上了")
                         + (h.paid - h.otherCharges).toString());
    Prompt::show(QStringLiteral("添加成功"));
    try {
        PrintMode::afterSave(kPrintKey, kTemplate, [&] { return SupplierReturnQueries::returnNote(number); }, this);
    } catch (const AppError& e) {
        // The return is stored; the form still starts over.
        Prompt::current().warning(e.message());
    }
    resetForNext();
}

void Tgsth_xs_frm::resetForNext()
{
    // Warehouse, supplier, salesperson, account, own number and the check box stay.
    m_draft = SupplierReturnDraft();
    m_draft.setWarehouse(ck->code(), ck->text());
    m_posted = false;
    bianhao->setText(NextBillNo(kPrefix));
    bz->clear();
    zk->setText(QStringLiteral("1"));
    yfjine->clear();
    sfjine->clear();
    qita->setText(QStringLiteral("0"));
    arrearsLabel->setText(QStringLiteral("0"));
    dateEdit->setDate(QDate::currentDate());
    showLines();
}
