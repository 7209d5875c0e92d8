#pragma once
#include "core/AppError.h"
#include "core/SlotGuard.h"

#include <QString>

#include <utility>

// What a save, add or delete shows when it throws. A refusal (a rule of the program said no:
// AppError) speaks in its own words; only a write that failed (DbError) is led by what failed
// ("保存失败：", "添加失败：", "删除失败："), so the clerk can tell "not allowed" from "broken".
namespace WriteFailure {
QString text(const AppError& error, const QString& failedLead);
}

// guarded() for a slot that writes: a DbError reaches the message with its lead.
template <class F>
bool guardedWrite(const QString& failedLead, F&& body)
{
    return guarded([&] {
        try {
            std::forward<F>(body)();
        } catch (const DbError& e) {
            throw AppError(WriteFailure::text(e, failedLead));
        }
    });
}
