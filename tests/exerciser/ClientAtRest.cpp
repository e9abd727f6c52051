/*
 * Runs the run loop until a condition holds or, failing that, until the client is at rest, and
 * then judges the condition once more.
 */
#include "ClientAtRest.h"

#include "platform/foundation/MainQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/pace/PacedTime.h"
#include "platform/ui/Application.h"

bool ClientAtRest::now() {
    return !Application::isInTransition() && !MainQueue::pending() && !PacedTime::still();
}

std::optional<bool> ClientAtRest::lookAgain(const std::function<bool()>& holds) {
    if (!RunLoop::runUntil(now, kGuardSeconds)) {
        return std::nullopt;
    }
    return holds();
}

std::optional<bool> ClientAtRest::settles(const std::function<bool()>& holds, double seconds) {
    // A condition met within the span decides at once; only a lapse costs the wait for rest.
    if (RunLoop::runUntil(holds, seconds)) {
        return true;
    }
    return lookAgain(holds);
}
