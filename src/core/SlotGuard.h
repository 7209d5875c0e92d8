#pragma once
#include "AppError.h"
#include "Prompt.h"

#include <exception>
#include <utility>

// No exception crosses the event loop: every slot body runs inside guarded(), which turns
// an error into a message. Returns false when the body failed.
template <class F>
bool guarded(F&& body)
{
    try {
        std::forward<F>(body)();
        return true;
    } catch (const AppError& e) {
        Prompt::current().error(e.message());
    } catch (const std::exception& e) {
        Prompt::current().error(QStringLiteral("操作失败：%1").arg(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        Prompt::current().error(QStringLiteral("操作失败：发生未知错误"));
    }
    return false;
}
