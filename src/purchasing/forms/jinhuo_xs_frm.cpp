#include "jinhuo_xs_frm.h"
#include "ui_jinhuo_xs_frm.h"
#include "jinhuo_ts_frm.h"
#include "jinhuoxg_frm.h"

#include "core/AppError.h"
#include "core/FieldCaptions.h"
#include "core/FormRegistry.h"
#include "core/Numbers.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "core/forms/DataGrid.h"
#include "core/forms/FormCatalog.h"
#include "core/forms/Frame1.h"
#include "core/forms/ModalRunner.h"
#include "core/forms/PartyEdit.h"
#include "core/forms/PrintMode.h"
#include "core/forms/RowsModel.h"
#include "masterdata/DefaultParties.h"
#include "masterdata/ProductCallers.h"
#include "purchasing/PurchasePosting.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QToolButton>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QStatusBar>

namespace {
const QString kTemplate = QStringLiteral("进货单.fr3");
const QString kPrintKey = QStringLiteral("jinhuo_xs_pas");
}

Tjinhuo_xs_frm::Tjinhuo_xs_frm(QWidget* parent) : TB_xs_frm(parent), ui(new Ui::jinhuo_xs_frm)
{
    setObjectName(QStringLiteral("jinhuo_xs_frm"));
    setWindowTitle(QStringLiteral("进货单"));
    setBannerTitle(QStringLiteral("-----进货单-----"));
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
    prepaidLabel = ui->RzLabel21;

    statusPane1 = new QLabel(this);
    statusPane1->setObjectName(QStringLiteral("RzStatusPane1"));
    statusBar->addWidget(statusPane1, 1);

    bz->setMaxLength(200);
    // A purchase takes its serials only through the line dialogs.
    scanEdit->hide();
    if (auto* scanLabel = findChild<QLabel*>(QStringLiteral("RzLabel4")))
        scanLabel->hide();

    const QString sp = QStringLiteral("sp");
    lines->setColumns({
        GridColumn(QStringLiteral("spmingcheng"), FieldCaptions::caption(sp, QStringLiteral("mingcheng"), QStringLiteral("商品名称")), 140)
            .text(QStringLiteral("合计：")),
        GridColumn(QStringLiteral("spguige"), FieldCaptions::caption(sp, QStringLiteral("guige"), QStringLiteral("商品规格"))),
        GridColumn(QStringLiteral("spxinghao"), FieldCaptions::caption(sp, QStringLiteral("xinghao"), QStringLiteral("商品型号"))),
        GridColumn(QStringLiteral("spyanse"), FieldCaptions::caption(sp, QStringLiteral("yanse"), QStringLiteral("商品颜色"))),
        GridColumn(QStringLiteral("jinjia"), QStringLiteral("单价")),
        GridColumn(QStringLiteral("zhekou"), QStringLiteral("折扣"), 60),
        GridColumn(QStringLiteral("shuliang"), QStringLiteral("数量"), 60).sum(),
        GridColumn(QStringLiteral("xjjine"), QStringLiteral("小计金额")).sum(),
        GridColumn(QStringLiteral("ch1"), FieldCaptions::serialWord(), 160),
    });

    // SpeedButton1 beside the supplier edit: the supplier list as picker.
    if (auto* grid = qobject_cast<QGridLayout*>(ghshang->parentWidget()->layout())) {
        const int index = grid->indexOf(ghshang);
        int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        grid->removeWidget(ghshang);
        auto* box = new QHBoxLayout;
        box->setSpacing(2);
        box->addWidget(ghshang);
        auto* pick = new QToolButton;
        pick->setObjectName(QStringLiteral("SpeedButton1"));
        pick->setText(QStringLiteral("..."));
        box->addWidget(pick);
        grid->addLayout(box, row, column, rowSpan, columnSpan);
        connect(pick, &QToolButton::clicked, this, [this] {
            guarded([&] {
                FormCatalog::open(QStringLiteral("ghs_jiben_frm"));
                supplierFrame->hideFrame();
            });
        });
    }

    supplierFrame = new TFrame1(this);
    supplierFrame->setObjectName(QStringLiteral("Frame11"));
    supplierFrame->attach(ghshang);
    supplierFrame->hideFrame();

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
            guardedSlot([] { PrintMode::openOptions(kPrintKey, QStringLiteral("进货单打印选项")); }));
    connect(ui->RzLabel22, &QPushButton::clicked, this,
            guardedSlot([] { ModalRunner::run(new Tjinhuo_ts_frm(Tjinhuo_ts_frm::Page::Setting)); }));
}

