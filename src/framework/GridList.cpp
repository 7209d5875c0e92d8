/*
 * Connects a DataGrid to a model that is either a window over a SELECT or a set of rows in memory.
 * The constructor makes the choice, and the methods shared by both kinds go through model().
 * setQuery and loadRows each throw on the wrong kind, while reloading does nothing for rows in
 * memory. Columns are set with their captions, and the cursor's place is noted before a refresh so
 * that it can be found again. dataset hands the rows to a report, by a source of their own where
 * the database has a file, otherwise as copies.
 */
#include "GridList.h"

#include "core/Database.h"
#include "core/SqlRowSource.h"

#include "DataGrid.h"
#include "QuickFilter.h"
#include "core/RowsModel.h"
#include "core/SqlListModel.h"
#include "core/AppError.h"
#include "core/FieldCaptions.h"
#include "core/SlotGuard.h"
#include "core/TdmLookups.h"

#include <QAction>
#include <QSqlQuery>
#include <QSqlRecord>

GridList::GridList(DataGrid* grid, Rows rows, const QString& keyColumn) : QObject(grid), m_grid(grid), m_key(keyColumn)
{
    // Just one of the two pointers is set, and it stays so; other methods test them to tell the
    // kind. The model is a child of this helper and so goes with the grid.
    if (rows == Rows::Sql)
        m_sql = new SqlListModel(this);
    else
        m_rows = new RowsModel(this);
    m_grid->setModel(model());
}

GridModel* GridList::model() const
{
    if (m_sql)
        return m_sql;
    return m_rows;
}

void GridList::setColumns(const GridColumns& columns, const QString& captionSection)
{
    m_captionSection = captionSection;
    GridColumns cols = columns;
    if (!captionSection.isEmpty())
        for (GridColumn& c : cols)
            c.title = FieldCaptions::columnTitle(captionSection, c.field);
    model()->setColumns(cols);
}

void GridList::retitle()
{
    if (m_captionSection.isEmpty())
        return;
    // The layout is read before the columns are set again and applied afterwards, so new titles do
    // not cost the user the arrangement.
    const GridLayout layout = m_grid->currentLayout();
    setColumns(model()->columns(), m_captionSection);
    m_grid->applyLayout(layout);
}

void GridList::setQuery(const QString& selectSql, const QVariantList& binds, const QString& keyColumn)
{
    if (!m_sql)
        throw AppError(QStringLiteral("内存中的行不能按查询打开"));
    // A key column given here serves this query alone; m_key stays the default for later ones.
    m_sql->setQuery(selectSql, binds, keyColumn.isEmpty() ? m_key : keyColumn);
}

void GridList::loadRows(const QString& selectSql, const QVariantList& binds)
{
    if (!m_rows)
        throw AppError(QStringLiteral("SQL列表不能载入内存中的行"));
    QSqlQuery q = dm().OpenTempQuery(selectSql, binds);
    const QSqlRecord rec = q.record();
    // QVariantMap sorts by name, so the SELECT's own field order is kept apart for dataset. It is
    // filled before any row is read, so an empty document still has its fields.
    m_rowFields.clear();
    for (int i = 0; i < rec.count(); ++i)
        m_rowFields << rec.fieldName(i);
    QList<QVariantMap> rows;
    while (q.next()) {
        QVariantMap row;
        // Values are stored by field name: of two columns with the same name, the later one
        // remains.
        for (int i = 0; i < rec.count(); ++i)
            row.insert(rec.fieldName(i), q.value(i));
        rows << row;
    }
    q.finish();
    m_rows->setRows(rows);
}

void GridList::reload()
{
    if (!m_sql || !m_sql->isOpen())
        return;
    reloadAt(m_grid->currentValue(m_sql->keyColumn()));
}

void GridList::reloadAt(const QVariant& key)
{
    if (!m_sql || !m_sql->isOpen())
        return;
    // The row number is noted before the refresh, as the fallback when the key is empty or no
    // longer found.
    const int row = m_grid->currentRow();
    m_sql->refresh();
    if (key.isValid() && !key.toString().isEmpty() && m_grid->locate(m_sql->keyColumn(), key))
        return;
    const int n = m_sql->rowCount();
    // If row 7 was the last of eight and was deleted, n is 7 and the bound gives row 6. An empty
    // list has no row to select, hence the test on n.
    if (n > 0)
        m_grid->selectRow(qBound(0, row, n - 1));
}

bool GridList::search(const QString& text) { return QuickFilter(*model(), text); }

void GridList::showAll() { model()->clearQuickFilter(); }

bool GridList::isEmpty() const { return m_grid->isEmpty(); }

QVariant GridList::currentValue(const QString& field) const { return m_grid->currentValue(field); }

QVariantMap GridList::currentRecord() const { return m_grid->currentRecord(); }

void GridList::ownPopupOnly() { m_grid->hideStandardMenuEntries(); }

QAction* GridList::addPopupAction(const QString& objectName, const QString& text, std::function<void()> handler)
{
    auto* a = new QAction(text, this);
    a->setObjectName(objectName);
    m_grid->addMenuAction(a);
    // Without a handler the action is returned unconnected, and the caller can connect it.
    if (handler)
        connect(a, &QAction::triggered, this, [handler = std::move(handler)] { guarded(handler); });
    return a;
}

QAction* GridList::addPopupSeparator() { return m_grid->addMenuSeparator(); }

void GridList::restoreLayout() { m_grid->restoreLayoutFromStore(); }

bool GridList::saveLayout() { return m_grid->saveLayoutToStore(); }

ReportDataset GridList::dataset(const QString& name) const
{
    ReportDataset ds;
    ds.name = name;
    // Values are picked by name in the order of ds.fields, so the fields must be set before the
    // first call. A field the record lacks gives an invalid value, which keeps the columns
    // aligned.
    const auto add = [&ds](const QVariantMap& rec) {
        QVariantList row;
        row.reserve(ds.fields.size());
        for (const QString& f : std::as_const(ds.fields))
            row << rec.value(f);
        ds.rows << row;
    };
    if (m_sql) {
        // A list's rows go by a cursor of their own (a year's documents are never all in memory).
        ds.fields = m_sql->resultFields();
        // A list that is not open still reports its fields, with no rows.
        if (!m_sql->isOpen())
            return ds;
        const QString file = Database::fileOf(m_sql->database().databaseName());
        if (!file.isEmpty()) {
            QVariantList binds;
            // rowsSelect fills the binds along with the text, so it has to run before the source
            // is built from both.
            const QString sql = m_sql->rowsSelect(&binds);
            ds.source = std::make_shared<SqlRowSource>(file, sql, binds, ds.fields, m_sql->rowCount());
            return ds;
        }
        // Without a database file the rows are copied one by one through the model.
        const int n = m_sql->rowCount();
        for (int r = 0; r < n; ++r)
            add(m_sql->record(r));
    } else {
        ds.fields = m_rowFields;
        for (const QVariantMap& rec : m_rows->allRows())
            add(rec);
    }
    return ds;
}
