/*
 * Serves the rows of one SELECT to a grid page by page. setQuery learns the fields, then the
 * count, the footer and the first page are read either in the calling thread as needed or by a
 * pool thread whose result a timer takes over. Search, filters and order are added around the
 * statement by whereClause and orderClause, so pages, keys and counts agree on the same rows.
 * Pages sit in a small least-recently-used cache, which reset empties together with the key
 * snapshot. A background read has to end through finishLoading before the query, filters, order or
 * page size change.
 */
#include "SqlListModel.h"

#include "core/AppError.h"
#include "core/Database.h"
#include "core/ListQuery.h"
#include "core/Money.h"
#include "core/Prompt.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"

#include <QMutex>
#include <QSqlField>
#include <QSqlRecord>
#include <QThreadPool>
#include <QTimer>
#include <QWaitCondition>
#include <algorithm>

using ListQuery::quoteIdent;

struct SqlListModel::Page {
    // Each row holds its values in the order of m_resultFields. The list is shorter than a page at
    // the end of the data and empty after a failed read.
    QList<QVariantList> rows;
};

// A read beside, shared by the model and its worker: what it reads, then what it read.
struct SqlListModel::Load {
    QList<int> footerColumns;            // the footer's columns, their values after the count
    std::optional<QVariantList> known;   // the count and the footer's values from the caller's totals
    // Guards done, error, totals and rows. The footer columns and the known values are set before
    // the worker starts and are not touched by it, so they need no lock.
    QMutex mutex;
    QWaitCondition ended;
    bool done = false;
    QString error;
    QVariantList totals;   // the count, then the footer's values (none when known)
    QList<QVariantList> rows;   // the first page
};

SqlListModel::SqlListModel(QObject* parent)
    : GridModel(parent)
{
}

SqlListModel::~SqlListModel()
{
    // its reader ends with the list
    if (m_load) {
        const QMutexLocker lock(&m_load->mutex);
        // The worker sets done after its Reader has gone out of scope, so no background connection
        // is at work once the wait ends. Its result is dropped with m_load.
        while (!m_load->done)
            m_load->ended.wait(&m_load->mutex);
    }
    qDeleteAll(m_pages);
}

void SqlListModel::setDatabase(const QSqlDatabase& db)
{
    // An open query is not read again here; its cached pages stay until something resets them.
    // Once a connection is set, setQuery no longer falls back to dm().db().
    m_db = db;
    m_dbSet = true;
}

void SqlListModel::setQuery(const QString& selectSql, const QVariantList& binds, const QString& keyColumn)
{
    setQuery(selectSql, binds, keyColumn, Reading{});
}

// The new statement is tried before the model's query state is touched: when it fails or lacks the
// key column, the exception leaves while the query before is still in place.
void SqlListModel::setQuery(const QString& selectSql, const QVariantList& binds, const QString& keyColumn,
                            const Reading& reading)
{
    QString sql = selectSql.trimmed();
    // The statement is wrapped in parentheses as a subselect everywhere below, where a closing
    // semicolon would be a syntax error.
    while (sql.endsWith(QLatin1Char(';')))
        sql.chop(1);
    finishLoading();   // a read beside of the query before ends first
    if (!m_dbSet) {
        m_db = dm().db();
        m_dbSet = true;
    }

    // Learn the result's fields and which of them hold text (declared type, else first value).
    // From the statement without its trailing order: one row of it tells the fields as well,
    // and sorting every row to find the first took seconds on a long list.
    const QString unordered = ListQuery::withoutTrailingOrder(sql);
    QSqlQuery q = Sql::query(m_db, QStringLiteral("SELECT * FROM (%1) LIMIT 1").arg(unordered), binds);
    const QSqlRecord rec = q.record();
    QStringList fields, textFields;
    for (int i = 0; i < rec.count(); ++i) {
        fields << rec.fieldName(i);
        if (rec.field(i).metaType().id() == QMetaType::QString)
            textFields << rec.fieldName(i);
    }
    q.finish();
    if (!keyColumn.isEmpty()
        && !std::any_of(fields.cbegin(), fields.cend(),
                        [&](const QString& f) { return f.compare(keyColumn, Qt::CaseInsensitive) == 0; }))
        throw AppError(QStringLiteral("列表查询缺少关键列 %1").arg(keyColumn));

    beginResetModel();
    m_sql = sql;
    m_unorderedSql = unordered;   // counts and sums need no order
    m_binds = binds;
    m_key = keyColumn;
    m_resultFields = fields;
    m_fieldIndex.clear();
    // Filled from the last field to the first, so that of two names equal but for case the first
    // one wins: with id, Name, name the entry "name" is set to 2 and then overwritten with 1.
    for (int i = int(fields.size()) - 1; i >= 0; --i)
        m_fieldIndex.insert(fields.at(i).toLower(), i);
    m_textFields = textFields;
    m_totalsSql = reading.totalsSql;
    m_totalsBinds = reading.totalsBinds;
    m_known = reading.totals;
    // These are cleared before anything is counted: whereClause would apply them to the new query,
    // and the caller's totals only stand while nothing narrows the list.
    m_search.clear();
    m_fieldFilters.clear();
    m_sort.clear();
    // Needs m_fieldIndex of the new result. Order fields the result does not have are left out,
    // and the others take the result's spelling.
    for (const auto& o : reading.order)
        if (const int fi = fieldIndex(o.first); fi >= 0)
            m_sort.append({m_resultFields.at(fi), o.second});
    reset();
    const QString file = reading.beside ? Database::fileForReaders(m_db) : QString();
    if (file.isEmpty()) {
        // On failure this closes the model reset itself before it throws on, so endFilterReset
        // below is reached only after a success.
        recountWithinReset();
    } else {
        // With no rows shown until the read is taken over, the grid has no row to ask for, and no
        // page is read on this thread meanwhile.
        m_rowCount = 0;
        m_footer.clear();
        startLoad(file);
    }
    endFilterReset();
}

