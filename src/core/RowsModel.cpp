/*
 * Keeps a grid's rows in entry order in m_rows and shows them through m_visible, a list of indexes
 * into m_rows that searching, filtering and sorting change. Row numbers passed in are shown
 * positions, which sourceRow() translates. Edits from a view run through setData(), setValue() and
 * updateRow(), while loading and filtering rebuild m_visible inside a model reset. Sums and
 * averages cover the shown rows and are cached until a change signal clears them, so code that
 * alters rows must emit one.
 */
#include "RowsModel.h"

#include "core/ListQuery.h"
#include "core/TypedNumber.h"

#include <algorithm>

RowsModel::RowsModel(QObject* parent)
    : GridModel(parent)
{
    // Connected before any view, so a view reading the footers on these signals sees fresh totals.
    const auto forget = [this] { m_footerCache.clear(); };
    connect(this, &GridModel::footerChanged, this, forget);
    connect(this, &QAbstractItemModel::modelReset, this, forget);
    connect(this, &QAbstractItemModel::rowsInserted, this, forget);
    connect(this, &QAbstractItemModel::rowsRemoved, this, forget);
    connect(this, &QAbstractItemModel::dataChanged, this, forget);
    // double totals depend on the order they are added in
    connect(this, &QAbstractItemModel::layoutChanged, this, forget);
}

namespace {
// An exact key wins; failing that, the first key in map order that differs only in case is taken.
// The result is an invalid QVariant when the row lacks the field.
QVariant fieldOf(const QVariantMap& row, const QString& field)
{
    auto it = row.constFind(field);
    if (it != row.cend())
        return it.value();
    for (auto i = row.cbegin(); i != row.cend(); ++i)
        if (i.key().compare(field, Qt::CaseInsensitive) == 0)
            return i.value();
    return {};
}

// The key under which the row holds field (its own spelling when present).
QString keyOf(const QVariantMap& row, const QString& field)
{
    if (row.contains(field))
        return field;
    for (auto i = row.cbegin(); i != row.cend(); ++i)
        if (i.key().compare(field, Qt::CaseInsensitive) == 0)
            return i.key();
    // No spelling of the field is present, so updateRow() will add it under the name it was given.
    return field;
}
}

// A row passes when the search text, if set, occurs in at least one text value and every field
// filter on a known column matches.
bool RowsModel::passes(const QVariantMap& row) const
{
    if (!m_search.isEmpty()) {
        bool hit = false;
        for (auto it = row.cbegin(); it != row.cend() && !hit; ++it) {
            // Only values stored as strings are searched, so typing 12 does not hit a number 12.
            if (it.value().typeId() != QMetaType::QString)
                continue;
            // Strings belonging to a column of another format are skipped too, but strings in
            // fields without a column are searched, so a row can match on something the grid does
            // not show.
            const int c = columnIndex(it.key());
            if (c >= 0 && m_columns.at(c).format != GridColumn::Format::Text)
                continue;
            hit = it.value().toString().contains(m_search, Qt::CaseInsensitive);
        }
        if (!hit)
            return false;
    }
    for (auto it = m_fieldFilters.cbegin(); it != m_fieldFilters.cend(); ++it) {
        const int c = columnIndex(it.key());
        if (c < 0)
            continue;   // not a column of this grid
        const auto format = m_columns.at(c).format;
        if (!ListQuery::matches(fieldOf(row, it.key()), ListQuery::parseCondition(it.value(), format)))
            return false;
    }
    return true;
}

// Refills m_visible in entry order, so an earlier sort is lost. Callers wrap it in a model reset
// because shown positions change without any row signals. If the second of three rows fails the
// filters, m_visible becomes {0, 2}.
void RowsModel::rebuildVisible()
{
    m_visible.clear();
    m_filtered = !m_search.isEmpty() || !m_fieldFilters.isEmpty();
    for (int i = 0; i < m_rows.size(); ++i)
        if (!m_filtered || passes(m_rows.at(i)))
            m_visible << i;
}

void RowsModel::setRows(const QList<QVariantMap>& rows)
{
    beginResetModel();
    m_rows = rows;
    rebuildVisible();
    endResetModel();
    emit totalsChanged();
    emit footerChanged();
}

// The search and field filters stay set, and rows added later are still tested against them.
void RowsModel::clear()
{
    setRows({});
}

int RowsModel::sourceRow(int row) const
{
    return row >= 0 && row < m_visible.size() ? m_visible.at(row) : -1;
}

// Returns the shown position, or -1 when the filters hide the row, which is stored all the same.
// The new row is shown last even if the grid has been sorted.
int RowsModel::appendRow(const QVariantMap& row)
{
    // May happen before beginInsertRows() because rowCount() counts m_visible, which is still
    // unchanged at that point.
    m_rows.append(row);
    const int src = int(m_rows.size()) - 1;
    int shown = -1;
    if (!m_filtered || passes(row)) {
        shown = int(m_visible.size());
        beginInsertRows({}, shown, shown);
        m_visible.append(src);
        endInsertRows();
    }
    emit totalsChanged();
    emit footerChanged();
    return shown;
}

