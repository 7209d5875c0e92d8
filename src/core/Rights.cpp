#include "Rights.h"

#include "AppError.h"
#include "Prompt.h"
#include "Sql.h"
#include "TdmLookups.h"

int PermissionIdOf(const QString& key)
{
    // With two rows of one key the first one decides.
    const QVariant id = Sql::scalar(dm().db(), QStringLiteral("SELECT id FROM pass WHERE compass = ? ORDER BY id LIMIT 1"),
                                    {key});
    if (!id.isValid() || id.isNull())
        throw AppError(QStringLiteral("权限表中没有“%1”，无法确认权限，不能使用此功能").arg(key));
    return id.toInt();
}

bool HasPermission(int userId, int rightId)
{
    // Any switched-off row refuses, so a duplicate grant row cannot open what another closes.
    return !Sql::exists(dm().db(),
                        QStringLiteral("SELECT 1 FROM logpass WHERE logid = ? AND passid = ? AND enable = 0 LIMIT 1"),
                        {userId, rightId});
}

bool CheckRight(const QString& key, const QString& refusalText)
{
    try {
        if (HasPermission(dm().CurrentUserId, PermissionIdOf(key)))
            return true;
        Prompt::current().warning(refusalText);
    } catch (const AppError& e) {
        Prompt::current().error(e.message());
    }
    return false;
}
