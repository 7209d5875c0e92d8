/*
 * Holds the replaceable test in a function-local static, built on first use, so an installation at
 * load time finds it ready.
 */
#include "RecordInUse.h"

#include "core/AppError.h"

namespace MasterInUse {

std::function<bool(Master, const QString&)>& test()
{
    static std::function<bool(Master, const QString&)> installed;
    return installed;
}

bool inUse(Master master, const QString& code)
{
    if (!test())
        throw AppError(QStringLiteral("无法检查此资料是否被单据使用，不能删除"));
    return test()(master, code);
}
}
