/*
 * A grid widget made of a table view, a title row with optional filter edits, a footer of totals
 * and its own horizontal scroll bar, working on one GridModel. Column order, visibility and the
 * widths of shown columns live in the header; footer, saved layout and export read them from
 * there. Sections go by logical index inside the widget, while layouts and filters go by field
 * name. A model reset runs applyColumnTable, selectFirstRow and updateFooter in that order.
 * Layouts are to be applied after setModel, since applyLayout does nothing without a model and
 * skips unknown fields.
 */
#include "DataGrid.h"

#include "core/GridExport.h"
#include "framework/GridExportDialog.h"
#include "core/ListQuery.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Footer background of the program's grids.
const QColor kFooterColour(0xF4, 0xFF, 0xCA);
// Even rows are drawn in the info colour.
const QColor kEvenRowColour(0xFF, 0xFF, 0xE1);
}

// The table view; lets the grid ask for its geometry to be recomputed.
class GridView : public QTableView {
public:
    using QTableView::QTableView;
    void relayout() { updateGeometries(); }
    bool editing() const { return state() == EditingState; }
};

// Column titles with the optional filter row of edits below them, and the selected column
// marked.
class GridHeader : public QHeaderView {
public:
    explicit GridHeader(QWidget* parent)
        : QHeaderView(Qt::Horizontal, parent)
    {
        connect(this, &QHeaderView::sectionResized, this, [this] { placeEditors(); });
        connect(this, &QHeaderView::sectionMoved, this, [this] { placeEditors(); });
        connect(this, &QHeaderView::geometriesChanged, this, [this] { placeEditors(); });
        connect(this, &QHeaderView::sectionCountChanged, this, [this] { placeEditors(); });
    }

    std::function<void()> onFilterEdited;
    int selected = -1;

    bool filterVisible() const { return m_filterVisible; }
    void setFilterVisible(bool visible)
    {
        m_filterVisible = visible;
        invalidate();
        placeEditors();
    }

    // Keyed by logical index. Blank texts are left out, but the others are returned untrimmed: "
    // " gives no entry, " ab" is passed on with its space.
    QMap<int, QString> filterTexts() const
    {
        QMap<int, QString> out;
        for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
            if (!it.value()->text().trimmed().isEmpty())
                out.insert(it.key(), it.value()->text());
        return out;
    }
    // clear() does not raise editingFinished, so no filter is applied from here;
    // DataGrid::clearFilterRow has to empty the model's filters itself.
    void clearFilterTexts()
    {
        for (QLineEdit* e : std::as_const(m_edits))
            e->clear();
    }
    QLineEdit* editFor(int logical) { return m_edits.value(logical); }

    QSize sizeHint() const override
    {
        QSize s = QHeaderView::sizeHint();
        if (m_filterVisible)
            s.setHeight(s.height() + filterHeight());
        return s;
    }

    // Brings the edits in line with the sections. Edits of columns that no longer exist are
    // deleted, missing ones are created while the row is visible, and those of hidden columns are
    // hidden with their text kept. Because of that filterTexts still reports the text of a hidden
    // column or of a switched-off row.
    void placeEditors()
    {
        const int n = count();
        for (auto it = m_edits.begin(); it != m_edits.end();) {
            if (it.key() >= n) {
                delete it.value();
                it = m_edits.erase(it);
            } else {
                ++it;
            }
        }
        if (!m_filterVisible) {
            for (QLineEdit* e : std::as_const(m_edits))
                e->hide();
            return;
        }
        const int h = filterHeight();
        for (int l = 0; l < n; ++l) {
            QLineEdit* e = m_edits.value(l);
            if (!e) {
                e = new QLineEdit(viewport());
                e->setObjectName(QStringLiteral("filter%1").arg(l));
                e->setFrame(true);
                // editingFinished comes on Enter and on loss of focus, so leaving an edit applies
                // the filter too.
                connect(e, &QLineEdit::editingFinished, this, [this] {
                    if (onFilterEdited)
                        onFilterEdited();
                });
                m_edits.insert(l, e);
            }
            if (isSectionHidden(l)) {
                e->hide();
                continue;
            }
            e->setGeometry(sectionViewportPosition(l), viewport()->height() - h, sectionSize(l), h);
            e->show();
        }
    }

protected:
    // The base class gets the rectangle without the filter row, otherwise it would centre the
    // title over the whole height, partly behind the edits. The mark is a translucent fill drawn
    // after the title, so the text stays readable beneath it, and it stops one pixel short at the
    // right and bottom.
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override
    {
        QRect r = rect;
        if (m_filterVisible)
            r.setHeight(rect.height() - filterHeight());
        painter->save();
        QHeaderView::paintSection(painter, r, logical);
        painter->restore();
        if (logical == selected) {
            painter->save();
            QColor c = palette().color(QPalette::Highlight);
            c.setAlpha(60);
            painter->fillRect(r.adjusted(0, 0, -1, -1), c);
            painter->restore();
        }
    }
    void scrollContentsBy(int dx, int dy) override
    {
        QHeaderView::scrollContentsBy(dx, dy);
        placeEditors();
    }
    void resizeEvent(QResizeEvent* e) override
    {
        QHeaderView::resizeEvent(e);
        placeEditors();
    }

private:
    int filterHeight() const { return fontMetrics().height() + 10; }
    void invalidate()
    {
        // Makes the view take the new height of the header.
        updateGeometry();
        if (auto* v = dynamic_cast<GridView*>(parentWidget()))
            v->relayout();
        viewport()->update();
    }

