#include "sp_jiben_frm1.h"
#include "ui_sp_jiben_frm1.h"

#include "ProductPickerHost.h"

#include "core/FieldCaptions.h"
#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/Rights.h"
#include "core/SlotGuard.h"
#include "core/Tdm.h"
#include "core/forms/DataGrid.h"
#include "core/forms/FormCatalog.h"
#include "core/forms/RowsModel.h"

#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace {
GridColumn productColumn(const QString& field, const QString& key, const QString& def,
                         GridColumn::Format format = GridColumn::Format::Text)
{
    GridColumn c(field, FieldCaptions::caption(QStringLiteral("sp"), key, def));
    c.format = format;
    return c;
}
}

Tsp_jiben_frm1::Tsp_jiben_frm1(QWidget* parent) : TB_jiben_frm(parent), ui(new Ui::sp_jiben_frm1)
{
    setObjectName(ProductCallers::pickerForm());
    setWindowTitle(QStringLiteral("商品选择"));
    auto* lower = new QWidget;
    ui->setupUi(lower);
    setLowerContent(lower);
    lowerPanel = ui->RzPanel4;
    lowerGrid = ui->DBGridEh2;
    buttonPanel = ui->RzPanel5;
    keepButton = ui->RzBitBtn3;
    takeBackButton = ui->RzBitBtn4;
    costBox = ui->RzCheckBox1;

    // The product grid of the product list.
    using F = GridColumn::Format;
    list->setColumns({GridColumn(QStringLiteral("bianhao"), QStringLiteral("商品编号")),
                      productColumn(QStringLiteral("mingcheng"), QStringLiteral("mingcheng"), QStringLiteral("商品名称")),
                      productColumn(QStringLiteral("guige"), QStringLiteral("guige"), QStringLiteral("商品规格")),
                      productColumn(QStringLiteral("xinghao"), QStringLiteral("xinghao"), QStringLiteral("商品型号")),
                      productColumn(QStringLiteral("yanse"), QStringLiteral("yanse"), QStringLiteral("商品颜色")),
                      productColumn(QStringLiteral("danwei"), QStringLiteral("danwei"), QStringLiteral("单位")),
                      productColumn(QStringLiteral("jinjia"), QStringLiteral("jinjia"), QStringLiteral("商品进价"), F::Money),
                      productColumn(QStringLiteral("lsjia"), QStringLiteral("lsjia"), QStringLiteral("商品零售价"), F::Money),
                      productColumn(QStringLiteral("pfjia"), QStringLiteral("pfjia"), QStringLiteral("商品批发价"), F::Money),
                      GridColumn(QStringLiteral("tiaoxingma"), QStringLiteral("条形码")),
                      GridColumn(QStringLiteral("sfjkc"), QStringLiteral("是否进库存")),
                      GridColumn(QStringLiteral("sfkb"), QStringLiteral("是否捆绑"))});
    // A search without a hit shows no row, so that nothing can be picked by mistake.
    list->model()->setKeepEmptyOnNoMatch(true);
    // The toolbar stays for the purchase caller's 添加 only.
    modifyButton->hide();
    addButton->hide();
    deleteButton->hide();
    setTreeVisible(false);

    lowerGrid->setReadOnly(true);
    lowerLines = new GridList(lowerGrid, GridList::Rows::InMemory);
    lowerGrid->hideStandardMenuEntries();
    lowerGrid->setFooterVisible(true);
    // The lower grid moves with the caller's lines: its popup acts on the caller's current line.
    connect(lowerGrid, &DataGrid::currentRowChanged, this, [this](int row) {
        guarded([&] {
            if (m_host && row >= 0)
                m_host->selectLine(lowerLines->rows()->sourceRow(row));
        });
    });
    connect(keepButton, &QPushButton::clicked, this, [this] { guarded([&] { accept(); }); });
    connect(takeBackButton, &QPushButton::clicked, this, [this] { guarded([&] { takeBack(); }); });
    connect(costBox, &QCheckBox::clicked, this, [this](bool on) { guarded([&] { showCost(on); }); });
}

Tsp_jiben_frm1::~Tsp_jiben_frm1() { delete ui; }

Tsp_jiben_frm1* Tsp_jiben_frm1::openPicker() { return FormRegistry::findAs<Tsp_jiben_frm1>(ProductCallers::pickerForm()); }

int Tsp_jiben_frm1::openPriorLineCount()
{
    const Tsp_jiben_frm1* p = openPicker();
    return p ? p->PriorLineCount : 0;
}

QVariantMap Tsp_jiben_frm1::currentProduct()
{
    const Tsp_jiben_frm1* p = openPicker();
    return p && !p->list->isEmpty() ? p->list->currentRecord() : QVariantMap();
}