// Both statements are built here, on the model's thread, so that the worker gets finished texts
// and values and never reads a member of the model. It opens a connection of its own because a
// QSqlDatabase may only be used in the thread that created it.
void SqlListModel::startLoad(const QString& file)
{
    auto load = std::make_shared<Load>();
    QStringList exprs;
    footerExprs(exprs, load->footerColumns);
    if (!exprs.isEmpty())
        load->known = knownFooter(load->footerColumns, true);
    else if (const Totals* given = standingTotals())
        load->known = QVariantList{given->count};
    QString totalsSql;
    QVariantList totalsBinds;
    if (!load->known) {
        // The count goes first, so the footer's values start at index 1, as takeLoad tells
        // applyFooter. Known values have the same layout.
        exprs.prepend(QStringLiteral("COUNT(*)"));
        totalsSql = QStringLiteral("SELECT ") + exprs.join(QStringLiteral(", ")) + totalsSource(totalsBinds);
    }
    // the first page as loadPage reads it
    QVariantList pageBinds = m_binds;
    const QString where = whereClause(pageBinds);
    // Positional values follow the order of the marks in the text: those of the statement, those
    // of the where clause, then limit and offset.
    pageBinds << m_pageSize << 0;
    const QString pageSql = QStringLiteral("SELECT * FROM (%1)%2%3 LIMIT ? OFFSET ?").arg(m_sql, where, orderClause());
    const int fields = int(m_resultFields.size());
    m_load = load;
    QThreadPool::globalInstance()->start([load, file, totalsSql, totalsBinds, pageSql, pageBinds, fields] {
        QString error;
        QVariantList totals;
        QList<QVariantList> rows;
        try {
            const Database::Reader reader(file);
            const QSqlDatabase db = reader.db();
            Sql::query(db, QStringLiteral("BEGIN"));   // the count and the rows of one state of the file
            if (!totalsSql.isEmpty()) {
                QSqlQuery q = Sql::query(db, totalsSql, totalsBinds);
                if (q.next())
                    for (int i = 0; i < q.record().count(); ++i)
                        totals << q.value(i);
            }
            QSqlQuery q = Sql::query(db, pageSql, pageBinds);
            while (q.next()) {
                QVariantList row;
                row.reserve(fields);
                for (int i = 0; i < fields; ++i)
                    row << q.value(i);
                rows << row;
            }
            q.finish();
            Sql::query(db, QStringLiteral("COMMIT"));
        } catch (const AppError& e) {
            error = e.message();
        }
        // The whole result is handed over under the lock, so whoever sees done also sees the rest.
        // wakeAll reaches a caller blocked in finishLoading or in the destructor; otherwise the
        // timer finds the flag.
        const QMutexLocker lock(&load->mutex);
        load->error = error;
        load->totals = totals;
        load->rows = rows;
        load->done = true;
        load->ended.wakeAll();
    });
    if (!m_loadWatch) {
        // The timer is made once and reused by later loads. It polls from the model's thread, so
        // the worker needs no pointer to a model that could go away.
        m_loadWatch = new QTimer(this);
        m_loadWatch->setInterval(5);
        connect(m_loadWatch, &QTimer::timeout, this, [this] {
            bool done = !m_load;
            if (m_load) {
                // The lock has to be released before takeLoad, which gives up the model's share of
                // the Load and could otherwise destroy a mutex still held.
                const QMutexLocker lock(&m_load->mutex);
                done = m_load->done;
            }
            if (done)
                takeLoad();
        });
    }
    m_loadWatch->start();
}