    bool m_filterVisible = false;
    QMap<int, QLineEdit*> m_edits;
};

// The footer row under the grid: the same column positions as the titles.
class GridFooter : public QWidget {
public:
    GridFooter(GridView* view, DataGrid* grid)
        : QWidget(grid), m_view(view), m_grid(grid)
    {
        setObjectName(QStringLiteral("GridFooter"));
        setAutoFillBackground(false);
        QFont f = font();
        f.setBold(true);
        setFont(f);
    }

    QSize sizeHint() const override { return {100, fontMetrics().height() + 10}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

    QString cellText(int logical) const { return cellText(logical, m_grid->visibleColumnsInOrder().value(0, -1)); }

    // Width a column needs to show text whole in the footer (0 for no text).
    int widthFor(const QString& text) const
    {
        // Padding on both sides plus 2 pixels to spare: a text of 50 pixels needs 60, and
        // paintEvent, which takes off 8, then has 52 for it and does not cut it.
        return text.isEmpty() ? 0 : fontMetrics().horizontalAdvance(text) + 2 * kPadding + 2;
    }

    // first: the leftmost visible column, which carries the caption when it has no total.
    QString cellText(int logical, int first) const
    {
        // The text is empty for a missing model and for an index out of range, which covers a
        // logical index of -1. If the leftmost visible column has a total of its own, the caption
        // appears nowhere.
        GridModel* m = m_grid->model();
        if (!m || logical < 0 || logical >= m->columnCount())
            return {};
        const GridColumn& c = m->column(logical);
        if (c.footer == GridColumn::Footer::None)
            return logical == first ? m_grid->footerCaption() : QString();
        return m->footerText(logical);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Window));
        GridModel* m = m_grid->model();
        if (!m)
            return;
        QHeaderView* h = m_view->horizontalHeader();
        // The x of the view's cell area within the footer: the frame plus the row header if shown.
        // The right edge comes out as left plus the viewport width; with a frame of 1, no row
        // header and a viewport of 300 the two are 1 and 301.
        const int left = m_view->frameWidth() + (m_view->verticalHeader()->isVisible() ? m_view->verticalHeader()->width() : 0);
        const int right = m_view->frameWidth() + m_view->viewport()->width() + left - m_view->frameWidth();
        p.setClipRect(QRect(left, 0, right - left, height()));
        const QColor grid = palette().color(QPalette::Mid);
        const QList<int> visible = m_grid->visibleColumnsInOrder();
        const int first = visible.value(0, -1);
        for (const int l : visible) {
            const QRect r(left + h->sectionViewportPosition(l), 0, h->sectionSize(l), height() - 1);
            if (r.right() < left || r.left() > right)
                continue;
            p.fillRect(r, kFooterColour);
            p.setPen(grid);
            p.drawRect(r.adjusted(0, 0, -1, 0));
            const QString text = cellText(l, first);
            if (text.isEmpty())
                continue;
            const GridColumn& c = m->column(l);
            Qt::Alignment a = Qt::AlignVCenter;
            if (c.footer == GridColumn::Footer::None || c.footer == GridColumn::Footer::Text
                || c.footer == GridColumn::Footer::Count)
                a |= Qt::AlignHCenter;
            else
                a |= c.effectiveAlignment() & Qt::AlignHorizontal_Mask;
            p.setPen(palette().color(QPalette::WindowText));
            // The grid widens a column to its figure; one narrowed by hand shows the figure cut
            // at the end, never a tail that looks like a smaller figure. The tooltip has it whole.
            const QRect textRect = r.adjusted(kPadding, 0, -kPadding, 0);
            p.drawText(textRect, int(a), fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
        }
    }

    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::ToolTip) {
            const auto* help = static_cast<QHelpEvent*>(e);
            const QString text = textAt(help->pos().x());
            if (text.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), text, this);
            return true;
        }
        return QWidget::event(e);
    }

