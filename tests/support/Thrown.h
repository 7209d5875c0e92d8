#pragma once
// The words of a refusal: what a call throws as AppError (a refusal, or a failed write as
// DbError), empty when it returns.
#include "core/AppError.h"

#include <QString>
#include <functional>

namespace Thrown {
inline QString messageOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const AppError& e) {
        return e.message();
    }
    return {};
}
}
