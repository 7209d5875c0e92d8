/*
 * Turns the product list into a chooser for whichever document form is open. FormCreate looks the
 * caller up and connects its lines to the lower grid; changes of those lines run mirrorLines,
 * which copies them again and repaints the product rows. FormShow then puts the caller's product
 * set in the upper grid. The product set, choose and takeBack ask the registry anew on each call,
 * while the blue marking works from m_callers, kept at set-up. takeBack also depends on the
 * PriorLineCount noted there.
 */
#include "sp_jiben_frm1.h"
#include "ui_sp_jiben_frm1.h"

#include "ProductPickerHost.h"

#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/Rights.h"
#include "core/SlotGuard.h"
#include "core/TdmLookups.h"
#include "framework/DataGrid.h"
#include "framework/FormCatalog.h"
#include "core/RowsModel.h"
#include "framework/plmDBTreeView.h"

#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>

#include <functional>

namespace {
// Draws the products already on the calling document in blue (selected: on light yellow).
class OnDocumentDelegate : public QStyledItemDelegate {
public:
    OnDocumentDelegate(std::function<bool(int)> onDocument, QObject* parent)
        : QStyledItemDelegate(parent), m_onDocument(std::move(onDocument)) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base call comes first because it fills the option from the model and could overwrite
        // colours set before it.
        QStyledItemDelegate::initStyleOption(option, index);
        if (!m_onDocument(index.row()))
            return;
        option->palette.setColor(QPalette::Text, Qt::blue);
        option->palette.setColor(QPalette::HighlightedText, Qt::blue);
        option->palette.setColor(QPalette::Highlight, QColor(0xFF, 0xFF, 0xD2));
        option->backgroundBrush = QBrush(Qt::white);
    }

private:
    std::function<bool(int)> m_onDocument;
};
}