private:
    static constexpr int kPadding = 4;

    // x is in footer coordinates, with the same left edge as in paintEvent. The ranges are half
    // open, so neighbours do not overlap: a column at 101 with width 80 covers 101 to 180, and the
    // next begins at 181. Past the last column the text is empty.
    QString textAt(int x) const
    {
        GridModel* m = m_grid->model();
        if (!m)
            return {};
        QHeaderView* h = m_view->horizontalHeader();
        const int left = m_view->frameWidth() + (m_view->verticalHeader()->isVisible() ? m_view->verticalHeader()->width() : 0);
        const QList<int> visible = m_grid->visibleColumnsInOrder();
        for (const int l : visible) {
            const int from = left + h->sectionViewportPosition(l);
            if (x >= from && x < from + h->sectionSize(l))
                return cellText(l, visible.value(0, -1));
        }
        return {};
    }

    GridView* m_view;
    DataGrid* m_grid;
};

DataGrid::DataGrid(QWidget* parent)
    : QWidget(parent)
    , m_footerCaption(QStringLiteral("合计："))
{
    setObjectName(QStringLiteral("DBGridEh1"));
    m_view = new GridView(this);
    m_header = new GridHeader(m_view);
    m_view->setHorizontalHeader(m_header);
    // A header put in by setHorizontalHeader does not get the settings QTableView makes on its
    // built-in one; without this line sectionClicked would not fire, and a click on a title could
    // neither sort nor select the column.
    m_header->setSectionsClickable(true);
    m_header->setSectionsMovable(true);
    m_header->setHighlightSections(false);
    m_header->setDefaultAlignment(Qt::AlignCenter);
    m_header->setMinimumSectionSize(20);
    m_header->setResizeContentsPrecision(200);
    m_header->setStretchLastSection(false);
    m_header->onFilterEdited = [this] { guarded([&] { applyFilterRow(); }); };

    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setAlternatingRowColors(true);
    m_view->setWordWrap(false);
    m_view->setCornerButtonEnabled(false);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 8);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    QPalette pal = m_view->palette();
    pal.setColor(QPalette::AlternateBase, kEvenRowColour);
    m_view->setPalette(pal);
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    m_header->viewport()->installEventFilter(this);

    m_footer = new GridFooter(m_view, this);
    // The horizontal scroll bar stands under the footer, as in the program's other grids.
    m_hbar = new QScrollBar(Qt::Horizontal, this);
    QScrollBar* inner = m_view->horizontalScrollBar();
    connect(inner, &QScrollBar::rangeChanged, m_hbar, [this](int min, int max) {
        m_hbar->setRange(min, max);
        m_hbar->setPageStep(m_view->horizontalScrollBar()->pageStep());
        m_hbar->setSingleStep(m_view->horizontalScrollBar()->singleStep());
        m_hbar->setVisible(max > min);
    });
    connect(inner, &QScrollBar::valueChanged, this, [this](int v) {
        m_hbar->setValue(v);
        m_footer->update();
    });
    // The two bars drive each other. This ends by itself, since a slider emits valueChanged just
    // when its value really changes.
    connect(m_hbar, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
    m_hbar->hide();

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(m_view, 1);
    lay->addWidget(m_footer);
    lay->addWidget(m_hbar);

    connect(m_header, &QHeaderView::sectionResized, m_footer, [this] { m_footer->update(); });
    // A move can bring another column to the left edge and with it the caption, so the widths are
    // fitted again here; a resize needs just a repaint. fitFooter resizes sections itself, and
    // answering sectionResized with updateFooter would lead back into it.
    connect(m_header, &QHeaderView::sectionMoved, m_footer, [this] { updateFooter(); });
    connect(m_header, &QHeaderView::geometriesChanged, m_footer, [this] { m_footer->update(); });
    connect(m_header, &QHeaderView::sectionClicked, this, [this](int l) { guarded([&] { onTitleClicked(l); }); });
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid() && m_readOnly)
            emit activated(i.row());
    });

    buildMenu();
}

DataGrid::~DataGrid() = default;

QTableView* DataGrid::view() const
{
    return m_view;
}

QString DataGrid::gridName() const
{
    return objectName().isEmpty() ? QStringLiteral("DBGridEh1") : objectName();
}

