/*
 * Serves two value lists, colours and models, with the same code. A ColourModelKind supplies the
 * table, the column and the messages, and the functions build their SQL from it while values and
 * ids are bound. Selection holds the names picked in a dialog and applies the limits of its kind,
 * without touching the database.
 */
#include "ColourModel.h"

#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"

#include <QSqlQuery>

namespace ColourModel {

const ColourModelKind& colours()
{
    // The values are matched by position, and most are strings, so two swapped entries would still
    // compile and show up only as a wrong table or message.
    static const ColourModelKind k{
        QStringLiteral("spys"),           QStringLiteral("yanse"),
        QStringLiteral("spyanse_frm"),    QStringLiteral("spyanse_caozuo_frm"),
        QStringLiteral("商品颜色管理"),   QStringLiteral("颜色"),
        QStringLiteral("增加颜色"),       QStringLiteral("颜色名称："),
        QStringLiteral("颜色不能为空"),   QStringLiteral("这种颜色已经使用过了"),
        QStringLiteral("添加颜色>>"),     QStringLiteral("不能添加重复的颜色选项"),
        QStringLiteral("修改只能选填一种颜色"), true,
        QStringLiteral("只能选填一种颜色")};
    return k;
}

const ColourModelKind& models()
{
    static const ColourModelKind k{
        QStringLiteral("spxh"),           QStringLiteral("xinghao"),
        QStringLiteral("spxinghao_frm"),  QStringLiteral("spxinghao_caozuo_frm"),
        QStringLiteral("商品型号管理"),   QStringLiteral("型号"),
        QStringLiteral("增加型号"),       QStringLiteral("型号名称："),
        QStringLiteral("型号不能为空"),   QStringLiteral("这种型号已经使用过了"),
        QStringLiteral("添加型号>>"),     QStringLiteral("不能添加重复的型号选项"),
        QString(),                        false,
        QStringLiteral("只能选填一种型号")};
    return k;
}

QString listSql(const ColourModelKind& kind)
{
    // Has no ORDER BY, so that a caller can append its own, as rows() does.
    return QStringLiteral("SELECT id, %1 FROM %2").arg(kind.column, kind.table);
}

QList<Row> rows(const ColourModelKind& kind)
{
    QList<Row> out;
    QSqlQuery q = Sql::query(dm().db(), listSql(kind) + QStringLiteral(" ORDER BY id"));
    while (q.next())
        out.append(Row{q.value(0).toInt(), q.value(1).toString()});
    return out;
}

Added add(const ColourModelKind& kind, const QString& name)
{
    Added a;
    // Trimming serves only this test; the name is stored as given, including blanks around it.
    if (name.trimmed().isEmpty()) {
        a.refusal = kind.emptyRefusal;
        return a;
    }
    QSqlQuery q = Sql::query(dm().db(), QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(kind.table, kind.column), {name});
    a.id = q.lastInsertId().toInt();
    return a;
}

void rename(const ColourModelKind& kind, int id, const QString& name)
{
    Sql::exec(dm().db(), QStringLiteral("UPDATE %1 SET %2 = ? WHERE id = ?").arg(kind.table, kind.column), {name, id});
}

QString remove(const ColourModelKind& kind, int id)
{
    // Tested under the write lock: no product can take the value before the delete.
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    // Products refer to the value by its text, not its id, so the name has to be looked up before
    // its use can be tested.
    const QVariant name = Sql::scalar(db, QStringLiteral("SELECT %1 FROM %2 WHERE id = ?").arg(kind.column, kind.table), {id});
    QString refusal;
    // An id without a row skips both the test and the delete, and the caller gets an empty refusal
    // as for a successful removal.
    if (name.isValid()) {
        if (Sql::exists(db, QStringLiteral("SELECT 1 FROM sp WHERE %1 = ? LIMIT 1").arg(kind.column), {name.toString()}))
            refusal = kind.inUseRefusal;
        else
            Sql::exec(db, QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(kind.table), {id});
    }
    t.commit();
    return refusal;
}

QString Selection::add(const QString& name, bool productDialogModifies)
{
    // The comparison is exact: names that differ in case or blanks count as different.
    if (m_items.contains(name))
        return m_kind->duplicateRefusal;
    // While a product is being modified, the first name is accepted and a second refused; a kind
    // with an empty modifyOneRefusal has no such limit.
    if (productDialogModifies && !m_kind->modifyOneRefusal.isEmpty() && !m_items.isEmpty())
        return m_kind->modifyOneRefusal;
    m_items.append(name);
    return {};
}

void Selection::addUnchecked(const QString& name) { m_items.append(name); }

bool Selection::removeAt(int index)
{
    // A false result means the list is unchanged, either because the kind does not allow removal
    // this way or because the index is out of range.
    if (!m_kind->removeByDoubleClick || index < 0 || index >= m_items.size())
        return false;
    m_items.removeAt(index);
    return true;
}

// An empty selection and a single name both pass; the refusal starts at two.
QString Selection::confirmRefusal() const { return m_items.size() >= 2 ? m_kind->tooManyRefusal : QString(); }

std::optional<QString> closingValue(bool tableEmpty, const QString& currentName)
{
    // No value at all is distinct from an empty name: nullopt tells the caller that the table had
    // no rows to choose from.
    if (tableEmpty)
        return std::nullopt;
    return currentName;
}

}
