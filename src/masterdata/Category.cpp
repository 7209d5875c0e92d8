/*
 * Reads and edits the category table spfl and keeps it consistent with the products in sp.
 * Functions that can refuse return the message to show, and an empty string means success or
 * permission. The edits call the refusal checks themselves, so callers may also use those
 * beforehand, for instance before opening a dialog. GetCataKeyList collects a whole branch, and
 * keyFilter turns that into an SQL condition.
 */
#include "Category.h"

#include "core/AppError.h"
#include "core/Numbers.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

namespace Category {

QString treeSql() { return QStringLiteral("SELECT * FROM spfl ORDER BY parentid, keyid"); }

QString rootText() { return QStringLiteral("全部分类"); }

QList<Row> rows()
{
    QList<Row> out;
    QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT keyid, parentid, CataName FROM spfl ORDER BY parentid, keyid"));
    while (q.next())
        out.append(Row{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return out;
}

QString nameRefusal(const QString& name)
{
    return name.trimmed().isEmpty() ? QStringLiteral("分类名称不能为空！") : QString();
}

bool hasProducts(const QString& key)
{
    return Sql::exists(dm().db(), QStringLiteral("SELECT 1 FROM sp WHERE spfl = ? LIMIT 1"), {key});
}

bool hasChildren(const QString& key)
{
    return Sql::exists(dm().db(), QStringLiteral("SELECT 1 FROM spfl WHERE parentid = ? AND keyid <> ? LIMIT 1"),
                       {key, key});
}

// Keeps products in leaf categories: a parent that holds some may not gain a child. The root has
// no row and is not tested.
QString addRefusal(const QString& parentKey)
{
    if (!parentKey.isEmpty() && hasProducts(parentKey))
        return QStringLiteral("不能在叶子节点添加分类");
    return {};
}

QString newKey() { return NextRecordCode(QStringLiteral("S")); }

QString add(const QString& key, const QString& parentKey, const QString& name)
{
    QString refusal = nameRefusal(name);
    if (refusal.isEmpty())
        refusal = addRefusal(parentKey);
    if (!refusal.isEmpty())
        return refusal;
    Sql::exec(dm().db(), QStringLiteral("INSERT INTO spfl (keyid, parentid, CataName) VALUES (?, ?, ?)"),
              {key, parentKey, name.trimmed()});
    return {};
}

QString rename(const QString& key, const QString& name)
{
    if (key.isEmpty())
        return QStringLiteral("不能修改根分类");
    const QString refusal = nameRefusal(name);
    if (!refusal.isEmpty())
        return refusal;
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    // A count of 0 means no row has this key; the function then leaves before the products are
    // touched and without a commit.
    if (Sql::exec(db, QStringLiteral("UPDATE spfl SET CataName = ? WHERE keyid = ?"), {name, key}) == 0)
        return QStringLiteral("此分类已经不存在");
    Sql::exec(db, QStringLiteral("UPDATE sp SET leixing = ? WHERE spfl = ?"), {name, key});
    t.commit();
    return {};
}

QString deleteRefusal(const QString& key)
{
    // Sub-categories are tested first, so a category with both children and products reports the
    // children.
    if (key.isEmpty() || hasChildren(key))
        return QStringLiteral("根或者有子类的不能删除");
    if (hasProducts(key))
        return QStringLiteral("该分类下还有产品，如果要删除，请先删除该分类下面的产品！");
    return {};
}

QString remove(const QString& key)
{
    // Tested under the write lock: no product or sub-category can land in it before the delete.
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    const QString refusal = deleteRefusal(key);
    if (refusal.isEmpty())
        Sql::exec(db, QStringLiteral("DELETE FROM spfl WHERE keyid = ?"), {key});
    // Also runs after a refusal, when nothing was written, so the transaction ends the same way on
    // both paths.
    t.commit();
    return refusal;
}

QString pickRefusal(const QString& key)
{
    if (key.isEmpty() || hasChildren(key))
        return QStringLiteral("不能选择\"全部分类\"或者有下层的分类，请选择其中的一类");
    return {};
}

QStringList GetCataKeyList(const QString& key)
{
    // Children by parent, in key order; keys compare without regard to case (as the column does).
    QHash<QString, QStringList> children;
    // Reads the whole table once and walks it in memory, rather than sending a query per level.
    QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT keyid, parentid FROM spfl ORDER BY parentid, keyid"));
    while (q.next())
        children[q.value(1).toString().toLower()].append(q.value(0).toString());

    QStringList out;
    QSet<QString> seen;
    QStringList stack{key};
    while (!stack.isEmpty()) {
        const QString k = stack.takeLast();
        // Stops loops: if S1 lies under S2 and S2 under S1, starting at S1 lists S1, S2 and ends.
        if (seen.contains(k.toLower()))
            continue;
        seen.insert(k.toLower());
        // The starting key is listed without checking that it exists, so the result is never
        // empty. An empty key gives the empty string followed by the categories reachable from the
        // root.
        out.append(k);
        const QStringList below = children.value(k.toLower());
        // Reversed so that the smallest key is taken first. If S0 has children S1 and S2, and S1
        // has S3, the result is S0, S1, S3, S2.
        for (auto it = below.crbegin(); it != below.crend(); ++it)
            if (!seen.contains(it->toLower()))
                stack.append(*it);
    }
    return out;
}

Filter keyFilter(const QString& column, const QString& key)
{
    // A column name cannot be a bound value and goes into the SQL text, so only a plain name with
    // at most one prefix is let through: "sp.spfl" passes, "sp spfl" throws.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    if (!identifier.match(column).hasMatch())
        throw AppError(QStringLiteral("分类过滤的列名无效：%1").arg(column));
    Filter f;
    QStringList marks;
    // One mark and one bound value are added per key, so their numbers agree: two keys on spfl
    // give "spfl IN (?, ?)". As the list has at least one key, the brackets are never empty.
    for (const QString& k : GetCataKeyList(key)) {
        marks << QStringLiteral("?");
        f.binds << k;
    }
    f.sql = QStringLiteral("%1 IN (%2)").arg(column, marks.join(QStringLiteral(", ")));
    return f;
}

}