void DataGrid::buildMenu()
{
    m_menu = new QMenu(this);
    m_actHide = m_menu->addAction(QStringLiteral("隐藏选中列"));
    m_actHide->setObjectName(QStringLiteral("N1"));
    m_actShowAll = m_menu->addAction(QStringLiteral("显示全部列"));
    m_actShowAll->setObjectName(QStringLiteral("N2"));
    m_actSave = m_menu->addAction(QStringLiteral("保存布局"));
    m_actSave->setObjectName(QStringLiteral("N3"));
    m_menu->addSeparator();
    m_actShowFilter = m_menu->addAction(QStringLiteral("显示过滤"));
    m_actClearFilter = m_menu->addAction(QStringLiteral("取消过滤"));
    m_actExport = m_menu->addAction(QStringLiteral("导出"));
    m_formSeparator = m_menu->addSeparator();
    m_formSeparator->setVisible(false);

    connect(m_actHide, &QAction::triggered, this, [this] { guarded([&] { hideSelectedColumn(); }); });
    connect(m_actShowAll, &QAction::triggered, this, [this] { guarded([&] { showAllColumns(); }); });
    connect(m_actSave, &QAction::triggered, this, [this] { guarded([&] { saveLayoutToStore(); }); });
    connect(m_actShowFilter, &QAction::triggered, this, [this] { guarded([&] { setFilterRowVisible(true); }); });
    connect(m_actClearFilter, &QAction::triggered, this, [this] { guarded([&] { clearFilterRow(); }); });
    connect(m_actExport, &QAction::triggered, this, [this] { guarded([&] { exportInteractive(); }); });
}

void DataGrid::hideStandardMenuEntries()
{
    for (QAction* a : {m_actSave, m_actHide, m_actShowAll, m_actExport, m_actShowFilter, m_actClearFilter})
        a->setVisible(false);
}

void DataGrid::addMenuAction(QAction* action)
{
    m_formSeparator->setVisible(true);
    m_menu->addAction(action);
}

QAction* DataGrid::addMenuSeparator()
{
    return m_menu->addSeparator();
}

void DataGrid::setModel(GridModel* model)
{
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    QItemSelectionModel* oldSelection = m_view->selectionModel();
    m_view->setModel(model);
    if (oldSelection && oldSelection != m_view->selectionModel())
        oldSelection->deleteLater();   // the view does not free the one it replaces
    // Drops what belongs to the former columns, as it is keyed by logical index. The emptied field
    // list makes applyColumnTable build the columns anew, and -2, which currentRow() does not
    // return, makes the next onCurrentChanged emit even when the row is 0 or -1 again.
    m_appliedFields.clear();
    m_hiddenWidths.clear();
    m_dropDown.clear();
    m_selectedColumn = -1;
    m_header->selected = -1;
    m_sortColumn = -1;
    m_header->setSortIndicatorShown(false);
    m_lastRow = -2;
    if (!model) {
        m_footer->update();
        return;
    }
    // Qt calls slots in the order of connection. The view was connected in m_view->setModel above,
    // so it has finished its own reset when onModelReset runs.
    connect(model, &QAbstractItemModel::modelReset, this, [this] { onModelReset(); });
    connect(model, &GridModel::footerChanged, this, [this] { updateFooter(); });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] {
        onCurrentChanged();
        if (m_fitToRows)
            widenColumnsToContents();
    });
    connect(model, &QAbstractItemModel::dataChanged, this, [this] {
        if (m_fitToRows)
            widenColumnsToContents();
    });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { onCurrentChanged(); });
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] { onCurrentChanged(); });
    // The view makes a new selection model when it gets another model, so this connection belongs
    // after m_view->setModel.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& cur) {
                if (cur.isValid() && cur.column() != m_selectedColumn)
                    setSelectedColumn(cur.column());
                onCurrentChanged();
            });
    applyColumnTable();
    selectFirstRow();
    updateFooter();
}

// Returns early when the field names and their order are unchanged, so a refresh of the same list
// keeps the widths, order and hidden columns the user has set. Otherwise the designed state
// replaces them.
void DataGrid::applyColumnTable()
{
    if (!m_model)
        return;
    QStringList fields;
    for (const GridColumn& c : m_model->columns())
        fields << c.field;
    if (fields == m_appliedFields)
        return;
    m_appliedFields = fields;
    m_hiddenWidths.clear();
    m_dropDown.clear();
    // A new column table: designed order, widths and visibility.
    for (int v = 0; v < m_header->count(); ++v) {
        // Places before v are already right, so pulling section v into place v disturbs just later
        // ones. From the order 2,0,1 the first step gives 0,2,1 and the second 0,1,2.
        const int l = m_header->logicalIndex(v);
        if (l != v)
            m_header->moveSection(m_header->visualIndex(v), v);
    }
    for (int i = 0; i < m_model->columns().size(); ++i) {
        const GridColumn& c = m_model->column(i);
        m_header->showSection(i);
        m_header->resizeSection(i, c.width);
        if (!c.visible) {
            m_hiddenWidths.insert(i, c.width);
            m_header->hideSection(i);
        }
    }
    m_header->placeEditors();
}

