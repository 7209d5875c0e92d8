#pragma once
#include <QString>

// Rights of the login users. A right is named by a key (a form's object name or a feature
// key) held in column compass of table pass; a user is refused only by a grant row of
// logpass for that user and right that is switched off (enable 0). No row means granted.

// The id of the right named by the key. A key that pass does not hold is an error (AppError),
// never a grant. Database errors throw DbError.
int PermissionIdOf(const QString& key);

// False when a grant row of that user and right has enable 0; true otherwise.
bool HasPermission(int userId, int rightId);

// The check every caller runs before a guarded feature, for the current user. Shows the
// refusal text (or the error of a missing key or a failed query) and returns false when the
// feature must not run.
bool CheckRight(const QString& key, const QString& refusalText = QStringLiteral("没有权限"));
