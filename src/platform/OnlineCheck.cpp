/*
 * Chooses the answer in a fixed order: an installed override first, then "online" when there is no
 * application object or no reachability backend, and only then the platform's own reachability.
 */
#include "OnlineCheck.h"

#include <QCoreApplication>
#include <QNetworkInformation>

namespace OnlineCheck {
namespace {
std::function<bool()>& overrideAnswer()
{
    static std::function<bool()> f;
    return f;
}
}

bool isOnline()
{
    if (overrideAnswer())
        return overrideAnswer()();
    if (!QCoreApplication::instance())
        return true;
    // The backend is loaded once; later calls find the instance and skip the load.
    if (!QNetworkInformation::instance()
        && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return true;
    const QNetworkInformation* info = QNetworkInformation::instance();
    if (!info || !info->supports(QNetworkInformation::Feature::Reachability))
        return true;
    // Any link counts, as a modem or LAN connection did: only "disconnected" is offline.
    return info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

void setOverride(std::function<bool()> answer) { overrideAnswer() = std::move(answer); }
}
