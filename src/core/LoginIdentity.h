#pragma once
#include "TdmLookups.h"

#include <QString>
#include <QStringList>
#include <functional>

// Who works with the program (table log) and whose shop it is (table company).
namespace Login {
enum class Outcome { Ok, UnknownUser, WrongPassword };

// Login names in the order of the table.
QStringList userNames();

// Checks name and password. On success sets CurrentUserId and CurrentSalespersonCode of the
// data module; a password still stored in clear from an older database, or in an earlier hash
// form, is stored again as new passwords are (PasswordHash::hash), once the file is of the
// program's version (an older file is not written before its upgrade). A failed attempt changes
// nothing.
// verify: how the typed password is checked against the stored one (PasswordHash::verify, which
// takes a good part of a second by design; the login dialog runs it beside its event loop).
using Verify = std::function<bool(const QString& stored, const QString& typed)>;
Outcome attempt(const QString& name, const QString& password, const Verify& verify = {});

// The message for a failed outcome ("您输入的用户名有错误" / "您输入的密码有错误").
QString messageFor(Outcome outcome);
}

namespace ShopIdentity {
// The shop has no name yet (first run).
bool isMissing();
// Saves the shop's record (one row: added when there is none). Throws AppError
// "公司信息为必填项" when the name is empty; reloads the data module's copy. A missing name is
// saved on a file of an older version too (the start asks for it before the upgrade can be
// reached); a name is changed only on an upgraded file.
void save(const CompanyInfo& info);
}
