/*
 * Lists the detail rows of the product that is current in the open stock view. The constructor
 * does all the reading: it takes the product code from that view, asks whether the product has a
 * head row and loads the grid to match. The answer is kept in m_hasHead, and showEvent() uses it
 * to tell the user and close the dialog.
 */
#include "kc_detail_frm.h"

#include "kc_frm.h"

#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "framework/DataGrid.h"
#include "framework/GridList.h"
#include "stock/StockQueries.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

Tkc_detail_frm::Tkc_detail_frm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("kc_detail_frm"));
    setWindowTitle(QStringLiteral("库存详细"));
    resize(520, 400);
    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    addButton = new QPushButton(QStringLiteral("新增"), this);
    deleteButton = new QPushButton(QStringLiteral("删除"), this);
    quitButton = new QPushButton(QStringLiteral("退出"), this);
    backButton = new QPushButton(QStringLiteral("返回"), this);
    for (QPushButton* b : {addButton, deleteButton, quitButton, backButton}) {
        // Buttons in a QDialog are auto-default, so without this Enter could press one of them.
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    bar->addStretch(1);
    root->addLayout(bar);
    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("DBGridEh1"));
    root->addWidget(grid, 1);
    list = new GridList(grid, GridList::Rows::Sql, QStringLiteral("id"));
    list->setColumns({GridColumn("ckmingcheng", QStringLiteral("仓库编号"), 120),
                      GridColumn("spmingcheng", QStringLiteral("商品编号"), 160),
                      GridColumn("guige", QStringLiteral("规格"), 100),
                      GridColumn("sl", QStringLiteral("数量"), 70, GridColumn::Format::Number)});

    QString product;
    if (auto* view = qobject_cast<Tkc_frm*>(FormRegistry::find(QStringLiteral("kc_frm"))))
        product = view->productCode();
    m_hasHead = StockQueries::hasDetailHead(product);
    // Without a head row the query is built for an empty product code.
    const auto s = StockQueries::detailRows(m_hasHead ? product : QString());
    list->setQuery(s.sql, s.binds);
    connect(backButton, &QPushButton::clicked, this, &QDialog::reject);
}

void Tkc_detail_frm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Qt may send further show events, for instance after minimising; m_told is set before the
    // message so that it appears once.
    if (!m_hasHead && !m_told) {
        m_told = true;
        Prompt::show(QStringLiteral("这种商品无特别编号"));
        // The zero timer lets the show event finish first; the dialog is then rejected from the
        // event loop, not while it is still being shown.
        QTimer::singleShot(0, this, &QDialog::reject);
    }
}