void Tsp_jiben_frm1::FormCreate()
{
    TB_jiben_frm::FormCreate();
    setUpCaller();
}

void Tsp_jiben_frm1::setUpCaller()
{
    const PickerCallers callers = PickerCallers::fromRegistry();
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = nullptr;
    m_host = nullptr;
    if (const ProductCallers::LinesCaller* caller = ProductCallers::setUp(callers.open)) {
        ProductPickerCaller* c = callers.caller(caller->form);
        auto* host = dynamic_cast<ProductPickerHost*>(FormRegistry::find(caller->form));
        m_host = host;
        PriorLineCount = c ? c->lineCount() : 0;
        lowerLines->setColumns(ProductCallers::lowerGridColumns(*caller));
        lowerGrid->setLayoutSection(caller->layoutSection);
        if (host) {
            m_source = host->pickerLines();
            for (QAction* a : host->pickerPopupActions())
                lowerGrid->addMenuAction(a);
        }
        if (m_source) {
            // The lines stay the caller's: the lower grid follows every change of them.
            connect(m_source, &QAbstractItemModel::modelReset, this, [this] { mirrorLines(); });
            connect(m_source, &QAbstractItemModel::layoutChanged, this, [this] { mirrorLines(); });
            connect(m_source, &QAbstractItemModel::rowsInserted, this, [this] { mirrorLines(); });
            connect(m_source, &QAbstractItemModel::rowsRemoved, this, [this] { mirrorLines(); });
            connect(m_source, &QAbstractItemModel::dataChanged, this, [this] { mirrorLines(); });
        }
        mirrorLines();
        lowerLines->restoreLayout();
    }
    const bool hidden = ProductCallers::hidesLowerGrid(callers.open);
    lowerPanel->setVisible(!hidden);
    buttonPanel->setVisible(!hidden);
}

void Tsp_jiben_frm1::mirrorLines()
{
    const int current = lowerGrid->currentRow();
    lowerLines->rows()->setRows(m_source ? m_source->allRows() : QList<QVariantMap>());
    const int count = lowerLines->rows()->rowCount();
    if (count > 0)
        lowerGrid->selectRow(qBound(0, current < 0 ? count - 1 : current, count - 1));
}

ProductSet Tsp_jiben_frm1::productSet(const QString& categoryKey) const
{
    if (!categoryKey.isEmpty())
        return ProductQueries::inCategory(categoryKey);
    return ProductCallers::productSet(PickerCallers::fromRegistry());
}

void Tsp_jiben_frm1::applySet(const ProductSet& set) { list->setQuery(set.sql, set.binds, ProductSet::keyColumn()); }

void Tsp_jiben_frm1::FormShow()
{
    TB_jiben_frm::FormShow();
    const QSet<QString> open = FormRegistry::openNames();
    const bool purchase = ProductCallers::showsAddDelete(open);
    toolbar->setVisible(purchase);
    grid->setColumnVisible(QStringLiteral("jinjia"), false);
    costBox->setChecked(false);
    applySet(productSet(QString()));
    if (open.contains(QStringLiteral("kbsp_frm")))
        lowerGrid->hide();
}

void Tsp_jiben_frm1::showAll()
{
    applySet(productSet(QString()));
    TB_jiben_frm::showAll();
}

void Tsp_jiben_frm1::treeClicked(QTreeWidgetItem*) {}

void Tsp_jiben_frm1::showAllProducts() { applySet(ProductQueries::all()); }

void Tsp_jiben_frm1::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Right && (event->modifiers() & Qt::AltModifier))
        guarded([&] { showAllProducts(); });
    TB_jiben_frm::keyReleaseEvent(event);
}

void Tsp_jiben_frm1::choose()
{
    if (list->isEmpty())
        return;
    const QString code = list->currentValue(QStringLiteral("bianhao")).toString();
    ProductCallers::ChooseEffects effects;
    effects.openDialog = [](const QString& dialog) { FormCatalog::open(dialog); };
    effects.closePicker = [this] { accept(); };
    if (ProductCallers::choose(PickerCallers::fromRegistry(), code, effects) == ProductCallers::Chosen::Missing)
        list->reload();
}

void Tsp_jiben_frm1::takeBack()
{
    if (ProductCallers::takeBack(PickerCallers::fromRegistry(), PriorLineCount))
        reject();
}

void Tsp_jiben_frm1::showCost(bool on)
{
    const int id = PermissionIdOf(ProductCallers::priceRight());
    if (!HasPermission(dm().CurrentUserId, id)) {
        Prompt::show(QStringLiteral("您没有权限"));
        costBox->setChecked(grid->isColumnVisible(QStringLiteral("jinjia")));
        return;
    }
    grid->setColumnVisible(QStringLiteral("jinjia"), on);
}