// Row 0 after a reset may be a different record than row 0 before it, so the last row is forgotten
// and currentRowChanged is sent even for the same number.
void DataGrid::onModelReset()
{
    applyColumnTable();
    m_lastRow = -2;
    selectFirstRow();
    updateFooter();
    if (m_fitToRows)
        widenColumnsToContents();
}

void DataGrid::selectFirstRow()
{
    if (m_model && m_model->rowCount() > 0)
        selectRow(0);
    else
        onCurrentChanged();
}

void DataGrid::updateFooter()
{
    fitFooter();
    m_footer->update();
}

// Widens visible columns to their footer text and does not narrow them. isHidden() reflects an
// explicit hide, unlike isVisible(), so this works before the window is shown as well.
void DataGrid::fitFooter()
{
    if (!m_model || m_footer->isHidden())
        return;
    const QList<int> visible = visibleColumnsInOrder();
    const int first = visible.value(0, -1);
    for (const int l : visible) {
        const int need = m_footer->widthFor(m_footer->cellText(l, first));
        if (need > 0 && m_header->sectionSize(l) < need)
            m_header->resizeSection(l, need);
    }
}

// Several signals and direct calls can end here for one change; comparing with m_lastRow lets a
// single currentRowChanged out. The row number is compared, not the record, so code that replaces
// the records sets m_lastRow to -2 first.
void DataGrid::onCurrentChanged()
{
    const int row = currentRow();
    if (row != m_lastRow) {
        m_lastRow = row;
        emit currentRowChanged(row);
    }
}

// titleClicked is sent whether or not the grid sorts by clicks. Clicking column 3 three times
// gives ascending, descending, ascending; a click on column 5 then starts ascending again. The
// sort state is recorded after sort() returns, so an exception there leaves the marker as it was.
void DataGrid::onTitleClicked(int logical)
{
    setSelectedColumn(logical);
    emit titleClicked(logical);
    if (!m_sortOnClick || !m_model)
        return;
    // The first click sorts up, the next one down.
    Qt::SortOrder order = Qt::AscendingOrder;
    if (m_sortColumn == logical)
        order = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_model->sort(logical, order);
    m_sortColumn = logical;
    m_sortOrder = order;
    m_header->setSortIndicatorShown(true);
    m_header->setSortIndicator(logical, order);
}