// Blocks until the background read has ended and takes its result at once instead of at the next
// timer tick. As takeLoad runs a model reset of its own, this has to be called before
// beginResetModel, not between it and the end of a reset.
void SqlListModel::finishLoading()
{
    if (!m_load)
        return;
    {
        const QMutexLocker lock(&m_load->mutex);
        while (!m_load->done)
            m_load->ended.wait(&m_load->mutex);
    }
    takeLoad();
}

void SqlListModel::takeLoad()
{
    m_loadWatch->stop();
    // m_load is emptied before any signal goes out, so a slot that reacts to the reset and calls
    // finishLoading finds nothing left to wait for.
    const std::shared_ptr<Load> load = std::move(m_load);
    m_load.reset();
    if (!load)
        return;
    beginResetModel();
    reset();
    m_rowCount = 0;
    m_footer.clear();
    if (load->error.isEmpty()) {
        // Both lists begin with the count. After an error neither is used, and the list stays at
        // no rows.
        const QVariantList values = load->known ? *load->known : load->totals;
        m_rowCount = values.value(0).toInt();
        if (!load->footerColumns.isEmpty())
            applyFooter(load->footerColumns, values, 1);
        auto* p = new Page;
        // The page was read without regard to the count. If the caller's totals say 30 rows and
        // the read brought 50, only 30 are kept, in line with rowCount.
        p->rows = load->rows.mid(0, qMin(m_pageSize, m_rowCount));
        m_pages.insert(0, p);
        // page evicts by this list alone, so a page put in m_pages without an entry here would
        // stay until the next reset.
        m_lru.append(0);
    }
    endResetModel();
    emit footerChanged();
    // A failure is told as a page's is: the list stays empty.
    if (!load->error.isEmpty() && Database::lastingFault().isEmpty())
        QTimer::singleShot(0, [text = load->error] { Prompt::current().error(text); });
}

void SqlListModel::setSearchFields(const QStringList& fields)
{
    // An empty list set here is not the same as none set: it leaves no field to search, and a
    // search then matches nothing. A search already in force is not counted again.
    m_searchFields = fields;
    m_searchFieldsSet = true;
}

QStringList SqlListModel::searchFields() const
{
    if (m_searchFieldsSet) {
        QStringList out;
        // Fields missing from the result are left out, as naming them in the where clause would
        // make the statement fail.
        for (const QString& f : m_searchFields)
            if (m_resultFields.contains(f, Qt::CaseInsensitive))
                out << f;
        return out;
    }
    // Every text field of the result; shown columns that present dates or numbers are not text.
    QStringList out;
    for (const QString& f : m_textFields) {
        // A text field without a column in the grid is searched too; only one shown in another
        // format is passed over.
        const int c = columnIndex(f);
        if (c >= 0 && m_columns.at(c).format != GridColumn::Format::Text)
            continue;
        out << f;
    }
    return out;
}

// Drops everything that depends on the rows or their order. The row count and the footer stay, so
// a caller that changes which rows are shown has to work them out again. Pointers got from page
// are dead after this.
void SqlListModel::reset()
{
    qDeleteAll(m_pages);
    m_pages.clear();
    m_lru.clear();
    m_keys.clear();
    m_keysLoaded = false;
}

// Call it between the start and the end of a model reset. The count comes along with the footer in
// one statement where there is a footer; computeFooter answers false where there is none, and
// recount does it alone. After an exception the reset is already closed, so the caller must not
// close it again.
void SqlListModel::recountWithinReset(const std::function<void()>& onFailure)
{
    try {
        if (!computeFooter(true))
            recount();
    } catch (...) {
        if (onFailure)
            onFailure();
        endResetModel();
        throw;
    }
}

void SqlListModel::refresh()
{
    finishLoading();
    if (!isOpen())
        return;
    beginResetModel();
    reset();
    m_known.reset();   // the rows may have changed since
    // After a failure the old count would promise rows whose pages have just been dropped, so the
    // list goes to empty.
    recountWithinReset([this] { m_rowCount = 0; });
    endResetModel();
    emit footerChanged();
}

void SqlListModel::setPageSize(int rows)
{
    // A first page still on its way was read for the old size. Taken over after a change from 50
    // to 100, it would leave rows 50 to 99 empty.
    finishLoading();
    beginResetModel();
    // Pages are numbered by row / m_pageSize, so those cached under another size would show the
    // wrong rows. Count and footer do not depend on it.
    m_pageSize = qMax(10, rows);
    reset();
    endResetModel();
}

void SqlListModel::setCachePages(int pages)
{
    // The lower bound also protects page: with room for none, it would delete the very page it is
    // about to return. Surplus pages go at the next page read.
    m_cachePages = qMax(2, pages);
}

int SqlListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

QString SqlListModel::quoted(const QString& field) const
{
    return quoteIdent(field);
}

// Appends its values to binds in the order of its marks. The caller therefore starts with the
// values of the statement inside and adds its own later ones afterwards.
QString SqlListModel::whereClause(QVariantList& binds) const
{
    QStringList parts;
    if (!m_search.isEmpty()) {
        QStringList ors;
        // One pattern is bound per field, so a search over two fields adds two values.
        for (const QString& f : searchFields()) {
            ors << quoted(f) + QStringLiteral(" LIKE ? ESCAPE '\\'");
            binds << Sql::containsPattern(m_search);
        }
        // The brackets keep the OR terms together beside the AND of the filters. With no field to
        // search, 1=0 shows no row; leaving the part out would show them all.
        parts << (ors.isEmpty() ? QStringLiteral("1=0") : QLatin1Char('(') + ors.join(QStringLiteral(" OR ")) + QLatin1Char(')'));
    }
    for (auto it = m_fieldFilters.cbegin(); it != m_fieldFilters.cend(); ++it) {
        // A filter on a field the result lacks adds no condition, though it still counts as
        // narrowing the list.
        if (fieldIndex(it.key()) < 0)
            continue;
        const int c = columnIndex(it.key());
        // The format decides how the filter's text is read. A field without a column goes by
        // whether setQuery found it to hold text.
        const auto format = c >= 0 ? m_columns.at(c).format
                                   : (m_textFields.contains(it.key(), Qt::CaseInsensitive) ? GridColumn::Format::Text
                                                                                           : GridColumn::Format::Number);
        const auto cond = ListQuery::parseCondition(it.value(), format);
        if (cond.kind != ListQuery::FieldCondition::Kind::None)
            parts << ListQuery::conditionSql(quoted(m_resultFields.at(fieldIndex(it.key()))), cond, binds);
    }
    return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

// The key comes last to settle ties, without which rows of equal sort value could change places
// between two page reads. Reversed flips every term: name DESC, id becomes name, id DESC, the
// exact opposite order as long as the keys are unique.
QString SqlListModel::orderClause(bool reversed) const
{
    const QString desc = QStringLiteral(" DESC");
    QStringList terms;
    for (const auto& s : m_sort)
        terms << quoted(s.first) + ((s.second == Qt::DescendingOrder) != reversed ? desc : QString());
    if (!m_key.isEmpty())
        terms << quoted(m_key) + (reversed ? desc : QString());
    return terms.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
}

QString SqlListModel::totalsSource(QVariantList& binds) const
{
    // The caller's totals statement gets no where clause, so it serves only while nothing narrows
    // the list. Unlike whereClause, this function replaces what binds held.
    if (!m_totalsSql.isEmpty() && !narrowed()) {
        binds = m_totalsBinds;
        return QStringLiteral(" FROM (%1)").arg(m_totalsSql);
    }
    binds = m_binds;
    const QString where = whereClause(binds);
    return QStringLiteral(" FROM (%1)%2").arg(m_unorderedSql, where);
}

void SqlListModel::recount()
{
    if (const Totals* given = standingTotals()) {
        m_rowCount = given->count;
        return;
    }
    QVariantList b;
    const QString from = totalsSource(b);
    m_rowCount = Sql::scalar(m_db, QStringLiteral("SELECT COUNT(*)") + from, b).toInt();
}

// The two lists run in step: the expression at k belongs to the column at cols[k], and a column is
// added to both or to neither. applyFooter relies on this to put the values back.
void SqlListModel::footerExprs(QStringList& exprs, QList<int>& cols) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        const GridColumn& c = m_columns.at(i);
        if (c.footer == GridColumn::Footer::None || c.footer == GridColumn::Footer::Text)
            continue;
        if (c.footer == GridColumn::Footer::Count) {
            exprs << QStringLiteral("COUNT(*)");
            cols << i;
            continue;
        }
        if (!m_resultFields.contains(c.field, Qt::CaseInsensitive))
            continue;
        const QString f = quoted(c.field);
        // SUM keeps whole numbers whole but gives NULL over no rows, which applyFooter turns into
        // 0. TOTAL gives a floating-point value, 0.0 over no rows.
        if (c.footer == GridColumn::Footer::Sum) {
            if (c.format == GridColumn::Format::Money)   // exact: summed in ten-thousandths
                exprs << QStringLiteral("SUM(CAST(round(%1 * 10000) AS INTEGER))").arg(f);
            else if (c.format == GridColumn::Format::Integer)
                exprs << QStringLiteral("SUM(%1)").arg(f);
            else
                exprs << QStringLiteral("TOTAL(%1)").arg(f);
        } else {
            // The mean of ten-thousandths can have a fraction: 1.0000 and 1.0001 give 10000.5,
            // which applyFooter rounds to 10001, that is 1.0001.
            if (c.format == GridColumn::Format::Money)
                exprs << QStringLiteral("AVG(CAST(round(%1 * 10000) AS INTEGER))").arg(f);
            else
                exprs << QStringLiteral("AVG(%1)").arg(f);
        }
        cols << i;
    }
}

