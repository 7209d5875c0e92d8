/*
 * Shows the orders of one kind over a period and starts viewing, deleting, marking and converting
 * from the current row. Filter state lives in the party edit, m_openOnly and the base's period
 * settings; reread() gathers it into one ListFilter and hands the resulting query to the grid. Row
 * actions take their order from currentNumber() and do nothing when it is empty. Subclasses supply
 * the order form and the conversion itself.
 */
#include "OrderLists.h"

#include "OrderForm.h"
#include "core/AppError.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "framework/DataGrid.h"
#include "framework/FormCatalog.h"
#include "framework/ModalRunner.h"
#include "framework/PartyEdit.h"
#include "framework/WriteFailure.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {
using F = GridColumn::Format;

// Only two captions depend on the kind. The field names are the same for both, so the query of
// either kind has to deliver these names. The three money columns are summed, the quantity is not.
GridColumns listColumns(OrderKind kind)
{
    const bool purchase = kind == OrderKind::Purchase;
    return {
        GridColumn("liushuihao", "流水号", 150).text(QStringLiteral("合计：")),
        GridColumn("riqi", "日期", 90, F::Date),
        GridColumn("qhriqi", purchase ? "到货日期" : "发货日期", 90, F::Date),
        GridColumn("czkh", purchase ? "供应商" : "客户", 120),
        GridColumn("zshuliang", "数量", 60, F::Number),
        GridColumn("zjine", "应收总金额", 90, F::Money).sum(),
        GridColumn("zhekou", "折扣", 60, F::Number),
        GridColumn("yfjine", "应付金额", 90, F::Money).sum(),
        GridColumn("sfjine", "实际付款", 90, F::Money).sum(),
        GridColumn("zddanjuhao", "自定义编号", 100),
        GridColumn("sfdh", "是否到货", 70),
        GridColumn("beizhu", "备注", 200),
    };
}
}

TOrderList::TOrderList(OrderKind kind, QWidget* parent) : TB_ck_frm(parent), m_kind(kind)
{
    const bool purchase = kind == OrderKind::Purchase;
    setObjectName(OrderBook::kindOf(kind).listForm);
    setWindowTitle(purchase ? QStringLiteral("公司预定列表") : QStringLiteral("客户预定列表"));
    // Reads back the window title, so it has to follow the line that sets it.
    setBannerTitle(windowTitle());
    // Kept as a member because toggleFilter() compares the button's text with it; it must be set
    // before the button is built from it.
    m_toggleCaption = purchase ? QStringLiteral("过滤已到") : QStringLiteral("过滤已发");

    auto* filters = new QWidget(this);
    auto* row = new QHBoxLayout(filters);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(purchase ? QStringLiteral("供货商：") : QStringLiteral("客户："), filters));
    ghshang = new PartyEdit(filters);
    ghshang->setObjectName(QStringLiteral("ghshang"));
    ghshang->setReadOnly(true);
    row->addWidget(ghshang);
    pickParty = new QToolButton(filters);
    pickParty->setObjectName(QStringLiteral("SpeedButton1"));
    pickParty->setText(QStringLiteral("…"));
    row->addWidget(pickParty);
    clearParty = new QToolButton(filters);
    clearParty->setObjectName(QStringLiteral("SpeedButton2"));
    clearParty->setText(QStringLiteral("×"));
    clearParty->setToolTip(QStringLiteral("清除"));
    row->addWidget(clearParty);
    filterButton = new QPushButton(m_toggleCaption, filters);
    filterButton->setObjectName(QStringLiteral("RzBitBtn3"));
    row->addWidget(filterButton);
    // Parented to the filter row but never laid out in it: it just holds the warehouse picked for
    // a conversion. reread() does not filter by it.
    ck = new PartyEdit(filters);
    ck->setObjectName(QStringLiteral("ck"));
    ck->hide();
    filterLayout()->addWidget(filters);

    list->setColumns(listColumns(kind));
    setReportTemplate(purchase ? QStringLiteral("公司预定列表.fr3") : QStringLiteral("客户预定列表.fr3"));
    setPrintDesignVisible(true);

    markAction = list->addPopupAction(QStringLiteral("N4"), purchase ? QStringLiteral("设置为已到") : QStringLiteral("设置为已发"),
                                      [this] { markComplete(); });
    list->addPopupSeparator();
    // Whether the conversion is offered is decided once, here in the constructor, so the target
    // form has to be in the catalogue before the list is created.
    convertAction = list->addPopupAction(QStringLiteral("N6"),
                                         purchase ? QStringLiteral("转为进货单(先选择入货的仓库)")
                                                  : QStringLiteral("转成销售单（首先选择出货仓库）"),
                                         [this] { convert(); });
    // The conversion's target form must be there to be offered.
    convertAction->setEnabled(FormCatalog::has(OrderBook::targetForm(kind)));

    // Opens the supplier or customer picker by kind; the choice comes back through setParty()
    // under the edit name ghshang.
    connect(pickParty, &QToolButton::clicked, this, [this] {
        guarded([&] {
            FormCatalog::open(m_kind == OrderKind::Purchase ? QStringLiteral("ghs_jiben_frm") : QStringLiteral("kh_jiben_frm"));
        });
    });
    connect(clearParty, &QToolButton::clicked, this, [this] { ghshang->clearParty(); });
    connect(filterButton, &QPushButton::clicked, this, [this] { guarded([&] { toggleFilter(); }); });
}

