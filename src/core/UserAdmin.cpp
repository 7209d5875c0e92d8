/*
 * Keeps the login accounts in log and their grants in logpass. Reads go through
 * dm().OpenTempQuery, while each change runs in a Transaction whose commit() is the last step, so
 * a thrown AppError leaves before anything is committed. The checks on names and on protected
 * accounts sit in small helpers that the changing functions call first. rightsTree() gives the
 * rights to choose from, grantedRights() those a user holds, and saveGrants() writes the choice
 * back.
 */
#include "UserAdmin.h"

#include "AppError.h"
#include "PasswordHash.h"
#include "Sql.h"
#include "TdmLookups.h"
#include "Transaction.h"

#include <QSqlQuery>

#include <functional>

namespace UserAdmin {
namespace {
const QString kDuplicate = QStringLiteral("登陆账号不能重复");

// Reads the columns by position, so the order must stay that of kUserColumns: 0 id, 1 name, 2
// memo, 3 ywybianhao, 4 qx.
LoginUser readUser(const QSqlQuery& q)
{
    LoginUser u;
    u.id = q.value(0).toInt();
    u.name = q.value(1).toString();
    u.memo = q.value(2).toString();
    u.salespersonCode = q.value(3).toString();
    u.qx = q.value(4).toString();
    return u;
}

const char* const kUserColumns = "SELECT id, name, memo, ywybianhao, qx FROM log";

// Login names are compared without regard to case, so that two accounts never differ
// only in the case of their letters.
bool nameTaken(const QString& name, int exceptId)
{
    // The excluded id lets modifyUser keep an account's own name, or change only the case of its
    // letters, without meeting itself as a duplicate. addUser has no row of its own yet and passes
    // 0.
    return Sql::exists(dm().db(), QStringLiteral("SELECT 1 FROM log WHERE name = ? COLLATE NOCASE AND id <> ?"),
                       {name, exceptId});
}

QString checkedName(const QString& name)
{
    if (name.trimmed().isEmpty())
        throw AppError(QStringLiteral("请输入用户名"));
    return name;
}

// An empty password is stored as the empty text: the login then takes an empty entry.
QString storedForm(const QString& password)
{
    return password.isEmpty() ? QStringLiteral("") : PasswordHash::hash(password);
}
}

QList<LoginUser> users()
{
    QList<LoginUser> out;
    QSqlQuery q = dm().OpenTempQuery(QString::fromLatin1(kUserColumns) + QStringLiteral(" ORDER BY id"));
    while (q.next())
        out.append(readUser(q));
    return out;
}

std::optional<LoginUser> user(int id)
{
    QSqlQuery q = dm().OpenTempQuery(QString::fromLatin1(kUserColumns) + QStringLiteral(" WHERE id = ?"), {id});
    if (!q.next())
        return std::nullopt;
    return readUser(q);
}

// Deletion goes by the qx marker and not by the id, so an account whose qx is NULL or empty can be
// deleted.
bool canDelete(const LoginUser& u) { return u.qx != QLatin1String("a"); }

// 0 is the id of a LoginUser that was never filled from a row, so it is refused along with the
// administrator.
bool canAssignRights(int userId) { return userId != 0 && userId != AdministratorId; }

int addUser(const QString& name, const QString& password, const QString& memo, const QString& salespersonCode)
{
    checkedName(name);
    auto db = dm().db();
    Transaction t(db);
    if (nameTaken(name, 0))
        throw AppError(kDuplicate);
    QSqlQuery q = Sql::query(db, QStringLiteral("INSERT INTO log (name, password, memo, ywybianhao) VALUES (?, ?, ?, ?)"),
                             {name, storedForm(password), memo, salespersonCode.trimmed()});
    const int id = q.lastInsertId().toInt();
    // The new id is read first; finish() then releases the INSERT statement before the commit.
    q.finish();
    t.commit();
    return id;
}

void modifyUser(int id, const QString& name, const QString& newPassword, const QString& memo,
                const QString& salespersonCode)
{
    checkedName(name);
    auto db = dm().db();
    Transaction t(db);
    if (nameTaken(name, id))
        throw AppError(kDuplicate);
    int changed = 0;
    // With no new password the password column stays out of the UPDATE, so the stored form is not
    // touched.
    if (newPassword.isEmpty()) {
        changed = Sql::exec(db, QStringLiteral("UPDATE log SET name = ?, memo = ?, ywybianhao = ? WHERE id = ?"),
                            {name, memo, salespersonCode.trimmed(), id});
    } else {
        changed = Sql::exec(db,
                            QStringLiteral("UPDATE log SET name = ?, memo = ?, ywybianhao = ?, password = ? WHERE id = ?"),
                            {name, memo, salespersonCode.trimmed(), PasswordHash::hash(newPassword), id});
    }
    // No row matches when the account was deleted while it was being edited. Saving unchanged
    // values still counts as one row, because SQLite counts the rows matched, not the values that
    // differ.
    if (changed != 1)
        throw AppError(QStringLiteral("该登陆用户已不存在"));
    t.commit();
}

void deleteUser(int id)
{
    // An id that no longer exists is not an error, so deleting twice does no harm; only a marked
    // account throws.
    const auto u = user(id);
    if (!u)
        return;
    if (!canDelete(*u))
        throw AppError(QStringLiteral("该用户不能删除"));
    auto db = dm().db();
    Transaction t(db);
    Sql::exec(db, QStringLiteral("DELETE FROM log WHERE id = ?"), {id});
    // The grants go with the account; rows left behind would still be found by grantedRights()
    // under the old id.
    Sql::exec(db, QStringLiteral("DELETE FROM logpass WHERE logid = ?"), {id});
    t.commit();
}

QList<RightNode> rightsTree()
{
    struct Row {
        int id;
        int pid;
        QString name;
        QString compass;
    };
    QList<Row> rows;
    {
        // A NULL parent is read as 0, so such a row counts as top-level and the walk below starts
        // from it.
        QSqlQuery q = dm().OpenTempQuery(QStringLiteral("SELECT id, ifnull(pid, 0), name, compass FROM pass ORDER BY id"));
        while (q.next())
            rows.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString()});
    }
    QList<RightNode> out;
    QSet<int> placed;
    // Walks down from the folders (pid 0); a row is placed once, so a damaged tree whose
    // parent links form a loop cannot make the walk run forever.
    std::function<void(int, int)> addChildren = [&](int parent, int depth) {
        // Rows are in id order, so siblings come out in id order, each followed by its own
        // children. With (id, pid) of (1,0), (2,1), (3,0), (4,1) the result is 1, 2, 4, 3 at
        // depths 0, 1, 1, 0.
        for (const Row& r : rows) {
            if (r.pid != parent || placed.contains(r.id))
                continue;
            placed.insert(r.id);
            out.append({r.id, r.pid, r.name, r.compass, depth});
            addChildren(r.id, depth + 1);
        }
    };
    // Only rows reachable from parent 0 are returned; one whose parent id does not exist is left
    // out.
    addChildren(0, 0);
    return out;
}