bool SqlListModel::computeFooter(bool withCount)
{
    m_footer.clear();
    QStringList exprs;
    QList<int> cols;
    footerExprs(exprs, cols);
    // False tells the caller that no count was taken either, so one that asked for it has to call
    // recount.
    if (exprs.isEmpty() || !isOpen())
        return false;
    const int first = withCount ? 1 : 0;
    QVariantList values;
    if (const std::optional<QVariantList> known = knownFooter(cols, withCount)) {
        values = *known;
    } else {
        if (withCount)
            exprs.prepend(QStringLiteral("COUNT(*)"));
        QVariantList b;
        const QString from = totalsSource(b);
        // Count and sums come from a single statement, so the rows are gone through once and the
        // figures belong together.
        QSqlQuery q = Sql::query(m_db, QStringLiteral("SELECT ") + exprs.join(QStringLiteral(", ")) + from, b);
        if (q.next())
            for (int i = 0; i < exprs.size(); ++i)
                values << q.value(i);
        q.finish();
    }
    if (values.isEmpty())
        return true;
    if (withCount)
        m_rowCount = values.at(0).toInt();
    applyFooter(cols, values, first);
    return true;
}

void SqlListModel::applyFooter(const QList<int>& cols, const QVariantList& values, int first)
{
    for (int k = 0; k < cols.size(); ++k) {
        const GridColumn& c = m_columns.at(cols.at(k));
        QVariant v = values.at(first + k);
        // Money sums and means arrive in ten-thousandths. Sums from the caller's totals pass
        // through here as well and must be in the same unit: 12.5 has to come as 125000. Over no
        // rows a sum becomes zero, while a mean stays empty.
        if (c.format == GridColumn::Format::Money && c.footer != GridColumn::Footer::Count) {
            if (c.footer == GridColumn::Footer::Sum)
                v = QVariant::fromValue(Money::fromUnits(v.toLongLong()));
            else
                v = v.isNull() ? QVariant() : QVariant::fromValue(Money::fromUnits(std::llround(v.toDouble())));
        } else if (c.footer == GridColumn::Footer::Sum && v.isNull()) {
            v = 0;
        }
        m_footer.insert(cols.at(k), v);
    }
}

bool SqlListModel::narrowed() const { return !m_search.isEmpty() || !m_fieldFilters.isEmpty(); }

// The caller's totals while they stand for the rows shown: nothing narrows them.
const SqlListModel::Totals* SqlListModel::standingTotals() const { return m_known && !narrowed() ? &*m_known : nullptr; }

// The footer's values (the count first when asked) from the caller's standing totals, when they
// hold every column's sum; none else.
std::optional<QVariantList> SqlListModel::knownFooter(const QList<int>& columns, bool withCount) const
{
    const Totals* given = standingTotals();
    if (!given)
        return std::nullopt;
    QVariantList values;
    if (withCount)
        values << given->count;
    // All or nothing: a mean, or a sum the caller did not give, sends the whole footer to the
    // database, as one statement fetches all of it anyway.
    for (const int i : columns) {
        const GridColumn& c = m_columns.at(i);
        if (c.footer == GridColumn::Footer::Count)
            values << given->count;
        else if (c.footer == GridColumn::Footer::Sum && given->sums.contains(c.field))
            values << given->sums.value(c.field);
        else
            return std::nullopt;
    }
    return values;
}

QVariant SqlListModel::footerValue(int column) const
{
    return m_footer.value(column);
}

// The keys of all shown rows, in the order of the pages, so that an index here is a row number. It
// needs a key column, which both callers check first. The list is read once and kept until reset.
const QVariantList& SqlListModel::keySnapshot() const
{
    if (!m_keysLoaded) {
        m_keys.clear();
        QVariantList b = m_binds;
        const QString where = whereClause(b);
        QSqlQuery q = Sql::query(m_db, QStringLiteral("SELECT %1 FROM (%2)%3%4").arg(quoted(m_key), m_sql, where, orderClause()), b);
        m_keys.reserve(m_rowCount);
        while (q.next())
            m_keys << q.value(0);
        q.finish();
        // Set only after the last key, so a read that throws is tried again at the next call.
        m_keysLoaded = true;
    }
    return m_keys;
}