Tjinhuo_xs_frm::~Tjinhuo_xs_frm() { delete ui; }

PurchaseDraft& Tjinhuo_xs_frm::draft()
{
    syncHeader();
    return m_draft;
}

void Tjinhuo_xs_frm::FormCreate()
{
    TB_xs_frm::FormCreate();
    if (const auto supplier = DefaultParties::supplier())
        ghshang->setParty(supplier->code, supplier->text);
    if (!dm().CurrentSalespersonCode.isEmpty()) {
        QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT bianhao, mingcheng FROM yewuyuan WHERE bianhao = ?"),
                                 {dm().CurrentSalespersonCode});
        if (q.next())
            ywy->setParty(q.value(0).toString(), q.value(1).toString());
    }
    prepaidLabel->clear();
    supplierFrame->hideFrame();
}

void Tjinhuo_xs_frm::FormShow()
{
    TB_xs_frm::FormShow();
    // Every show draws a number; a form closed unsaved leaves a gap.
    bianhao->setText(NextBillNo(QStringLiteral("JH")));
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
    syncHeader();
    m_draft.prefillFromOrder(warehouseCode, warehouseName, supplierCode, supplierName, orderLines,
                             Money::fromText(prepayment), orderNumber);
    prepaidLabel->setText(QStringLiteral("预付款：") + prepayment);
    prepaidLabel->show();
    showLines();
    recomputeTotals();
}

void Tjinhuo_xs_frm::popupOpening()
{
    const bool pickerOpen = FormRegistry::isOpen(ProductCallers::pickerForm());
    for (QAction* action : {addAction, saveLayoutAction})
        action->setVisible(!pickerOpen);
}

void Tjinhuo_xs_frm::syncHeader()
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
    h.remark = bz->text().left(200);
    h.arrearsAreDiscount = discountBox->isChecked();
}

QString Tjinhuo_xs_frm::amountRefusal() const
{
    for (const QLineEdit* e : {yfjine, sfjine, qita})
        if (!PurchaseRules::amountOf(e->text()))
            return QStringLiteral("金额超出范围：") + e->text().trimmed();
    return {};
}

void Tjinhuo_xs_frm::showLines()
{
    QList<QVariantMap> rows = m_draft.documentLines();
    for (int i = 0; i < rows.size(); ++i) {
        QSqlQuery q = Sql::query(dm().db(),
                                 QStringLiteral("SELECT mingcheng, guige, xinghao, yanse FROM sp WHERE bianhao = ?"),
                                 {m_draft.lines.at(i).productCode});
        if (!q.next())
            continue;
        const QStringList fields{QStringLiteral("spmingcheng"), QStringLiteral("spguige"), QStringLiteral("spxinghao"),
                                 QStringLiteral("spyanse")};
        for (int f = 0; f < fields.size(); ++f)
            rows[i].insert(fields.at(f), q.value(f));
    }
    m_showingLines = true;
    lineRows()->setRows(rows);
    m_showingLines = false;
    if (!rows.isEmpty())
        grid->selectRow(lineRows()->rowCount() - 1);
}

void Tjinhuo_xs_frm::recomputeTotals()
{
    syncHeader();
    m_draft.recomputeDue();
    yfjine->setText(QString::number(m_draft.header.due.toDouble()));
    recomputeArrears();
}

void Tjinhuo_xs_frm::recomputeArrears()
{
    syncHeader();
    const Money arrears = m_draft.arrears();
    arrearsLabel->setText(arrears.isZero() ? QStringLiteral("0") : arrears.toString());
}

void Tjinhuo_xs_frm::linesChanged()
{
    if (!m_showingLines)
        recomputeTotals();
}

void Tjinhuo_xs_frm::warehouseChanged()
{
    // Another warehouse drops every line and every serial.
    m_draft.setWarehouse(QString(), QString());
    m_draft.setWarehouse(ck->code(), ck->text());
    showLines();
    recomputeTotals();
}

