#include "OrderForm.h"

#include "OrderLists.h"
#include "masterdata/EntryAmounts.h"
#include "core/AppError.h"
#include "core/FieldCaptions.h"
#include "core/FormRegistry.h"
#include "core/Numbers.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "core/Tdm.h"
#include "core/forms/DataGrid.h"
#include "core/forms/FormCatalog.h"
#include "core/forms/PartyEdit.h"
#include "core/forms/PrintMode.h"
#include "core/forms/ReportHost.h"
#include "core/forms/RowsModel.h"

#include <QAction>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
QString number(double v) { return QString::number(v, 'g', 15); }
}

TOrderForm::TOrderForm(OrderKind kind, QWidget* parent) : TB_xs_frm(parent), m_kind(kind)
{
    const bool purchase = kind == OrderKind::Purchase;
    setObjectName(QString::fromLatin1(orderDescriptor(kind).formName));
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
    ghshang->installEventFilter(this);

    const QString sp = QStringLiteral("sp");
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
    yfjine = new QLineEdit(footer);
    yfjine->setObjectName(QStringLiteral("yfjine"));
    yfjine->setReadOnly(true);
    sfjine = new QLineEdit(footer);
    sfjine->setObjectName(QStringLiteral("sfjine"));
    beizhu = new QPlainTextEdit(footer);
    beizhu->setObjectName(QStringLiteral("beizhu"));
    beizhu->setMaximumHeight(48);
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

    const auto slot = [this](auto fn) { return [this, fn] { guarded([&] { fn(); }); }; };
    connect(addLineButton, &QPushButton::clicked, this, slot([this] { add(); }));
    connect(deleteLineButton, &QPushButton::clicked, this, slot([this] { remove(); }));
    connect(printButton, &QPushButton::clicked, this, slot([this] { print(); }));
    connect(designButton, &QPushButton::clicked, this, slot([this] { design(); }));
    connect(printOptionsButton, &QPushButton::clicked, this, slot([this] {
                PrintMode::openOptions(QString::fromLatin1(printKey()), printOptionsTitle());
            }));
    connect(zhekou, &QLineEdit::editingFinished, this, slot([this] { recomputeTotal(); }));
}

void TOrderForm::hideHeaderControl(const char* control, const char* label)
{
    for (const char* name : {control, label})
        if (auto* w = findChild<QWidget*>(QString::fromLatin1(name)))
            w->hide();
}

void TOrderForm::FormCreate()
{
    TB_xs_frm::FormCreate();
    ck->clearParty();
    gscc->clearParty();
}

void TOrderForm::FormShow()
{
    printButton->setVisible(!isNewOrder());
    designButton->setVisible(!isNewOrder());
    printOptionsButton->setVisible(isNewOrder());
    if (isNewOrder())
        startNewOrder();
    else
        loadOrder();
    grid->setColumnVisible(QStringLiteral("sdsl"), !isNewOrder());
}

void TOrderForm::FormActivate()
{
    TB_xs_frm::FormActivate();
    grid->setColumnVisible(QStringLiteral("sdsl"), !isNewOrder());
}

void TOrderForm::startNewOrder()
{
    dateEdit->setDate(QDate::currentDate());
    pickupDate->setDate(QDate::currentDate());
    // Every new order draws a number; one never saved leaves a gap.
    bianhao->setText(NextBillNo(QString::fromLatin1(orderDescriptor(m_kind).prefix)));
    const auto s = OrderQueries::lines(m_kind, QString());
    lines->loadRows(s.sql, s.binds);
    recomputeTotal();
}

void TOrderForm::loadOrder()
{
    const auto d = OrderBook::load(m_kind, EditBillNo);
    if (!d) {
        Prompt::show(QStringLiteral("单据%1不存在").arg(EditBillNo));
        return;
    }
    const auto s = OrderQueries::lines(m_kind, EditBillNo);
    lines->loadRows(s.sql, s.binds);
    const int tier = m_kind == OrderKind::Reservation ? OrderBook::customerTier(d->partyCode) : 0;
    ghshang->setParty(d->partyCode, d->partyName, tier);
    bianhao->setText(d->number);
    zbianhao->setText(d->paperNumber);
    dateEdit->setDate(d->date);
    pickupDate->setDate(d->pickupDate);
    zhekou->setText(number(d->discount));
    yfjine->setText(d->due.toString());
    sfjine->setText(d->prepaid.toString());
    beizhu->setPlainText(d->remark);
}