void SqlListModel::loadPage(int offset, int limit, QList<QVariantList>& rows) const
{
    const int n = int(m_resultFields.size());
    auto readRow = [n](QSqlQuery& q) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << q.value(i);
        return row;
    };
    const bool nearStart = offset < kDirectRows;
    // Rows left after this page. Near the end, the page is cheaper to reach by counting from
    // there.
    const bool nearEnd = m_rowCount - (offset + limit) < kDirectRows;
    if (m_key.isEmpty() || nearStart || nearEnd) {
        // Near either end the sorter keeps few rows: read the page directly, from the end
        // in reversed order when that is closer.
        QVariantList b = m_binds;
        const QString where = whereClause(b);
        // Without a key the reversed order would not settle ties, so such a list is read from the
        // front however far the page lies.
        const bool fromEnd = !nearStart && !m_key.isEmpty();
        const QString order = orderClause(fromEnd);
        // Of 1000 rows, the page at 900 with 50 rows skips 1000 - 900 - 50 = 50 rows from the end.
        // It arrives as rows 949 down to 900 and is turned round below.
        const int off = fromEnd ? qMax(0, m_rowCount - offset - limit) : offset;
        b << limit << off;
        QSqlQuery q = Sql::query(m_db, QStringLiteral("SELECT * FROM (%1)%2%3 LIMIT ? OFFSET ?").arg(m_sql, where, order), b);
        while (q.next())
            rows << readRow(q);
        q.finish();
        if (fromEnd)
            std::reverse(rows.begin(), rows.end());
        return;
    }
    // In the middle of a long list a large OFFSET would sort again for every page: the keys
    // are read once in order, and each page is fetched by its keys.
    const QVariantList& keys = keySnapshot();
    const QVariantList pageKeys = keys.mid(offset, limit);
    if (pageKeys.isEmpty())
        return;
    QStringList marks;
    for (int i = 0; i < pageKeys.size(); ++i)
        marks << QStringLiteral("?");
    QVariantList b = m_binds;
    b << pageKeys;
    // The where clause is not repeated, since the keys were already picked by it. A row changed
    // since then so that it no longer matches still shows until the next reset.
    QSqlQuery q = Sql::query(m_db, QStringLiteral("SELECT * FROM (%1) WHERE %2 IN (%3)")
                                       .arg(m_sql, quoted(m_key), marks.join(QLatin1Char(','))), b);
    const int k = fieldIndex(m_key);
    // IN returns the rows in no promised order; the map puts them back in the order of the keys.
    // Keys are matched by their text, so they have to be unique, or the row read last would stand
    // for all that share it.
    QHash<QString, QVariantList> byKey;
    while (q.next()) {
        QVariantList row = readRow(q);
        byKey.insert(row.value(k).toString(), row);
    }
    q.finish();
    for (const QVariant& key : pageKeys) {
        // A row deleted since the keys were read shows empty until the next refresh.
        QVariantList row = byKey.value(key.toString());
        if (row.isEmpty()) {
            row = QVariantList(n);
            row[k] = key;
        }
        rows << row;
    }
}

// The pointer holds only until the next call or reset, as either may delete the page. Reading a
// page moves it to the end of m_lru, and the front is dropped first.
const SqlListModel::Page* SqlListModel::page(int index) const
{
    if (auto it = m_pages.constFind(index); it != m_pages.cend()) {
        if (!m_lru.isEmpty() && m_lru.last() != index) {
            m_lru.removeOne(index);
            m_lru.append(index);
        }
        return it.value();
    }
    auto* p = new Page;
    const int offset = index * m_pageSize;
    // The last page is shorter: with 120 rows in pages of 50, page 2 starts at 100 and has 20.
    const int limit = qMin(m_pageSize, m_rowCount - offset);
    if (limit > 0 && isOpen()) {
        try {
            loadPage(offset, limit, p->rows);
        } catch (const AppError& e) {
            // Painting must go on; the failure is shown once the event loop is free. A lasting
            // fault of the file has been told once already: every page would meet it again.
            p->rows.clear();
            const QString text = e.message();
            if (Database::lastingFault().isEmpty())
                QTimer::singleShot(0, [text] { Prompt::current().error(text); });
        }
    }
    // A page that failed is kept too, empty, so repainting does not run the failing read again
    // until the page is evicted or the list is reset.
    m_pages.insert(index, p);
    m_lru.append(index);
    while (m_lru.size() > m_cachePages) {
        const int old = m_lru.takeFirst();
        delete m_pages.take(old);
    }
    return p;
}

int SqlListModel::fieldIndex(const QString& field) const
{
    return m_fieldIndex.value(field.toLower(), -1);
}