int DataGrid::currentRow() const
{
    if (!m_model)
        return -1;
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// Rows out of range are ignored. The cell is taken in the selected column if that is visible,
// otherwise in the first visible one, so that scrollTo does not jump sideways without need. The
// closing onCurrentChanged covers the case where the index was already current: the view then
// sends no signal, yet m_lastRow may have been reset.
void DataGrid::selectRow(int row)
{
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return;
    int col = m_selectedColumn >= 0 && !m_header->isSectionHidden(m_selectedColumn) ? m_selectedColumn : -1;
    if (col < 0)
        col = visibleColumnsInOrder().value(0, 0);
    const QModelIndex i = m_model->index(row, col);
    m_view->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(i);
    onCurrentChanged();
}

bool DataGrid::isEmpty() const
{
    return !m_model || m_model->rowCount() == 0;
}

QVariant DataGrid::currentValue(const QString& field) const
{
    const int row = currentRow();
    return row < 0 ? QVariant() : m_model->value(row, field);
}

QVariantMap DataGrid::currentRecord() const
{
    const int row = currentRow();
    return row < 0 ? QVariantMap() : m_model->record(row);
}

bool DataGrid::locate(const QString& field, const QVariant& value)
{
    if (!m_model)
        return false;
    const int row = m_model->findRow(field, value);
    if (row < 0)
        return false;
    selectRow(row);
    return true;
}

// Switches more than editing: a read-only grid selects whole rows and sends activated on double
// click and Enter, an editable one selects single cells and opens the editor on double click, the
// edit key or typing.
void DataGrid::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    m_view->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                     : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                           | QAbstractItemView::AnyKeyPressed);
    m_view->setSelectionBehavior(readOnly ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void DataGrid::setFooterVisible(bool visible)
{
    m_footer->setVisible(visible);
}

bool DataGrid::isFooterVisible() const
{
    return !m_footer->isHidden();
}

void DataGrid::setFooterCaption(const QString& caption)
{
    m_footerCaption = caption;
    updateFooter();
}

QString DataGrid::footerCellText(int column) const
{
    return m_footer->cellText(column);
}

// Hiding the row keeps the typed texts and the filters set in the model; clearFilterRow drops
// both.
void DataGrid::setFilterRowVisible(bool visible)
{
    m_header->setFilterVisible(visible);
    m_view->relayout();
}

bool DataGrid::isFilterRowVisible() const
{
    return m_header->filterVisible();
}

void DataGrid::clearFilterRow()
{
    m_header->clearFilterTexts();
    m_header->setFilterVisible(false);
    m_view->relayout();
    if (m_model)
        m_model->setFieldFilters({});
}

// Turns the texts, keyed by logical index, into conditions keyed by field name. The map is handed
// over as a whole, with blank edits simply missing from it, so emptying an edit drops its
// condition from the next map. One overlong text stops the whole step before the model is touched.
void DataGrid::applyFilterRow()
{
    if (!m_model)
        return;
    QMap<QString, QString> filters;
    const auto texts = m_header->filterTexts();
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        if (ListQuery::isTooLong(it.value())) {
            // Refused before any query; the rows of the conditions before stay shown.
            Prompt::current().warning(ListQuery::searchTooLongText(), Prompt::defaultCaption());
            return;
        }
        if (it.key() < m_model->columns().size())
            filters.insert(m_model->column(it.key()).field, it.value());
    }
    m_model->setFieldFilters(filters);
}

// The width is put aside before hiding, since a hidden section reports size 0, and taken back on
// showing: a column of 90 pixels returns with 90. A call asking for the present state leaves
// section and stored width alone.
void DataGrid::setColumnVisible(const QString& field, bool visible)
{
    if (!m_model)
        return;
    const int l = m_model->columnIndex(field);
    if (l < 0)
        return;
    if (visible && m_header->isSectionHidden(l)) {
        m_header->showSection(l);
        const int w = m_hiddenWidths.take(l);
        if (w > 0)
            m_header->resizeSection(l, w);
    } else if (!visible && !m_header->isSectionHidden(l)) {
        m_hiddenWidths.insert(l, m_header->sectionSize(l));
        m_header->hideSection(l);
    }
    m_header->placeEditors();
    updateFooter();   // the caption may have moved to another column
}

bool DataGrid::isColumnVisible(const QString& field) const
{
    if (!m_model)
        return false;
    const int l = m_model->columnIndex(field);
    return l >= 0 && !m_header->isSectionHidden(l);
}

void DataGrid::showAllColumns()
{
    if (!m_model)
        return;
    for (const GridColumn& c : m_model->columns())
        setColumnVisible(c.field, true);
}

void DataGrid::hideSelectedColumn()
{
    if (!m_model || m_selectedColumn < 0 || m_selectedColumn >= m_model->columns().size())
        return;
    setColumnVisible(m_model->column(m_selectedColumn).field, false);
}

void DataGrid::setSelectedColumn(int column)
{
    m_selectedColumn = column;
    m_header->selected = column;
    m_header->viewport()->update();
}

void DataGrid::setColumnWidth(const QString& field, int width)
{
    if (!m_model)
        return;
    const int l = m_model->columnIndex(field);
    if (l < 0 || width <= 0)
        return;
    if (m_header->isSectionHidden(l))
        m_hiddenWidths.insert(l, width);
    else
        m_header->resizeSection(l, width);
}

int DataGrid::columnWidth(const QString& field) const
{
    if (!m_model)
        return 0;
    const int l = m_model->columnIndex(field);
    if (l < 0)
        return 0;
    // For a hidden column this is the width put aside, or the designed one if there is none;
    // sectionSize would give 0 and a saved layout would lose the width.
    return m_header->isSectionHidden(l) ? m_hiddenWidths.value(l, m_model->column(l).width) : m_header->sectionSize(l);
}

QList<int> DataGrid::visibleColumnsInOrder() const
{
    QList<int> out;
    for (int v = 0; v < m_header->count(); ++v) {
        const int l = m_header->logicalIndex(v);
        if (!m_header->isSectionHidden(l))
            out << l;
    }
    return out;
}

