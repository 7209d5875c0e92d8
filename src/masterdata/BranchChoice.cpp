/*
 * Reads and saves the branch of this installation in the settings. load() offers the branches of
 * table fd with the stored one marked, and choose() saves one and locks the choice.
 */
#include "BranchChoice.h"

#include "core/AppError.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"

#include <QSqlQuery>

namespace BranchChoice {
namespace {
const QString kSection = QStringLiteral("db");
}

State load()
{
    State s;
    const QString storedName = dm().settings().readString(kSection, QStringLiteral("mingcheng"));
    QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT DISTINCT bianhao, mingcheng FROM fd"));
    while (q.next()) {
        s.items.append({q.value(0).toString(), q.value(1).toString()});
        // Matches by name, not code, and the first match wins: a stored name equal to the third
        // item gives 2.
        if (s.selected < 0 && !storedName.isEmpty() && s.items.last().name == storedName)
            s.selected = int(s.items.size()) - 1;
    }
    s.locked = dm().settings().readInteger(kSection, QStringLiteral("modify"), 0) == 1;
    return s;
}

QString choose(const Item* item)
{
    if (!item || item->code.isEmpty())
        return QStringLiteral("请选择店别");
    // The lock is read afresh, so a choice saved since load() is respected too.
    if (dm().settings().readInteger(kSection, QStringLiteral("modify"), 0) == 1)
        return QStringLiteral("本店店别已经设置，不能修改");
    IniFile& ini = dm().settings();
    // The lock is written last, so a failed write leaves the choice open.
    if (!ini.writeString(kSection, QStringLiteral("mingcheng"), item->name)
        || !ini.writeString(kSection, QStringLiteral("bianhao"), item->code)
        || !ini.writeInteger(kSection, QStringLiteral("modify"), 1))
        throw AppError(QStringLiteral("店别设置保存失败"));
    // Reached only when all three writes succeeded, so the running program never uses a branch
    // that was not saved.
    dm().CurrentBranchCode = item->code;
    return {};
}

Item stored()
{
    return {dm().settings().readString(kSection, QStringLiteral("bianhao")),
            dm().settings().readString(kSection, QStringLiteral("mingcheng"))};
}
}