QVariant SqlListModel::value(int row, const QString& field) const
{
    if (row < 0 || row >= m_rowCount)
        return {};
    const int f = fieldIndex(field);
    if (f < 0)
        return {};
    const Page* p = page(row / m_pageSize);
    // Row 120 in pages of 50 is row 20 of page 2. The page may hold fewer rows than the count
    // promised, after a failed read or when rows were deleted since.
    const int r = row % m_pageSize;
    if (!p || r >= p->rows.size())
        return {};
    return p->rows.at(r).value(f);
}

QVariantMap SqlListModel::record(int row) const
{
    QVariantMap m;
    // An empty map stands both for a row outside the list and for one whose page could not be
    // read.
    if (row < 0 || row >= m_rowCount)
        return m;
    const Page* p = page(row / m_pageSize);
    const int r = row % m_pageSize;
    if (!p || r >= p->rows.size())
        return m;
    for (int i = 0; i < m_resultFields.size(); ++i)
        m.insert(m_resultFields.at(i), p->rows.at(r).value(i));
    return m;
}

// Gives the first matching row in the list's present order, or -1. Text is compared without regard
// to case. It asks the database rather than the cached pages, so it also finds rows not read yet.
int SqlListModel::findRow(const QString& field, const QVariant& value) const
{
    if (!isOpen() || m_rowCount == 0)
        return -1;
    const int fi = fieldIndex(field);
    if (fi < 0)
        return -1;
    const QString name = m_resultFields.at(fi);
    if (name.compare(m_key, Qt::CaseInsensitive) == 0)
        return rowOfKey(value);
    if (m_key.isEmpty()) {
        // Without a key the position comes from numbering the rows.
        QVariantList b = m_binds;
        const QString where = whereClause(b);
        QString order = orderClause();
        // There is no order to number by, so a constant one is given and the rows are numbered as
        // they come.
        if (order.isEmpty())
            order = QStringLiteral(" ORDER BY (SELECT NULL)");
        const bool text = value.typeId() == QMetaType::QString;
        b << value;
        // The condition stands outside the numbered select. Inside it only matching rows would be
        // numbered, and the first match would be 1 wherever it stands. The numbers start at 1,
        // rows at 0.
        const QString sql = QStringLiteral(
                                "SELECT grid_rn FROM (SELECT ROW_NUMBER() OVER (%1) AS grid_rn, * FROM (%2)%3) "
                                "WHERE %4 = ?%5 ORDER BY grid_rn LIMIT 1")
                                .arg(order.mid(1), m_sql, where, quoted(name),
                                     text ? QStringLiteral(" COLLATE NOCASE") : QString());
        const QVariant rn = Sql::scalar(m_db, sql, b);
        return rn.isValid() && !rn.isNull() ? rn.toInt() - 1 : -1;
    }
    // The first matching row in the list's order, then its place among the keys.
    QVariantList b = m_binds;
    QString where = whereClause(b);
    where += (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + quoted(name)
             + (value.typeId() == QMetaType::QString ? QStringLiteral(" = ? COLLATE NOCASE") : QStringLiteral(" = ?"));
    b << value;
    const QVariant key = Sql::scalar(
        m_db, QStringLiteral("SELECT %1 FROM (%2)%3%4 LIMIT 1").arg(quoted(m_key), m_sql, where, orderClause()), b);
    if (!key.isValid() || key.isNull())
        return -1;
    return rowOfKey(key);
}

int SqlListModel::rowOfKey(const QVariant& key) const
{
    if (m_key.isEmpty() || !isOpen() || m_rowCount == 0)
        return -1;
    // With shown keys 3, 5 and 8, key 8 has two below it and is row 2. This holds only in plain
    // key order, so a sorted list goes through the snapshot instead.
    if (m_sort.isEmpty()) {
        // In key order the row's place is the number of shown keys below it.
        QVariantList b = m_binds;
        QString where = whereClause(b);
        const QString k = quoted(m_key);
        where += where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
        QVariantList eb = b;
        eb << key;
        // Without this check a key that is not shown would get the place of its neighbour: 6 also
        // has two keys below it and would point at row 2, the row of 8.
        if (!Sql::exists(m_db, QStringLiteral("SELECT 1 FROM (%1)%2%3 = ?").arg(m_sql, where, k), eb))
            return -1;
        b << key;
        return Sql::scalar(m_db, QStringLiteral("SELECT COUNT(*) FROM (%1)%2%3 < ?").arg(m_sql, where, k), b).toInt();
    }
    const QVariantList& keys = keySnapshot();
    const bool text = key.typeId() == QMetaType::QString;
    // Text keys match without regard to case. Others match by value or by their text, so a number
    // finds its key even when one side holds it in another type.
    for (int i = 0; i < keys.size(); ++i)
        if (text ? keys.at(i).toString().compare(key.toString(), Qt::CaseInsensitive) == 0
                 : keys.at(i) == key || keys.at(i).toString() == key.toString())
            return i;
    return -1;
}

// True means the search found rows or was cleared; false means no hit or no open query. The search
// text goes into the where clause and is counted at once, within one model reset.
bool SqlListModel::quickFilter(const QString& raw)
{
    const QString text = ListQuery::searchText(raw);
    if (text.isEmpty() || text.contains(QLatin1Char(')'))) {
        clearQuickFilter();
        return true;
    }
    if (!isOpen())
        return false;
    finishLoading();
    const QString previous = m_search;
    beginResetModel();
    reset();
    m_search = text;
    bool matched = false;
    try {
        recount();
        matched = m_rowCount > 0;
        // With m_keepEmpty set, a search without hits leaves the list empty. Otherwise the search
        // is dropped and all rows return, but the answer is still false.
        if (!matched && !m_keepEmpty) {
            m_search.clear();   // no hit: show all rows again
            recount();
        }
        computeFooter();
    } catch (...) {
        // The list stays as it was before this search.
        m_search = previous;
        // The count may already be that of the failed search, so it is taken again for the
        // restored one. If that fails too, its exception leaves from here with the reset closed
        // and no rows shown.
        recountWithinReset([this] { m_rowCount = 0; });
        endFilterReset();
        throw;
    }
    endFilterReset();
    return matched;
}

void SqlListModel::clearQuickFilter()
{
    // With no search in force nothing is reset, so the view and the cached pages stay as they are.
    if (m_search.isEmpty())
        return;
    finishLoading();
    beginResetModel();
    reset();
    m_search.clear();
    recountWithinReset();
    endFilterReset();
}

void SqlListModel::setFieldFilters(const QMap<QString, QString>& filters)
{
    // Compared without the blank entries, so a newly emptied filter box that changes nothing costs
    // no count. setQuery clears the filters, so they have to be set after it.
    const QMap<QString, QString> f = nonBlankFilters(filters);
    if (f == m_fieldFilters)
        return;
    finishLoading();
    const QMap<QString, QString> previous = m_fieldFilters;
    beginResetModel();
    reset();
    m_fieldFilters = f;
    if (isOpen()) {
        try {
            recount();
            computeFooter();
        } catch (...) {
            // The rows of the filters before stay shown.
            m_fieldFilters = previous;
            // Pages were dropped above, and the count and footer may be of the new filters; both
            // are worked out again for the old ones before the error goes on.
            recountWithinReset([this] { m_rowCount = 0; });
            endFilterReset();
            throw;
        }
    }
    endFilterReset();
}

void SqlListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_columns.size())
        return;
    // Replaces the whole order by this one column; the key still follows it in orderClause.
    setSortOrder({{m_columns.at(column).field, order}});
}