// Can narrow columns as well as widen them, unlike widenColumnsToContents. The view measures
// titles and cells but not the footer, so fitFooter comes after it.
void DataGrid::fitColumnsToContents()
{
    if (!m_model)
        return;
    for (int l = 0; l < m_header->count(); ++l)
        if (!m_header->isSectionHidden(l))
            m_view->resizeColumnToContents(l);
    fitFooter();
}

GridLayout DataGrid::currentLayout() const
{
    GridLayout layout;
    if (!m_model)
        return layout;
    for (int v = 0; v < m_header->count(); ++v) {
        const int l = m_header->logicalIndex(v);
        if (l < 0 || l >= m_model->columns().size())
            continue;
        GridLayout::Column c;
        c.field = m_model->column(l).field;
        c.layout.position = v;
        c.layout.width = columnWidth(c.field);
        c.layout.visible = m_header->isSectionHidden(l) ? 0 : 1;
        if (l == m_sortColumn) {
            // 1 stands for descending and 2 for ascending, as applyLayout reads them back. One
            // column at most is sorted, hence the fixed index 1.
            c.layout.sortMarker = m_sortOrder == Qt::DescendingOrder ? 1 : 2;
            c.layout.sortIndex = 1;
        }
        const auto dd = m_dropDown.value(l);
        c.layout.dropDownRows = dd.first;
        c.layout.dropDownWidth = dd.second;
        layout.columns << c;
    }
    layout.rowHeight = m_view->verticalHeader()->defaultSectionSize();
    layout.rowLines = 1;
    return layout;
}

void DataGrid::applyLayout(const GridLayout& layout)
{
    if (!m_model)
        return;
    m_fitToRows = false;   // an applied layout keeps its widths
    int sortColumn = -1;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    // The next place to fill; unknown fields do not use one up. With A,B,C,D on screen and a
    // layout of C,X,A, C moves from 2 to 0, X is skipped and A already stands at 1, giving
    // C,A,B,D. Columns the layout omits end up behind the listed ones. The position value is not
    // read, the order of the list counts.
    int target = 0;
    for (const auto& c : layout.columns) {
        const int l = m_model->columnIndex(c.field);
        if (l < 0)
            continue;
        // Order: the listed columns take the first places in the listed order.
        const int from = m_header->visualIndex(l);
        if (from != target)
            m_header->moveSection(from, target);
        ++target;
        // Set before setColumnVisible, which stores or takes back the width: a hidden column with
        // width 120 in the layout is put aside with 120 and appears with it. A width of 0 or less
        // keeps the present one.
        if (c.layout.width > 0) {
            if (m_header->isSectionHidden(l))
                m_hiddenWidths.insert(l, c.layout.width);
            else
                m_header->resizeSection(l, c.layout.width);
        }
        setColumnVisible(c.field, c.layout.visible != 0);
        m_dropDown.insert(l, {c.layout.dropDownRows, c.layout.dropDownWidth});
        if (c.layout.sortIndex > 0 && (c.layout.sortMarker == 1 || c.layout.sortMarker == 2) && sortColumn < 0) {
            sortColumn = l;
            sortOrder = c.layout.sortMarker == 1 ? Qt::DescendingOrder : Qt::AscendingOrder;
        }
    }
    // A stored height wins and is kept within 12 to 200, so 300 becomes 200. Without one the
    // number of text lines decides: 3 lines at a font height of 16 give 56. Failing both, it is
    // the default from the constructor, 24 in that font.
    const int base = m_view->fontMetrics().height() + 8;
    int h = layout.rowHeight;
    if (h <= 0 && layout.rowLines > 1)
        h = layout.rowLines * m_view->fontMetrics().height() + 8;
    m_view->verticalHeader()->setDefaultSectionSize(h > 0 ? qBound(12, h, 200) : base);
    // Sorting again is skipped when the grid is already sorted this way. A layout without a sorted
    // column leaves the present order alone.
    if (sortColumn >= 0 && (sortColumn != m_sortColumn || sortOrder != m_sortOrder)) {
        m_model->sort(sortColumn, sortOrder);
        m_sortColumn = sortColumn;
        m_sortOrder = sortOrder;
        m_header->setSortIndicatorShown(true);
        m_header->setSortIndicator(sortColumn, sortOrder);
    }
    m_header->setDefaultAlignment(Qt::AlignCenter);
    m_header->placeEditors();
    updateFooter();
}

bool DataGrid::saveLayout(IniFile& ini, const QString& section) const
{
    return GridLayoutStore::save(ini, section, gridName(), currentLayout());
}