Tsp_jiben_frm1::Tsp_jiben_frm1(QWidget* parent) : Tsp_jiben_frm(parent), ui(new Ui::sp_jiben_frm1)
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

    // A search without a hit shows no row, so that nothing can be picked by mistake.
    list->model()->setKeepEmptyOnNoMatch(true);
    // Of the list's toolbar only 添加 and 删除 serve, for the purchase caller (FormShow).
    modifyButton->hide();
    exportButton->hide();
    importButton->hide();
    noStockButton->hide();
    // The delegate asks back while painting, so a repaint is enough to change the colours and no
    // product has to be read again.
    grid->view()->setItemDelegate(new OnDocumentDelegate([this](int row) { return drawnAsOnDocument(row); }, grid));

    lowerGrid->setReadOnly(true);
    lowerLines = new GridList(lowerGrid, GridList::Rows::InMemory);
    lowerGrid->hideStandardMenuEntries();
    lowerGrid->setFooterVisible(true);
    // The lower grid moves with the caller's lines: its popup acts on the caller's current line.
    connect(lowerGrid, &DataGrid::currentRowChanged, this, [this](int row) {
        guarded([&] {
            // sourceRow turns the row shown into the row number of the caller's lines; a negative
            // row means no line and is not passed on.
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

// Gives an empty map both when no picker is open and when its list has no row, so a line dialog
// must be ready for missing fields.
QVariantMap Tsp_jiben_frm1::currentProduct()
{
    const Tsp_jiben_frm1* p = openPicker();
    return p && !p->list->isEmpty() ? p->list->currentRecord() : QVariantMap();
}

void Tsp_jiben_frm1::FormCreate()
{
    Tsp_jiben_frm::FormCreate();
    setUpCaller();
}

void Tsp_jiben_frm1::setUpCaller()
{
    const PickerCallers callers = PickerCallers::fromRegistry();
    m_callers = callers;
    // Without this a second run on the same source would leave the old connections in place, and
    // each change would be mirrored twice.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = nullptr;
    m_host = nullptr;
    if (const ProductCallers::LinesCaller* caller = ProductCallers::setUp(callers.open)) {
        ProductPickerCaller* c = callers.caller(caller->form);
        // The cast gives null for a form without the host interface; the line count still comes
        // from the caller table, but the lower grid then stays empty.
        auto* host = dynamic_cast<ProductPickerHost*>(FormRegistry::find(caller->form));
        m_host = host;
        // With 3 lines on the document at set-up, lines added in this visit start at 4, and
        // takeBack hands over 3 as the last line to keep.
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
        // The signals report later changes only, so lines already on the document need this first
        // copy.
        mirrorLines();
        lowerLines->restoreLayout();
    }
    const bool hidden = ProductCallers::hidesLowerGrid(callers.open);
    lowerPanel->setVisible(!hidden);
    buttonPanel->setVisible(!hidden);
}

void Tsp_jiben_frm1::mirrorLines()
{
    // Read before setRows, since replacing the rows can move the current one.
    const int current = lowerGrid->currentRow();
    lowerLines->rows()->setRows(m_source ? m_source->allRows() : QList<QVariantMap>());
    const int count = lowerLines->rows()->rowCount();
    // Keeps the position where possible: row 4 of 5 becomes row 3 when one line goes, and with no
    // current row (-1) the last line is taken. An empty grid selects nothing.
    if (count > 0)
        lowerGrid->selectRow(qBound(0, current < 0 ? count - 1 : current, count - 1));
    // the product rows on the document change colour with the lines
    grid->view()->viewport()->update();
}

// A category shows its products without the caller's restriction; only the empty key leads to the
// caller's own set.
ProductSet Tsp_jiben_frm1::productSet(const QString& categoryKey) const
{
    if (!categoryKey.isEmpty())
        return ProductQueries::inCategory(categoryKey);
    return ProductCallers::productSet(PickerCallers::fromRegistry());
}

void Tsp_jiben_frm1::FormShow()
{
    Tsp_jiben_frm::FormShow();
    const QSet<QString> open = FormRegistry::openNames();
    const bool purchase = ProductCallers::showsAddDelete(open);
    toolbar->setVisible(purchase);
    addButton->setVisible(purchase);
    deleteButton->setVisible(purchase);
    grid->setColumnVisible(QStringLiteral("jinjia"), false);
    // setChecked does not emit clicked, so showCost does not run here; the box is merely brought
    // in line with the column hidden above.
    costBox->setChecked(false);
    applyQuery(productSet(QString()));
    if (ProductCallers::hidesGridOnShow(open))
        lowerGrid->hide();
}

void Tsp_jiben_frm1::treeClicked(QTreeWidgetItem* item)
{
    // The root lists every product, as in the product list; "全部" gives the caller's set back.
    if (item)
        tv->setCurrentItem(item);
    // The key is read from the tree's selected node, not from item, which is why item is made
    // current first.
    if (!selectedCategoryKey().isEmpty()) {
        Tsp_jiben_frm::treeClicked(item);
        return;
    }
    searchEdit->clear();
    applyQuery(ProductQueries::all());
}

void Tsp_jiben_frm1::showAllProducts() { applyQuery(ProductQueries::all()); }

// Called during painting, so a row outside the model or an unset find simply counts as not on the
// document.
bool Tsp_jiben_frm1::drawnAsOnDocument(int row) const
{
    if (row < 0 || row >= list->model()->rowCount() || !m_callers.find)
        return false;
    return ProductCallers::drawnAsOnDocument(m_callers, list->model()->value(row, QStringLiteral("bianhao")).toString());
}

void Tsp_jiben_frm1::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Right && (event->modifiers() & Qt::AltModifier))
        guarded([&] { showAllProducts(); });
    Tsp_jiben_frm::keyReleaseEvent(event);
}

// The rules live in ProductCallers; the effects lend it the two things done by the form side,
// opening a dialog by name and closing the picker. When the answer is Missing, the list is read
// again because it may be out of date.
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
    // The picker closes only when the take-back reports success; otherwise it stays open with the
    // lines as they are.
    if (ProductCallers::takeBack(PickerCallers::fromRegistry(), PriorLineCount))
        reject();
}

void Tsp_jiben_frm1::showCost(bool on)
{
    const int id = PermissionIdOf(ProductCallers::priceRight());
    if (!HasPermission(dm().CurrentUserId, id)) {
        Prompt::show(QStringLiteral("您没有权限"));
        // The click has already switched the box, so a refusal sets it back to what the column
        // shows: unchecked while the column is hidden.
        costBox->setChecked(grid->isColumnVisible(QStringLiteral("jinjia")));
        return;
    }
    grid->setColumnVisible(QStringLiteral("jinjia"), on);
}