// A row with enable 0 and a missing row give the same answer: not granted.
QSet<int> grantedRights(int userId)
{
    QSet<int> out;
    QSqlQuery q = dm().OpenTempQuery(QStringLiteral("SELECT passid FROM logpass WHERE logid = ? AND enable = 1"), {userId});
    while (q.next())
        out.insert(q.value(0).toInt());
    return out;
}

void saveGrants(int userId, const QList<QPair<int, bool>>& grants)
{
    if (!canAssignRights(userId))
        throw AppError(QStringLiteral("不能为该用户分配权限"));
    auto db = dm().db();
    Transaction t(db);
    if (!Sql::exists(db, QStringLiteral("SELECT 1 FROM log WHERE id = ?"), {userId}))
        throw AppError(QStringLiteral("该登陆用户已不存在"));
    // All old rows go first, so a right absent from the list ends up with no row, and an empty
    // list clears the user's grants.
    Sql::exec(db, QStringLiteral("DELETE FROM logpass WHERE logid = ?"), {userId});
    for (const auto& g : grants)
        Sql::exec(db, QStringLiteral("INSERT INTO logpass (logid, passid, enable) VALUES (?, ?, ?)"),
                  {userId, g.first, g.second ? 1 : 0});
    t.commit();
}

QString salespersonName(const QString& code)
{
    if (code.trimmed().isEmpty())
        return {};
    return Sql::scalar(dm().db(), QStringLiteral("SELECT mingcheng FROM yewuyuan WHERE bianhao = ?"), {code}).toString();
}
}
