#pragma once
#include <functional>

// Whether the computer is connected to a network. Answers "online" whenever the platform
// cannot tell, so that a missing network service never blocks a feature.
namespace OnlineCheck {
bool isOnline();

// Tests replace the answer; an empty function restores the platform's.
void setOverride(std::function<bool()> answer);
}
