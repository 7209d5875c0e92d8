/*
 * Traces one serial through several kinds of document lines and shows the unit's state. trace()
 * fetches the status first, then fills the lists with the serial it reports, then updates the
 * labels. Tabs, grids, lists, memos and view keys all follow the order of SerialTrace::allLines(),
 * so one index serves them all. Opened document views and the rename dialog read their input back
 * from this form through its interfaces, so the current row and m_result have to be right before a
 * form is opened.
 */
#include "spch_ck_frm.h"

#include "core/FieldCaptions.h"
#include "core/ListQuery.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "framework/DataGrid.h"
#include "framework/FormCatalog.h"
#include "framework/FormLook.h"
#include "framework/GridList.h"
#include "documents/DocumentKinds.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
using F = GridColumn::Format;

GridColumns lineColumns(SerialTrace::Lines table)
{
    using FieldCaptions::caption;
    // Whether the other party is a supplier is taken from the document's column mapping. The party
    // column reads the same field either way, and only its caption changes.
    const bool supplierSide = !Documents::of(table).lineColumnOf(Documents::Master::Supplier).isEmpty();
    GridColumn number("liushuihao", QStringLiteral("流水号"), 140);
    GridColumn party("czkh", supplierSide ? QStringLiteral("供应商") : QStringLiteral("客户"), 120);
    GridColumn qty("shuliang", QStringLiteral("数量"), 60, F::Number);
    GridColumn name("spmingcheng", caption("sp", "mingcheng", "商品名称"), 140);
    GridColumns c{number, party};
    // Purchase lines show the product name before the quantity, the other kinds the quantity
    // before the name.
    if (table == SerialTrace::Lines::Purchase)
        c << name << qty;
    else
        c << qty << name;
    c << GridColumn("spguige", caption("sp", "guige", "规格"), 80)
      << GridColumn("spxinghao", caption("sp", "xinghao", "型号"), 80)
      << GridColumn("spyanse", caption("sp", "yanse", "颜色"), 60)
      << GridColumn("czywy", QStringLiteral("经办业务员"), 90);
    return c;
}

QString tabTitle(SerialTrace::Lines table)
{
    switch (table) {
    case SerialTrace::Lines::Purchase: return QStringLiteral("进货明细");
    case SerialTrace::Lines::Sale: return QStringLiteral("销售明细");
    case SerialTrace::Lines::SupplierReturn: return QStringLiteral("公司退货");
    case SerialTrace::Lines::CustomerReturn: return QStringLiteral("客户退货");
    // A kind without a title of its own here falls back to the name of its document.
    default: return Documents::of(table).name;
    }
}
}

const QStringList& Tspch_ck_frm::viewKeys()
{
    // Built once on first use. Position i is the view of tab i, which lets currentDocumentNumber()
    // turn a key back into a tab.
    static const QStringList keys = [] {
        QStringList k;
        for (SerialTrace::Lines table : SerialTrace::allLines())
            k << Documents::of(table).viewForm;
        return k;
    }();
    return keys;
}