OrderDraft TOrderForm::draft() const
{
    OrderDraft d;
    d.branchCode = branchLabel->toolTip();
    d.number = bianhao->text().trimmed();
    d.paperNumber = zbianhao->text().trimmed();
    d.date = dateEdit->date();
    d.pickupDate = pickupDate->date();
    const auto party = chosen(ghshang);
    d.partyCode = party.code;
    d.partyName = party.name.trimmed();
    d.discount = OrderBook::discountOf(zhekou->text());
    d.prepaid = EntryAmounts::shown(sfjine->text());
    d.remark = beizhu->toPlainText();
    for (const QVariantMap& m : lineRows()->allRows()) {
        OrderLine l;
        l.productCode = m.value(QStringLiteral("spbianhao")).toString();
        l.price = Money::fromVariant(m.value(QStringLiteral("danjia")));
        l.discount = m.value(QStringLiteral("zhekou")).toDouble();
        l.quantity = m.value(QStringLiteral("shuliang")).toDouble();
        l.subtotal = Money::fromVariant(m.value(QStringLiteral("xjjine")));
        l.delivered = m.value(QStringLiteral("sdsl")).toDouble();
        d.lines.append(l);
    }
    d.due = OrderBook::orderTotal(d.linesTotal(), zhekou->text());
    return d;
}

void TOrderForm::recomputeTotal()
{
    Money total;
    for (const QVariantMap& m : lineRows()->allRows())
        total += Money::fromVariant(m.value(QStringLiteral("xjjine")));
    yfjine->setText(OrderBook::orderTotal(total, zhekou->text()).toString());
}

void TOrderForm::linesChanged() { recomputeTotal(); }

void TOrderForm::confirm()
{
    const OrderDraft d = draft();
    QString refusal = OrderBook::saveRefusal(m_kind, d);
    if (refusal.isEmpty())
        refusal = EntryAmounts::firstRefusal({{QStringLiteral("预付款"), sfjine->text()}});
    if (!refusal.isEmpty()) {
        Prompt::show(refusal);
        return;
    }
    try {
        OrderBook::save(m_kind, d);
    } catch (const AppError& e) {
        // Nothing was written; the edits stay for a retry.
        Prompt::current().warning(QStringLiteral("保存失败：") + e.message());
        return;
    }
    yfjine->setText(d.due.toString());
    if (isNewOrder())
        PrintMode::afterSave(QString::fromLatin1(printKey()), QString::fromUtf8(printTemplate()),
                             [&] {
                                 // What was stored, read back.
                                 const auto stored = OrderBook::load(m_kind, d.number);
                                 if (!stored)
                                     throw AppError(QStringLiteral("单据%1不存在").arg(d.number));
                                 return OrderBook::printPayload(*stored);
                             },
                             this);
    if (auto* list = dynamic_cast<TOrderList*>(FormRegistry::find(QString::fromLatin1(orderDescriptor(m_kind).listName))))
        list->refresh();
    Prompt::show(QStringLiteral("已经保存成功"));
    if (!isNewOrder()) {
        accept();
        return;
    }
    ghshang->clearParty();
    zbianhao->clear();
    sfjine->clear();
    yfjine->clear();
    beizhu->clear();
    zhekou->setText(QStringLiteral("1"));
    startNewOrder();
}

void TOrderForm::print()
{
    ReportPayload p = OrderBook::printPayload(draft());
    ReportHost::current().previewReport(QString::fromUtf8(printTemplate()), p.datasets, p.variables, this);
}

void TOrderForm::design()
{
    ReportPayload p = OrderBook::printPayload(draft());
    ReportHost::current().designReport(QString::fromUtf8(printTemplate()), p.datasets, p.variables, this);
}

void TOrderForm::modifyLine()
{
    if (lineCount() == 0 || currentLine() < 0)
        return;
    FormCatalog::open(QString::fromLatin1(modifyDialog()));
    recomputeTotal();
}

QVariantMap TOrderForm::currentLineValues() const
{
    const int row = currentLine();
    if (row < 0 || row >= lineRows()->rowCount())
        return {};
    return lineRows()->record(row);
}

void TOrderForm::replaceCurrentLine(const QVariantMap& line)
{
    const int row = currentLine();
    if (row < 0 || row >= lineRows()->rowCount())
        return;
    lineRows()->updateRow(row, line);
    recomputeTotal();
}

void TOrderForm::appendLine(const QVariantMap& line)
{
    QVariantMap m = line;
    m.insert(OrderBook::productFields(m.value(QStringLiteral("spbianhao")).toString()));
    TB_xs_frm::appendLine(m);
}

QList<QAction*> TOrderForm::pickerPopupActions() { return {deleteAction, modifyAction}; }

bool TOrderForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ghshang && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        guarded([&] {
            FormCatalog::open(m_kind == OrderKind::Purchase ? QStringLiteral("ghs_jiben_frm")
                                                            : QStringLiteral("kh_jiben_frm"));
        });
        return false;
    }
    return TB_xs_frm::eventFilter(watched, event);
}