// The present layout goes in as the starting point, so whatever restore() leaves untouched is
// applied back as it was. applyLayout follows without a look at the result of restore(), and with
// a model set it ends the fitting to rows.
void DataGrid::restoreLayout(const IniFile& ini, const QString& section)
{
    GridLayout layout = currentLayout();
    GridLayoutStore::restore(ini, section, gridName(), layout);
    applyLayout(layout);
}

void DataGrid::setLayoutSection(const QString& section, GridLayoutStore::File file)
{
    m_layoutSection = section;
    m_layoutFile = file;
}

// window() is the topmost ancestor, so without an explicit section the name depends on the grid
// already sitting in its final window; saving and restoring must see the same one.
QString DataGrid::layoutSection() const
{
    if (!m_layoutSection.isEmpty())
        return m_layoutSection;
    return window() ? window()->objectName() : QString();
}

bool DataGrid::saveLayoutToStore()
{
    return GridLayoutStore::saveWithMessage(m_layoutFile, layoutSection(), gridName(), currentLayout());
}

// Without a stored layout the columns are fitted to their contents and m_fitToRows stays on, so
// that rows and values arriving later widen them too. applyLayout switches it off again.
void DataGrid::restoreLayoutFromStore()
{
    GridLayout layout = currentLayout();
    if (GridLayoutStore::restoreFromFile(m_layoutFile, layoutSection(), gridName(), layout)) {
        applyLayout(layout);
    } else {
        fitColumnsToContents();
        m_fitToRows = true;
    }
}

void DataGrid::widenColumnsToContents()
{
    if (!m_model)
        return;
    // sizeHintForColumn is public in QAbstractItemView but protected in QTableView; calling
    // through the base pointer is what lets this compile, and the virtual call still reaches the
    // table's version.
    const QAbstractItemView* view = m_view;
    bool widened = false;
    for (int l = 0; l < m_header->count(); ++l) {
        if (m_header->isSectionHidden(l))
            continue;
        // Columns grow but do not shrink here, so widths do not jump back and forth while rows
        // change.
        const int wanted = qMax(view->sizeHintForColumn(l), m_header->sectionSizeHint(l));
        if (wanted > m_header->sectionSize(l)) {
            m_header->resizeSection(l, wanted);
            widened = true;
        }
    }
    if (widened)
        fitFooter();
}

bool DataGrid::exportInteractive(const QString& suggestedName)
{
    if (!m_model)
        return false;
    GridExport::Options options;
    options.columns = visibleColumnsInOrder();
    options.footer = isFooterVisible();
    options.footerCaption = m_footerCaption;
    QString name = suggestedName;
    if (name.isEmpty() && window())
        name = window()->windowTitle();
    return GridExport::exportInteractive(*m_model, options, name, this);
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Enter is swallowed in a read-only grid even when nothing is activated, which keeps the
        // view from acting on it. With an open editor or an editable grid the key goes on as
        // usual.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !m_view->editing()
            && m_readOnly) {
            const int row = currentRow();
            if (m_enterActivates && row >= 0)
                emit activated(row);
            return true;
        }
    }
    if ((watched == m_view->viewport() || watched == m_header->viewport()) && event->type() == QEvent::ContextMenu) {
        auto* e = static_cast<QContextMenuEvent*>(event);
        if (watched == m_view->viewport()) {
            const QModelIndex i = m_view->indexAt(e->pos());
            if (i.isValid()) {
                // The row under the mouse becomes current first, so that menu actions work on it.
                // selectRow goes to the formerly selected column, hence setSelectedColumn must
                // come after it for the hide entry to mean the clicked column.
                selectRow(i.row());
                setSelectedColumn(i.column());
            }
        } else {
            const int l = m_header->logicalIndexAt(e->pos());
            if (l >= 0)
                setSelectedColumn(l);
        }
        const bool hasModel = m_model != nullptr;
        m_actHide->setEnabled(hasModel && m_selectedColumn >= 0 && visibleColumnsInOrder().size() > 1);
        m_actExport->setEnabled(hasModel);
        m_actClearFilter->setEnabled(isFilterRowVisible() || (hasModel && !m_model->fieldFilters().isEmpty()));
        // Sent after the standard entries have their state and before the check for visible
        // entries, so receivers can still change the menu and have it count.
        emit menuAboutToShow(m_menu);
        // a grid whose popup has no entry shows none (an empty menu would still take the next click)
        const QList<QAction*> entries = m_menu->actions();
        if (std::any_of(entries.begin(), entries.end(), [](QAction* a) { return a->isVisible() && !a->isSeparator(); }))
            m_menu->popup(e->globalPos());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
