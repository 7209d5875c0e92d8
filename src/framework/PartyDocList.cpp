/*
 * Builds a document list with a party and a warehouse filter on top of TB_ck_frm. The party kind
 * picks a row of kLooks, which settles the caption, the column title and the picker. The picker's
 * choice comes back through setParty into the edit, and query reads the edit, the warehouse and
 * the period into a filter. The derived class turns that filter into a SELECT through listOf, and
 * the shared list shows it.
 */
#include "PartyDocList.h"
#include "ui_PartyDocList.h"

#include "ComboFillers.h"
#include "PartyEdit.h"
#include "PickerForms.h"
#include "WriteFailure.h"
#include "core/AppError.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <stdexcept>

namespace {
// What the list shows of its party kind.
struct PartyLook {
    PartyKind kind;
    const char* caption;       // beside the edit
    const char* columnTitle;   // the czkh column
    PartyPicker picker;        // the picker, the form declared as such
};

constexpr PartyLook kLooks[] = {
    {PartyKind::Customer, "客户：", "客户名称", PartyPicker::Customer},
    {PartyKind::Supplier, "供货商：", "供货商名称", PartyPicker::Supplier},
};

// Throws for a kind that has no row in kLooks, so a new kind needs its row there first.
const PartyLook& lookOf(PartyKind kind)
{
    for (const PartyLook& look : kLooks)
        if (look.kind == kind)
            return look;
    throw std::logic_error("a document list is narrowed by a customer or a supplier");
}
}

TPartyDocList::TPartyDocList(PartyKind kind, QWidget* parent) : TB_ck_frm(parent), ui(new Ui::PartyDocList)
{
    const PartyLook& look = lookOf(kind);
    // Kept for documentColumns, which has only the amounts as its argument.
    m_partyColumnTitle = QString::fromUtf8(look.columnTitle);
    auto* filters = new QWidget(this);
    ui->setupUi(filters);
    // The filter widgets sit in a widget of their own, which is placed into the base's filter row.
    filterLayout()->addWidget(filters);
    partyLabel = ui->lblghshang;
    ghshang = ui->ghshang;
    pickPartyButton = ui->SpeedButton1;
    clearPartyButton = ui->SpeedButton2;
    warehouse = ui->RzComboBox1;
    partyLabel->setText(QString::fromUtf8(look.caption));

    const PartyPicker picker = look.picker;
    // The picker is captured by value because the click comes long after the constructor's locals
    // are gone.
    connect(pickPartyButton, &QToolButton::clicked, this, [this, picker] { guarded([&] { PickerForms::open(picker); }); });
    connect(clearPartyButton, &QToolButton::clicked, this, [this] { ghshang->clearParty(); });
}

// Frees only the struct of pointers; the widgets belong to their parents.
TPartyDocList::~TPartyDocList() { delete ui; }

GridColumns TPartyDocList::documentColumns(Amounts amounts) const
{
    using F = GridColumn::Format;
    // The amounts choice changes titles only: the field names are the same for both, so one set of
    // columns fits either direction of payment.
    const bool received = amounts == Amounts::Received;
    return {
        GridColumn("liushuihao", "流水号", 150).text(QStringLiteral("合计：")),
        GridColumn("riqi", "日期", 90, F::Date),
        GridColumn(QStringLiteral("czkh"), m_partyColumnTitle, 120),
        GridColumn("czck", "仓库名称", 100),
        GridColumn("czywy", "经办业务员", 80),
        GridColumn("zjine", "总金额", 90, F::Money).sum(),
        GridColumn("zhekou", "折扣", 60, F::Number),
        GridColumn("yfjine", received ? "应收金额" : "应付金额", 90, F::Money).sum(),
        GridColumn("sfjine", received ? "实收金额" : "实付金额", 90, F::Money).sum(),
        GridColumn("qkjine", "单据原始欠款", 90, F::Money).sum(),
        GridColumn("zshuliang", "数量", 60, F::Number).sum(),
        GridColumn("zddanjuhao", "自定义编号", 100),
        GridColumn("qita", "其它费用", 80, F::Money).sum(),
    };
}

void TPartyDocList::FormCreate()
{
    TB_ck_frm::FormCreate();
    // The warehouses are filled before the first query, which reads the combo's current entry.
    FillWarehouseCombo(warehouse);
    query();
}

void TPartyDocList::query()
{
    DocumentQuery::ListFilter f;
    f.period = period();
    f.partyCode = ghshang->code();
    // Index 0 is "全部" and -1 means nothing is selected; both leave the warehouse out of the
    // filter.
    if (warehouse->currentIndex() > 0)
        f.warehouseCode = warehouse->currentData().toString();
    const auto s = listOf(f);
    list->setQuery(s.sql, s.binds);
}

void TPartyDocList::showAll()
{
    DocumentQuery::ListFilter f;
    // Party and warehouse stay unset in this filter, whatever the edits show, and the edits keep
    // their contents for the next query.
    f.allDates = true;
    const auto s = listOf(f);
    list->setQuery(s.sql, s.binds);
}

void TPartyDocList::confirmAndDelete(const std::function<void(const QString&)>& remove, const QString& failureLead)
{
    if (!Prompt::confirm(QStringLiteral("确实要删除所选中的数据么?"), QStringLiteral("提示框")))
        return;
    try {
        // The number is read after the question is answered, and is empty when the list has no
        // rows.
        remove(currentNumber());
    } catch (const AppError& e) {
        Prompt::show(WriteFailure::text(e, failureLead));
    }
    // Runs after a reported AppError too, so the grid shows what is really stored.
    list->reload();
}

QString TPartyDocList::currentNumber() const
{
    return list->isEmpty() ? QString() : list->currentValue(QStringLiteral("liushuihao")).toString();
}

void TPartyDocList::setParty(PartyKind, const QString& edit, const QString& code, const QString& name,
                             const PartyExtra&)
{
    // The edit is addressed by name; any other name is ignored here, and partyCode answers it with
    // an empty string.
    if (edit == QLatin1String("ghshang"))
        ghshang->setParty(code, name);
}

QString TPartyDocList::partyCode(const QString& edit) const
{
    return edit == QLatin1String("ghshang") ? ghshang->code() : QString();
}