void Tjinhuo_xs_frm::appendLine(const QVariantMap& line)
{
    syncHeader();
    m_draft.appendLine(line);
    showLines();
    recomputeTotals();
}

void Tjinhuo_xs_frm::removeLine(int row)
{
    // The line leaves with exactly its serials (the form's delete and the picker's take-back).
    if (!m_draft.removeLine(row))
        return;
    showLines();
    recomputeTotals();
}

int Tjinhuo_xs_frm::currentDraftLine() const
{
    const int shown = currentLine();
    return shown < 0 || shown >= lineRows()->rowCount() ? -1 : lineRows()->sourceRow(shown);
}

void Tjinhuo_xs_frm::draftLinesEdited()
{
    const int line = currentDraftLine();
    showLines();
    if (line >= 0 && line < lineRows()->rowCount())
        grid->selectRow(line);
    recomputeTotals();
}

void Tjinhuo_xs_frm::modifyLine(Editor editor)
{
    if (lineCount() == 0)
        return;
    auto* dialog = new Tjinhuoxg_frm;
    dialog->setEditor(editor);
    ModalRunner::run(dialog);
}

bool Tjinhuo_xs_frm::askPayment()
{
    if (!PurchaseRules::shouldPromptPayment(yfjine->text(), sfjine->text()))
        return true;
    auto* prompt = new Tjinhuo_ts_frm(Tjinhuo_ts_frm::Page::Prompt);
    prompt->setAmounts({QString::number(m_draft.linesTotal().toDouble()), zk->text(), yfjine->text(), sfjine->text(),
                        discountBox->isChecked()});
    bool accepted = false;
    connect(prompt, &QDialog::accepted, this, [this, prompt, &accepted] {
        const Txs_ts_frm::Amounts a = prompt->amounts();
        zk->setText(a.discount);
        yfjine->setText(a.due);
        sfjine->setText(a.paid);
        discountBox->setChecked(a.differenceIsDiscount);
        accepted = true;
    });
    ModalRunner::run(prompt);
    if (!accepted)
        return false;
    recomputeArrears();
    return true;
}

void Tjinhuo_xs_frm::confirm()
{
    syncHeader();
    QString refusal = m_draft.saveRefusal();
    if (refusal.isEmpty())
        refusal = amountRefusal();
    if (!refusal.isEmpty()) {
        Prompt::show(refusal);
        return;
    }
    if (!askPayment())
        return;
    syncHeader();
    if (const QString r = amountRefusal(); !r.isEmpty()) {
        Prompt::show(r);
        return;
    }
    QString number;
    try {
        number = PurchasePosting::post(m_draft);
    } catch (const AppError& e) {
        // Nothing was written; the entries stay for a retry.
        Prompt::current().warning(QStringLiteral("保存失败：") + e.message());
        return;
    }
    m_draft.markPosted(number);
    const PurchaseDraft posted = m_draft;
    statusPane1->setText(QStringLiteral("账号") + gscc->text() + QStringLiteral("减去了")
                         + (posted.header.paid + posted.header.otherCharges).toString());
    Prompt::show(QStringLiteral("添加成功"));
    try {
        PrintMode::afterSave(kPrintKey, kTemplate, [&] { return posted.printout(number); }, this);
    } catch (const AppError& e) {
        // The purchase is stored; the form still starts over.
        Prompt::current().warning(e.message());
    }
    resetForNext();
    if (!posted.header.sourceOrder.isEmpty())
        accept();   // the order is delivered; back to the order list
}

void Tjinhuo_xs_frm::resetForNext()
{
    // Warehouse, supplier, salesperson, account, own number and the check box stay.
    m_draft = PurchaseDraft();
    m_draft.setWarehouse(ck->code(), ck->text());
    bianhao->setText(NextBillNo(QStringLiteral("JH")));
    bz->clear();
    zk->setText(QStringLiteral("1"));
    yfjine->clear();
    sfjine->clear();
    qita->setText(QStringLiteral("0"));
    arrearsLabel->setText(QStringLiteral("0"));
    prepaidLabel->clear();
    prepaidLabel->hide();
    dateEdit->setDate(QDate::currentDate());
    showLines();
}