void TOrderList::FormCreate()
{
    TB_ck_frm::FormCreate();
    query();
}

// The single place where the filter is built; query(), refresh(), showAll() and toggleFilter() all
// end here, so a new criterion needs adding once.
void TOrderList::reread()
{
    OrderQueries::ListFilter f;
    f.period = period();
    f.partyCode = ghshang->code();
    f.allDates = showsAllDates();
    f.openOnly = m_openOnly;
    const auto s = OrderQueries::list(m_kind, f);
    list->setQuery(s.sql, s.binds);
}

void TOrderList::refresh() { reread(); }

void TOrderList::query() { reread(); }

// On the purchase list m_openOnly is left as it is, so a list filtered to open orders stays
// filtered when this is chosen.
void TOrderList::showAll()
{
    // The reservation list's "全部" switches the filter off and leaves the toggle's caption.
    if (m_kind == OrderKind::Reservation)
        m_openOnly = false;
    reread();
}

// The button's caption decides the direction, not m_openOnly. The two can differ: after showAll()
// on a filtered reservation list the flag is false but the caption still reads "取消过滤". The next
// click then just restores the caption, and the one after that filters again.
void TOrderList::toggleFilter()
{
    if (filterButton->text() == m_toggleCaption) {
        filterButton->setText(QStringLiteral("取消过滤"));
        m_openOnly = true;
    } else {
        filterButton->setText(m_toggleCaption);
        m_openOnly = false;
    }
    reread();
}

QString TOrderList::currentNumber() const
{
    return list->isEmpty() ? QString() : list->currentValue(QStringLiteral("liushuihao")).toString();
}

// EditBillNo must be set before the form runs, since an empty number makes TOrderForm treat itself
// as a new order. The list is not re-read here; refresh() is the entry for that.
void TOrderList::viewDocument()
{
    const QString number = currentNumber();
    if (number.isEmpty())
        return;
    TOrderForm* form = newOrderForm();
    form->EditBillNo = number;
    ModalRunner::run(form);
}

void TOrderList::deleteDocument()
{
    const QString number = currentNumber();
    if (number.isEmpty())
        return;
    if (!Prompt::confirm(QStringLiteral("确实要删除所选中的数据么?"), QStringLiteral("提示框")))
        return;
    // A failed delete is reported as a warning and does not leave the method, so the reload below
    // runs either way and the grid shows what is stored now.
    try {
        OrderBook::remove(m_kind, number);
    } catch (const AppError& e) {
        Prompt::current().warning(WriteFailure::text(e, QStringLiteral("删除失败：")));
    }
    list->reload();
}

void TOrderList::markComplete()
{
    const QString number = currentNumber();
    if (number.isEmpty())
        return;
    OrderBook::markComplete(m_kind, number);
    list->reload();
}

// Public, so it can be called without going through the menu; the action's enabled state is
// therefore tested again before the subclass converts.
void TOrderList::convert()
{
    const QString number = currentNumber();
    if (number.isEmpty() || !convertAction->isEnabled())
        return;
    convertInto(number);
}

// The edit name alone selects the target; the party kind is ignored and an unknown name changes
// nothing. A new party does not re-read the list here, it counts from the next reread(). The same
// holds for the clear button.
void TOrderList::setParty(PartyKind, const QString& edit, const QString& code, const QString& name, const PartyExtra&)
{
    if (edit == QLatin1String("ghshang"))
        ghshang->setParty(code, name);
    else if (edit == QLatin1String("ck"))
        ck->setParty(code, name);
}

QString TOrderList::partyCode(const QString& edit) const
{
    if (edit == QLatin1String("ghshang"))
        return ghshang->code();
    if (edit == QLatin1String("ck"))
        return ck->code();
    return {};
}

// Extends the base's variables with the current salesperson's name, looked up by code at each
// call.
ReportVariables TOrderList::reportVariables() const
{
    ReportVariables v = TB_ck_frm::reportVariables();
    v.insert(QStringLiteral("业务员名称"),
             Sql::scalar(dm().db(), QStringLiteral("SELECT mingcheng FROM yewuyuan WHERE bianhao = ?"),
                         {dm().CurrentSalespersonCode})
                 .toString());
    return v;
}
