/*
 * Lists the serials in stock for the row that is current in the stock view. The constructor copies
 * product, warehouse and product name from that view once and loads the list for them. Activating
 * a unit opens the serial edit; the UnitSource methods supply the chosen unit and reread the list
 * after a rename.
 */
#include "kc_spch_frm.h"

#include "core/FieldCaptions.h"
#include "core/FormRegistry.h"
#include "core/SlotGuard.h"
#include "framework/DataGrid.h"
#include "framework/FormCatalog.h"
#include "framework/GridList.h"
#include "stock/StockQueries.h"
#include "kc_frm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tkc_spch_frm::Tkc_spch_frm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("kc_spch_frm"));
    setWindowTitle(QStringLiteral("库存商品串号"));
    resize(360, 420);
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("商品名称："), this));
    productName = new QLabel(this);
    productName->setObjectName(QStringLiteral("RzLabel2"));
    top->addWidget(productName, 1);
    root->addLayout(top);
    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("DBGridEh1"));
    root->addWidget(grid, 1);
    closeButton = new QPushButton(QStringLiteral("取消"), this);
    closeButton->setObjectName(QStringLiteral("RzBitBtn1"));
    closeButton->setAutoDefault(false);
    root->addWidget(closeButton, 0, Qt::AlignRight);

    // chid identifies the row and is not shown; the serial ch1 is the only column.
    list = new GridList(grid, GridList::Rows::Sql, QStringLiteral("chid"));
    list->setColumns({GridColumn("ch1", FieldCaptions::serialWord(), 300)});
    list->ownPopupOnly();

    QString product;
    QString warehouse;
    // Without an open stock view the codes and the name stay empty, and the query is built with
    // empty codes.
    if (auto* view = qobject_cast<Tkc_frm*>(FormRegistry::find(QStringLiteral("kc_frm")))) {
        product = view->productCode();
        warehouse = view->warehouseCode();
        productName->setText(view->list->currentValue(QStringLiteral("spmingcheng")).toString());
    }
    const auto s = StockQueries::serialsInStock(product, warehouse);
    list->setQuery(s.sql, s.binds);

    connect(grid, &DataGrid::activated, this, [this] { guarded([&] { editSerial(); }); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Gives the chid of the current row, or 0 when the value is no number.
qint64 Tkc_spch_frm::currentUnitRowId() const { return list->currentValue(QStringLiteral("chid")).toLongLong(); }
QString Tkc_spch_frm::currentUnitSerial() const { return list->currentValue(QStringLiteral("ch1")).toString(); }

// The new serial passed in is not needed, since the reload fetches it with the rows.
void Tkc_spch_frm::unitRenamed(const QString&) { list->reload(); }

// Opens the edit form only when the list has rows, because the form works on a chosen unit.
void Tkc_spch_frm::editSerial()
{
    if (!list->isEmpty())
        FormCatalog::open(QStringLiteral("spch_xg"));
}
