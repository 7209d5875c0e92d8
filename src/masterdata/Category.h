#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The product category tree (table spfl): a row names its parent by key, an empty parent is a
// category directly under the root "全部分类" (which is no row). Products are filed in leaf
// categories only and keep a copy of the category's name (sp.leixing).
namespace Category {

inline constexpr int NameMaxLength = 50;   // spfl.CataName, enforced by the name edit

// The rows in the order the tree loads them (parent, then key).
struct Row {
    QString key;
    QString parentKey;
    QString name;
};
QList<Row> rows();
// The SELECT the tree view loads itself from (same order as rows()).
QString treeSql();
QString rootText();   // "全部分类"

// A name dialog's "确定": the refusal for a name that is empty after trimming.
QString nameRefusal(const QString& name);

// Adding below parentKey (empty: below the root). The refusal for a parent that holds products.
QString addRefusal(const QString& parentKey);
// A new key: "S" + the shared counter. The add draws it before the name dialog opens, so a
// cancelled dialog uses up that number.
QString newKey();
// Stores the trimmed name under key (from newKey()). Returns a refusal, empty on success.
// Throws DbError.
QString add(const QString& key, const QString& parentKey, const QString& name);

// Renames a category and rewrites the name copy of its products (sp.leixing) in one
// transaction; the name is stored as typed. Returns a refusal, empty on success. Throws DbError.
QString rename(const QString& key, const QString& name);

// Whether a category has sub-categories (a row naming itself as parent does not count).
bool hasChildren(const QString& key);
bool hasProducts(const QString& key);

// The refusal for deleting a category (the root is the empty key), empty when it may go.
QString deleteRefusal(const QString& key);
// Deletes the category; returns the refusal instead when it may not go. Throws DbError.
QString remove(const QString& key);

// The category pickers take leaf categories only: the refusal for the root (empty key) and
// for a category with sub-categories, empty when the category may be chosen.
QString pickRefusal(const QString& key);

// The key of a category followed by the keys of every category below it, in tree order
// (depth first, children by key). A row that loops back to a category already listed ends its
// branch, so an older database with a loop in the tree still gives a finite list.
QStringList GetCataKeyList(const QString& key);

// A condition "<column> IN (?, ...)" over GetCataKeyList(key), with its bound values. column
// is a column name written in code (such as "spfl" or "sp.spfl").
struct Filter {
    QString sql;
    QVariantList binds;
};
Filter keyFilter(const QString& column, const QString& key);

}