void SqlListModel::setSortOrder(const QList<QPair<QString, Qt::SortOrder>>& order)
{
    finishLoading();
    QList<QPair<QString, Qt::SortOrder>> valid;
    for (const auto& s : order)
        if (const int fi = fieldIndex(s.first); fi >= 0)
            valid.append({m_resultFields.at(fi), s.second});
    // Another order shows the same rows, so count and footer stand, and only the pages and the key
    // snapshot go. An empty list of terms returns to key order.
    beginResetModel();
    m_sort = valid;
    reset();
    endResetModel();
}

// Gives the statement for all shown rows in their order, without running it. The pointer is
// written without a check and must not be null; what it held is replaced by the values in the
// order of the marks.
QString SqlListModel::rowsSelect(QVariantList* binds) const
{
    QVariantList b = m_binds;
    const QString where = whereClause(b);
    *binds = b;
    return QStringLiteral("SELECT * FROM (%1)%2%3").arg(m_sql, where, orderClause());
}

// Goes through the shown rows with a query of its own, past the page cache, and holds one row at a
// time. The visitor ends the walk by returning false.
void SqlListModel::forEachRow(const std::function<bool(const QVariantList& values)>& visit) const
{
    if (!isOpen())
        return;
    // The result position of each grid column, looked up once before the loop. A column whose
    // field the result lacks gets -1 and passes an invalid value, so the visitor's values stay in
    // step with the columns.
    QList<int> map;
    for (const GridColumn& c : m_columns)
        map << fieldIndex(c.field);
    QVariantList b = m_binds;
    const QString where = whereClause(b);
    QSqlQuery q = Sql::query(m_db, QStringLiteral("SELECT * FROM (%1)%2%3").arg(m_sql, where, orderClause()), b);
    while (q.next()) {
        QVariantList values;
        values.reserve(map.size());
        for (int idx : map)
            values << (idx >= 0 ? q.value(idx) : QVariant());
        if (!visit(values))
            break;
    }
    q.finish();
}
