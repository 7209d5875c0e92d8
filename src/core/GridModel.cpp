/*
 * Supplies the parts of a grid model that depend only on the column table: headers, cell roles,
 * footer text and the signals around resets. Cell contents come from the subclass through value()
 * and footerValue(), which data() and footerText() then format with the GridColumn.
 */
#include "GridModel.h"

GridModel::GridModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

// footerChanged follows the end of the reset, so listeners that read footers back already see the
// new columns.
void GridModel::setColumns(const GridColumns& columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
    emit footerChanged();
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    // Cells of a table have no children, so a valid parent gets 0.
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= m_columns.size())
            return {};
        const GridColumn& c = m_columns.at(section);
        if (role == Qt::DisplayRole)
            return c.titleLines();
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        if (role == Qt::ToolTipRole)
            return c.titleOneLine();
        return {};
    }
    // Row headers show the row number counted from 1.
    if (role == Qt::DisplayRole)
        return section + 1;
    return {};
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size())
        return {};
    const GridColumn& c = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return c.display(value(index.row(), c.field));
    case Qt::EditRole:
        return value(index.row(), c.field);
    case Qt::TextAlignmentRole:
        return int(c.effectiveAlignment());
    default:
        return {};
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QString GridModel::footerText(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return {};
    const GridColumn& c = m_columns.at(column);
    if (c.footer == GridColumn::Footer::None)
        return {};
    if (c.footer == GridColumn::Footer::Text)
        return c.footerText;
    return c.displayFooter(footerValue(column));
}

// Trimming only decides whether an entry is kept; the text itself is passed on as typed, blanks
// around it included.
QMap<QString, QString> GridModel::nonBlankFilters(const QMap<QString, QString>& filters)
{
    QMap<QString, QString> f;
    for (auto it = filters.cbegin(); it != filters.cend(); ++it)
        if (!it.value().trimmed().isEmpty())
            f.insert(it.key(), it.value());
    return f;
}

// The caller must have called beginResetModel() and updated its rows and filters before this,
// because views and listeners read the model again from here on.
void GridModel::endFilterReset()
{
    endResetModel();
    emit footerChanged();
    emit filterChanged();
}
