#include "LoginIdentity.h"

#include "AppError.h"
#include "Database.h"
#include "PasswordHash.h"
#include "Sql.h"
#include "Transaction.h"

#include <QSqlQuery>

#include <optional>

namespace Login {
QStringList userNames()
{
    QStringList names;
    QSqlQuery q = dm().OpenTempQuery(QStringLiteral("SELECT name FROM log ORDER BY id"));
    while (q.next())
        names.append(q.value(0).toString());
    return names;
}

Outcome attempt(const QString& name, const QString& password, const Verify& verify)
{
    QSqlQuery q = dm().OpenTempQuery(
        QStringLiteral("SELECT id, password, ywybianhao FROM log WHERE name = ? ORDER BY id LIMIT 1"), {name});
    if (!q.next())
        return Outcome::UnknownUser;
    const int id = q.value(0).toInt();
    const QString stored = q.value(1).toString();
    const QString salesperson = q.value(2).isNull() ? QString() : q.value(2).toString();
    q.finish();
    if (!(verify ? verify(stored, password) : PasswordHash::verify(stored, password)))
        return Outcome::WrongPassword;
    // A password kept in clear by an older database, or hashed in an earlier form: now that the
    // typed one matched, store it as new passwords are stored. The login is the one place this
    // happens, as only here is the typed password known to be right. A file not yet upgraded
    // takes no write: its password is stored so at the first login after the upgrade.
    if (PasswordHash::needsRehash(stored) && Database::olderFileRefusal(dm().db()).isEmpty())
        dm().ExecTempSQL(QStringLiteral("UPDATE log SET password = ? WHERE id = ?"),
                         {PasswordHash::hash(password), id});
    dm().CurrentUserId = id;
    dm().CurrentSalespersonCode = salesperson;
    return Outcome::Ok;
}

QString messageFor(Outcome outcome)
{
    switch (outcome) {
    case Outcome::UnknownUser: return QStringLiteral("您输入的用户名有错误");
    case Outcome::WrongPassword: return QStringLiteral("您输入的密码有错误");
    case Outcome::Ok: break;
    }
    return {};
}
}

namespace ShopIdentity {
bool isMissing()
{
    return dm().company().userunitname.trimmed().isEmpty();
}

void save(const CompanyInfo& info)
{
    const QString name = info.userunitname.trimmed();
    if (name.isEmpty())
        throw AppError(QStringLiteral("公司信息为必填项"));
    const QSqlDatabase db = dm().db();
    // Unfilled fields are stored as empty texts, never as NULL.
    const auto text = [](const QString& v) { return v.isNull() ? QStringLiteral("") : v; };
    const QVariantList values{name, text(info.address), text(info.contact), text(info.phone)};
    // The start asks for a missing name before the upgrade of an older file can be reached; a
    // name already given is changed only once the file is upgraded.
    std::optional<Database::OlderFileWrites> beforeUpgrade;
    if (isMissing())
        beforeUpgrade.emplace();
    Transaction t(db);
    const QVariant first = Sql::scalar(db, QStringLiteral("SELECT rowid FROM company ORDER BY rowid LIMIT 1"));
    if (first.isValid()) {
        QVariantList binds = values;
        binds.append(first);
        Sql::exec(db, QStringLiteral("UPDATE company SET userunitname = ?, Address = ?, Contact = ?, Phone = ? "
                                     "WHERE rowid = ?"), binds);
    } else {
        Sql::exec(db, QStringLiteral("INSERT INTO company (userunitname, Address, Contact, Phone) VALUES (?, ?, ?, ?)"),
                  values);
    }
    t.commit();
    dm().reloadCompany();
}
}