void RowsModel::removeRow(int row)
{
    const int src = sourceRow(row);
    if (src < 0)
        return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(src);
    m_visible.removeAt(row);
    // Later rows moved down by one in m_rows, so their indexes must follow. With m_visible {2, 0,
    // 3}, removing shown row 1 leaves {2, 3}, which is then corrected to {1, 2}.
    for (int& v : m_visible)
        if (v > src)
            --v;
    endRemoveRows();
    emit totalsChanged();
    emit footerChanged();
}

void RowsModel::updateRow(int row, const QVariantMap& values)
{
    const int src = sourceRow(row);
    if (src < 0)
        return;
    QVariantMap& r = m_rows[src];
    // Writing under the row's own spelling of the key keeps a second entry, differing only in
    // case, from appearing beside the old value.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        r.insert(keyOf(r, it.key()), it.value());
    // The row is neither filtered nor sorted again, so it keeps its place while being edited even
    // if it no longer matches.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    emit totalsChanged();
    emit footerChanged();
}

bool RowsModel::setValue(int row, const QString& field, const QVariant& value)
{
    if (sourceRow(row) < 0)
        return false;
    updateRow(row, {{field, value}});
    return true;
}

Money RowsModel::sumMoney(const QString& field) const
{
    Money total;
    for (int src : m_visible)
        total += Money::fromVariant(fieldOf(m_rows.at(src), field));
    return total;
}

double RowsModel::sum(const QString& field) const
{
    double total = 0;
    // A missing, null or non-numeric value adds 0.
    for (int src : m_visible)
        total += fieldOf(m_rows.at(src), field).toDouble();
    return total;
}

int RowsModel::rowCount(const QModelIndex& parent) const
{
    // The grid is flat: Qt asks for the children of a cell through a valid parent, and there are
    // none.
    return parent.isValid() ? 0 : int(m_visible.size());
}

bool RowsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.column() >= m_columns.size())
        return false;
    const GridColumn& c = m_columns.at(index.column());
    if (!c.editable)
        return false;
    QVariant v = value;
    if (c.isNumeric()) {
        // Amounts and quantities typed in place (core/TypedNumber): empty reads as 0, text
        // that is no number is not taken and the cell keeps its value.
        const QString text = value.toString();
        const std::optional<Money> m = text.trimmed().isEmpty() ? Money() : TypedNumber::parseMoney(text);
        if (!m)
            return false;
        // The row receives a plain integer or double, not a Money. In an Integer column 12.6 is
        // stored as 13.
        v = c.format == GridColumn::Format::Integer ? QVariant(qlonglong(m->rounded(0).toDouble())) : QVariant(m->toDouble());
    }
    return setValue(index.row(), c.field, v);
}

Qt::ItemFlags RowsModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = GridModel::flags(index);
    if (index.isValid() && index.column() < m_columns.size() && m_columns.at(index.column()).editable)
        f |= Qt::ItemIsEditable;
    return f;
}

void RowsModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_columns.size())
        return;
    const GridColumn& c = m_columns.at(column);
    // Only the shown order changes; the rows keep their entry order for saving.
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    // Persistent indexes carry shown positions, so the old order is needed to find out which row
    // each of them stood for.
    QList<int> oldVisible = m_visible;
    // Being stable, the sort leaves equal rows in their current order, so sorting by one column
    // and then by another groups by the second and keeps the first within each group.
    std::stable_sort(m_visible.begin(), m_visible.end(), [&](int a, int b) {
        const QVariant va = fieldOf(m_rows.at(a), c.field);
        const QVariant vb = fieldOf(m_rows.at(b), c.field);
        int cmp = 0;
        // Numbers compare by value, putting 9 before 10, where text order would put 10 first;
        // empty cells count as 0.
        if (c.isNumeric())
            cmp = va.toDouble() < vb.toDouble() ? -1 : (va.toDouble() > vb.toDouble() ? 1 : 0);
        else
            cmp = va.toString().localeAwareCompare(vb.toString());
        // Descending swaps the test instead of reversing the result, so equal rows keep their
        // order in both directions.
        return order == Qt::AscendingOrder ? cmp < 0 : cmp > 0;
    });
    QModelIndexList after;
    for (const QModelIndex& i : before) {
        // If {0, 1, 2} was sorted to {2, 0, 1}, an index at shown row 0 stood for source row 0 and
        // moves to shown row 1. Selections and open editors follow their row this way.
        const int src = oldVisible.value(i.row(), -1);
        const int now = int(m_visible.indexOf(src));
        after << (now >= 0 ? this->index(now, i.column()) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

QVariant RowsModel::value(int row, const QString& field) const
{
    const int src = sourceRow(row);
    return src < 0 ? QVariant() : fieldOf(m_rows.at(src), field);
}

QVariantMap RowsModel::record(int row) const
{
    const int src = sourceRow(row);
    return src < 0 ? QVariantMap() : m_rows.at(src);
}

// Gives the first shown row that matches, or -1; hidden rows are not found. A string is compared
// as text without regard to case, any other type by QVariant equality.
int RowsModel::findRow(const QString& field, const QVariant& value) const
{
    const bool text = value.typeId() == QMetaType::QString;
    for (int r = 0; r < m_visible.size(); ++r) {
        const QVariant v = fieldOf(m_rows.at(m_visible.at(r)), field);
        if (text ? v.toString().compare(value.toString(), Qt::CaseInsensitive) == 0 : v == value)
            return r;
    }
    return -1;
}

bool RowsModel::quickFilter(const QString& raw)
{
    const QString text = raw.trimmed();
    // Blank text, or text containing a closing bracket, removes the search and counts as a
    // success.
    if (text.isEmpty() || text.contains(QLatin1Char(')'))) {
        clearQuickFilter();
        return true;
    }
    beginResetModel();
    m_search = text;
    rebuildVisible();
    // Noted before the fallback below, which refills m_visible; the caller still learns that
    // nothing matched.
    const bool matched = !m_visible.isEmpty();
    // Unless m_keepEmpty is set, a search without hits is dropped and the rows come back, still
    // subject to the field filters. Both rebuilds lie inside one reset, so views never see the
    // empty list in between.
    if (!matched && !m_keepEmpty) {
        m_search.clear();
        rebuildVisible();
    }
    endFilterReset();
    return matched;
}

void RowsModel::clearQuickFilter()
{
    if (m_search.isEmpty())
        return;
    beginResetModel();
    m_search.clear();
    rebuildVisible();
    endFilterReset();
}

void RowsModel::setFieldFilters(const QMap<QString, QString>& filters)
{
    const QMap<QString, QString> f = nonBlankFilters(filters);
    // Blank filters are removed before comparing, so setting the same conditions again causes no
    // reset, which would cost views their selection and current cell.
    if (f == m_fieldFilters)
        return;
    beginResetModel();
    m_fieldFilters = f;
    rebuildVisible();
    endFilterReset();
}

QVariant RowsModel::footerValue(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return {};
    const GridColumn::Footer kind = m_columns.at(column).footer;
    // Only sums and averages walk all shown rows and are worth caching; the other kinds are worked
    // out on each call.
    if (kind != GridColumn::Footer::Sum && kind != GridColumn::Footer::Avg)
        return computeFooter(column);
    auto it = m_footerCache.constFind(column);
    if (it == m_footerCache.cend())
        it = m_footerCache.insert(column, computeFooter(column));
    return it.value();
}

QVariant RowsModel::computeFooter(int column) const
{
    // Relies on footerValue() having checked the column's range.
    const GridColumn& c = m_columns.at(column);
    switch (c.footer) {
    case GridColumn::Footer::None:
    case GridColumn::Footer::Text:
        return {};
    case GridColumn::Footer::Count:
        return qlonglong(m_visible.size());
    case GridColumn::Footer::Sum:
        if (c.format == GridColumn::Format::Money)
            return QVariant::fromValue(sumMoney(c.field));
        // Rounds the total, not the single values: three cells of 0.4 add up to 1.2 and show 1,
        // not 0.
        if (c.format == GridColumn::Format::Integer)
            return qlonglong(std::llround(sum(c.field)));
        return sum(c.field);
    case GridColumn::Footer::Avg: {
        int n = 0;
        Money total;
        double dtotal = 0;
        for (int src : m_visible) {
            const QVariant v = fieldOf(m_rows.at(src), c.field);
            // Empty cells are left out of the divisor as well: 10, empty and 20 average 15, not
            // 10.
            if (v.isNull() || !v.isValid())
                continue;
            ++n;
            total += Money::fromVariant(v);
            dtotal += v.toDouble();
        }
        // With no values the footer stays blank instead of showing 0, and the divisions below
        // cannot meet a zero count.
        if (n == 0)
            return {};
        if (c.format == GridColumn::Format::Money)
            return QVariant::fromValue(total / n);
        return dtotal / n;
    }
    }
    return {};
}

// Visits the shown rows in shown order until visit returns false. Each list has one entry per
// column, invalid where the row lacks the field, so positions match the columns. The callback must
// not change the model, since the loop runs directly over m_visible.
void RowsModel::forEachRow(const std::function<bool(const QVariantList& values)>& visit) const
{
    for (int src : m_visible) {
        QVariantList values;
        for (const GridColumn& c : m_columns)
            values << fieldOf(m_rows.at(src), c.field);
        if (!visit(values))
            break;
    }
}
