#pragma once
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <optional>

// Login users (table log) and their grants (table logpass) over the rights tree (table pass).
namespace UserAdmin {
// The built-in administrator: its grants cannot be edited.
constexpr int AdministratorId = 2;

struct LoginUser {
    int id = 0;
    QString name;
    QString memo;
    QString salespersonCode;   // ywybianhao, empty when none
    QString qx;                // marker; "a" makes the account undeletable
};

QList<LoginUser> users();                       // ordered by id
std::optional<LoginUser> user(int id);

bool canDelete(const LoginUser& u);             // not for the marked account
bool canAssignRights(int userId);               // not for the administrator

// Adds an account; the password is stored as a salted hash (empty text: no password).
// Throws AppError "登陆账号不能重复" when another account has the name.
int addUser(const QString& name, const QString& password, const QString& memo, const QString& salespersonCode);

// An empty newPassword keeps the stored one. A name of another account is refused like on add.
void modifyUser(int id, const QString& name, const QString& newPassword, const QString& memo,
                const QString& salespersonCode);

// Removes the account and all its grants in one transaction; refuses the marked account.
void deleteUser(int id);

// The rights tree: rows of pass in tree order (parents before children, siblings in id order).
struct RightNode {
    int id = 0;
    int pid = 0;
    QString name;
    QString compass;
    int depth = 0;   // 0 for top-level folders
};
QList<RightNode> rightsTree();

// Rights with a grant row of enable 1 for the user.
QSet<int> grantedRights(int userId);

// Name of the salesperson with that code, empty when there is none.
QString salespersonName(const QString& code);

// Replaces every grant row of the user in one transaction: one row per (right id, granted).
void saveGrants(int userId, const QList<QPair<int, bool>>& grants);
}