Tspch_ck_frm::Tspch_ck_frm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("spch_ck_frm"));
    setWindowTitle(QStringLiteral("串号查询"));
    const QString word = FieldCaptions::serialWord();

    auto* root = new QVBoxLayout(this);
    titleLabel = new QLabel(word + QStringLiteral("查询"), this);
    titleLabel->setObjectName(QStringLiteral("RzLabel1"));
    QFont big = titleLabel->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    titleLabel->setFont(big);
    root->addWidget(titleLabel);

    auto* bar = new QHBoxLayout;
    serialEdit = new QLineEdit(this);
    serialEdit->setObjectName(QStringLiteral("Rzedtch"));
    traceButton = new QPushButton(word, this);
    traceButton->setObjectName(QStringLiteral("RzBitBtn1"));
    traceButton->setAutoDefault(false);
    bar->addWidget(serialEdit, 1);
    bar->addWidget(traceButton);
    root->addLayout(bar);

    auto* status = new QGridLayout;
    serialCaption = new QLabel(word + QStringLiteral("："), this);
    serialValue = new QLabel(this);
    serialValue->setObjectName(QStringLiteral("RzLabel5"));
    // A QLabel has no clicked signal, so the release of the mouse is caught in eventFilter().
    serialValue->installEventFilter(this);
    warehouseValue = new QLabel(this);
    warehouseValue->setObjectName(QStringLiteral("RzLabel6"));
    statusValue = new QLabel(this);
    statusValue->setObjectName(QStringLiteral("RzLabel7"));
    status->addWidget(serialCaption, 0, 0);
    status->addWidget(serialValue, 0, 1);
    status->addWidget(new QLabel(QStringLiteral("所在仓库："), this), 0, 2);
    status->addWidget(warehouseValue, 0, 3);
    status->addWidget(new QLabel(QStringLiteral("状态："), this), 0, 4);
    status->addWidget(statusValue, 0, 5);
    status->setColumnStretch(6, 1);
    status->setHorizontalSpacing(12);
    root->addLayout(status);

    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("RzPageControl1"));
    const auto& tables = SerialTrace::allLines();
    for (int i = 0; i < tables.size(); ++i) {
        // The splitter has no parent yet; addTab() below takes it over. The grid and the memo join
        // it by being created with it as parent, grid first, so index 0 in the stretch call is the
        // grid and extra width goes there.
        auto* split = new QSplitter(Qt::Horizontal);
        auto* grid = new DataGrid(split);
        grid->setObjectName(QStringLiteral("DBGridEh%1").arg(i + 1));
        // The layout is stored under the form's name plus the grid's, such as
        // "spch_ck_frmDBGridEh1" for the first tab. The form's object name must therefore be set
        // before this loop.
        grid->setLayoutSection(objectName() + grid->objectName(), GridLayoutStore::File::Second);
        auto* memo = new QPlainTextEdit(split);
        memo->setReadOnly(true);
        memo->setObjectName(QStringLiteral("RzMemo%1").arg(i + 1));
        split->setStretchFactor(0, 1);
        split->setSizes({900, 220});
        auto* list = new GridList(grid, GridList::Rows::Sql, SerialTrace::Select::keyColumn());
        list->setColumns(lineColumns(tables.at(i)));
        grid->setFooterVisible(false);
        list->ownPopupOnly();
        list->addPopupAction(QStringLiteral("N%1").arg(i + 1), QStringLiteral("保存布局"), [list] { list->saveLayout(); });
        const auto s = SerialTrace::lines(tables.at(i), QString());
        // The added condition is always false, so no row comes back. Appending it works as long as
        // the select ends inside its WHERE clause, with no ORDER BY or LIMIT after it.
        list->setQuery(s.sql + QStringLiteral(" AND 0"), s.binds);   // empty until the first trace
        grids << grid;
        lists << list;
        memos << memo;
        tabs->addTab(split, tabTitle(tables.at(i)));
        // Connected after the list and memo are appended, because updateMemo(i) looks both up by
        // index. The index is captured by value, so each tab keeps its own.
        connect(grid, &DataGrid::currentRowChanged, this, [this, i] { updateMemo(i); });
        connect(grid, &DataGrid::activated, this, [this, i] { guarded([&] { openView(i); }); });
    }
    root->addWidget(tabs, 1);

    auto* bottom = new QHBoxLayout;
    viewButton = new QPushButton(QStringLiteral("查看单据"), this);
    viewButton->setObjectName(QStringLiteral("RzBitBtn2"));
    closeButton = new QPushButton(QStringLiteral("关闭"), this);
    closeButton->setObjectName(QStringLiteral("RzBitBtn3"));
    for (QPushButton* b : {viewButton, closeButton})
        b->setAutoDefault(false);
    bottom->addStretch(1);
    bottom->addWidget(viewButton);
    bottom->addWidget(closeButton);
    root->addLayout(bottom);
    // Needs the tabs, grids and button to exist. The currentChanged connection is made further
    // down for the same reason, since adding the first tab already changes the current index.
    updateViewButton();

    connect(serialEdit, &QLineEdit::returnPressed, this, [this] { guarded([&] { trace(); }); });
    connect(traceButton, &QPushButton::clicked, this, [this] { guarded([&] { trace(); }); });
    connect(viewButton, &QPushButton::clicked, this, [this] { guarded([&] { viewDocument(); }); });
    connect(tabs, &QTabWidget::currentChanged, this, [this] { updateViewButton(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    FormLook::fitToWorkArea(this);
}

void Tspch_ck_frm::trace()
{
    // the engine refuses LIKE patterns of some tens of thousands of bytes; no serial is that long
    if (ListQuery::isTooLong(serialEdit->text())) {
        Prompt::show(ListQuery::searchTooLongText());
        return;
    }
    const QString serial = SerialTrace::serialOf(serialEdit->text());
    // Input that leaves no serial changes nothing, and the previous result stays on screen.
    if (serial.isEmpty())
        return;
    // The status must be read before the loop, because m_result.serial is passed to the line
    // queries as well as the serial taken from the input.
    m_result = SerialTrace::status(serial);
    const auto& tables = SerialTrace::allLines();
    for (int i = 0; i < tables.size(); ++i) {
        const auto s = SerialTrace::lines(tables.at(i), serial, m_result.serial);
        lists.at(i)->setQuery(s.sql, s.binds);
        grids.at(i)->restoreLayoutFromStore();   // or fitted to what was found
        // Refreshes the serial text directly instead of counting on a row change signal from the
        // new query.
        updateMemo(i);
    }
    showResult();
    serialEdit->clear();
}

void Tspch_ck_frm::showResult()
{
    serialValue->setText(m_result.serial);
    statusValue->setText(SerialTrace::statusText(m_result.status));
    warehouseValue->setText(m_result.warehouseName);
    // The hand cursor follows the same condition that editSerial() tests, so it appears just when
    // a click can open the rename form.
    serialValue->setCursor(m_result.status == SerialTrace::Status::InStock ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void Tspch_ck_frm::updateMemo(int tab)
{
    // The full serial list of the current line goes into the memo beside the grid.
    memos.at(tab)->setPlainText(lists.at(tab)->currentValue(QStringLiteral("ch1")).toString());
}

void Tspch_ck_frm::updateViewButton()
{
    const int tab = tabs->currentIndex();
    // The current index is -1 when there is no tab, so it is tested before the key lookup. The
    // loop then sets for each grid whether Enter activates a row, by whether its view is
    // registered.
    viewButton->setEnabled(tab >= 0 && FormCatalog::has(viewKeys().at(tab)));
    for (int i = 0; i < grids.size(); ++i)
        grids.at(i)->setEnterActivates(FormCatalog::has(viewKeys().at(i)));
}

void Tspch_ck_frm::viewDocument() { openView(tabs->currentIndex()); }

void Tspch_ck_frm::openView(int tab)
{
    // a view that is not there yet opens nothing
    if (tab < 0 || tab >= lists.size() || lists.at(tab)->isEmpty() || !FormCatalog::has(viewKeys().at(tab)))
        return;
    // Makes the tab active before its view opens, so the form behind shows the list the document
    // came from.
    tabs->setCurrentIndex(tab);
    FormCatalog::open(viewKeys().at(tab));
}

QString Tspch_ck_frm::currentDocumentNumber(const QString& view) const
{
    // The view passes its own key and gets the number from the current row of its tab, whichever
    // tab is active. An unknown key gives an empty string.
    const qsizetype tab = viewKeys().indexOf(view);
    if (tab < 0)
        return {};
    return lists.at(tab)->currentValue(QStringLiteral("liushuihao")).toString();
}

void Tspch_ck_frm::editSerial()
{
    if (m_result.status == SerialTrace::Status::InStock)
        FormCatalog::open(QStringLiteral("spch_xg"));
}

void Tspch_ck_frm::unitRenamed(const QString& newSerial)
{
    // Updates the kept result and the label together, as currentUnitSerial() reads the label. The
    // row id stays, and the lists are not queried again.
    m_result.serial = newSerial;
    serialValue->setText(newSerial);
}

bool Tspch_ck_frm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == serialValue && event->type() == QEvent::MouseButtonRelease)
        guarded([&] { editSerial(); });
    // The event is still passed on, so the label handles the release as usual.
    return QDialog::eventFilter(watched, event);
}

QString Tspch_ck_frm::currentUnitSerial() const { return serialValue->text(); }
