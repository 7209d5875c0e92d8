/*
 * Runs the shared part of a customer document list: it turns the filter controls into a
 * ListFilter, has the derived class make a Select of it, and hands the SQL with its binds to the
 * grid. The customer arrives from outside, when the picker calls setParty, and takes effect at the
 * next query. Deleting is shared too, with the actual removal passed in as a function.
 */
#include "CustomerDocList.h"
#include "ui_xs_ck_frm.h"

#include "core/AppError.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "core/forms/ComboFillers.h"
#include "core/forms/FormCatalog.h"
#include "core/forms/PartyEdit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QToolButton>

TCustomerDocList::TCustomerDocList(QWidget* parent) : TB_ck_frm(parent), ui(new Ui::xs_ck_frm)
{
    // The filter widgets are built on a child widget, so Qt deletes them with the form; the public
    // members only point at them. The ui object itself is no QObject, hence the delete in the
    // destructor.
    auto* filters = new QWidget(this);
    ui->setupUi(filters);
    filterLayout()->addWidget(filters);
    ghshang = ui->ghshang;
    pickCustomer = ui->SpeedButton1;
    clearCustomer = ui->SpeedButton2;
    warehouse = ui->RzComboBox1;

    connect(pickCustomer, &QToolButton::clicked, this,
            [this] { guarded([] { FormCatalog::open(QStringLiteral("kh_jiben_frm")); }); });
    connect(clearCustomer, &QToolButton::clicked, this, [this] { ghshang->clearParty(); });
}

TCustomerDocList::~TCustomerDocList() { delete ui; }

// The first load happens here and not in the constructor because query() ends in listOf, which is
// pure virtual until the derived class is constructed. The warehouse box is filled first, since
// query() reads its selection.
void TCustomerDocList::FormCreate()
{
    TB_ck_frm::FormCreate();
    FillWarehouseCombo(warehouse);
    query();
}

void TCustomerDocList::query()
{
    SalesQueries::ListFilter f;
    f.period = period();
    f.customerCode = ghshang->code();
    // Index 0 stands for no warehouse choice and -1 for no selection; both leave the warehouse out
    // of the filter.
    if (warehouse->currentIndex() > 0)
        f.warehouseCode = warehouse->currentData().toString();
    const auto s = listOf(f);
    list->setQuery(s.sql, s.binds);
}

// Ignores the customer and warehouse controls as well as the period, but does not reset them, so
// they may show a choice that the rows do not follow until the next query().
void TCustomerDocList::showAll()
{
    SalesQueries::ListFilter f;
    f.allDates = true;
    const auto s = listOf(f);
    list->setQuery(s.sql, s.binds);
}

void TCustomerDocList::confirmAndDelete(const std::function<void(const QString&)>& remove)
{
    if (!Prompt::confirm(QStringLiteral("确实要删除所选中的数据么?"), QStringLiteral("提示框")))
        return;
    // AppError is caught here so that the reload below still runs after a refused delete. Needs a
    // current row: on an empty list remove would be given an empty number.
    try {
        remove(currentNumber());
    } catch (const AppError& e) {
        Prompt::show(QStringLiteral("删除失败") + QLatin1Char('\n') + e.message());
    }
    list->reload();
}

QString TCustomerDocList::currentNumber() const
{
    return list->isEmpty() ? QString() : list->currentValue(QStringLiteral("liushuihao")).toString();
}

// edit names the target field. Names other than "ghshang" are ignored here and give an empty code
// in partyCode.
void TCustomerDocList::setParty(PartyKind, const QString& edit, const QString& code, const QString& name,
                                const PartyExtra&)
{
    if (edit == QLatin1String("ghshang"))
        ghshang->setParty(code, name);
}

QString TCustomerDocList::partyCode(const QString& edit) const
{
    return edit == QLatin1String("ghshang") ? ghshang->code() : QString();
}
